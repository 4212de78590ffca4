#pragma once
// Desktop key bindings of the race actions and the developer console's star bonus.

#include <functional>

#include "engine/core/Component.h"

class VeloraActionSet {
public:
    static bool MenuPressed();
    static bool ActivatePowerupPressed();
    static bool RotateLeftPress();
    static bool RotateRightPress();
    static bool MoveForwardPressed();
    static bool MoveBackwardPressed();
};

class VeloraConsoleCommands {
public:
    // Whether a developer console exists (none in this build unless a tool installs one).
    static inline std::function<bool()> ConsolePresent = [] { return false; };
    static int StarCountCheatValue();
    static void SetStarCountCheatValue(int value);

private:
    static inline int starCountCheatValue = 0;
};

// The in-game console's command holder; it has no behaviour of its own.
class IngameVeloraConsoleCommands : public eng::Component {};
