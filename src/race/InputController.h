#pragma once
// The one app-wide source of the rider's controls: movement (-1, 0, +1), rotation (buttons plus tilt),
// a powerup press and a menu press, merged from the key and gamepad bindings, the on-screen buttons
// (which set the public flags) and the accelerometer. Sampled every physics step, and every frame
// while the game is paused. While controls are disabled the values are held at zero.

#include "app/DebugTools.h"
#include "app/Singleton.h"

class InputController : public Singleton<InputController> {
public:
    InputController() { SetFrameCallbacks(eng::kUpdate | eng::kFixedUpdate); }

    bool menuMoveBackward = false;
    bool menuMoveForward = false;
    bool menuRotateLeft = false;
    bool menuRotateRight = false;
    bool menuPowerupUsed = false;
    bool menuPowerupUsedTutorial = false;
    bool menuPressedMenu = false;
    VeloraActionSet actionSet;
    float rotationValue = 0.0f;
    float movementValue = 0.0f;
    bool didPressPowerup = false;
    bool isMenuPressed = false;
    bool controlsEnabled = false;
    bool isTiltEnabled = false;
    float previousTiltValue = 0.0f;

    float Movement() const { return movementValue; }
    float Rotation() const { return rotationValue; }
    bool DidPressPowerup() const { return didPressPowerup; }
    bool DidPressMenu() const { return isMenuPressed; }

    void SetControls(bool enabled) { controlsEnabled = enabled; }
    void SetTilt(bool tiltInputEnabled) { isTiltEnabled = tiltInputEnabled; }
    void ResetInput();
    void ResetMenuInput(bool shouldResetButtons);
    float GetMovementValue() const;
    float GetRotationValue();
    // The accelerometer's x as a rotation, holding a reading that jumps past 0.8.
    float CalculateTiltRotation(float x);
    // One sample of every source.
    void UpdateInput();

    void FixedUpdate() override;
    void Update() override;

private:
    // A key press goes down for one frame, but a frame may hold several physics steps, or none: each
    // press is taken by one sample only, and one that came in a frame without a step waits for the next.
    bool TakePowerupKeyPress();
    bool TakeMenuKeyPress();
    bool PowerupKeyAllowed() const;
    bool MenuKeyAllowed() const;
    long powerupPressFrame = -1, menuPressFrame = -1;
    bool pendingPowerupPress = false, pendingMenuPress = false;
};
