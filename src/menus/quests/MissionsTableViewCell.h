#pragma once
// One row of the missions list: an achievement's title, description and diamond reward, and whether
// it is done. Filling it asks the platform too, and the answer reconciles the profile with it.

#include "data/DataCatalogueModels.h"
#include "engine/ui/VirtualList.h"

namespace eng {
class Text;
}

class MissionsTableViewCell : public eng::VirtualListCell {
public:
    eng::Ref<eng::Text> textProductTitle, textProductDescription, textDiamondRewardValue;
    eng::Ref<eng::SceneObject> objectCheckmark, objectReceived, objectReward, imageBackgroundEven,
        imageBackgroundOdd;
    int id = -1;
    bool isCompletedAchievement = false;

    void SetData(const DataAchievement& achievement, int index);
    // The platform's answer for the achievement this cell shows.
    void OnAchievementComplete(bool isCompleted);

private:
    void ShowDone(bool done);
};
