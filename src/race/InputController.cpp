/*
 * Turns raw presses and tilt into the values the race reads. UpdateInput takes one sample:
 * FixedUpdate calls it for each physics step, while Update calls it during a pause and otherwise
 * just queues presses. Frame stamps shared by Update and the Take methods keep one key press from
 * counting twice, and the Allowed checks then drop presses that the current screen should not pass
 * on. With controls disabled, menu presses still get through, but movement and rotation serve just
 * to hide tutorial steps.
 */
#include "race/InputController.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "race/GameController.h"
#include "race/screens/GameHUDViewController.h"
#include "race/LevelManager.h"
#include "race/tutorial/Tutorial.h"
#include "ui_framework/MGNavigationController.h"

void InputController::ResetInput() {
    rotationValue = 0.0f;
    movementValue = 0.0f;
    didPressPowerup = false;
    // UpdateInput calls this on every sample while controls are disabled, which wipes an on-screen
    // powerup press. At tutorial step 14 the flag is kept, so the press outlasts those samples.
    if (Tutorial::Step() != 14) menuPowerupUsed = false;
}

void InputController::ResetMenuInput(bool shouldResetButtons) {
    isMenuPressed = false;
    menuPressedMenu = false;
    pendingMenuPress = false;
    if (!shouldResetButtons) return;
    menuPowerupUsed = false;
    menuPowerupUsedTutorial = false;
    menuMoveBackward = menuMoveForward = menuRotateLeft = menuRotateRight = false;
    pendingPowerupPress = false;
}

float InputController::GetMovementValue() const {
    float v = 0.0f;
    if (menuMoveBackward || VeloraActionSet::MoveBackwardPressed()) v -= 1.0f;
    if (menuMoveForward || VeloraActionSet::MoveForwardPressed()) v += 1.0f;
    return v;
}

// Buttons add to the tilt and the sum is not clamped: a tilt of 0.5 gives 1.0, and a held right
// button makes it 2.0. Opposite buttons cancel out.
float InputController::GetRotationValue() {
    float v = isTiltEnabled ? CalculateTiltRotation(eng::Input::acceleration().x) : 0.0f;
    if (menuRotateLeft || VeloraActionSet::RotateLeftPress()) v -= 1.0f;
    if (menuRotateRight || VeloraActionSet::RotateRightPress()) v += 1.0f;
    return v;
}

float InputController::CalculateTiltRotation(float x) {
    if (x > 0.8f && previousTiltValue < 0.8f) return previousTiltValue;
    if (x < -0.8f && previousTiltValue > 0.8f) return previousTiltValue;
    previousTiltValue = x;
    return 2.0f * x;
}

bool InputController::PowerupKeyAllowed() const {
    // The keys fire only what the on-screen use area would: not during the cooldown or while it is hidden.
    if (!LevelManager::Exists()) return true;
    GameHUDViewController* hud = LevelManager::Instance()->gameHUDViewController.Get();
    return !hud || hud->IsPowerupUseAreaActive();
}

bool InputController::TakePowerupKeyPress() {
    long frame = eng::Time::frameCount();
    // With two steps in frame 100, the first finds an older stamp and takes the press; the second
    // finds 100 and gets nothing. The queue is emptied before the permission check, so a refused
    // press is lost rather than fired later.
    bool now = VeloraActionSet::ActivatePowerupPressed() && powerupPressFrame != frame;
    if (now) powerupPressFrame = frame;
    bool taken = now || pendingPowerupPress;
    pendingPowerupPress = false;
    return taken && PowerupKeyAllowed();
}

bool InputController::MenuKeyAllowed() const {
    // Escape is also the back press: while a screen covers the in-race display (the pause screen, the
    // results), it belongs to that screen's back and must not pause the race again.
    if (!LevelManager::Exists()) return true;
    GameHUDViewController* hud = LevelManager::Instance()->gameHUDViewController.Get();
    MGGUI::MGNavigationController* nav = hud ? hud->NavigationController() : nullptr;
    if (!nav) return true;
    // A running transition refuses the key too, even with the race display on top.
    return nav->LocalTopViewController() == hud && !nav->IsInTransition();
}

bool InputController::TakeMenuKeyPress() {
    long frame = eng::Time::frameCount();
    bool now = VeloraActionSet::MenuPressed() && menuPressFrame != frame;
    if (now) menuPressFrame = frame;
    bool taken = now || pendingMenuPress;
    pendingMenuPress = false;
    return taken && MenuKeyAllowed();
}

void InputController::UpdateInput() {
    if (controlsEnabled) {
        movementValue = GetMovementValue();
        rotationValue = GetRotationValue();
        // The Take call stands first because || stops at the first true: behind a set flag it
        // would not run, and a queued press would linger for a later sample.
        didPressPowerup = TakePowerupKeyPress() || menuPowerupUsed;
        isMenuPressed = TakeMenuKeyPress() || menuPressedMenu;
        return;
    }
    ResetInput();
    isMenuPressed = TakeMenuKeyPress() || menuPressedMenu;
    // Kept in locals, so the public values stay zero while the tutorial still learns that a
    // control was tried.
    float movement = GetMovementValue();
    float rotation = GetRotationValue();
    auto hide = [](const char* key) {
        if (Tutorial* t = Tutorial::Instance()) t->HideStep(key);
    };
    if (movement != 0.0f && Tutorial::Step() == 3 && Tutorial::IsShowing("step_3")) hide("step_3");
    if (rotation != 0.0f && Tutorial::Step() == 4 && Tutorial::IsShowing("step_4")) hide("step_4");
    if (rotation != 0.0f && Tutorial::Step() == 5 && Tutorial::IsShowing("step_5")) hide("step_5");
}

void InputController::FixedUpdate() { UpdateInput(); }

void InputController::Update() {
    if (GameController::IsPaused()) {
        UpdateInput();
        return;
    }
    // A press in a frame that ran no physics step is kept for the next step.
    long frame = eng::Time::frameCount();
    if (VeloraActionSet::ActivatePowerupPressed() && powerupPressFrame != frame) {
        powerupPressFrame = frame;
        pendingPowerupPress = true;
    }
    if (VeloraActionSet::MenuPressed() && menuPressFrame != frame) {
        menuPressFrame = frame;
        pendingMenuPress = true;
    }
}

ENG_REFLECT { eng::Reflect<InputController>("InputController"); }
