#pragma once
// The parts of the chest screen: one chest graphic (open and closed pictures, the sunburst behind an
// open chest, its tap area) and one layout of reward panels.

#include <memory>
#include <vector>

#include "data/DataReward.h"
#include "engine/core/Component.h"

namespace eng {
class Image;
class SceneObject;
class Sprite;
class Text;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}
class ButtonColliderUtil;

class ChestContainerObject : public eng::Component {
public:
    std::shared_ptr<eng::Sprite> openSprite;
    std::shared_ptr<eng::Sprite> closedSprite;
    eng::SceneObject* chestContainer = nullptr;
    eng::SceneObject* sunburstContainer = nullptr;
    eng::Image* chestImage = nullptr;
    ButtonColliderUtil* buttonChest = nullptr;

    void SetState(bool active, bool opened);
    void SetRaycast(bool enabled);
};

class ChestRewardView : public eng::Component {
public:
    struct RewardPanel {
        eng::SceneObject* panelObject = nullptr;
        eng::Text* textRewardValue = nullptr;
        eng::Image* imageReward = nullptr;
    };
    std::vector<RewardPanel> chestRewards;
    std::vector<MGGUI::MGEffectsGroup*> openChestRewardEffects;

    void SetRewards(const std::vector<SingleReward>& rewards);
    void ResetAnimation();
    void PlayAnimation();
};
