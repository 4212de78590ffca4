#pragma once
// A trigger volume: anything entering it starts its actions, in order. What entered is not looked at.

#include <vector>

#include "engine/core/Component.h"

class Triggerable;

class Trigger : public eng::Component {
public:
    std::vector<eng::Ref<Triggerable>> Targets;

    void OnTriggerEnter(eng::Collider* other) override;
};
