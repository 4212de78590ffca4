/*
 * Fills an experience bar and counts numbers in coroutines that advance by unscaled frame time.
 * The bar routine turns two experience totals into levels and progress, splits the duration evenly
 * over the levels touched and awaits one fill leg for each, with a short real-time pause after it.
 * The counter works on its own. The routines take their arguments by value, so their frames keep
 * them across suspensions; only the easing curve is borrowed.
 */
#include "race/screens/ExperienceBarAnimation.h"

#include <algorithm>

#include "app/GUIUtil.h"
#include "data/DataCatalogueModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Time.h"
#include "engine/data/Rounding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "race/GameController.h"

namespace {

// The data sheet owns the model, so the pointer is for immediate use: the bar routine is done with
// it before its first suspension.
const DataUserLevelModel* UserLevels() {
    auto sheet = GameController::DataSheet();
    return sheet ? sheet->UserLevels.get() : nullptr;
}

// Without a sheet or a matching row the level is 1, so the bar can still run.
int LevelAt(const DataUserLevelModel* levels, int64_t xp) {
    const DataUserLevel* row = levels ? levels->GetUserLevelByXP(xp) : nullptr;
    return row ? row->level : 1;
}

float ProgressAt(const DataUserLevelModel* levels, int64_t xp) {
    return levels ? levels->GetNextLevelProgressByXP(xp) : 0.0f;
}

}  // namespace

float ExperienceBarAnimation::Fill(float progress) { return FillAmountUtil::OffsetFillAmount(progress, kBarVisibleShare); }

eng::Routine ExperienceBarAnimation::SetXPBarRoutine(ExperienceBarAnimation bar, eng::Ref<eng::Image> image,
                                                     int64_t fromExperience, int64_t toExperience, float duration) {
    const DataUserLevelModel* levels = UserLevels();
    float p0 = ProgressAt(levels, fromExperience), p1 = ProgressAt(levels, toExperience);
    int l0 = LevelAt(levels, fromExperience), l1 = LevelAt(levels, toExperience);
    // Going from level 3 to level 5 takes 3 legs, and a duration of 3 seconds gives each 1 second.
    // The max keeps one leg, and the division below off zero, when the level falls.
    int levelsToGo = std::max(1, l1 - l0 + 1);
    int shown = l0;
    bool isSegment = image.Get() == bar.segment.Get();
    bool isMain = image.Get() == bar.main.Get();
    // Over several levels the segment's last leg ends here instead of at the real progress.
    if (isSegment && levelsToGo > 1) p1 = kSegmentBeforeLastLevel;
    float each = duration / static_cast<float>(levelsToGo);
    float start = p0, target = levelsToGo == 1 ? p1 : 1.0f;
    while (levelsToGo > 0) {
        if (eng::Text* t = bar.levelNumber.Get()) t->SetText(std::to_string(shown));
        if (image) image->SetFillAmount(Fill(start));
        eng::Routine flow = FlowToNextLevel(bar, image, each, start, target);
        co_await std::move(flow);
        --levelsToGo;
        // The segment runs ahead of the main bar: with two or more legs left it is set full, and
        // with one left it is set to the progress that leg will reach.
        if (isMain && levelsToGo > 0 && bar.segment)
            bar.segment->SetFillAmount(Fill(levelsToGo == 1 ? p1 : 1.0f));
        co_await eng::WaitRealSeconds{0.5f};
        ++shown;
        start = 0.0f;
        target = levelsToGo == 1 ? p1 : 1.0f;
    }
}

eng::Routine ExperienceBarAnimation::FlowToNextLevel(ExperienceBarAnimation bar, eng::Ref<eng::Image> image,
                                                     float duration, float startingProgress, float toProgress) {
    float elapsed = 0.0f;
    bool rising = toProgress >= startingProgress;
    for (;;) {
        co_await eng::NextFrame{};
        elapsed += eng::Time::unscaledDeltaTime();
        // Testing the time first also keeps a zero duration from reaching the division below. The
        // image is tested after each wait, as it may have gone meanwhile.
        if (elapsed >= duration || !image) break;
        float t = elapsed / duration;
        const eng::AnimationCurve* curve = bar.levelUpCurve;
        float eased = curve && curve->length() > 0 ? curve->Evaluate(t) : t;
        float value = startingProgress + (toProgress - startingProgress) * eased;
        // A curve that reaches or overshoots the target early ends the leg, and so does a leg with
        // no distance to cover. The write after the loop then lands on the exact target.
        if (rising ? value >= toProgress : value <= toProgress) break;
        image->SetFillAmount(Fill(value));
    }
    if (image) image->SetFillAmount(Fill(toProgress));
}

eng::Routine ExperienceBarAnimation::CountRoutine(eng::Ref<eng::Text> text, float duration, int64_t startingScore,
                                                  int64_t endScore, bool addXPText, std::function<void()> startMethod,
                                                  std::function<void()> endMethod) {
    if (startMethod) startMethod();
    auto write = [&](double v) {
        if (!text) return;
        std::string s = std::to_string(eng::Num::RoundToLong(v));
        text->SetText(addXPText ? s + " XP" : s);
    };
    double value = static_cast<double>(startingScore);
    double end = static_cast<double>(endScore);
    float elapsed = 0.0f;
    write(value);
    while (elapsed < duration) {
        co_await eng::NextFrame{};
        float dt = eng::Time::unscaledDeltaTime();
        elapsed += dt;
        if (duration > 0.0f) value += static_cast<double>(dt / duration) * (end - static_cast<double>(startingScore));
        // The step that crosses the end is clamped in the direction of the count. From 100 to 200
        // over 1 second, a frame of 0.1 seconds adds 10.
        value = end >= static_cast<double>(startingScore) ? std::min(value, end) : std::max(value, end);
        write(value);
    }
    // Lands on the exact end value. A zero duration skips the loop, so the start value is followed
    // at once by this one.
    write(end);
    if (endMethod) endMethod();
}
