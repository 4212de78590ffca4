/*
 * Holds one clock for the whole program in static members, so it is read without an instance.
 * Engine, as a friend, can write the fields directly, while other code has only the setters and
 * Reset.
 */
#pragma once
// Frame time as the game reads it; written only by the engine's frame loop.

namespace eng {

class Time {
public:
    // Scaled game time and the current frame's (or fixed step's) delta.
    static float time() { return static_cast<float>(time_); }
    // Floats near 131072 seconds (about 36 hours) are 1/64 s apart, too coarse for frame times;
    // the double keeps them distinct.
    static double timeAsDouble() { return time_; }
    // Code shared by both kinds of update can use this one call: with the defaults it gives 0.01
    // inside a fixed step.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    static double realtimeSinceStartupAsDouble() { return realtime_; }
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float dt);
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s);
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void SetMaximumDeltaTime(float dt) { maximumDeltaTime_ = dt; }
    static long frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    static void Reset();

private:
    friend class Engine;
    // Reset repeats these starting values, so change both together.
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double realtime_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float fixedDeltaTime_ = 0.01f;
    static inline float timeScale_ = 1.0f;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
    static inline long frameCount_ = 0;
    static inline bool inFixedStep_ = false;
    static inline int targetFrameRate_ = -1;
};

}  // namespace eng
