#pragma once
// Small components that orient or remove track decoration: a fixed world orientation that a moving
// parent does not turn, an object that always faces the race camera, and one that removes itself.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GlobalRotation : public eng::Component {
public:
    GlobalRotation() { SetFrameCallbacks(eng::kUpdate); }
    // Euler angles in degrees.
    eng::Vector3 rotation{0.0f};
    void Update() override;
};

class Billboard : public eng::Component {
public:
    Billboard() { SetFrameCallbacks(eng::kLateUpdate); }
    void LateUpdate() override;
};

class SelfDestruction : public eng::Component {
public:
    // Seconds of game time.
    float Delay = 0.0f;
    void Start() override;
};
