/*
 * Moves the rider by forces in each physics step. FixedUpdate first refreshes trackFrame, the
 * surface's coordinate frame that the later stages share, then applies righting and balance
 * torques, and hands over to StepInAir or StepOnTrack. Air steps collect rotations in
 * stuntBoostCounter, which the next track step turns into a turbo routine. Stabilize comes after
 * the forces and rewrites the body's pose and velocities. The collision callbacks keep
 * ContactPoints, which decides between air and track, and emit the water effects.
 */
#include "race/rider/PhysicalPlayer.h"

#include <cmath>
#include <limits>

#include "app/Constants.h"
#include "app/VeloraHash.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Shader.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/rider/Character.h"
#include "race/GameController.h"
#include "race/InputController.h"
#include "race/LevelManager.h"
#include "race/rider/Ride.h"
#include "race/rider/RideBounce.h"
#include "race/effects/RideEffectsManager.h"
#include "tracks/MatrixExtension.h"
#include "tracks/RaycastHitExtension.h"
#include "tracks/TrackManager.h"

using ExtensionMethods::MatrixExtension;

namespace {

// Null when the scene has no input controller, so callers test the result before use.
InputController* Input() { return InputController::Exists() ? InputController::Instance() : nullptr; }

}  // namespace

float PhysicalPlayer::MapStat(int stars, const eng::Vector2& range) {
    // Stars 1 to 20 map to 0..1. With the default speed range of 6 to 14, 10 stars give 6 + 8 *
    // 9/19, about 9.8.
    float t = eng::Mathf::Clamp01(static_cast<float>(stars - 1) / 19.0f);
    return range.x + (range.y - range.x) * t;
}

void PhysicalPlayer::Awake() {
    _transform = transform();
    if (!Rigidbody) Rigidbody = GetComponent<eng::Rigidbody>();
    if (eng::Rigidbody* body = Rigidbody.Get()) {
        // Lifts the physics engine's cap on spin, so fast rotations are not cut short.
        body->SetMaxAngularVelocity(std::numeric_limits<float>::infinity());
        if (CenterOfMass) body->SetCenterOfMass(CenterOfMass->localPosition());
        body->SetInertiaTensor(inertiaTensor);
    }
    // The first probe in UpdateTrackFrame reads the previous frame's normal, so the frame starts
    // as the rider's own.
    trackFrame = _transform->localToWorldMatrix();
    // Colliders assigned through the reflected field win; the object's own are collected when none
    // were given.
    if (colliders.empty())
        for (eng::Collider* c : gameObject()->GetComponents<eng::Collider>()) colliders.emplace_back(c);
    FurthestDistance = 0.0f;
}

void PhysicalPlayer::Start() {
    ::PlayerData* p = GameController::PlayerData();
    if (InputController* in = Input()) in->SetTilt(p && p->activeControlType == PlayerControlType::Tilt);
    if (LevelManager::Exists()) LevelManager::Instance()->PhysicalPlayer = this;
}

::Ride* PhysicalPlayer::Ride() const { return ride.Get(); }

void PhysicalPlayer::SetRide(::Ride* newRide) {
    ride = newRide;
    // The default class keeps the collider sizes it finds, so mounting such a ride after a sized
    // one does not restore earlier sizes.
    if (!newRide || newRide->colliderType == RideColliderType::Default) return;
    const auto& presets = RideColliderSettings::ColliderSetting_Presets();
    auto it = presets.find(newRide->colliderType);
    if (it == presets.end()) return;
    const RideColliderSettings& s = it->second;
    for (auto& ref : colliders) {
        if (auto* capsule = dynamic_cast<eng::CapsuleCollider*>(ref.Get())) {
            capsule->SetHeight(s.capsuleHeight);
            capsule->SetRadius(s.capsuleRadius);
        } else if (auto* sphere = dynamic_cast<eng::SphereCollider*>(ref.Get())) {
            eng::Vector3 c = sphere->center();
            // The sign of the present x tells which side the sphere is on, so a pair stays
            // mirrored; a sphere at exactly 0 goes to the positive side.
            c.x = c.x >= 0.0f ? s.sphereOffset : -s.sphereOffset;
            sphere->SetCenter(c);
            sphere->SetRadius(s.sphereRadius);
        }
    }
}

void PhysicalPlayer::Release() {
    if (eng::Rigidbody* body = Rigidbody.Get()) body->SetIsKinematic(false);
}

// Signed speed along the frame found by the latest probe: negative when moving backwards, and 0
// without a body.
float PhysicalPlayer::SpeedRelativeToTrack() const {
    eng::Rigidbody* body = Rigidbody.Get();
    return body ? eng::Vec::Dot(MatrixExtension::Tangent(trackFrame), body->velocity()) : 0.0f;
}

// Submersion is cleared at the end of a full step, so it has to be set again before the next one
// for the rider to count as being in water.
bool PhysicalPlayer::IsFlying() const { return ContactPoints == 0 && !IsGrounded && Submersion == 0.0f; }

void PhysicalPlayer::UpdateTrackFrame() {
    eng::Rigidbody* body = Rigidbody.Get();
    if (!body) return;
    eng::Matrix4x4 m = _transform->localToWorldMatrix();
    // Adds the rider's own down direction to that of the last track frame, so a tilted rider still
    // probes towards the surface: at a tilt of 90 degrees the ray points halfway between the two.
    eng::Vector3 dir = -MatrixExtension::Normal(m) - MatrixExtension::Normal(trackFrame);
    trackRay = eng::Ray(body->worldCenterOfMass(), dir);
    // Obstacles and destructibles are in the mask so that they block the ray; when one is the
    // nearest hit, the layer test below rejects it and the track beneath is not used.
    int mask = (1 << VeloraHash::LAYER_TRACK) | (1 << VeloraHash::LAYER_OBSTACLE) | (1 << VeloraHash::LAYER_DESTRUCTIBLE);
    bool didHit = eng::Physics::Raycast(trackRay, hit, eng::Physics::kInfinity, mask, eng::QueryTriggerInteraction::Ignore);
    if (Submersion == 0.0f && didHit && hit.collider && hit.collider->gameObject()->layer() == VeloraHash::LAYER_TRACK) {
        // The track mesh carries data in its texture coordinates: the first set's y is the water's
        // speed, and the second set holds the ground flag in x and the water flag in y, both read
        // against 0.5.
        waterSpeed = hit.textureCoord.y;
        trackFrame = ExtensionMethods::RaycastHitExtension::Frame(hit);
        // The ray has no length limit, so the distance test keeps a rider high above solid track
        // from counting as grounded.
        IsGrounded = hit.textureCoord2.x > 0.5f && eng::Vec::Distance(hit.point, body->position()) < 1.0f;
        IsOnWaterTrack = hit.textureCoord2.y > 0.5f;
        return;
    }
    // Without a usable track hit the frame takes the world's axes with its origin at the body.
    // IsOnWaterTrack is not touched here and keeps the value of the last track hit.
    trackFrame = eng::Matrix4x4(1.0f);
    trackFrame[3] = eng::Vector4(body->position(), 1.0f);
    waterSpeed = 0.0f;
    IsGrounded = false;
}

void PhysicalPlayer::FixedUpdate() {
    eng::Rigidbody* body = Rigidbody.Get();
    eng::Vector3 v = body ? body->velocity() : eng::Vector3(0.0f);
    // The flame points up at rest and leans against the motion: a velocity of (10, 0, 0) gives
    // (-2.5, 0.5, 0). It is set before the early return, so it also follows a rider who is no
    // longer alive.
    eng::Vector3 flame = eng::Vector3(0.0f, 1.0f, 0.0f) * 0.5f - v * 0.25f;
    eng::Shader::SetGlobalVector("_UniversalFlame", eng::Vector4(flame, 0.0f));
    ::Character* character = Character.Get();
    if (!character || !character->IsAlive || !ride || !body) return;
    // A menu rider frees itself from the kinematic state here, without a call to Release.
    if (IsMenuPlayer && body->isKinematic()) body->SetIsKinematic(false);
    UpdateTrackFrame();
    // Maps a Submersion of 0..2 to 0..1; a value of exactly 2 counts as fully under water.
    float s = Submersion * 0.5f;
    // Acts on the change alone, so the bubbles are started or stopped once per crossing and not in
    // each step.
    if ((s == 1.0f) != fullySubmersed) {
        fullySubmersed = !fullySubmersed;
        if (RideEffectsManager* fx = ride->EffectsManager.Get()) {
            if (fullySubmersed)
                fx->EmitDiveBubbles();
            else
                fx->StopDiveBubbles();
        }
    }
    if (CenterOfMass && CenterOfMassFloating)
        body->SetCenterOfMass(eng::Vec::Lerp(CenterOfMass->localPosition(), CenterOfMassFloating->localPosition(), s));
    eng::Vector3 up = MatrixExtension::Normal(_transform->localToWorldMatrix());
    // The cross product is zero when the rider is upright and grows with the sine of the tilt, so
    // at 90 degrees the torque is RightingForce * s. Out of the water s is 0 and nothing rights
    // the rider.
    body->AddTorque(eng::Vec::Cross(up, eng::Vec::Up()) * RightingForce * s, eng::ForceMode::Acceleration);
    // Rotation input fades under water: the factor is 1 when dry, about 0.22 at s = 0.5 and 0.05
    // when fully submerged.
    float k = std::pow(20.0f, -s);
    // Looked up once a step: nothing in the step adds or removes the scene's input.
    InputController* in = Input();
    // Drift acts without any input, but the default range of 0 to 0 turns it off.
    eng::Vector3 drift = MatrixExtension::Binormal(trackFrame) * MapStat(character->Balance, StatRangeAngularDrift) *
                         eng::Mathf::Deg2Rad;
    // The stat is in degrees and the torque in radians. In Acceleration mode mass plays no part:
    // full input of 1 at 1 star on dry track gives 220 degrees, about 3.84 rad, per second
    // squared.
    eng::Vector3 balance = eng::Vector3(0.0f, 0.0f, -1.0f) * (in ? in->Rotation() : 0.0f) * k *
                           MapStat(character->Balance, StatRangeBalance) * eng::Mathf::Deg2Rad;
    body->AddTorque(drift + balance, eng::ForceMode::Acceleration);
    // A preview rider takes the track step even in the air, so it collects no stunts.
    if (IsFlying() && !IsPreviewPlayer)
        StepInAir();
    else
        StepOnTrack(in);
    // Has to follow StepInAir, which measures the turn between these two vectors.
    previousUpVector = currentUpVector;
    // A running button turbo blocks further presses until its routine clears the handle.
    if (!activePowerupRoutine && in && (in->DidPressPowerup() || in->menuPowerupUsedTutorial))
        HandlePlayerPressedPowerupButton();
    bool daily = GameController::Exists() && GameController::Instance()->GameMode == GameMode::DailyChallenge;
    if (daily && TrackManager::Exists()) TrackManager::Instance()->EndlessUpdate(_transform->position());
    // Keeps the answer of OnGameOver: true stops further reports, while false lets the check run
    // again in the next step.
    if (!IsMenuPlayer && !IsPreviewPlayer && !fallen && TrackManager::Exists() && LevelManager::Exists() &&
        !TrackManager::Instance()->CheckPlayerInsideBounds(_transform->position()))
        fallen = LevelManager::Instance()->OnGameOver(GameOverReason::BelowLevel);
    Stabilize();
    Submersion = 0.0f;
    FurthestDistance = std::max(FurthestDistance, body->position().x);
}

void PhysicalPlayer::StepInAir() {
    eng::Rigidbody* body = Rigidbody.Get();
    // Time and place are stamped on the first air step; StepOnTrack reads them on landing to judge
    // the jump.
    if (!wasFlying) {
        intialAirborneTimestamp = eng::DateTime::UtcNow();
        initialAirborneDistance = body->position().x;
        wasFlying = true;
    }
    if (::RideBounce* bounce = RideBounce.Get()) bounce->speed = 0.0f;
    eng::Matrix4x4 m = _transform->localToWorldMatrix();
    currentUpVector = MatrixExtension::Normal(m);
    float dot = eng::Vec::Dot(eng::Vec::Cross(currentUpVector, previousUpVector), MatrixExtension::Binormal(m));
    // The dot product is the sine of the turn since the last step, signed by direction. Rounding
    // can push it just past 1, where asin would return NaN, hence the clamp.
    airbornRotation += std::asin(eng::Mathf::Clamp(dot, -1.0f, 1.0f)) * eng::Mathf::Rad2Deg;
    LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
    if (airbornRotation > 360.0f) {
        if (level) level->OnPlayerDidStunt("stunt_front360");
        // The surplus is dropped, not carried over: a turn reaching 365 degrees restarts from 0.
        // Full rotations are counted with a sign, while both directions add to the boost counter.
        airbornRotation = 0.0f;
        airbornFullRotations += 1;
        stuntBoostCounter += 1;
    } else if (airbornRotation < -360.0f) {
        if (level) level->OnPlayerDidStunt("stunt_back360");
        airbornRotation = 0.0f;
        airbornFullRotations -= 1;
        stuntBoostCounter += 1;
    }
    if (stuntBoostCounter >= 1 && Character) stuntBoostCounter = std::clamp(stuntBoostCounter, 0, Character->MaxBoostChain);
}

void PhysicalPlayer::StepOnTrack(InputController* in) {
    eng::Rigidbody* body = Rigidbody.Get();
    eng::Vector3 tangent = MatrixExtension::Tangent(trackFrame);
    float along = eng::Vec::Dot(tangent, body->velocity());
    if (wasFlying) {
        double elapsed = (eng::DateTime::UtcNow() - intialAirborneTimestamp).TotalSeconds();
        bool stamped = intialAirborneTimestamp.Ticks() != 0;
        // Airtime counts towards the quest when the jump covered more than 2 units along x and
        // lasted over 0.6 seconds. The time comes from the UTC clock, not from physics time.
        if (initialAirborneDistance != -1.0f && body->position().x - initialAirborneDistance > 2.0f && elapsed > 0.6 &&
            stamped)
            if (VLQuestManager* q = GameController::QuestManager())
                q->AddProgressForType(QuestType::AIRTIME, static_cast<float>(elapsed));
        wasFlying = false;
    }
    if (::RideBounce* bounce = RideBounce.Get()) bounce->speed = along;
    if (!IsPreviewPlayer && !IsMenuPlayer) {
        float u = isSuperTurboEnabled ? SuperTurbo : 1.0f;
        // Super turbo drives forward at full strength whatever the input; otherwise the input
        // scales the direction, and 0 gives no drive.
        eng::Vector3 d = isSuperTurboEnabled ? tangent : tangent * (in ? in->Movement() : 0.0f);
        // Turbo raises the speed cap too: at 1 star the default 6 becomes 9.
        float c = u * MapStat(ride->Speed, StatRangeSpeed);
        float w = eng::Vec::Dot(d, body->velocity());
        // The drive fades as speed nears the cap c. With full input, c = 10 and w = 8 give 1 -
        // e^-2, about 0.86 of the acceleration, and w = 9.9 gives about 0.1; at or above c no
        // force is added.
        if (w < c)
            body->AddForce(d * u * (1.0f - std::exp(-(c - w))) * MapStat(ride->Acceleration, StatRangeAcceleration),
                           eng::ForceMode::Acceleration);
    }
    // Half the velocity acts as drag, so without drive the rider settles at twice waterSpeed. For
    // a menu rider VelocityChange applies the whole push without scaling by the time step, which
    // halves the gap to that speed in each step.
    eng::Vector3 push = tangent * waterSpeed - body->velocity() * 0.5f;
    body->AddForce(push, IsMenuPlayer ? eng::ForceMode::VelocityChange : eng::ForceMode::Acceleration);
    // Stunts stay banked while a turbo is running. At the default 1-star boost of 0.6 seconds, two
    // stunts give 1.2 seconds of turbo.
    if (stuntBoostCounter >= 1 && !isSuperTurboEnabled && Character) {
        StartRoutine(PerformSuperTurbo(MapStat(Character->Boost, StatRangeBoost) * static_cast<float>(stuntBoostCounter)));
        stuntBoostCounter = 0;
    }
    // Touching down discards an unfinished turn, so a stunt has to be completed within one flight.
    airbornRotation = 0.0f;
}

void PhysicalPlayer::Stabilize() {
    eng::Rigidbody* body = Rigidbody.Get();
    if (!body) return;
    const eng::Matrix4x4& F = trackFrame;
    eng::Matrix4x4 Finv = glm::inverse(F);
    eng::Vector3 binormal = MatrixExtension::Binormal(F);
    eng::Vector3 up = IsGrounded ? MatrixExtension::Normal(F) : MatrixExtension::Normal(_transform->localToWorldMatrix());
    // The reference orientation faces along the binormal. Its up is the track's normal on the
    // ground but the rider's own in the air, so the pitch is left free while flying.
    eng::Quaternion R = eng::Quat::LookRotation(binormal, up);
    eng::Vector3 p = eng::Vector3(Finv * eng::Vector4(body->position(), 1.0f));
    // A fourth component of 0 marks a direction, so the frame's origin does not shift velocities;
    // the position above uses 1.
    eng::Vector3 v = eng::Vector3(Finv * eng::Vector4(body->velocity(), 0.0f));
    eng::Vector3 w = eng::Vector3(Finv * eng::Vector4(body->angularVelocity(), 0.0f));
    eng::Quaternion q = eng::Quat::Inverse(R) * body->rotation();
    // The pull is strongest, 0.5, at the frame's origin and weakens with distance: at a squared
    // distance of 2 it is 0.25.
    float t = 1.0f / (eng::Vec::SqrMagnitude(p) + 2.0f);
    float py = p.y, vy = v.y, wz = w.z;
    // In the air the targets equal the present values, so height, vertical speed and pitch spin
    // are kept. On the ground t applies twice: p = (0, 1, 1) gives t = 0.25, so z drops to 0.75
    // but y just to 0.9375.
    if (IsGrounded) {
        py = p.y * (1.0f - t);
        vy = v.y * (1.0f - t);
        wz = w.z * (1.0f - t);
    }
    eng::Vector3 np = eng::Vec::Lerp(p, eng::Vector3(p.x, py, 0.0f), t);
    eng::Vector3 nv = eng::Vec::Slerp(v, eng::Vector3(v.x, vy, 0.0f), t);
    eng::Vector3 nw = eng::Vec::Slerp(w, eng::Vector3(0.0f, 0.0f, wz), t);
    eng::Quaternion nq = eng::Quat::Slerp(q, eng::Quat::Identity(), t);
    // Cleared first: a velocity the body refuses (not finite) leaves the rider still.
    body->SetVelocity(eng::Vector3(0.0f));
    body->SetVelocity(eng::Vector3(F * eng::Vector4(nv, 0.0f)));
    body->SetAngularVelocity(eng::Vector3(F * eng::Vector4(nw, 0.0f)));
    // One move of the rider's transform (and its many bones) where a set of each moved it twice.
    body->SetPositionAndRotation(eng::Vector3(F * eng::Vector4(np, 1.0f)), R * nq);
}

void PhysicalPlayer::OnCollisionEnter(const eng::Collision& collision) {
    WaterEffects(collision);
    float m = eng::Vec::Magnitude(collision.impulse);
    // Light touches make no sound. The volume rises towards 1 with the impulse: 4 gives about
    // 0.86.
    if (m > 3.0f)
        if (auto sound = eng::AudioSystem::Ensure().PlaySfx("sfx_player_ridehitimpact"))
            sound->SetVolume(1.0f - std::exp(-0.5f * m));
    // Counts collisions, not single contact points. OnCollisionExit takes one off again, and
    // IsFlying depends on the count returning to 0.
    ++ContactPoints;
}

void PhysicalPlayer::WaterEffects(const eng::Collision& collision) {
    ::Ride* r = ride.Get();
    RideEffectsManager* fx = r ? r->EffectsManager.Get() : nullptr;
    eng::Rigidbody* body = Rigidbody.Get();
    if (!fx || !body || !IsOnWaterTrack) return;
    float speed = eng::Vec::Magnitude(body->velocity());
    float m = eng::Vec::Magnitude(collision.impulse);
    // This runs for every contact of every step, and the manager lets few calls through its
    // time-outs: a call's arguments are worked out only when it will emit, each at most once here.
    eng::Vector3 b{0.0f};
    bool haveB = false;
    auto side = [&]() -> const eng::Vector3& {
        if (!haveB) {
            b = MatrixExtension::Binormal(_transform->localToWorldMatrix()) * 0.5f;
            haveB = true;
        }
        return b;
    };
    eng::Quaternion splashRotation;
    bool haveSplashRotation = false;
    for (const eng::ContactPoint& contact : collision.contacts) {
        // The contact's own collider is preferred, with the collision's as a fallback, so the
        // layer test looks at the part that was touched.
        eng::Collider* other = contact.otherCollider ? contact.otherCollider : collision.collider;
        if (!other || other->gameObject()->layer() != VeloraHash::LAYER_TRACK) continue;
        const eng::Vector3& pt = contact.point;
        const eng::Vector3& n = contact.normal;
        if (fx->RippleDue()) fx->EmitRipple(pt + eng::Vec::Up() * 0.05f, eng::Quat::LookRotation(n), 0.1f);
        if (fx->HoverDue()) fx->EmitHover(pt, n, 0.1f);
        if (speed - 2.0f > 0.0f) {
            // WakeDue is asked again for the second side, since the first emission may have
            // changed its answer.
            if (fx->WakeDue()) fx->EmitWake(pt + side(), n, speed - 2.0f, 0.0f);
            if (fx->WakeDue()) fx->EmitWake(pt - side(), n, speed - 2.0f, 0.01f);
        }
        if (m > 1.0f) {
            if (!haveSplashRotation) {
                // Splashes are turned to the track's normal, not the contact's, so one rotation
                // serves all contacts of this call.
                splashRotation = eng::Quat::LookRotation(MatrixExtension::Normal(trackFrame));
                haveSplashRotation = true;
            }
            fx->EmitSplash(pt, splashRotation, m, false);
        }
    }
}

void PhysicalPlayer::HandlePlayerPressedPowerupButton() {
    ::PlayerData* p = GameController::PlayerData();
    InputController* in = Input();
    if (!p || !LevelManager::Exists()) return;
    // The tutorial's press selects turbo before the use is reported, and clearing its flag keeps
    // the next step from using a powerup again.
    if (in && in->menuPowerupUsedTutorial) {
        p->Powerups.SelectPowerup(Constants::C_POWERUP_TURBO);
        in->menuPowerupUsedTutorial = false;
    }
    LevelManager::Instance()->OnPowerupUsed(p->Powerups.GetSelectedPowerupIdentifier(), true);
    // Turbo is the one powerup whose effect is started here; for others this method just reports
    // the use to the level manager.
    if (p->Powerups.GetSelectedPowerupIdentifier() == Constants::C_POWERUP_TURBO)
        activePowerupRoutine = StartRoutine(PerformSuperTurbo(SuperTurboDuration));
}

eng::Routine PhysicalPlayer::PerformSuperTurbo(float duration) {
    // An immediate kick on top of the longer drive: with the default SuperTurbo of 1.5 the
    // velocity grows by 7.5 percent.
    if (eng::Rigidbody* body = Rigidbody.Get()) body->SetVelocity(body->velocity() * (1.0f + 0.05f * SuperTurbo));
    isSuperTurboEnabled = true;
    eng::AudioSystem::Ensure().PlaySfx("sfx_booster_speed");
    co_await eng::WaitSeconds{duration};
    isSuperTurboEnabled = false;
    // Clearing the handle lets FixedUpdate accept the powerup button again.
    activePowerupRoutine = eng::RoutineHandle();
}

ENG_REFLECT {
    eng::Reflect<PhysicalPlayer>("PhysicalPlayer")
        .Field("IsMenuPlayer", &PhysicalPlayer::IsMenuPlayer)
        .Field("IsPreviewPlayer", &PhysicalPlayer::IsPreviewPlayer)
        .Field("Recorder", &PhysicalPlayer::Recorder)
        .Field("CenterOfMass", &PhysicalPlayer::CenterOfMass)
        .Field("CenterOfMassFloating", &PhysicalPlayer::CenterOfMassFloating)
        .Field("RightingForce", &PhysicalPlayer::RightingForce)
        .Field("RideBounce", &PhysicalPlayer::RideBounce)
        .Field("colliders", &PhysicalPlayer::colliders)
        .Field("StatRangeSpeed", &PhysicalPlayer::StatRangeSpeed)
        .Field("StatRangeAcceleration", &PhysicalPlayer::StatRangeAcceleration)
        .Field("StatRangeBalance", &PhysicalPlayer::StatRangeBalance)
        .Field("StatRangeAngularDrift", &PhysicalPlayer::StatRangeAngularDrift)
        .Field("StatRangeBoost", &PhysicalPlayer::StatRangeBoost)
        .Field("StatRangeStrength", &PhysicalPlayer::StatRangeStrength)
        .Field("SuperTurbo", &PhysicalPlayer::SuperTurbo)
        .Field("SuperTurboDuration", &PhysicalPlayer::SuperTurboDuration)
        .Field("ShieldCollider", &PhysicalPlayer::ShieldCollider)
        .Field("Rigidbody", &PhysicalPlayer::Rigidbody)
        .Field("inertiaTensor", &PhysicalPlayer::inertiaTensor);
}
