#pragma once
// The tutorial's state as the rest of the game reads it: running (a step is shown) or pending.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

class Tutorial {
public:
    // The step on screen; -1 while the tutorial does not run.
    static inline int CurrentStep = -1;
    static bool IsActive() { return CurrentStep != -1; }
    // Pending: set when a new profile was made, cleared when the tutorial ends or its first screen shows.
    static inline bool ShouldPlay = false;

    // Called with the scenes unloaded after the tutorial was completed: once "Tutorial" is among
    // them, the store, which waits for the tutorial's end, is started.
    static void ScenesHasBeenUnloadedAfterCompletingTutorial(const std::vector<std::string>& scenes) {
        if (std::find(scenes.begin(), scenes.end(), "Tutorial") != scenes.end() && reInitializeStore)
            reInitializeStore();
    }
    // TesselIAP.ReInitialize, registered by the economy at start-up.
    static inline std::function<void()> reInitializeStore;
};
