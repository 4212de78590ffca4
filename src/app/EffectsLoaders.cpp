/*
 * Drives effects groups in three ways: a spinner that staggers two rings, a loader that
 * initialises groups and reports to the scene initializer, and a collection that forwards play and
 * reset. The spinner's Update runs down the delay that its routine polls each frame.
 */
#include "app/EffectsLoaders.h"

#include "app/SceneInitializer.h"
#include "engine/core/Time.h"

void LoadingSpinnerEffect::OnEnable() {
    // Stopping the earlier handle first keeps two Animate routines from running for one spinner.
    if (animationRoutine) StopRoutine(animationRoutine);
    animationRoutine = StartRoutine(Animate());
}

void LoadingSpinnerEffect::OnDisable() {
    if (animationRoutine) StopRoutine(animationRoutine);
    animationRoutine = {};
}

void LoadingSpinnerEffect::Update() {
    // Unscaled time keeps the delay running when game time is slowed or paused. With 0.5 and
    // frames of 0.2 s it goes 0.3, 0.1, -0.1, and the second ring may start after the third step.
    if (delayForCircleTwo > 0.0f) delayForCircleTwo -= eng::Time::unscaledDeltaTime();
}

eng::Routine LoadingSpinnerEffect::Animate() {
    if (MGGUI::MGEffectsGroup* one = circleOne.Get()) one->Play(true);
    while (delayForCircleTwo > 0.0f) co_await eng::NextFrame{};
    if (MGGUI::MGEffectsGroup* two = circleTwo.Get()) two->Play(true);
}

void EffectsgroupLoader::Awake() {
    // Registers in Awake, before Start begins the work; Prepare must later complete the same
    // identifier.
    if (SceneInitializer* init = sceneInitializer.Get()) init->WaitForCompletion(C_sceneInitializerIdentifier);
}

void EffectsgroupLoader::Start() { StartRoutine(Prepare()); }

eng::Routine EffectsgroupLoader::Prepare() {
    for (auto& g : effectGroups)
        if (MGGUI::MGEffectsGroup* group = g.Get()) group->Init();
    // Leaves one frame between the last Init and the completion report.
    co_await eng::NextFrame{};
    if (SceneInitializer* init = sceneInitializer.Get()) init->Complete(C_sceneInitializerIdentifier);
}

void MGEffectsGroupCollection::PlayAllEffects(bool forward) {
    for (auto& g : effectGroups)
        if (MGGUI::MGEffectsGroup* group = g.Get()) group->Play(forward);
}

void MGEffectsGroupCollection::ResetAllEffects() {
    for (auto& g : effectGroups)
        if (MGGUI::MGEffectsGroup* group = g.Get()) group->ResetTweensManual();
}

#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<LoadingSpinnerEffect>("LoadingSpinnerEffect")
        .Field("circleOne", &LoadingSpinnerEffect::circleOne)
        .Field("circleTwo", &LoadingSpinnerEffect::circleTwo)
        .Field("delayForCircleTwo", &LoadingSpinnerEffect::delayForCircleTwo);
    eng::Reflect<EffectsgroupLoader>("EffectsgroupLoader")
        .Field("effectGroups", &EffectsgroupLoader::effectGroups)
        .Field("sceneInitializer", &EffectsgroupLoader::sceneInitializer);
    eng::Reflect<MGEffectsGroupCollection>("MGEffectsGroupCollection")
        .Field("effectGroups", &MGEffectsGroupCollection::effectGroups)
        .Method("PlayAllEffects", &MGEffectsGroupCollection::PlayAllEffects)
        .Method("ResetAllEffects", &MGEffectsGroupCollection::ResetAllEffects);
}
