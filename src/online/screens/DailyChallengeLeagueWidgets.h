#pragma once
// The daily challenge's league widgets: a league tab of the screen's tab bar, and the league badge
// that follows the player's level.

#include <memory>
#include <optional>
#include <vector>

#include "data/DataEnums.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng

struct LeagueTabObject {
    eng::Ref<eng::SceneObject> ActiveTab, InactiveTab;
    DailyChallengeLeague League = DailyChallengeLeague::Bronze;
};

struct DailyChallengeSpritePair {
    DailyChallengeLeague League = DailyChallengeLeague::Bronze;
    std::shared_ptr<eng::Sprite> sprite, labelBackground;
};

class DailyChallengeLeagueSpriteChanger : public eng::Component {
public:
    eng::Ref<eng::Image> image, textBackground;
    std::vector<DailyChallengeSpritePair> dailyChallengeLeagueSprites;
    DailyChallengeLeague lastSetLeague = DailyChallengeLeague::Bronze;

    void UpdateSpriteBasedOnPlayerLevel(int playerLevel);
    void OnPlayerLevelUpdate(int playerLevel, float progress);

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    eng::Routine StartWhenProfileLoaded();
    std::optional<uint64_t> subscription_;
    bool started_ = false;
};
