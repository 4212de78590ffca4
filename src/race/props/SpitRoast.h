#pragma once
// Turning spits and wheels, stepped by the per-frame fan-out: a constant spin (SpitRoast, which may
// also hold a limp character on it), a turn rate in turns per second about an axis (SpitRoast_02),
// and a wheel whose rate follows the speed of its vehicle (VelocityBasedSpitRoast).

#include "engine/core/Math.h"
#include "race/UpdatableTesselBehaviour.h"

class Character;
class PhysicalPlayer;
namespace eng {
class Rigidbody;
}

enum class Space { World = 0, Self = 1 };

class SpitRoast : public UpdatableTesselBehaviour {
public:
    eng::Vector3 angularVelocity{0.0f};
    eng::Ref<::Character> character;
    eng::Ref<eng::Rigidbody> hips;

    void Start() override;
    void OnUpdate(float deltaTime) override;
};

class SpitRoast_02 : public UpdatableTesselBehaviour {
public:
    float RPS = 1.0f;
    eng::Vector3 Axis{0.0f, 1.0f, 0.0f};
    ::Space Space = ::Space::Self;

    void OnUpdate(float deltaTime) override;

private:
    // The frame's turn, kept while the angle and axis repeat bit for bit (a fixed frame time).
    eng::Quaternion Turn(float degrees);
    float turnDegrees_ = 0.0f;
    eng::Vector3 turnAxis_{0.0f};
    eng::Quaternion turn_{1.0f, 0.0f, 0.0f, 0.0f};
    bool turnKept_ = false;
};

class VelocityBasedSpitRoast : public SpitRoast_02 {
public:
    float maxRPS = 10.0f;
    float maxRPSVelocity = 30.0f;
    // The vehicle whose forward speed turns the wheel; the wheel's parent by default.
    eng::Ref<eng::Transform> vehilceTransform;
    float projectedVelocity = 0.0f;
    eng::Vector3 previousPosition{0.0f};
    eng::Ref<::PhysicalPlayer> physicalPlayer;

    void Awake() override;
    void OnUpdate(float deltaTime) override;
};
