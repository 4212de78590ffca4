#pragma once
// One step overlay of the "Tutorial" scene: shown and hidden through its effects groups, with the
// rider's gender picked among its pictures; a step shown during a race may pause it until hidden.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "ui_framework/MGEffectsGroup.h"

class TutorialStep : public eng::Component {
public:
    using Effects = std::vector<eng::Ref<MGGUI::MGEffectsGroup>>;

    // The same picture for three editions of the game; this one shows `coral`.
    struct GenderGraphics {
        eng::Ref<eng::SceneObject> original, harbour, coral;
        bool IsValid() const { return static_cast<bool>(coral); }
        void SetActiveForIP(bool active) const;
    };

    std::string identifier;
    bool pauseGameOnShow = false;
    bool increaseTutorialStep = false;
    float minPauseGameOnShowTime = 0.0f;
    Effects inEffects, outEffects;
    GenderGraphics FemaleGraphics, MaleGraphics;
    // While set, hiding is refused.
    bool BlockStepHiding = false;

    // Shows the overlay; runs on the tutorial's component (the overlay may go while it runs).
    static eng::Routine ShowRoutine(eng::Ref<TutorialStep> step);
    // Shows the figure of the profile's selected rider's sex.
    void ShowGenderGraphics();
    void Hide();
    void OkButtonPressed();
    void IncreaseTutorialStep();

    void Awake() override;
    void OnDestroy() override;
};
