#pragma once
// Turns a ring of scenery about the vertical axis as its target moves along x, with a camera inside.

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class BackgroundTurntable : public eng::Component {
public:
    BackgroundTurntable() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<eng::Transform> Target;
    float StartPosition = 0.0f;
    float Multiplier = 1.0f;
    float Radius = 1.0f;
    float Altitude = 0.0f;
    eng::Ref<eng::Camera> cameraComponent;

    void Awake() override;
    void Update() override;
};
