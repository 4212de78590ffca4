#pragma once
// The tutorial's state as the rest of the game reads it: running (a step is shown) or pending.

class Tutorial {
public:
    // The step on screen; -1 while the tutorial does not run.
    static inline int CurrentStep = -1;
    static bool IsActive() { return CurrentStep != -1; }
    // Pending: set when a new profile was made, cleared when the tutorial ends or its first screen shows.
    static inline bool ShouldPlay = false;
};
