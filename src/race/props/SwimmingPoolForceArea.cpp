/*
 * Floats and drags a rider's spheres in a box of water and feeds the ride's effects. Enter and
 * exit events pass the sphere filter and the cached rider lookup, then emit ripples and splashes.
 * Each stay event turns the sphere's height over the box's top face into a submerged share, adds
 * that to the rider's Submersion, emits wakes and applies lift and drag scaled by the share.
 */
#include "race/props/SwimmingPoolForceArea.h"

#include <cmath>

#include "app/VeloraHash.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Ride.h"
#include "race/effects/RideEffectsManager.h"
#include "tracks/ColliderExtension.h"
#include "tracks/MatrixExtension.h"

using ExtensionMethods::ColliderExtension;
using ExtensionMethods::MatrixExtension;

namespace {
constexpr const char* kSrc = "SwimmingPoolForceArea";

// Only the rider's own spheres count; anything else tagged to ignore forces is left alone.
eng::SphereCollider* CountedSphere(eng::Collider* c) {
    // A null collider ends here too, so callers test only the returned sphere.
    if (!c || c->gameObject()->CompareTag(VeloraHash::TAG_IGNORE_FORCES)) return nullptr;
    return dynamic_cast<eng::SphereCollider*>(c);
}

eng::Vector3 WorldCenter(const eng::SphereCollider& s) {
    return s.transform()->TransformPoint(ColliderExtension::Center(s));
}
}  // namespace

// The middle range is the volume share of a spherical cap, (2 - 3x + x^3) / 4 with x the height in
// radii. At x = 0.5 it gives (2 - 1.375) / 4 = 0.156.
float SwimmingPoolForceArea::SubmergedShare(float heightAboveSurface, float radius) {
    // The negated test also catches a NaN radius; such a sphere counts as a point, wholly in or
    // out.
    if (!(radius > 0.0f)) return heightAboveSurface < 0.0f ? 1.0f : 0.0f;
    float x = heightAboveSurface / radius;
    // Past one radius on either side the cap formula would turn back; the sphere is out or under.
    if (x >= 1.0f) return 0.0f;
    if (x <= -1.0f) return 1.0f;
    return (2.0f - x * (3.0f - x * x)) / 4.0f;
}

void SwimmingPoolForceArea::Awake() {
    if (!boxCollider) boxCollider = GetComponent<eng::BoxCollider>();
}

// Hits are cached by the collider's instance ID. Misses are not stored, so a collider without a
// rider is searched again at each event.
PhysicalPlayer* SwimmingPoolForceArea::Rider(eng::Collider* other) {
    int id = other->GetInstanceID();
    auto it = physicalPlayerDictionairy.find(id);
    if (it == physicalPlayerDictionairy.end()) {
        PhysicalPlayer* found = other->GetComponent<PhysicalPlayer>();
        if (!found) return nullptr;
        it = physicalPlayerDictionairy.emplace(id, eng::Ref<PhysicalPlayer>(found)).first;
    }
    return it->second.Get();
}

void SwimmingPoolForceArea::Splash(eng::SphereCollider& sphere, PhysicalPlayer& rider, bool entering) {
    eng::BoxCollider* box = boxCollider.Get();
    ::Ride* ride = rider.Ride();
    RideEffectsManager* fx = ride ? ride->EffectsManager.Get() : nullptr;
    if (!box || !fx) return;
    eng::Vector3 up = MatrixExtension::Normal(transform()->localToWorldMatrix());
    // Lifted slightly along the pool's normal, off the bounds of the box.
    eng::Vector3 s = box->ClosestPointOnBounds(WorldCenter(sphere)) + up * 0.05f;
    eng::Quaternion r = transform()->rotation() * eng::Quat::AngleAxis(-90.0f, eng::Vector3(1.0f, 0.0f, 0.0f));
    eng::Rigidbody* body = sphere.attachedRigidbody();
    eng::Vector3 v = body ? body->velocity() : eng::Vector3(0.0f);
    fx->EmitRipple(s, r, entering ? 0.1f : 1.0f);
    // Speed in the direction of the crossing: a sphere moving down at 3 in a level pool gives 3 on
    // entry and splashes, but -3 on exit and leaves just the ripple.
    float along = entering ? eng::Vec::Dot(-up, v) : eng::Vec::Dot(up, v);
    if (along > 1.0f) fx->EmitSplash(s, r, along, entering);
}

void SwimmingPoolForceArea::OnTriggerEnter(eng::Collider* other) {
    eng::SphereCollider* sphere = CountedSphere(other);
    PhysicalPlayer* rider = sphere ? Rider(sphere) : nullptr;
    if (rider) Splash(*sphere, *rider, true);
}

void SwimmingPoolForceArea::OnTriggerExit(eng::Collider* other) {
    eng::SphereCollider* sphere = CountedSphere(other);
    PhysicalPlayer* rider = sphere ? Rider(sphere) : nullptr;
    if (rider) Splash(*sphere, *rider, false);
}

void SwimmingPoolForceArea::OnTriggerStay(eng::Collider* other) {
    eng::SphereCollider* sphere = CountedSphere(other);
    PhysicalPlayer* rider = sphere ? Rider(sphere) : nullptr;
    eng::BoxCollider* box = boxCollider.Get();
    if (!rider || !box) return;
    if (transform()->localScale() != eng::Vector3(1.0f))
        eng::Log::Warn(kSrc, "Scale of collider's transform is not 1. Incorrect results expected.");
    eng::Vector3 q = WorldCenter(*sphere);
    // Measured in the box's own space, so a tilted pool keeps its top face as the surface.
    eng::Vector3 local = box->transform()->InverseTransformPoint(q);
    float height = local.y - (box->center().y + box->size().y * 0.5f);
    float G = SubmergedShare(height, ColliderExtension::Radius(*sphere));
    // Added rather than assigned, so several spheres of one rider sum up. It happens before the
    // ride check and counts even without a ride.
    rider->Submersion += G;
    ::Ride* ride = rider->Ride();
    if (!ride) return;
    if (eng::Rigidbody* riderBody = rider->Rigidbody.Get()) {
        // Wakes start above speed 2 and grow with the excess: speed 5 gives strength 3.
        float w = eng::Vec::Magnitude(riderBody->velocity()) - 2.0f;
        if (RideEffectsManager* fx = ride->EffectsManager.Get(); fx && w > 0.0f) {
            eng::Vector3 h = MatrixExtension::Binormal(rider->transform()->localToWorldMatrix()) * 0.5f;
            eng::Vector3 p = box->ClosestPointOnBounds(sphere->transform()->position());
            eng::Vector3 n = MatrixExtension::Normal(box->transform()->localToWorldMatrix());
            fx->EmitWake(p + h, n, w, 0.0f);
            fx->EmitWake(p - h, n, w, 0.01f);
        }
    }
    float m = PhysicalPlayer::MapStat(ride->Strength, rider->StatRangeStrength);
    // The exponential of half the logarithm is the square root, guarded because m must be
    // positive. Lift grows with the root and drag linearly: m = 4 doubles Force but quadruples
    // Drag.
    eng::Vector3 B = m > 0.0f ? Force * std::exp(0.5f * std::log(m)) : eng::Vector3(0.0f);
    eng::Vector3 D = Drag * m;
    eng::Rigidbody* body = sphere->attachedRigidbody();
    if (!body) return;
    body->AddForceAtPosition(B * G, q);
    eng::Vector3 u = body->GetPointVelocity(q);
    // Drag works per world axis against the velocity at the sphere's centre: u = (4, -2, 0), D =
    // (0.75, 1.5, 0.75) and G = 0.5 give (-1.5, 1.5, 0).
    body->AddForceAtPosition(-(u * D * G), q);
}

ENG_REFLECT {
    eng::Reflect<SwimmingPoolForceArea>("SwimmingPoolForceArea")
        .Field("Force", &SwimmingPoolForceArea::Force)
        .Field("Drag", &SwimmingPoolForceArea::Drag)
        .Field("boxCollider", &SwimmingPoolForceArea::boxCollider);
}
