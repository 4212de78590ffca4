/*
 * Advances a stored due time by one period per call, restarting from `now` on the first call or a
 * rate change.
 */
#include "engine/render/FramePacer.h"

namespace eng {

FramePacer::Clock::time_point FramePacer::NextFrameAt(Clock::time_point now, int targetFrameRate) {
    int rate = EffectiveRate(targetFrameRate);
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    if (!started_ || rate != rate_) {
        started_ = true;
        rate_ = rate;
        next_ = now;
    }
    next_ += period;
    // If the due time is 5 ms past, it becomes `now`, dropping the lost time.
    if (next_ < now) next_ = now;
    return next_;
}

}  // namespace eng
