#pragma once
// The rider's physics: every physics step it finds the track surface under the rider, applies the
// buoyant righting, the balance torque from the player's rotation input, the drive force towards
// the ride's top speed and the push of the flowing water, counts full rotations in the air as stunts
// and airtime, turns stunts into turbo, uses the selected powerup, ends the race when the rider
// leaves the level's bounds, keeps the rider in the race plane (Stabilize) and records the furthest
// distance. Its contact call-backs count the contacts and drive the ride's water effects.
// The template's kinematic body stays where it was spawned until the race director releases it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/DateTime.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "race/ghosts/GhostInterfaces.h"
#include "tracks/TrackComponentLinks.h"

class Ride;
class Character;
class RideBounce;
class InputController;
namespace eng {
class Rigidbody;
class Collider;
class SphereCollider;
}  // namespace eng

class PhysicalPlayer : public eng::Component {
public:
    PhysicalPlayer() { SetFrameCallbacks(eng::kFixedUpdate); }

    bool IsMenuPlayer = false;
    bool IsPreviewPlayer = false;
    eng::Ref<::Character> Character;
    InterfaceRef<IGhostRecorder> Recorder;
    eng::Ref<eng::Transform> CenterOfMass;
    eng::Ref<eng::Transform> CenterOfMassFloating;
    float RightingForce = 1.0f;
    eng::Ref<::RideBounce> RideBounce;
    eng::Vector2 StatRangeSpeed{6.0f, 14.0f};
    eng::Vector2 StatRangeAcceleration{4.0f, 10.0f};
    eng::Vector2 StatRangeBalance{220.0f, 420.0f};
    eng::Vector2 StatRangeAngularDrift{0.0f, 0.0f};
    eng::Vector2 StatRangeBoost{0.6f, 1.6f};
    eng::Vector2 StatRangeStrength{1.0f, 5.0f};
    float SuperTurbo = 1.5f;
    float SuperTurboDuration = 3.0f;
    eng::Ref<eng::SphereCollider> ShieldCollider;
    eng::Ref<eng::Rigidbody> Rigidbody;
    std::vector<eng::Ref<eng::Collider>> colliders;
    eng::Matrix4x4 trackFrame{1.0f};
    eng::RoutineHandle activePowerupRoutine;
    eng::Ray trackRay;
    eng::RaycastHit hit;
    float waterSpeed = 0.0f;
    bool fallen = false;
    int stuntBoostCounter = 0;
    float airbornRotation = 0.0f;
    int airbornFullRotations = 0;
    eng::Vector3 currentUpVector{0.0f, 1.0f, 0.0f};
    eng::Vector3 previousUpVector{0.0f, 1.0f, 0.0f};
    int ContactPoints = 0;
    float Submersion = 0.0f;
    bool IsGrounded = false;
    bool IsOnWaterTrack = false;
    float FurthestDistance = 0.0f;
    bool isSuperTurboEnabled = false;
    bool fullySubmersed = false;
    eng::DateTime intialAirborneTimestamp;
    float initialAirborneDistance = -1.0f;
    eng::Vector3 inertiaTensor{0.0185f, 0.266f, 0.2685f};
    bool wasFlying = false;

    ::Ride* Ride() const;
    // Mounts the ride; a ride of a sized class resizes the rider's spheres and capsules.
    void SetRide(::Ride* newRide);
    // Linear from range.x at level 1 to range.y at level 20, clamped at both ends.
    static float MapStat(int stars, const eng::Vector2& range);
    void Release();
    float SpeedRelativeToTrack() const;
    bool IsFlying() const;
    eng::Routine PerformSuperTurbo(float duration);
    void HandlePlayerPressedPowerupButton();

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionStay(const eng::Collision& collision) override { WaterEffects(collision); }
    void OnCollisionExit(const eng::Collision&) override { --ContactPoints; }

    // One track probe; public for the rider's own tests.
    void UpdateTrackFrame();
    // Pulls the sideways offset, the sideways velocity, the yaw and roll spin and the orientation part
    // of the way towards the track frame (on ground also the height, vertical speed and pitch spin).
    void Stabilize();

private:
    void StepInAir();
    void StepOnTrack(InputController* in);
    void WaterEffects(const eng::Collision& collision);
    eng::Ref<::Ride> ride;
    eng::Transform* _transform = nullptr;
};
