// The input controller: buttons and keys merged into movement and rotation, the tilt hold, the
// powerup and menu presses (each counted once), and what a disabled sample keeps.

#include "RaceFixture.h"

namespace {

class Controls : public RaceFixture {
protected:
    eng::InputSystem& Keys() { return eng::InputSystem::Ensure(); }
};

TEST_F(Controls, OppositeButtonsCancelAndRotationAddsToTheTilt) {
    InputController& in = In();
    in.controlsEnabled = true;
    // Forward counts +1 and backward -1, so both held give 0 and neither wins.
    in.menuMoveForward = in.menuMoveBackward = true;
    EXPECT_EQ(in.GetMovementValue(), 0.0f);
    in.menuMoveBackward = false;
    EXPECT_EQ(in.GetMovementValue(), 1.0f);
    in.SetTilt(true);
    // The tilt rotation is twice the x reading: 0.3 gives 0.6. The frame that follows lets the
    // controller take the reading in.
    Keys().SetAcceleration(eng::Vector3(0.3f, -1.0f, 0.0f));
    engine->RunFrames(1);
    in.menuRotateLeft = in.menuRotateRight = true;
    EXPECT_FLOAT_EQ(in.GetRotationValue(), 0.6f) << "left and right together leave the tilt alone";
    in.menuRotateRight = false;
    // Left alone adds -1 to the tilt, so the result is -0.4.
    EXPECT_FLOAT_EQ(in.GetRotationValue(), 0.6f - 1.0f);
}

struct TiltStep {
    float x;
    float rotation;
};
struct TiltCase {
    const char* name;
    std::vector<TiltStep> steps;
};

class Tilt : public Controls, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(Tilt, AReadingThatJumpsPastPointEightIsHeld) {
    InputController& in = In();
    // The steps of a row share one controller and run in order, because each reading is judged
    // against what came before it.
    for (const auto& s : GetParam().steps) {
        SCOPED_TRACE(s.x);
        EXPECT_FLOAT_EQ(in.CalculateTiltRotation(s.x), s.rotation);
    }
}

// An accepted reading is doubled; a held one returns the last accepted reading undoubled. In
// "jump", 0.5 gives 1.0, then 0.9 is held at 0.5. 0.95 is held too, though close to 0.9, since the
// held reading did not become the new base; 0.7 is accepted and gives 1.4. In "flip", 0.85 comes
// first and is held at 0, 0.8 is not past the limit and passes, and -0.9 is held at 0.9.
INSTANTIATE_TEST_SUITE_P(
    Readings, Tilt,
    ::testing::Values(TiltCase{"steady", {{0.5f, 1.0f}, {0.5f, 1.0f}}},
                      TiltCase{"jump", {{0.5f, 1.0f}, {0.9f, 0.5f}, {0.95f, 0.5f}, {0.7f, 1.4f}}},
                      TiltCase{"creep", {{0.8f, 1.6f}, {0.9f, 1.8f}}},
                      TiltCase{"negative", {{-0.7f, -1.4f}, {-0.9f, -1.8f}}},
                      TiltCase{"flip", {{0.85f, 0.0f}, {0.8f, 1.6f}, {0.9f, 1.8f}, {-0.9f, 0.9f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts, every physics step after the input controller's sample, the steps that saw a powerup press.
class PressProbe : public eng::Component {
public:
    PressProbe() { SetFrameCallbacks(eng::kFixedUpdate); }
    int steps = 0, presses = 0, menuPresses = 0;
    void FixedUpdate() override {
        ++steps;
        if (InputController::Instance()->DidPressPowerup()) ++presses;
        if (InputController::Instance()->DidPressMenu()) ++menuPresses;
    }
};

TEST_F(Controls, AKeyPressCountsOncePerFrameWhateverTheNumberOfPhysicsSteps) {
    InputController& in = In();
    in.controlsEnabled = true;
    auto* probe = engine->CreateObject("Probe")->AddComponent<PressProbe>();
    Keys().PressKey(eng::KeyCode::Space);
    engine->Frame(0.05);  // one long frame: five physics steps
    // The step is 0.01, so 0.05 makes five; asking for at least four leaves room for rounding in
    // the accumulated time.
    EXPECT_GE(probe->steps, 4);
    EXPECT_EQ(probe->presses, 1) << "only the first step of the frame takes the press";
    Keys().ReleaseKey(eng::KeyCode::Space);
    engine->RunFrames(2);
    EXPECT_EQ(probe->presses, 1);
}

TEST_F(Controls, APressInAFrameWithoutAPhysicsStepWaitsForTheNextStep) {
    InputController& in = In();
    in.controlsEnabled = true;
    Keys().PressKey(eng::KeyCode::Space);
    engine->Frame(0.001);  // too short for a physics step
    // The key is down and up again before any sample, so the press must be remembered apart from
    // the key's present state.
    Keys().ReleaseKey(eng::KeyCode::Space);
    in.UpdateInput();
    EXPECT_TRUE(in.DidPressPowerup());
    // The first sample used the remembered press up; the second must not report it again.
    in.UpdateInput();
    EXPECT_FALSE(in.DidPressPowerup());
}

TEST_F(Controls, TheMenuPressIsSeenWhileControlsAreDisabledAndWhilePaused) {
    InputController& in = In();
    in.controlsEnabled = false;
    // Forward is held on purpose, so the zero movement below comes from the disabled controls and
    // not from missing input.
    in.menuMoveForward = true;
    auto* probe = engine->CreateObject("Probe")->AddComponent<PressProbe>();
    Keys().PressKey(eng::KeyCode::Escape);
    engine->RunFrames(1);
    EXPECT_EQ(probe->menuPresses, 1);
    EXPECT_EQ(in.Movement(), 0.0f) << "values are held at zero while disabled";
    Keys().ReleaseKey(eng::KeyCode::Escape);
    engine->RunFrames(2);
    EXPECT_EQ(probe->menuPresses, 1);
    // At time scale 0 no physics step runs, so the probe would see nothing; from here on the
    // controller is asked directly.
    GameController::PauseGame();
    Keys().PressKey(eng::KeyCode::Escape);
    engine->RunFrames(1);
    EXPECT_TRUE(in.DidPressMenu()) << "sampled every frame while paused";
    Keys().ReleaseKey(eng::KeyCode::Escape);
    engine->RunFrames(1);
    EXPECT_FALSE(in.DidPressMenu());
    in.menuPressedMenu = true;
    engine->RunFrames(1);
    EXPECT_TRUE(in.DidPressMenu());
}

TEST_F(Controls, TheOnScreenPowerupCountsWhileHeldAndSurvivesResetAtTutorialStepFourteen) {
    InputController& in = In();
    in.controlsEnabled = true;
    in.menuPowerupUsed = true;
    in.UpdateInput();
    EXPECT_TRUE(in.DidPressPowerup());
    // A second sample still reports the press: the on-screen flag is a held state, unlike a key
    // press, which one sample uses up.
    in.UpdateInput();
    EXPECT_TRUE(in.DidPressPowerup());
    Tutorial::CurrentStep = 14;
    in.ResetInput();
    EXPECT_TRUE(in.menuPowerupUsed);
    Tutorial::CurrentStep = -1;
    in.ResetInput();
    EXPECT_FALSE(in.menuPowerupUsed);
    in.menuRotateLeft = in.menuPowerupUsedTutorial = in.menuPressedMenu = true;
    // With false only the menu press is cleared and the rotation stays; with true the rotation and
    // the tutorial's powerup flag go as well.
    in.ResetMenuInput(false);
    EXPECT_TRUE(in.menuRotateLeft);
    EXPECT_FALSE(in.menuPressedMenu);
    in.ResetMenuInput(true);
    EXPECT_FALSE(in.menuRotateLeft || in.menuPowerupUsedTutorial);
}

TEST_F(Controls, DisabledSamplesHideTheTutorialStepsThatAskForMovement) {
    InputController& in = In();
    AddTutorialStep("step_3");
    AddTutorialStep("step_4");
    Guide().ShowStep("step_3", 3);
    // Forward stays held to the end of the test, so step_4 can only be hidden by the rotation set
    // later.
    in.menuMoveForward = true;
    in.UpdateInput();
    EXPECT_FALSE(Tutorial::IsShowing("step_3"));
    Guide().ShowStep("step_4", 4);
    in.UpdateInput();
    EXPECT_TRUE(Tutorial::IsShowing("step_4")) << "moving does not answer a rotation step";
    in.menuRotateRight = true;
    in.UpdateInput();
    EXPECT_FALSE(Tutorial::IsShowing("step_4"));
}

}  // namespace
