#pragma once
// The ride's bobbing: on the move it pitches up and down after a noise target that grows with the
// speed along the track; in the air or at rest the pitch dies away.

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Component.h"

class RideBounce : public eng::Component {
public:
    RideBounce() { SetFrameCallbacks(eng::kFixedUpdate); }

    float speed = 0.0f;
    float powerCurve = 0.9f;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    float upForce = 1.0f;
    float downForce = -1.0f;
    float damping = 0.5f;
    float angle = 0.0f;
    float velocity = 0.0f;

    void FixedUpdate() override;

private:
    // e^x of the last x asked, bit for bit: the step and the damping rarely change.
    float decayOf_ = std::numeric_limits<float>::quiet_NaN();
    float decay_ = std::numeric_limits<float>::quiet_NaN();
    float Decay(float x) {
        if (std::memcmp(&x, &decayOf_, sizeof x) != 0) {
            decayOf_ = x;
            decay_ = std::exp(x);
        }
        return decay_;
    }
};
