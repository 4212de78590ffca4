/*
 * Decides at a trigger contact whether an obstacle breaks or turns solid, by comparing its
 * Strength with the ride's. Awake records the start poses and makes the collider a trigger, and
 * Start may replace Strength from the data sheet. A smash in OnTriggerEnter sets isDestroyed,
 * which lets OnUpdate move the object and CleanupRoutine hide it later. A ride that is too weak
 * makes the collider solid instead, and solid contacts arrive at OnCollisionEnter. ResetComponent
 * puts back the poses, the velocity and the flag.
 */
#include "race/props/Destructible.h"

#include <cmath>
#include <typeinfo>

#include "app/VeloraHash.h"
#include "data/DataCatalogueModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/data/Random.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "race/GameController.h"
#include "race/ghosts/GhostInterfaces.h"
#include "race/LevelManager.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Ride.h"
#include "race/props/SimpleMotion.h"
#include "tracks/Piece.h"

namespace {
constexpr const char* kSrc = "Destructible";

bool Observing() { return GameController::Exists() && GameController::Instance()->IsObserving; }

// IGhostPlayer is found by casting each component in turn, and the first match wins; null means
// the object carries no ghost.
IGhostPlayer* GhostOn(eng::SceneObject* o) {
    for (auto& c : o->components())
        if (auto* g = dynamic_cast<IGhostPlayer*>(c.get())) return g;
    return nullptr;
}
}  // namespace

void Destructible::Awake() {
    if (!ownCollider) ownCollider = GetComponent<eng::Collider>();
    // A trigger lets the ride enter without being stopped, so OnTriggerEnter can compare strengths
    // before anything blocks it.
    if (eng::Collider* c = ownCollider.Get()) c->SetIsTrigger(true);
    startPosition = transform()->localPosition();
    startRotation = transform()->localRotation();
    float spin = eng::Random::Range(OrbitRange.x, OrbitRange.y);
    eng::Vector3 orbit(0.0f);
    // The enum's values 0 to 2 double as vector indices. With Axis Y and a drawn spin of 2, orbit
    // is (0, 2, 0); the one draw is shared by all pieces.
    orbit[static_cast<int>(Axis)] = spin;
    for (auto& ref : children) {
        SimpleMotion* child = ref.Get();
        if (!child) {
            if (GameController::debugMessagesActive)
                eng::Log::Warn(kSrc, "A flying piece of '" + gameObject()->name() + "' is missing");
            continue;
        }
        childStartPositions.push_back(child->transform()->localPosition());
        childStartRotations.push_back(child->transform()->localRotation());
        child->SetAngularVelocity(orbit);
    }
}

void Destructible::Start() {
    // Without a data sheet or its table, the Strength set on the component stays in force.
    if (auto sheet = GameController::DataSheet(); sheet && sheet->Destructables)
        Strength = sheet->Destructables->GetStrengthById(Identifier);
}

void Destructible::OnUpdate(float deltaTime) {
    if (!isDestroyed) return;
    // Velocity is stepped before position, so a frame moves by its new speed: 5 up with gravity
    // -10 over 0.1 s becomes 4 and lifts the object 0.4.
    velocity += eng::Physics::gravity() * deltaTime;
    transform()->SetPosition(transform()->position() + velocity * deltaTime);
}

void Destructible::PlayEffects() {
    for (auto& ref : particleEffects)
        if (eng::ParticleSystem* p = ref.Get()) p->Play(false);
}

void Destructible::OnTriggerEnter(eng::Collider* other) {
    if (!other || other->gameObject()->CompareTag(VeloraHash::TAG_IGNORE_FORCES)) return;
    // The exact type is compared, so box colliders and even classes derived from SphereCollider
    // are ignored.
    if (typeid(*other) != typeid(eng::SphereCollider)) return;
    // Played before the strength test, so a contact that fails to break the obstacle shows the
    // effects too.
    PlayEffects();
    eng::SceneObject* o = other->gameObject();
    if (Observing()) {
        IGhostPlayer* ghost = GhostOn(o);
        if (!ghost) return;
        // Only a strictly weaker ride is refused: against Strength 8, a 7 is blocked and an 8
        // breaks through. A ghost without a ride instance is not refused either.
        if (::Ride* r = ghost->RideInstance(); r && r->Strength < Strength) {
            if (eng::Collider* c = ownCollider.Get()) c->SetIsTrigger(false);
            return;
        }
    } else {
        PhysicalPlayer* rider = o->GetComponent<PhysicalPlayer>();
        if (!rider) return;
        ::Ride* r = rider->Ride();
        // The same rule as for ghosts, but a refused player may also get the hint. This return
        // comes before the score call, so a failed attempt is never reported as a destroyed
        // obstacle.
        if (r && r->Strength < Strength) {
            if (TriggerUIIfNotEnoughStrength && LevelManager::Exists()) LevelManager::Instance()->StartBetterUIFlow(1);
            if (eng::Collider* c = ownCollider.Get()) c->SetIsTrigger(false);
            return;
        }
        // These extra colliders go by deactivating their whole objects, which ResetComponent
        // activates again. While observing, this branch is not taken and they stay.
        if (RemoveCollidersAtTrigger)
            for (auto& ref : colliders)
                if (eng::Collider* c = ref.Get()) c->gameObject()->SetActive(false);
        if (LevelManager::Exists()) LevelManager::Instance()->OnObstacleDestroyed(Identifier);
    }
    eng::Rigidbody* rb = other->attachedRigidbody();
    // Turned off so the broken obstacle stops taking contacts while it falls; ResetComponent turns
    // it on again.
    if (eng::Collider* c = ownCollider.Get()) c->SetEnabled(false);
    // Takes a share of the rider's velocity plus random scatter. With InheritVelocity 0.5,
    // RandomJump 0 and a rider moving at 10, it starts at 5, and Jump is then added upwards even
    // when there is no rigidbody.
    if (rb) velocity = rb->velocity() * InheritVelocity + eng::Random::insideUnitSphere() * RandomJump;
    velocity.y += Jump;
    isDestroyed = true;
    // The pieces are thrown away from the position of the object that hit, with the rider's
    // velocity times Multiplier as the force. Without a rigidbody there is no force, and they are
    // not pushed.
    if (rb) PushChildren(o->transform()->position(), rb->velocity() * Multiplier);
    if (BlendedMeshRenderer) StartRoutine(BlendShapeRoutine(BlendshapeDuration));
    if (!destructibleAudioIdentifier.empty()) eng::AudioSystem::Ensure().PlaySfx(destructibleAudioIdentifier);
    StartRoutine(CleanupRoutine());
}

// Reached once the collider is solid. It replays the effects and may repeat the hint, but never
// breaks the obstacle, whatever the ride's strength.
void Destructible::OnCollisionEnter(const eng::Collision& collision) {
    PlayEffects();
    if (Observing() || !collision.collider) return;
    PhysicalPlayer* rider = collision.collider->gameObject()->GetComponent<PhysicalPlayer>();
    // The collider may sit on a different object than the rider, so the rigidbody's object is
    // searched as a second try.
    if (!rider && collision.rigidbody) rider = collision.rigidbody->GetComponent<PhysicalPlayer>();
    ::Ride* r = rider ? rider->Ride() : nullptr;
    if (r && r->Strength < Strength && TriggerUIIfNotEnoughStrength && LevelManager::Exists())
        LevelManager::Instance()->StartBetterUIFlow(1);
}

// Gives each piece its own linear and angular velocity, both weakened by distance from the impact
// point; SimpleMotion then carries the motion on frame by frame.
void Destructible::PushChildren(const eng::Vector3& impactPoint, const eng::Vector3& force) {
    float strength = eng::Vec::Magnitude(force);
    for (auto& ref : children) {
        SimpleMotion* child = ref.Get();
        if (!child) continue;
        // Enabled here so that a piece whose motion was switched off starts to move.
        child->SetEnabled(true);
        eng::Transform* t = child->transform();
        eng::Vector3 d = t->position() - impactPoint;
        eng::Vector3 dir = eng::Vec::Normalize(d);
        // The 0.1 keeps the divisor above zero and caps the gain at 10 for a positive exponent.
        // With exponent 2, a piece 1 unit away gets about 0.91 and one 2 units away about 0.24.
        float k = 1.0f / (std::pow(eng::Vec::Magnitude(d), FalloffExponent) + 0.1f);
        eng::Vector3 v = (child->velocity() + dir * (Impulse * strength) + eng::Random::insideUnitSphere() * RandomImpulse) * k;
        child->SetVelocity(t->InverseTransformDirection(v));
        // The cross product turns a piece about the axis perpendicular to its direction and the
        // force, so a piece straight in line with the force gets only the random spin.
        eng::Vector3 w = (eng::Vec::Cross(dir, force) * Spin + eng::Random::insideUnitSphere() * RandomSpin) * k;
        child->SetAngularVelocity(t->InverseTransformDirection(w));
    }
}

eng::Routine Destructible::BlendShapeRoutine(float duration) {
    float start = eng::Time::time();
    for (;;) {
        // A duration of zero or less jumps straight to the end and avoids the division. With 0.2
        // s, 0.05 s in gives f = 0.25 and a weight of 25; the cap makes the last weight exactly
        // 100.
        float f = duration <= 0.0f ? 1.0f : std::min((eng::Time::time() - start) / duration, 1.0f);
        if (eng::SkinnedMeshRenderer* r = BlendedMeshRenderer.Get()) r->SetBlendShapeWeight(0, 100.0f * f);
        if (f >= 1.0f) co_return;
        co_await eng::NextFrame{};
    }
}

eng::Routine Destructible::CleanupRoutine() {
    co_await eng::WaitSeconds{CleanupDelay};
    // The flag is read after the wait: a reset in the meantime clears it, so the restored obstacle
    // is not hidden.
    if (isDestroyed) gameObject()->SetActive(false);
}

void Destructible::ResetComponent() {
    // A track piece's stored pose takes precedence over the one recorded in Awake.
    if (Piece* piece = GetComponent<Piece>()) {
        transform()->SetLocalPosition(piece->Data.Position);
        transform()->SetLocalRotation(piece->Data.Rotation);
    } else {
        transform()->SetLocalPosition(startPosition);
        transform()->SetLocalRotation(startRotation);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        SimpleMotion* child = children[i].Get();
        if (!child) {
            eng::Log::Warn(kSrc, "Destructible's motions are not set up correctly! " + gameObject()->name());
            continue;
        }
        // The start lists are filled in Awake, so the bound check covers a reset that comes before
        // it. Reset also stops the piece's motion.
        if (i < childStartPositions.size()) child->Reset(childStartPositions[i], childStartRotations[i]);
    }
    for (auto& ref : colliders)
        if (eng::Collider* c = ref.Get()) c->gameObject()->SetActive(true);
    for (auto& ref : particleEffects)
        if (eng::ParticleSystem* p = ref.Get()) p->Stop(false);
    if (eng::SkinnedMeshRenderer* r = BlendedMeshRenderer.Get()) r->SetBlendShapeWeight(0, 0.0f);
    // Must be cleared, because the next smash adds Jump to whatever is here and, without a
    // rigidbody, never overwrites it first.
    velocity = eng::Vector3(0.0f);
    isDestroyed = false;
    if (eng::Collider* c = ownCollider.Get()) c->SetEnabled(true);
    // Undoes the deactivation by CleanupRoutine.
    gameObject()->SetActive(true);
}

// Only the settings are registered; velocity, isDestroyed and the recorded start poses are runtime
// state and stay out.
ENG_REFLECT {
    eng::Reflection::Enum<OrbitAxis>("OrbitAxis", rttr::value("X", OrbitAxis::X), rttr::value("Y", OrbitAxis::Y),
                                     rttr::value("Z", OrbitAxis::Z));
    eng::Reflect<Destructible>("Destructible")
        .Field("Identifier", &Destructible::Identifier)
        .Field("Strength", &Destructible::Strength)
        .Field("TriggerUIIfNotEnoughStrength", &Destructible::TriggerUIIfNotEnoughStrength)
        .Field("CleanupDelay", &Destructible::CleanupDelay)
        .Field("Multiplier", &Destructible::Multiplier)
        .Field("FalloffExponent", &Destructible::FalloffExponent)
        .Field("InheritVelocity", &Destructible::InheritVelocity)
        .Field("Impulse", &Destructible::Impulse)
        .Field("Jump", &Destructible::Jump)
        .Field("Spin", &Destructible::Spin)
        .Field("RandomImpulse", &Destructible::RandomImpulse)
        .Field("RandomJump", &Destructible::RandomJump)
        .Field("RandomSpin", &Destructible::RandomSpin)
        .Field("BlendshapeDuration", &Destructible::BlendshapeDuration)
        .Field("Axis", &Destructible::Axis)
        .Field("OrbitRange", &Destructible::OrbitRange)
        .Field("destructibleAudioIdentifier", &Destructible::destructibleAudioIdentifier)
        .Field("particleEffects", &Destructible::particleEffects)
        .Field("BlendedMeshRenderer", &Destructible::BlendedMeshRenderer)
        .Field("ownCollider", &Destructible::ownCollider)
        .Field("children", &Destructible::children)
        .Field("RemoveCollidersAtTrigger", &Destructible::RemoveCollidersAtTrigger)
        .Field("colliders", &Destructible::colliders);
}
