#pragma once
// The in-race marker of the daily challenge's ghost: the opponent's name and picture and how far
// ahead (or behind) the ghost is, held at the screen edge with an arrow when the ghost is off screen.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "race/camera/GUIObjectFollower.h"

namespace MGGUI {
class MGEffectsGroup;
}
namespace eng {
class Image;
class SceneObject;
class Text;
class Texture2D;
}  // namespace eng

class GhostIndicator : public eng::Component {
public:
    struct Arrow {
        GUIObjectFollower::Direction direction = GUIObjectFollower::Direction::None;
        std::vector<eng::Ref<eng::SceneObject>> objects;
    };

    GhostIndicator() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<MGGUI::MGEffectsGroup> fadeInEffect;
    eng::Ref<MGGUI::MGEffectsGroup> fadeOutEffect;
    eng::Ref<eng::Text> distanceText;
    eng::Ref<eng::Text> playernameText;
    eng::Ref<eng::Image> avatarImage;
    eng::Ref<eng::SceneObject> noPictureObject;
    eng::Ref<GUIObjectFollower> objectFollowerScript;
    std::vector<Arrow> arrows;

    // Run time: the ghost's rider component (an IGhostPlayer).
    eng::Ref<eng::Component> ghost;
    int previousDistance = -1;
    GUIObjectFollower::Direction lastSetDirection = GUIObjectFollower::Direction::None;

    void ShowIndicator();
    void HideIndicator();
    void SetGhostTarget(eng::Component* ghostPlayer);
    void SetPlayerNameAndImage(const std::string& playerName, std::shared_ptr<eng::Texture2D> playerImage);

    void OnEnable() override;
    void Update() override;
};
