/*
 * Drives the tutorial from loading its scene to saving its completion. Start waits for the profile
 * and data sheet, then loads the overlay scene if the profile has not played the tutorial.
 * ShowStep moves the shared step number and starts the overlay registered under the key, and the
 * hide methods take it down. Update watches the step number and, once it passes the last step,
 * starts a routine that waits for the race to finish and calls EndTutorial. The statics hold the
 * state that other classes read.
 */
#include "race/tutorial/Tutorial.h"

#include <algorithm>

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/tutorial/TutorialStep.h"
#include "services/NubraEvents.h"
#include "services/VLEvents.h"

namespace {
constexpr const char* kSrc = "Tutorial";
constexpr const char* kEndSetting = "end_tutorial_after_step";
}  // namespace

void Tutorial::SetStep(int value) {
    if (value != CurrentStep) {
        NubraEvents::TrackTutorialEvent(value);
        // The end value -1 goes to NubraEvents but not to VLEvents, which gets
        // TrackTutorialComplete from EndTutorial instead.
        if (value != -1) VLEvents::TrackTutorialStep(value);
    }
    CurrentStep = value;
}

void Tutorial::ResetStatics() {
    CurrentStep = -1;
    ShouldPlay = false;
    WillGetDeleted = false;
    currentShowingStep.clear();
}

void Tutorial::ScenesHasBeenUnloadedAfterCompletingTutorial(const std::vector<std::string>& scenes) {
    if (std::find(scenes.begin(), scenes.end(), SceneName) != scenes.end() && reInitializeStore) reInitializeStore();
}

void Tutorial::Start() { StartRoutine(StartUpRoutine()); }

// Profile and sheet are both read below, so the routine polls until both exist.
eng::Routine Tutorial::StartUpRoutine() {
    while (!GameController::PlayerData() || !GameController::DataSheet()) co_await eng::NextFrame{};
    auto sheet = GameController::DataSheet();
    // A sheet without the setting (or with no usable number) would end the tutorial at its first
    // step; the tutorial's own length is used instead.
    int end = sheet->Settings ? sheet->Settings->GetIntOr(kEndSetting, kDefaultEndAfterStep) : kDefaultEndAfterStep;
    // A setting of 0, for example, is logged and replaced by 16, while 1 is accepted.
    if (end < 1) {
        eng::Log::Errorf(kSrc, "The setting '{}' is {}; the tutorial ends after step {} instead", kEndSetting, end,
                         kDefaultEndAfterStep);
        end = kDefaultEndAfterStep;
    }
    endAfterStep = end;
    if (!GameController::PlayerData()->didPlayTutorial)
        MGSceneManager::LoadScene(SceneName, true, LoadSceneMode::Additive, [] { VLEvents::TrackTutorialBegin(); });
}

void Tutorial::OnEnable() {
    // Once the tutorial scene has been unloaded, enabling this object again must not subscribe
    // anew, or the store could be started twice.
    if (!unsubscribedForGood) Subscribe();
}

void Tutorial::OnDisable() { Unsubscribe(); }

void Tutorial::Subscribe() {
    if (subscribed) return;
    unloadSubscription = LoadSceneLoader::OnScenesHaveBeenUnloaded().Subscribe(
        [this](const std::vector<std::string>& names) { OnScenesHaveBeenUnloaded(names); }, this);
    subscribed = true;
}

void Tutorial::Unsubscribe() {
    if (!subscribed) return;
    LoadSceneLoader::OnScenesHaveBeenUnloaded().Unsubscribe(unloadSubscription);
    subscribed = false;
}

void Tutorial::OnScenesHaveBeenUnloaded(const std::vector<std::string>& names) {
    eng::Log::Info(kSrc, "TUTORIAL : Scenes have been unloaded!");
    // Unloads of other scenes leave the subscription in place, so it keeps waiting for the
    // tutorial's own scene.
    if (std::find(names.begin(), names.end(), SceneName) == names.end()) return;
    // The store held back its start while the tutorial was due.
    ScenesHasBeenUnloadedAfterCompletingTutorial(names);
    Unsubscribe();
    unsubscribedForGood = true;
}

void Tutorial::Update() {
    if (WillGetDeleted) return;
    // With endAfterStep 16, step 16 still runs and step 17 starts the end. WillGetDeleted is set
    // first, so the next frame does not start a second EndRoutine and ShowStep accepts nothing
    // more.
    if (CurrentStep > endAfterStep) {
        WillGetDeleted = true;
        ending = true;
        StartRoutine(EndRoutine());
    }
}

eng::Routine Tutorial::EndRoutine() {
    co_await eng::WaitRealSeconds{1.0f};
    // The last step can be passed in mid-race, so the tutorial stays active until the level
    // reports Finished.
    while (!LevelManager::Exists() || LevelManager::Instance()->GameState != GameState::Finished)
        co_await eng::NextFrame{};
    EndTutorial();
}

// Also callable by name through reflection, so it sets WillGetDeleted itself instead of relying on
// Update. The profile is marked as played before the save, or the next launch would load the
// tutorial again.
void Tutorial::EndTutorial() {
    currentShowingStep.clear();
    SetStep(-1);
    ShouldPlay = false;
    WillGetDeleted = true;
    ending = false;
    VLEvents::TrackTutorialComplete();
    if (::PlayerData* p = GameController::PlayerData()) p->didPlayTutorial = true;
    if (GameController::Exists()) GameController::Instance()->CheckIfUserHasNewGameVersion();
    // Nothing of the tutorial's races was saved while it ran; a quit now must not lose it all.
    GameController::SavePlayerData(false, nullptr);
    eng::Log::Info(kSrc, "Tutorial finished");
}

// The step number moves even when the overlay is then refused or not found. Only one overlay can
// be current, so the previous one must be hidden with HideStep first.
void Tutorial::ShowStep(const std::string& key, int stateIndex) {
    if (WillGetDeleted) return;
    SetStep(stateIndex);
    if (!currentShowingStep.empty()) {
        eng::Log::Error(kSrc, "Unable to show step, already showing another: " + currentShowingStep);
        return;
    }
    currentShowingStep = key;
    TutorialStep* step = FindStep(key);
    if (!step) {
        eng::Log::Error(kSrc, key + " does not exist!");
        // Without this, the unknown key would count as shown and block each later ShowStep.
        currentShowingStep.clear();
        return;
    }
    StartRoutine(TutorialStep::ShowRoutine(step));
}

void Tutorial::HideStep(const std::string& key) {
    if (!IsShowingAnyStep()) {
        eng::Log::Error(kSrc, "Unable to hide the current step : Tutorial is not showing any step!");
        return;
    }
    // A request for an overlay that is not current is ignored without a log entry.
    if (currentShowingStep != key) return;
    TutorialStep* step = FindStep(currentShowingStep);
    if (step) {
        // A step that blocks hiding stays visible and current, so the caller has to ask again
        // later.
        if (step->BlockStepHiding) return;
        step->Hide();
    } else {
        eng::Log::Error(kSrc, currentShowingStep + " does not exist!");
    }
    currentShowingStep.clear();
}

// Does not look at BlockStepHiding, unlike HideStep. As the key stays set, ShowStep refuses other
// overlays in the meantime.
void Tutorial::HideCurrentStep() {
    if (!IsShowingAnyStep()) {
        eng::Log::Error(kSrc, "Unable to hide the current step : Tutorial is not showing any step!");
        return;
    }
    if (TutorialStep* step = FindStep(currentShowingStep)) {
        step->Hide();
        return;
    }
    eng::Log::Error(kSrc, currentShowingStep + " does not exist!");
    currentShowingStep.clear();
}

void Tutorial::ShowCurrentStep() {
    if (!IsShowingAnyStep()) {
        eng::Log::Error(kSrc, "Unable to show the current step : Tutorial is not showing any step!");
        return;
    }
    if (TutorialStep* step = FindStep(currentShowingStep)) {
        StartRoutine(TutorialStep::ShowRoutine(step));
        return;
    }
    eng::Log::Error(kSrc, currentShowingStep + " does not exist!");
    currentShowingStep.clear();
}

void Tutorial::AddStep(const std::string& key, TutorialStep* step) {
    if (steps.count(key)) eng::Log::Warn(kSrc, "Tutorial: Adding step that already exists in dictionary!");
    // The newer overlay takes over the key, and RemoveStep relies on this when the older one
    // leaves.
    steps[key] = step;
}

void Tutorial::RemoveStep(const std::string& key, TutorialStep* step) {
    // An entry whose reference is empty is erased whichever step asks.
    auto it = steps.find(key);
    // A replaced overlay going away leaves its successor registered.
    if (it != steps.end() && (!it->second || it->second.Get() == step)) steps.erase(it);
}

TutorialStep* Tutorial::FindStep(const std::string& key) const {
    auto it = steps.find(key);
    return it == steps.end() ? nullptr : it->second.Get();
}

ENG_REFLECT {
    eng::Reflect<Tutorial>("Tutorial")
        .Field("endAfterStep", &Tutorial::endAfterStep)
        .Method("EndTutorial", &Tutorial::EndTutorial);
}
