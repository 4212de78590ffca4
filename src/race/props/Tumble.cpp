/*
 * Turns the object by Angles times the physics step, so 90 degrees per second at 0.02 s adds 1.8
 * degrees; Reset is cleared once used.
 */
#include "race/props/Tumble.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Tumble::FixedUpdate() {
    if (Reset) {
        transform()->SetLocalRotation(eng::Quat::Identity());
        Reset = false;
    }
    transform()->Rotate(Angles * eng::Time::fixedDeltaTime(), true);
}

ENG_REFLECT { eng::Reflect<Tumble>("Tumble").Field("Angles", &Tumble::Angles).Field("Reset", &Tumble::Reset); }
