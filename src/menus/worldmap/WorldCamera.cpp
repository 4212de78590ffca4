/*
 * Moves a camera rig in local space towards a clamped target. SetTarget only changes the goal
 * unless told to be instant, and Update closes the gap in unscaled time, so a change of game speed
 * does not affect it.
 */
#include "menus/worldmap/WorldCamera.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void WorldCamera::Awake() {
    SetInstance(this);
    // Both stages start at the placed position, so the first frames do not pull the rig away.
    targetPosition = targetPositionSmooth = transform()->localPosition();
}

void WorldCamera::SetTarget(const eng::Vector3& pos, bool instant) {
    for (int i = 0; i < 3; ++i) targetPosition[i] = eng::Mathf::Clamp(pos[i], BoundsLower[i], BoundsUpper[i]);
    if (instant) {
        // The middle stage jumps too, or Ease would draw the camera back towards the old one.
        targetPositionSmooth = targetPosition;
        transform()->SetLocalPosition(targetPosition);
    }
}

void WorldCamera::MoveTarget(const eng::Vector3& delta, bool instant) { SetTarget(targetPosition + delta, instant); }

void WorldCamera::Ease(float dt) {
    // With Smoothing 0.25, a dt of 0.25 gives k = 0.5.
    float k = Smoothing > 0.0f ? 1.0f - std::pow(2.0f, -dt / Smoothing) : 1.0f;
    targetPositionSmooth = eng::Vec::Lerp(targetPositionSmooth, targetPosition, k);
    transform()->SetLocalPosition(eng::Vec::Lerp(transform()->localPosition(), targetPositionSmooth, k));
}

void WorldCamera::Update() { Ease(eng::Time::unscaledDeltaTime()); }

ENG_REFLECT {
    using C = WorldCamera;
    eng::Reflect<C>("WorldCamera")
        .Field("BoundsLower", &C::BoundsLower)
        .Field("BoundsUpper", &C::BoundsUpper)
        .Field("Smoothing", &C::Smoothing);
}
