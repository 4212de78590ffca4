#pragma once
// Spins an object at a constant rate about its own axes, every physics step.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Tumble : public eng::Component {
public:
    Tumble() { SetFrameCallbacks(eng::kFixedUpdate); }

    eng::Vector3 Angles{0.0f};  // degrees per second about local x, y, z
    bool Reset = false;         // back to the rest rotation first

    void FixedUpdate() override;
};
