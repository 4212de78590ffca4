#pragma once
// A constant linear and angular motion of a transform, stepped by the per-frame fan-out: the
// flying pieces of a smashed obstacle and moving decoration.

#include "engine/core/Math.h"
#include "race/UpdatableTesselBehaviour.h"

class SimpleMotion : public UpdatableTesselBehaviour {
public:
    eng::Vector3 _cachedVelocity{0.0f};
    bool _cachedIsVelocityZero = true;
    eng::Vector3 Velocity{0.0f};
    // Rotation axis times angular speed in radians per second.
    eng::Vector3 angularVelocity{0.0f};
    float angularVelocityMagnitudeDeg = 0.0f;
    eng::Transform* _transform = nullptr;

    // Local units per second of game time.
    const eng::Vector3& velocity() const { return _cachedVelocity; }
    void SetVelocity(const eng::Vector3& v);
    const eng::Vector3& AngularVelocity() const { return angularVelocity; }
    void SetAngularVelocity(const eng::Vector3& w);
    // Stops both motions and puts the transform at the local pose.
    void Reset(const eng::Vector3& pos, const eng::Quaternion& rot);

    void Awake() override;
    void OnUpdate(float deltaTime) override;
};
