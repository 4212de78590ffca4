#pragma once
// Components that play or prepare effects groups for a scene: the two-ring loading spinner, the
// loader that prepares groups behind the loading screen, and a collection played together.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui_framework/MGEffectsGroup.h"

class SceneInitializer;

class LoadingSpinnerEffect : public eng::Component {
public:
    LoadingSpinnerEffect() { SetFrameCallbacks(eng::kUpdate); }
    eng::Ref<MGGUI::MGEffectsGroup> circleOne, circleTwo;
    // The countdown itself: it is not restored when the spinner is enabled again.
    float delayForCircleTwo = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    eng::Routine Animate();
    eng::RoutineHandle animationRoutine;
};

class EffectsgroupLoader : public eng::Component {
public:
    static constexpr const char* C_sceneInitializerIdentifier = "EffectsgroupLoader";
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> effectGroups;
    eng::Ref<SceneInitializer> sceneInitializer;

    void Awake() override;
    void Start() override;

private:
    eng::Routine Prepare();
};

class MGEffectsGroupCollection : public eng::Component {
public:
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> effectGroups;
    void PlayAllEffects(bool forward);
    void ResetAllEffects();
};
