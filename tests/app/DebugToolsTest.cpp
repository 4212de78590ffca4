// Debug tools: desktop key bindings, console star bonus, test cameras, reward tester, name hashes.

#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/DebugTools.h"
#include "app/QuintoRewardTester.h"
#include "app/TestCameras.h"
#include "app/VeloraHash.h"
#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

namespace {

using eng::KeyCode;

class DebugTools : public AppFixture {
protected:
    eng::InputSystem& Input() { return eng::InputSystem::Ensure(); }
};

// Both keys go down once and stay down while three frames run, with one sample taken after each
// frame. The rotate action follows the held state and reads true, true, true. The power-up action
// follows the press itself and reads true, false, false.
TEST_F(DebugTools, HeldKeysReportEveryFramePressesOnlyTheirFirst) {
    Input().PressKey(KeyCode::LeftArrow);
    Input().PressKey(KeyCode::Space);
    std::vector<bool> left, power;
    for (int f = 0; f < 3; ++f) {
        engine->RunFrames(1);
        left.push_back(VeloraActionSet::RotateLeftPress());
        power.push_back(VeloraActionSet::ActivatePowerupPressed());
    }
    EXPECT_EQ(left, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(power, (std::vector<bool>{true, false, false}));
    // RightArrow was never pressed, so a held LeftArrow must not count for the other direction.
    EXPECT_FALSE(VeloraActionSet::RotateRightPress());
    Input().ReleaseKey(KeyCode::LeftArrow);
    Input().ReleaseKey(KeyCode::Space);
    Input().PressKey(KeyCode::Escape);
    Input().PressKey(KeyCode::UpArrow);
    // The releases and the two new presses are taken in by the same frame, so one frame is enough
    // to see left end and menu and forward begin.
    engine->RunFrames(1);
    EXPECT_FALSE(VeloraActionSet::RotateLeftPress());
    EXPECT_TRUE(VeloraActionSet::MenuPressed());
    EXPECT_TRUE(VeloraActionSet::MoveForwardPressed());
    EXPECT_FALSE(VeloraActionSet::MoveBackwardPressed());
    // Escape and UpArrow are still held here, and the reset lets go of both.
    Input().ResetAll();
}

TEST_F(DebugTools, StarBonusReadsZeroWithoutAConsole) {
    bool present = false;
    // The callback refers to a local by reference, so it has to be replaced before the test
    // returns. The last line of the test does that.
    VeloraConsoleCommands::ConsolePresent = [&] { return present; };
    VeloraConsoleCommands::SetStarCountCheatValue(7);
    EXPECT_EQ(VeloraConsoleCommands::StarCountCheatValue(), 0);
    present = true;
    VeloraConsoleCommands::SetStarCountCheatValue(7);
    EXPECT_EQ(VeloraConsoleCommands::StarCountCheatValue(), 7);
    present = false;  // a bonus set earlier reads 0 once the console is gone
    EXPECT_EQ(VeloraConsoleCommands::StarCountCheatValue(), 0);
    present = true;
    // The value is reached through static functions and outlives the test. It is put back to 0
    // while the console still counts as present, and only then is the callback swapped for one
    // that answers false.
    VeloraConsoleCommands::SetStarCountCheatValue(0);
    VeloraConsoleCommands::ConsolePresent = [] { return false; };
}

TEST_F(DebugTools, TestCamerasCycleWithCAndShakeWithS) {
    std::vector<std::string> applied;
    std::vector<float> shake;
    // Camera switches and shakes arrive through these service callbacks, which record them in
    // locals. The fade of 1 and curve 3 are checked inside the callback, so they are verified on
    // every switch, not just the first.
    AppServices::Get().raceCameraSetCamera = [&](eng::Camera* c, float fade, int curve) {
        applied.push_back(c ? c->name() : "null");
        EXPECT_FLOAT_EQ(fade, 1.0f);
        EXPECT_EQ(curve, 3);
    };
    AppServices::Get().raceCameraShake = [&](float a, float f, float attack, float falloff) {
        shake = {a, f, attack, falloff};
    };
    eng::SceneObject* host = engine->CreateObject("Tester");
    // The list is filled between BeginConstruction and EndConstruction, so the component has all
    // three cameras before it begins its work.
    engine->BeginConstruction();
    auto* tc = host->AddComponent<TestCameras>();
    for (const char* n : {"Cam0", "Cam1", "Cam2"}) tc->Cameras.emplace_back(engine->CreateObject(n)->AddComponent<eng::Camera>());
    engine->EndConstruction();
    engine->RunFrames(1);
    EXPECT_TRUE(applied.empty());  // one frame's wait first
    // The second frame applies Cam0 without any key, so the key presses below start from index 0.
    engine->RunFrames(1);
    EXPECT_EQ(applied, std::vector<std::string>{"Cam0"});
    // The key is released and a frame is run between presses, so that each round counts as a new
    // press. From index 0 the three presses go to 1, 2 and back to 0, which adds Cam1, Cam2 and
    // Cam0.
    for (int i = 0; i < 3; ++i) {
        Input().PressKey(KeyCode::C);
        engine->RunFrames(1);
        Input().ReleaseKey(KeyCode::C);
        engine->RunFrames(1);
    }
    EXPECT_EQ(applied, (std::vector<std::string>{"Cam0", "Cam1", "Cam2", "Cam0"}));
    Input().PressKey(KeyCode::S);
    engine->RunFrames(1);
    Input().ReleaseKey(KeyCode::S);
    // The order is that of the callback's parameters: a = 50, f = 10, attack = 50, falloff = 10.
    EXPECT_EQ(shake, (std::vector<float>{50, 10, 50, 10}));
}

// With an empty list there is no first camera to apply and no index to wrap to. Three frames cover
// both the delayed start and the held C key, and neither may call the service.
TEST_F(DebugTools, TestCamerasWithoutCamerasDoNothing) {
    int applied = 0;
    AppServices::Get().raceCameraSetCamera = [&](eng::Camera*, float, int) { ++applied; };
    engine->CreateObject("Tester")->AddComponent<TestCameras>();
    Input().PressKey(KeyCode::C);
    engine->RunFrames(3);
    Input().ReleaseKey(KeyCode::C);
    EXPECT_EQ(applied, 0);
}

TEST_F(DebugTools, RewardTesterPushesOnceAndPopsOnce) {
    using namespace MGGUI;
    auto* canvasObj = engine->CreateObject("Canvas");
    canvasObj->AddComponent<eng::Canvas>();
    // Builds a screen below the canvas. The object is switched to its wanted state only after both
    // components are on it, so an inactive screen still has its group and controller.
    auto screen = [&](const std::string& name, bool active) {
        auto* go = engine->CreateObject(name, canvasObj->transform());
        go->AddComponent<eng::CanvasGroup>();
        auto* vc = go->AddComponent<MGViewController>();
        go->SetActive(active);
        return vc;
    };
    auto nav = [&](const std::string& name, MGViewController* root) {
        auto* nc = engine->CreateObject(name, canvasObj->transform())->AddComponent<MGNavigationController>();
        nc->rootViewController = root;
        return nc;
    };
    MGViewController* root = screen("Root", true);
    MGNavigationController* main = nav("Main", root);
    // Root is tied to its navigation controller by hand, while the reward screen is only set as
    // the root of its own controller and starts inactive.
    root->SetNavigationController(main);
    MGNavigationController* rewards = nav("Rewards", screen("RewardRoot", false));
    auto* tester = engine->CreateObject("Tester")->AddComponent<QuintoRewardTester>();
    tester->navigationController = main;
    tester->rewardController = rewards;
    engine->RunFrames(1);

    tester->OnRewardInPress();
    engine->RunFrames(120);
    // The second press comes after the first push has had 120 frames to run. A view shows by then,
    // so the stack must still hold one entry.
    tester->OnRewardInPress();
    engine->RunFrames(120);
    // The stack holds the pushed controller alone. The root view is not an entry, which is why the
    // stack is empty again after the pop.
    EXPECT_EQ(main->NavigationStack(), std::vector<MGBaseViewController*>{rewards});
    EXPECT_TRUE(tester->showingAView);
    tester->OnVCInPress();  // a view shows: refused
    engine->RunFrames(60);
    EXPECT_EQ(main->NavigationStack().size(), 1u);

    tester->OnRewardOutPress();
    engine->RunFrames(120);
    EXPECT_FALSE(tester->showingAView);
    EXPECT_TRUE(main->NavigationStack().empty());
    tester->OnRewardOutPress();  // nothing shows: no second pop
    engine->RunFrames(60);
    EXPECT_TRUE(main->NavigationStack().empty());
}

TEST(VeloraHashTest, NamesAndTheirNumbers) {
    struct Case {
        int value;
        int expected;
    };
    // Each row pairs a constant with the number the engine gives for the name, or with a fixed
    // layer number. A constant tied to the wrong name fails in its own row.
    const Case cases[] = {
        {VeloraHash::SHADER_UNIVERSALFLAME, eng::Shader::PropertyToID("_UniversalFlame")},
        {VeloraHash::SHADER_REALTIME, eng::Shader::PropertyToID("_RealTime")},
        {VeloraHash::SHADER_PROBE_TEXTURE, eng::Shader::PropertyToID("_PROBE_TEXTURE")},
        {VeloraHash::SHADER_GLOBAL_COLOR, eng::Shader::PropertyToID("_GLOBAL_COLOR")},
        {VeloraHash::SHADER_GHOST_FADE, eng::Shader::PropertyToID("_GhostFade")},
        {VeloraHash::MATERIAL_TINTCOLOR, eng::Shader::PropertyToID("_TintColor")},
        {VeloraHash::LAYER_TRACK, 8},
        {VeloraHash::LAYER_OBSTACLE, 9},
        {VeloraHash::LAYER_DESTRUCTIBLE, 10},
        {VeloraHash::LAYER_CHARACTER, 11},
        {VeloraHash::LAYER_RIDE, 12},
        {VeloraHash::LAYER_UI, 5},
        {VeloraHash::ANIMATION_BLINK, eng::Animator::StringToHash("Blink")},
        {VeloraHash::ANIMATION_ANIMATION, eng::Animator::StringToHash("Animation")},
    };
    // The row index is printed on failure, since the numbers alone do not tell which name is
    // wrong.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].value, cases[i].expected) << i;
    EXPECT_EQ(eng::Shader::NameOfID(VeloraHash::SHADER_GHOST_FADE), "_GhostFade");
    // The table would also pass if the engine gave one number to every name, because both sides
    // would agree. These two checks rule that out for a pair of shader names and a pair of
    // animation names.
    EXPECT_NE(VeloraHash::SHADER_REALTIME, VeloraHash::SHADER_UNIVERSALFLAME);
    EXPECT_NE(VeloraHash::ANIMATION_BLINK, VeloraHash::ANIMATION_ANIMATION);
    EXPECT_EQ(VeloraHash::TAG_IGNORE_FORCES, "IgnoreForces");
}

}  // namespace
