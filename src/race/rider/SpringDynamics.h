#pragma once
// Lags behind a target transform on a damped spring, in position and rotation; the seated character
// adds the lag to its body and limbs, so the rider's jolts show in its posture.

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SpringDynamics : public eng::Component {
public:
    SpringDynamics() { SetFrameCallbacks(eng::kFixedUpdate); }

    eng::Ref<eng::Transform> target;
    float linearLimit = 0.2f;
    float linearSpring = 10.0f;
    float linearDamping = 2.0f;
    float angularLimit = 0.3f;
    float angularSpring = 10.0f;
    float angularDamping = 2.0f;
    eng::Vector3 LocalPosition{0.0f};
    eng::Quaternion LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    eng::Vector3 lVelocity{0.0f};
    eng::Vector3 aVelocity{0.0f};

    void UpdateLPosition();
    void UpdateAPosition();
    void FixedUpdate() override;

private:
    // The halves' maths, shared by the one-move step and the halves alone: each moves the spring's
    // world place (worldPosition_, worldRotation_) on from `from` towards the target and keeps its
    // velocity; the caller moves the object.
    void StepLinear(eng::Vector3 from, const eng::Vector3& at, float dt);
    void StepAngular(eng::Quaternion from, const eng::Quaternion& turn, const eng::Quaternion& inv, float dt);
    // e^x of the last x asked, bit for bit: a step's length and the spring's constants rarely change.
    struct Exp {
        float x = std::numeric_limits<float>::quiet_NaN();
        float y = std::numeric_limits<float>::quiet_NaN();
        float operator()(float v) {
            if (std::memcmp(&v, &x, sizeof v) != 0) {
                x = v;
                y = std::exp(v);
            }
            return y;
        }
    };
    Exp linearSpringExp_, linearDampingExp_, angularSpringExp_, angularDampingExp_;
    // Where the spring left this object, in world space: a parent that carries the object along
    // (the rider it sits in) must not take the lag away.
    bool placed_ = false;
    eng::Vector3 worldPosition_{0.0f};
    eng::Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};
