#pragma once
// Keeps an interface element over a world object as the race camera sees it, clamped to the screen
// edges; it remembers which edge held it, so an indicator can point the way.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Camera;
class RectTransform;
}  // namespace eng

class GUIObjectFollower : public eng::Component {
public:
    enum class Direction { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, UpperLeft = 5, BottomLeft = 6, UpperRight = 7, BottomRight = 8 };

    GUIObjectFollower() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<eng::Transform> Target;
    eng::Vector3 Offset{0.0f, 1.0f, 0.0f};
    eng::Ref<eng::Camera> CameraToUse;
    bool clampToScreen = true;
    eng::Ref<eng::Transform> thisTransform;
    eng::Ref<eng::RectTransform> rect;
    Direction ClampDirection = Direction::None;

    // The screen point (pixels, bottom-left origin) for a world point as `camera` sees it; with
    // `clampToScreen`, held inside the screen by half the element's size and `direction` set.
    static eng::Vector3 Place(const eng::Camera& camera, eng::Vector3 world, bool clamp, float elementWidth,
                              float elementHeight, Direction& direction);

    void Start() override;
    void Update() override;
};
