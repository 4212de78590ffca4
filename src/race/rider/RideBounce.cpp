/*
 * Steps a tilt about the forward axis: below a noise target the angle is pulled up in proportion
 * to the gap and damped, above it downForce acts alone, and without speed the angle decays. Angle
 * and velocity carry over between steps.
 */
#include "race/rider/RideBounce.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/data/Random.h"

void RideBounce::FixedUpdate() {
    float dt = eng::Time::fixedDeltaTime();
    float t = eng::Time::time();
    if (speed > 0.0f) {
        // With powerCurve 0.9 the first factor is 0.1 at speed 1 and about 0.65 at speed 10,
        // nearing 1.
        float target = std::max(1.0f - std::pow(powerCurve, speed), 0.0f) *
                       eng::PerlinNoise(t * frequency * 0.8660254f, t * frequency * 0.5f) * amplitude;
        if (angle > target) {
            velocity += downForce * dt;
        } else {
            velocity += (target - angle) * upForce * dt;
            velocity *= Decay(-dt / damping);
        }
        angle += velocity * dt;
    } else {
        angle *= Decay(-dt / damping);
    }
    transform()->SetLocalRotation(eng::Quat::AngleAxis(angle, eng::Vec::Forward()));
}

ENG_REFLECT {
    eng::Reflect<RideBounce>("RideBounce")
        .Field("speed", &RideBounce::speed)
        .Field("powerCurve", &RideBounce::powerCurve)
        .Field("amplitude", &RideBounce::amplitude)
        .Field("frequency", &RideBounce::frequency)
        .Field("upForce", &RideBounce::upForce)
        .Field("downForce", &RideBounce::downForce)
        .Field("damping", &RideBounce::damping);
}
