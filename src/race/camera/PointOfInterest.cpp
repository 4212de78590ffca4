/*
 * Counts the ride's colliders inside a trigger volume and moves the race camera by that count: at
 * one it fades to the fixed camera, at zero back to the ride's following camera. Both moves need a
 * living rider, while the counting goes on without one. Director and rider are looked up through
 * the level manager at each event, so nothing is held here between events.
 */
#include "race/camera/PointOfInterest.h"

#include "app/VeloraHash.h"
#include "engine/anim/AnimationCurveJson.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "race/rider/Character.h"
#include "race/LevelManager.h"
#include "race/camera/MainCamera.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Ride.h"

namespace {
PhysicalPlayer* Rider() {
    return LevelManager::Exists() ? LevelManager::Instance()->PhysicalPlayer.Get() : nullptr;
}
// Tested from left to right, so each reference is known to be set before the next step reads
// through it.
bool IsAlive(PhysicalPlayer* rider) { return rider && rider->Character && rider->Character->IsAlive; }
MainCamera* Director() { return LevelManager::Exists() ? LevelManager::Instance()->MainCamera.Get() : nullptr; }
}  // namespace

// The counter counts ride-layer colliders only, but the test runs on every collider, so another
// layer's collider entering while the ride alone is inside repeats the cut in.
void PointOfInterest::OnTriggerEnter(eng::Collider* other) {
    if (other && other->gameObject()->layer() == VeloraHash::LAYER_RIDE) ++rideColliderCounter;
    if (rideColliderCounter == 1 && IsAlive(Rider())) CutIn();
}

void PointOfInterest::OnTriggerExit(eng::Collider* other) {
    // With two ride colliders the count runs 1, 2, 1, 0: the second one entering does not cut
    // again, and the camera returns when the last one leaves.
    if (other && other->gameObject()->layer() == VeloraHash::LAYER_RIDE) --rideColliderCounter;
    if (rideColliderCounter == 0 && IsAlive(Rider())) CutBack();
}

void PointOfInterest::CutIn() {
    MainCamera* director = Director();
    if (!director) return;
    director->SetCamera(POICamera.Get(), FadeIn, MainCamera::FadeCurve::Smooth);
    if (TimeWarp.length() > 0) director->WarpTime(TimeWarp);
    if (eng::SceneObject* fx = SpecialEffect.Get()) fx->SetActive(true);
}

void PointOfInterest::CutBack() {
    MainCamera* director = Director();
    PhysicalPlayer* rider = Rider();
    ::Ride* ride = rider ? rider->Ride() : nullptr;
    // Without a ride there is no following camera to return to, so the director keeps the target
    // it has.
    if (!director || !ride) return;
    director->SetCamera(ride->FollowingCamera.Get(), FadeOut, MainCamera::FadeCurve::Smooth);
}

ENG_REFLECT {
    eng::Reflect<PointOfInterest>("PointOfInterest")
        .Field("POICamera", &PointOfInterest::POICamera)
        .Field("FadeIn", &PointOfInterest::FadeIn)
        .Field("FadeOut", &PointOfInterest::FadeOut)
        .Field("TimeWarp", &PointOfInterest::TimeWarp)
        .Field("SpecialEffect", &PointOfInterest::SpecialEffect);
}
