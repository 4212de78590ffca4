#pragma once
// A volume or solid that ends the race as a head hit of the rider when anything touches it.

#include "engine/core/Component.h"

class HitHeadEnforcer : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider* other) override;
    void OnCollisionEnter(const eng::Collision& collision) override;

private:
    void HitHead();
};

// A marker volume that reacts to nothing; the hint for a stronger ride comes from destructibles.
class BetterRideTrigger : public eng::Component {
public:
    void OnTriggerEnter(eng::Collider*) override {}
};
