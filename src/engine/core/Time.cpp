/*
 * Checks a new fixed step or time scale before storing it, and puts the shared clock back to its
 * starting values.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

void Time::SetFixedDeltaTime(float dt) {
    // The negated compare also catches NaN, which fails every ordering; the old step then stays.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        Log::Errorf("Time", "fixed delta time must be positive, got {}", dt);
        return;
    }
    fixedDeltaTime_ = dt;
}

void Time::SetTimeScale(float s) {
    if (!(s >= 0.0f) || !std::isfinite(s)) {
        Log::Errorf("Time", "time scale must be zero or positive, got {}", s);
        return;
    }
    timeScale_ = s;
}

void Time::Reset() {
    time_ = unscaledTime_ = realtime_ = fixedTime_ = 0.0;
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    fixedDeltaTime_ = 0.01f;
    timeScale_ = 1.0f;
    maximumDeltaTime_ = 1.0f / 3.0f;
    frameCount_ = 0;
    inFixedStep_ = false;
    targetFrameRate_ = -1;
}

}  // namespace eng
