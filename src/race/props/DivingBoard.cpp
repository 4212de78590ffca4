/*
 * Tracks the colliders inside the volume from enter and exit calls, and pushes their rigidbodies
 * up on each fixed step.
 */
#include "race/props/DivingBoard.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void DivingBoard::OnTriggerEnter(eng::Collider* other) {
    if (other) inside.emplace_back(other);
}

void DivingBoard::OnTriggerExit(eng::Collider* other) {
    auto it = std::find_if(inside.begin(), inside.end(), [&](const eng::Ref<eng::Collider>& c) { return c.Get() == other; });
    if (it != inside.end()) inside.erase(it);
}

void DivingBoard::FixedUpdate() {
    // Colliders destroyed inside are dropped first, since the loop dereferences every entry.
    std::erase_if(inside, [](const eng::Ref<eng::Collider>& c) { return !c; });
    // Applied per collider: a body with two colliders inside gets twice Strength.
    for (const auto& c : inside)
        if (eng::Rigidbody* body = c->attachedRigidbody()) body->AddForce(eng::Vector3(0.0f, Strength, 0.0f));
}

ENG_REFLECT { eng::Reflect<DivingBoard>("DivingBoard").Field("Strength", &DivingBoard::Strength); }
