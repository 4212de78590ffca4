#pragma once
// A target camera that flies behind a Followable, looks ahead along its smoothed motion and pulls
// back with speed; the race camera copies its pose.

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

class Followable;
namespace eng {
class Camera;
}

class FollowingCamera : public eng::Component {
public:
    FollowingCamera() { SetFrameCallbacks(eng::kUpdate | eng::kLateUpdate); }

    eng::Ref<eng::Camera> cameraComponent;
    eng::Ref<Followable> Target;
    float Smoothing = 1.0f;
    eng::Vector2 DistanceRange{8.0f, 14.0f};
    float DistanceAdjustment = 0.05f;
    eng::Rect HorizonScreenArea;
    float HorizonAdjustment = 0.1f;
    eng::Rect PlayerScreenArea;
    float PlayerAdjustment = 0.1f;
    eng::Vector3 smoothFollowVectorPass{0.0f}, smoothFollowVector{0.0f};
    float smoothSpeedPass = 0.0f, smoothSpeed = 0.0f;
    float aspectRatio = 16.0f / 9.0f;
    float verticalAngle = 0.0f;
    float verticalSize = 0.0f, horizontalSize = 0.0f;

    static float Sigmoid(float x);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    // The logs of the distance range, kept for the range's bits: it is set once in the scene.
    eng::Vector2 logRangeOf_{std::numeric_limits<float>::quiet_NaN()};
    eng::Vector2 logRange_{0.0f};
};
