#pragma once
// One reusable row of the prize list: the rank range and its diamond, gold, experience and other prize.

#include "engine/core/Math.h"
#include "engine/ui/VirtualList.h"
#include "online/screens/DailyChallengeRewardCellData.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class DailyChallengeRewardTableViewCell : public eng::VirtualListCell {
public:
    struct PrizeContainer {
        eng::Ref<eng::SceneObject> ParentObject;
        eng::Ref<eng::Image> MainImage;
        eng::Ref<eng::Text> ValueText;
    };

    eng::Ref<eng::Image> backgroundImage;
    eng::Color evenBackgroundColor{1.0f}, oddBackgroundColor{1.0f};
    eng::Ref<eng::Text> rankText;
    PrizeContainer diamondPrize, goldPrize, xpPrize, otherPrize;

    void SetData(int index, const DailyChallengeRewardCellData& data);
};
