/*
 * Answers the race action queries from keyboard keys and one joystick button, and keeps the
 * console's star bonus behind the ConsolePresent test.
 */
#include "app/DebugTools.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"

using eng::Input;
using eng::KeyCode;

bool VeloraActionSet::MenuPressed() { return Input::GetKeyDown(KeyCode::Escape); }
bool VeloraActionSet::ActivatePowerupPressed() {
    return Input::GetKeyDown(KeyCode::Space) || Input::GetJoystickButtonDown(0);
}
bool VeloraActionSet::RotateLeftPress() { return Input::GetKey(KeyCode::LeftArrow); }
bool VeloraActionSet::RotateRightPress() { return Input::GetKey(KeyCode::RightArrow); }
bool VeloraActionSet::MoveForwardPressed() { return Input::GetKey(KeyCode::UpArrow); }
bool VeloraActionSet::MoveBackwardPressed() { return Input::GetKey(KeyCode::DownArrow); }

// The test runs on reads as well as writes, so a stored bonus reads as 0 while it returns false.
// ConsolePresent must hold a callable, since an empty std::function throws.
int VeloraConsoleCommands::StarCountCheatValue() { return ConsolePresent() ? starCountCheatValue : 0; }
void VeloraConsoleCommands::SetStarCountCheatValue(int value) {
    if (ConsolePresent()) starCountCheatValue = value;
}


ENG_REFLECT { eng::Reflect<IngameVeloraConsoleCommands>("IngameVeloraConsoleCommands"); }
