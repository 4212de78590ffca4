#pragma once
// The tutorial's state as the rest of the game reads it: the step on screen (-1 while it does not
// run), whether it is pending, and the step overlays. The overlays themselves come with the
// tutorial; until they do, no step is ever shown.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

class Tutorial {
public:
    // The step on screen; -1 while the tutorial does not run.
    static inline int CurrentStep = -1;
    static int Step() { return CurrentStep; }
    static bool IsActive() { return CurrentStep != -1; }
    // Pending: set when a new profile was made, cleared when the tutorial ends or its first screen shows.
    static inline bool ShouldPlay = false;
    // The tutorial has ended and its scene goes with the next scene switch.
    static inline bool WillGetDeleted = false;
    // The overlay shown, "" for none.
    static inline std::string currentShowingStep;

    static bool IsShowing(const std::string& key) { return currentShowingStep == key; }
    static bool IsShowingAnyStep() { return !currentShowingStep.empty() && CurrentStep != -1; }
    static void ShowStep(const std::string& key, int stateIndex) {
        currentShowingStep = key;
        CurrentStep = stateIndex;
    }
    static void HideStep(const std::string& key) {
        if (currentShowingStep == key) currentShowingStep.clear();
    }

    // Called with the scenes unloaded after the tutorial was completed: once "Tutorial" is among
    // them, the store, which waits for the tutorial's end, is started.
    static void ScenesHasBeenUnloadedAfterCompletingTutorial(const std::vector<std::string>& scenes) {
        if (std::find(scenes.begin(), scenes.end(), "Tutorial") != scenes.end() && reInitializeStore)
            reInitializeStore();
    }
    // TesselIAP.ReInitialize, registered by the economy at start-up.
    static inline std::function<void()> reInitializeStore;
};
