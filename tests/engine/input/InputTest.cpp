/*
 * Drives the input system by hand and checks what game code would read from it. Tests queue raw
 * events through InputSystem, advance the engine with RunFrames, then read the results through the
 * static Input calls. Queued events become visible at the start of a frame, so a read has to
 * follow a RunFrames call. One-frame states such as key down, key up and an ended touch need a
 * further frame to clear. Two tests at the end need no engine and check key names and the screen
 * size.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

using namespace eng;

namespace {

struct InputTest : ::testing::Test {
    // Declared before the input reference because members are built in order, so the engine exists
    // when Ensure runs. Every test gets its own fixture and so its own engine.
    Engine engine;
    InputSystem& in = InputSystem::Ensure();
};

TEST_F(InputTest, KeyPressShowsDownForOneFrameThenHeldUntilRelease) {
    in.PressKey(KeyCode::Space);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "events wait for the next frame start";
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    engine.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // The release is queued like the press, so the key counts as held until the next frame starts.
    in.ReleaseKey(KeyCode::Space);
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    engine.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputTest, PressAndReleaseBetweenFramesAreSeenInTwoFrames) {
    // A quick tap of the back key must not be lost.
    in.PressKey(KeyCode::Escape);
    // Both events are waiting when the first frame starts. Handling them together would hide the
    // press, so the release is held back: frame one shows down, frame two shows up.
    in.ReleaseKey(KeyCode::Escape);
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    engine.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, TouchGoesThroughBeganMovedStationaryEndedThenVanishes) {
    in.TouchDown(3, {10, 20});
    engine.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // The delta is measured from the previous position: 15 - 10 = 5 and 26 - 20 = 6.
    in.TouchMove(3, {15, 26});
    engine.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 6));
    engine.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    in.TouchUp(3);
    engine.RunFrames(1);
    // An ended touch stays listed for one more frame so that its Ended phase can be read.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    engine.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameStillShowsBeganThenEnded) {
    in.TouchDown(0, {1, 1});
    in.TouchUp(0, {1, 1});
    engine.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    engine.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, LeftMouseButtonAlsoShowsAsATouch) {
    in.MouseDown(0, {100, 50});
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).type, TouchType::Mouse);
    in.MouseMove({110, 50});
    engine.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    in.MouseUp(0, {110, 50});
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // With simulation off, button 0 makes no touch, while button 1 still reads as held after two
    // frames.
    Input::SetSimulateTouchWithMouse(false);
    in.MouseDown(1, {5, 5});
    in.MouseDown(0, {5, 5});
    engine.RunFrames(2);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, WheelAndTypedTextLastOneFrame) {
    in.MouseWheel({0, 2});
    in.TypeText("hé");
    engine.RunFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
    // This axis reads the vertical part of the wheel delta.
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 2.0f);
    EXPECT_EQ(Input::inputString(), "hé");
    engine.RunFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, GamepadButtonsAxesAndSensorsAreScriptable) {
    in.PressKey(JoystickButton(0));
    in.SetJoystickAxis(0, -0.5f);
    // Outside the range of an axis, so it reads back as 1.
    in.SetJoystickAxis(1, 3.0f);
    in.SetAcceleration({0.25f, -0.9f, 0.1f});
    in.SetGyroRotationRate({0.1f, 0.2f, 0.3f});
    engine.RunFrames(1);
    EXPECT_TRUE(Input::GetJoystickButtonDown(0));
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(Input::GetJoystickAxis(1), 1.0f) << "axes are clamped";
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.25f);
    EXPECT_EQ(Input::gyro().rotationRateUnbiased, Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(Input::gyro().updateInterval, 0.05f);
}

TEST_F(InputTest, ArrowKeysDriveTheAxesAndBeatASmallerStick) {
    in.SetJoystickAxis(0, 0.2f);
    in.PressKey(KeyCode::LeftArrow);
    engine.RunFrames(1);
    // The value with the larger magnitude wins: -1 from the key against 0.2 from the stick. Adding
    // them would give -0.8.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, ResetReleasesEverythingHeld) {
    in.PressKey(KeyCode::C);
    in.TouchDown(1, {0, 0});
    engine.RunFrames(1);
    // The reset also shows at the next frame, as a normal key up and an Ended touch, so code
    // waiting for a release still sees one.
    in.ResetAll();
    engine.RunFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::C));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, OutOfRangeTouchIndexIsReportedNotACrash) {
    // No touch exists here, and the index yields a touch with finger id 0. Key codes below and
    // above the valid range read as not pressed.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(-4)));
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(100000)));
}

TEST(KeyCodeNames, NamesMapToCodes) {
    // Names match in lower or mixed case. Joystick buttons stop at 19, so 20 gives None just like
    // an unknown word.
    struct Case {
        const char* name;
        KeyCode code;
    } cases[] = {
        {"escape", KeyCode::Escape}, {"Space", KeyCode::Space},       {"c", KeyCode::C},
        {"S", KeyCode::S},           {"up", KeyCode::UpArrow},         {"joystick button 0", KeyCode::JoystickButton0},
        {"joystick button 19", KeyCode::JoystickButton19},            {"joystick button 20", KeyCode::None},
        {"F12", KeyCode::F12},       {"left shift", KeyCode::LeftShift}, {"nonsense", KeyCode::None},
        {"5", KeyCode::Alpha5},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
}

TEST(ScreenTest, SizeNeverDropsToZero) {
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    // The size is static state that outlives this test, so a usable one is put back.
    Screen::SetSize(1280, 720);
}

}  // namespace
