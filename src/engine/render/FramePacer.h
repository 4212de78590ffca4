#pragma once
// Holds a windowed loop to its target frame rate: after each frame it names the moment the next
// one may start, so a fast frame waits instead of drawing hundreds of frames a second.

#include <chrono>

namespace eng {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // The rate a loop keeps when the game set none (a target of 0 or less).
    static constexpr int kDefaultFrameRate = 60;

    static int EffectiveRate(int targetFrameRate) { return targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate; }

    // Called once a frame is shown, with the time then and the game's target rate. Frames are due
    // one period apart; a frame that ran late moves the schedule instead of starting a burst of
    // short frames to catch up.
    Clock::time_point NextFrameAt(Clock::time_point now, int targetFrameRate);

private:
    bool started_ = false;
    int rate_ = 0;
    Clock::time_point next_{};
};

}  // namespace eng
