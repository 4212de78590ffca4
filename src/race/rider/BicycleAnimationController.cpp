/*
 * Drives a clip's time by hand from travelled distance. Start sets the clip's own speed to zero,
 * and OnUpdate then advances its normalized time. The speed comes from the rider when there is
 * one, otherwise from the change in this object's position.
 */
#include "race/rider/BicycleAnimationController.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "race/GameController.h"
#include "race/rider/PhysicalPlayer.h"

eng::AnimationState* BicycleAnimationController::DefaultState() const {
    eng::Animation* a = animationComponent.Get();
    if (!a || !a->clip) return nullptr;
    const std::string name = a->clip->name.empty() ? "default" : a->clip->name;
    // The clip is registered only if no state has that name yet, so repeated calls return the same
    // state.
    if (!(*a)[name]) a->AddClip(a->clip, name);
    return (*a)[name];
}

void BicycleAnimationController::Awake() {
    if (!animationComponent) animationComponent = GetComponent<eng::Animation>();
}

void BicycleAnimationController::Start() {
    if (!physicalPlayer) physicalPlayer = gameObject()->GetComponentInParent<::PhysicalPlayer>();
    // Without this the first positional speed would be measured from the world origin.
    previousPosition = transform()->position();
    // The clip moves only as far as the ride does.
    if (eng::AnimationState* s = DefaultState()) s->speed = 0.0f;
}

void BicycleAnimationController::OnUpdate(float deltaTime) {
    if (GameController::IsPaused() || !animationComponent || unitDistance == 0.0f) return;
    if (PhysicalPlayer* rider = physicalPlayer.Get()) {
        // On ground or in water the rider's speed is taken directly. In the air it decays
        // exponentially whatever the frame rate: slowDownInAir 1 leaves about 37 percent after one
        // second.
        if (rider->ContactPoints > 0 || rider->Submersion > 0.0f)
            speed = rider->SpeedRelativeToTrack();
        else
            speed *= std::exp(-slowDownInAir * deltaTime);
    } else {
        eng::Vector3 position = transform()->position();
        // Projecting on the forward axis ignores sideways motion and makes rolling back negative.
        speed = eng::Vec::Dot((position - previousPosition) / deltaTime, transform()->forward());
        previousPosition = position;
    }
    // At speed 10, a 0.02 s frame and unitDistance 4, the clip moves 0.05 of a cycle.
    const float step = speed * deltaTime / unitDistance;
    // A zero deltaTime makes the positional speed non-finite; this keeps it out of the clip's
    // time.
    if (!std::isfinite(step)) return;
    if (eng::AnimationState* s = DefaultState()) s->SetNormalizedTime(s->normalizedTime() + step);
}

ENG_REFLECT {
    eng::Reflect<BicycleAnimationController>("BicycleAnimationController")
        .Field("animationComponent", &BicycleAnimationController::animationComponent)
        .Field("physicalPlayer", &BicycleAnimationController::physicalPlayer)
        .Field("unitDistance", &BicycleAnimationController::unitDistance)
        .Field("slowDownInAir", &BicycleAnimationController::slowDownInAir);
}
