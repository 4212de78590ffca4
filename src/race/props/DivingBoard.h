#pragma once
// A springboard volume: pushes every body in it upwards.

#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Collider;
}

class DivingBoard : public eng::Component {
public:
    DivingBoard() { SetFrameCallbacks(eng::kFixedUpdate); }
    float Strength = 0.0f;

    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void FixedUpdate() override;

private:
    std::vector<eng::Ref<eng::Collider>> inside;
};
