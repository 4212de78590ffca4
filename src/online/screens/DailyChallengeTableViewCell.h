#pragma once
// One reusable row of the daily challenge's ranking list: rank and its change, name, level badge,
// distance, character and ride pictures, and the race-ghost button.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/VirtualList.h"
#include "online/screens/DailyChallengeCellData.h"

namespace eng {
class Image;
class Sprite;
class Text;
}  // namespace eng
class DailyChallengeTableViewHandler;

class DailyChallengeTableViewCell : public eng::VirtualListCell {
public:
    std::shared_ptr<eng::Sprite> backgroundGoldSprite, backgroundSilverSprite, backgroundBronzeSprite;
    std::shared_ptr<eng::Sprite> levelBackgroundGoldSprite, levelBackgroundSilverSprite, levelBackgroundBronzeSprite;
    eng::Ref<eng::Image> backgroundImage;
    eng::Color evenBackgroundColor{1.0f}, oddBackgroundColor{1.0f}, playerBackgroundColor{1.0f};
    eng::Ref<eng::SceneObject> playerLevelParentObj, raceGhostButtonParentObj;
    eng::Ref<eng::Image> characterImage, rideImage, levelBackgroundImage;
    eng::Ref<eng::Text> playerlevel, playername, distance, rank, deltaRankText;
    eng::Ref<eng::Image> updownRankImage;
    std::shared_ptr<eng::Sprite> normalRankSprite, positiveRankSprite, negativeRankSprite;

    std::optional<DailyChallengeCellData> cachedData;
    DailyChallengeTableViewHandler* owner = nullptr;
    int index = -1;  // -1: the pinned own row

    void SetData(int index, const DailyChallengeCellData& data, DailyChallengeTableViewHandler* owner);
    void UpdateValues();
    void OnClickedDownloadGhostDataButton();
    void RefreshCellView() override { UpdateValues(); }
};

// A distance as the rows show it: whole metres, halves to the even neighbour ("102m" for 102.5).
std::string DistanceText(float metres);
