#pragma once
// The experience bar and the number counts that the race's result screens animate: a leg per player
// level on the main bar or the gain segment, and counters, all on real time so they run while the
// game is paused at time scale 0.

#include <cstdint>
#include <functional>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

struct ExperienceBarAnimation {
    // The share of the bar's image the fill spans.
    static constexpr float kBarVisibleShare = 0.868f;
    // Where the gain segment stops before the last of several levels.
    static constexpr float kSegmentBeforeLastLevel = 0.999f;

    eng::Ref<eng::Image> main, segment;
    eng::Ref<eng::Text> levelNumber;
    // The screen's easing curve; even filling when null or empty. It belongs to the screen that runs
    // the routines, so it outlives them.
    const eng::AnimationCurve* levelUpCurve = nullptr;

    static float Fill(float progress);

    // `image` (the main bar or the gain segment) from one experience to another, a leg per level.
    static eng::Routine SetXPBarRoutine(ExperienceBarAnimation bar, eng::Ref<eng::Image> image, int64_t fromExperience,
                                        int64_t toExperience, float duration);
    // One leg: the fill from `startingProgress` to `toProgress` along the curve.
    static eng::Routine FlowToNextLevel(ExperienceBarAnimation bar, eng::Ref<eng::Image> image, float duration,
                                        float startingProgress, float toProgress);
    // A whole number counted from one value to another, " XP" after it when asked.
    static eng::Routine CountRoutine(eng::Ref<eng::Text> text, float duration, int64_t startingScore, int64_t endScore,
                                     bool addXPText, std::function<void()> startMethod, std::function<void()> endMethod);
};
