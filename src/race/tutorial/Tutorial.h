#pragma once
// The tutorial: the step number every screen reads (-1 while it does not run), the step overlays of
// the "Tutorial" scene registered by key ("step_1" .. "step_16"), which one is shown, and the end of
// the tutorial once the step number passes the sheet's last step.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "engine/core/Event.h"

class TutorialStep;

class Tutorial : public Singleton<Tutorial> {
public:
    static constexpr const char* SceneName = "Tutorial";
    static constexpr int kDefaultEndAfterStep = 16;

    // The step number; -1 while the tutorial does not run. Written only through SetStep.
    static inline int CurrentStep = -1;
    static int Step() { return CurrentStep; }
    static bool IsActive() { return CurrentStep != -1; }
    // The step setter: a new value is reported (milestone, analytics) before it is stored.
    static void SetStep(int value);
    // Due but not begun: set for a new profile, cleared by the first-run screen and at the end.
    static inline bool ShouldPlay = false;
    // The tutorial has ended; its scene goes with the next scene switch. Never cleared in a run.
    static inline bool WillGetDeleted = false;
    // The key of the overlay shown, "" for none.
    static inline std::string currentShowingStep;

    static bool IsShowing(const std::string& key) { return currentShowingStep == key; }
    static bool IsShowingAnyStep() { return !currentShowingStep.empty() && CurrentStep != -1; }
    // Back to the state of a new run (tests).
    static void ResetStatics();

    // Called with the scenes unloaded after the tutorial was completed: once "Tutorial" is among
    // them, the store, which waits for the tutorial's end, is started.
    static void ScenesHasBeenUnloadedAfterCompletingTutorial(const std::vector<std::string>& scenes);
    // TesselIAP.ReInitialize, registered by the economy at start-up.
    static inline std::function<void()> reInitializeStore;

    // The last step number; the tutorial ends once the step number is greater.
    int endAfterStep = kDefaultEndAfterStep;

    Tutorial() { SetFrameCallbacks(eng::kUpdate); }

    void ShowStep(const std::string& key, int stateIndex);
    void HideStep(const std::string& key);
    // Hides the overlay but keeps it current, so ShowCurrentStep brings it back.
    void HideCurrentStep();
    void ShowCurrentStep();
    void EndTutorial();
    void AddStep(const std::string& key, TutorialStep* step);
    void RemoveStep(const std::string& key, TutorialStep* step);
    TutorialStep* FindStep(const std::string& key) const;
    // The end routine has started (the step number passed endAfterStep).
    bool IsEnding() const { return ending; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    eng::Routine StartUpRoutine();
    eng::Routine EndRoutine();
    void OnScenesHaveBeenUnloaded(const std::vector<std::string>& names);
    void Subscribe();
    void Unsubscribe();

    std::map<std::string, eng::Ref<TutorialStep>> steps;
    eng::Event<const std::vector<std::string>&>::Id unloadSubscription = 0;
    bool subscribed = false;
    bool unsubscribedForGood = false;
    bool ending = false;
};
