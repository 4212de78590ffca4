/*
 * Collects qualifying colliders as they enter and leave, and pushes the bodies they are attached
 * to. OnStart gives the collected bodies one impulse, and FixedUpdate adds force and drag while
 * the base class reports the action as triggered. Both go through Walk, which cleans the shared
 * list first, then Directed for the vector and Apply for the point of attack. Entry and exit
 * events maintain the list between runs too, so a body already inside when a run starts is pushed.
 */
#include "race/props/TriggerableForceArea.h"

#include <algorithm>

#include "app/VeloraHash.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tracks/ColliderExtension.h"
#include "tracks/VectorExtensions.h"

using ExtensionMethods::ColliderExtension;
using ExtensionMethods::Vector3Extension;

namespace {
// Exactly a sphere (the rider's own), not one tagged to be left alone.
bool Counts(const eng::Collider* c) {
    return c && typeid(*c) == typeid(eng::SphereCollider) &&
           !c->gameObject()->CompareTag(VeloraHash::TAG_IGNORE_FORCES);
}

// The collider's centre in world space (its own position, rotation and scale).
eng::Vector3 ApplicationPoint(const eng::Collider& c) { return c.transform()->TransformPoint(ColliderExtension::Center(c)); }
}  // namespace

void TriggerableForceArea::OnTriggerEnter(eng::Collider* other) {
    if (!Counts(other)) return;
    // The animator trigger fires on each counted entry, even while the action is idle.
    affected.emplace_back(other);
    if (eng::Animator* a = Animator.Get()) a->SetTrigger(VeloraHash::ANIMATION_ANIMATION);
}

void TriggerableForceArea::OnTriggerExit(eng::Collider* other) {
    if (!Counts(other)) return;
    auto it = std::find_if(affected.begin(), affected.end(), [&](const eng::Ref<eng::Collider>& c) { return c.Get() == other; });
    if (it != affected.end()) affected.erase(it);
}

template <class F>
void TriggerableForceArea::Walk(F&& visit) {
    std::erase_if(affected, [](const eng::Ref<eng::Collider>& c) { return !c; });
    // Copied: a push may make the physics report an exit that edits the list.
    std::vector<eng::Ref<eng::Collider>> now = affected;
    // Visits go by collider, not by body: a body with two spheres inside receives the impulse, and
    // each step's force and drag, twice.
    for (const auto& ref : now) {
        eng::Collider* c = ref.Get();
        if (!c) continue;
        if (eng::Rigidbody* body = c->attachedRigidbody()) visit(*body, *c);
    }
}

bool TriggerableForceArea::Directed(const eng::Vector3& v, eng::Vector3& out) const {
    if (ForceVector == ForceVectorType::LocalXAxis) {
        // All three components of v are used here, not just the one along X.
        out = transform()->TransformVector(v);
        return true;
    }
    eng::Rigidbody* own = Rigidbody.Get();
    if (!own) return false;
    // An area body moving at (10, 0, 0) turns v = (2, 5, 5) into (20, 0, 0), so a resting one
    // pushes nothing.
    out = Vector3Extension::Mul(own->velocity(), v);
    return true;
}

void TriggerableForceArea::Apply(eng::Rigidbody& body, const eng::Collider& c, const eng::Vector3& f, int mode) const {
    auto m = static_cast<eng::ForceMode>(mode);
    // A force through the centre of mass only moves the body; one at the collider's centre can
    // also turn it.
    if (AffectCenterOfMass) body.AddForce(f, m);
    else body.AddForceAtPosition(f, ApplicationPoint(c), m);
}

void TriggerableForceArea::OnStart() {
    Walk([this](eng::Rigidbody& body, eng::Collider& c) {
        eng::Vector3 impulse;
        if (Directed(Impulse, impulse)) Apply(body, c, impulse, static_cast<int>(eng::ForceMode::Impulse));
    });
    if (eng::ParticleSystem* p = ParticleSystem.Get()) p->Play(true);
}

void TriggerableForceArea::OnStop() {
    if (eng::ParticleSystem* p = ParticleSystem.Get()) p->Stop(true);
}

void TriggerableForceArea::FixedUpdate() {
    if (!IsTriggered()) return;
    Walk([this](eng::Rigidbody& body, eng::Collider& c) {
        eng::Vector3 force;
        if (Directed(Force, force)) Apply(body, c, force, static_cast<int>(eng::ForceMode::Force));
        // Drag opposes the pushed body's own velocity, per world axis: velocity (10, 0, -4) with
        // Drag (0.5, 0, 1) gives (-5, 0, 4). It applies even when Directed fails for lack of an
        // area body.
        Apply(body, c, -Vector3Extension::Mul(body.velocity(), Drag), static_cast<int>(eng::ForceMode::Force));
    });
}

ENG_REFLECT {
    using V = TriggerableForceArea::ForceVectorType;
    eng::Reflection::Enum<V>("TriggerableForceArea.ForceVectorType", rttr::value("LocalXAxis", V::LocalXAxis),
                             rttr::value("RelativeVelocity", V::RelativeVelocity));
    eng::Reflect<TriggerableForceArea>("TriggerableForceArea")
        .Base<Triggerable>()
        .Field("Rigidbody", &TriggerableForceArea::Rigidbody)
        .Field("ForceVector", &TriggerableForceArea::ForceVector)
        .Field("AffectCenterOfMass", &TriggerableForceArea::AffectCenterOfMass)
        .Field("Force", &TriggerableForceArea::Force)
        .Field("Impulse", &TriggerableForceArea::Impulse)
        .Field("Drag", &TriggerableForceArea::Drag)
        .Field("ParticleSystem", &TriggerableForceArea::ParticleSystem)
        .Field("Animator", &TriggerableForceArea::Animator);
}
