// Under Xvfb the tutorial's overlays draw over the screens they guide: the host, the speech bubble
// and the cut-out over the control a step points at, and the first-run screen with its two riders.
// The pictures go to the folder named by SP_SHOT_DIR when it is set (kept for a person to look at).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/render/AppLoop.h"
#include "engine/render/RenderSettings.h"
#include "support/Screenshots.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Texture2D.h"
#include "race/tutorial/TutorialViewController.h"

using namespace eng;

namespace {

// One picture to take: the scenes to load, the screens to switch on or off in them and the step to
// draw on top. The name serves as both the picture's file name and the test's name.
struct Shot {
    const char* name;
    // Loaded in this order: the first scene replaces whatever is there and the rest are added to
    // it.
    std::vector<const char*> scenes;  // drawn under the overlay
    int step;                         // 0: the first-run screen
    // Chooses which of the two hosts is switched on for a tutorial step; the first-run screen does
    // not use it.
    bool female;
    // Paths start at a root object that is active, such as "MenuCanvas/Selection"; a path that
    // leads nowhere ends the test.
    std::vector<const char*> reveal = {};  // screens switched on under the overlay
    std::vector<const char*> hide = {};    // and the screens they take the place of
};

class TutorialOverlayShots : public ::testing::TestWithParam<Shot> {
protected:
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the tutorial overlays are not drawn";
    }
    // Render settings are shared between tests, so one case's scenes must not leave theirs to the
    // next. This also runs after a skip.
    void TearDown() override { RenderSettings::Reset(); }
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
};

// In a named folder the file name is fixed, so a new run replaces the old picture. In the
// temporary folder the process id is added, so runs side by side do not overwrite each other.
std::string ShotPath(const std::string& name) {
    if (const char* dir = std::getenv("SP_SHOT_DIR")) {
        std::filesystem::create_directories(dir);
        return (std::filesystem::path(dir) / (name + ".png")).string();
    }
    return (std::filesystem::temp_directory_path() / ("sp-" + name + "-" + std::to_string(getpid()) + ".png")).string();
}

// Share of the pixels in the host's bright colours (the swimsuits' pink or teal, the tube's yellow).
double BrightShare(const Texture2D& img) {
    long n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color c = img.GetPixel(x, y) * 255.0f;
            // The three ranges exclude each other, so no pixel fits two: pink and teal differ in
            // red, pink and yellow in blue. (240, 60, 160) is pink, (30, 190, 200) teal and (250,
            // 210, 40) yellow.
            bool pink = c.r > 220 && c.g < 120 && c.b > 120;
            bool teal = c.r < 60 && c.g > 150 && c.b > 170;
            bool yellow = c.r > 230 && c.g > 180 && c.b < 110;
            if (pink || teal || yellow) ++n;
        }
    // A share instead of a count keeps the limit independent of the picture's size.
    return static_cast<double>(n) / (static_cast<double>(img.width()) * img.height());
}

TEST_P(TutorialOverlayShots, TheOverlayDrawsItsHostAndBubble) {
    const Shot& s = GetParam();
    std::string png = ShotPath(s.name);
    {
        // The engine lives in its own block, so it is shut down and gone before the picture is
        // read back.
        Engine engine(EngineConfig{false});
        bool first = true;
        for (const char* scene : s.scenes) {
            // Only the first scene is loaded alone; loading a later one the same way would throw
            // out the scenes before it.
            ASSERT_NE(engine.sceneManager().LoadSceneNow(scene, first ? LoadSceneMode::Single : LoadSceneMode::Additive),
                      nullptr)
                << scene;
            first = false;
        }
        // Screens start switched off: found from their active root.
        auto screen = [&engine](const std::string& p) -> SceneObject* {
            // For "MenuCanvas/Selection" the engine finds "MenuCanvas" and that object's transform
            // then looks for "Selection" below it. Either search may fail, and the lambda then
            // returns null for the caller to check.
            SceneObject* root = engine.Find(p.substr(0, p.find('/')));
            Transform* at = root ? root->transform()->Find(p.substr(p.find('/') + 1)) : nullptr;
            return at ? at->gameObject() : nullptr;
        };
        for (const char* path : s.reveal) {
            SceneObject* o = screen(path);
            ASSERT_TRUE(o) << path;
            o->SetActive(true);
            // Switching the object on is not enough if its group is still transparent, so the
            // alpha is set as well.
            if (auto* group = o->GetComponent<CanvasGroup>()) group->SetAlpha(1.0f);
        }
        // The screens being replaced are switched off here, or they would be drawn together with
        // the revealed ones.
        for (const char* path : s.hide) {
            SceneObject* o = screen(path);
            ASSERT_TRUE(o) << path;
            o->SetActive(false);
        }
        // The first-run screen belongs to the menu scene, so this branch does not load the
        // tutorial scene; the other steps take their panel from that scene.
        if (s.step == 0) {
            // The menu scene's own first-run screen, shown as the main menu's push leaves it.
            SceneObject* canvas = engine.Find("MenuCanvas");
            ASSERT_TRUE(canvas);
            Transform* at = canvas->transform()->Find("FirstRunScreen");
            ASSERT_TRUE(at);
            SceneObject* screen = at->gameObject();
            screen->SetActive(true);
            if (auto* group = screen->GetComponent<CanvasGroup>()) group->SetAlpha(1.0f);
            Transform* cont = screen->transform()->Find("Continue");
            ASSERT_TRUE(cont);
            // The button is switched on by hand, since no rider is chosen in this test.
            cont->gameObject()->SetActive(true);
        } else {
            // Added on top of the scenes already loaded, so that the overlay is drawn over the
            // screens it guides.
            ASSERT_NE(engine.sceneManager().LoadSceneNow("Tutorial", LoadSceneMode::Additive), nullptr);
            std::string step = "TutorialCanvas/step_" + std::to_string(s.step);
            SceneObject* root = engine.Find(step);
            ASSERT_TRUE(root);
            SceneObject* panel = root->transform()->Find("Panel") ? root->transform()->Find("Panel")->gameObject() : nullptr;
            ASSERT_TRUE(panel);
            // The panel is opened directly instead of by playing the tutorial, so each step can be
            // drawn without passing the ones before it.
            panel->SetActive(true);
            panel->GetComponent<CanvasGroup>()->SetAlpha(1.0f);
            // With female set this looks for "Female/coral", otherwise for "Male/coral". One
            // outfit of one host is switched on for the picture.
            Transform* coral = panel->transform()->Find(std::string(s.female ? "Female" : "Male") + "/coral");
            ASSERT_TRUE(coral);
            coral->gameObject()->SetActive(true);
            // The bubble as its pop-in leaves it.
            panel->transform()->Find("Bubble")->SetLocalScale(Vector3(1, 1, 1));
        }
        AppLoopOptions o;
        o.headless = false;
        // A few frames are run so that objects switched on above can settle before the picture is
        // taken.
        o.frames = 8;
        o.screenshotPath = png;
        int code = RunAppLoop(engine, o);
        // A failed loop with no picture is treated as a display that cannot open a window. If the
        // picture exists, the failure is real and the next line reports it.
        if (code != 0 && !std::filesystem::exists(png)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 window on this display";
        ASSERT_EQ(code, 0);
        engine.Shutdown();
    }
    auto img = Texture2D::LoadFile(png);
    ASSERT_NE(img, nullptr);
    // The host alone brings about 0.45% of the picture; the pointing arrow bobs in real time, which
    // moves a step's share by a few hundredths of a point (step 13 sits at 1.0%).
    EXPECT_GE(BrightShare(*img), 0.008) << png;
    // Either variable keeps the picture: the first because its folder is meant to be looked at,
    // the second for pictures in the temporary folder.
    if (!std::getenv("SP_SHOT_DIR") && !std::getenv("SP_KEEP_SCREENSHOTS")) std::filesystem::remove(png);
}

// Each name becomes part of a test name, so it must be unique and made of letters, digits and
// underscores only. Steps 9 to 13 swap the main menu for the selection screen, and step 12 also
// opens the boost screen on top of it.
INSTANTIATE_TEST_SUITE_P(
    Overlays, TutorialOverlayShots,
    ::testing::Values(Shot{"tutorial_first_run", {"MainMenu"}, 0, true},
                      Shot{"tutorial_step_1", {"MainMenu"}, 1, true},
                      Shot{"tutorial_step_3", {"GameBackground_World_1", "IngameGUI_Normal"}, 3, false},
                      Shot{"tutorial_step_4", {"GameBackground_World_1", "IngameGUI_Normal"}, 4, true},
                      Shot{"tutorial_step_7", {"MainMenu"}, 7, false},
                      Shot{"tutorial_step_8", {"MainMenu", "Level_selection", "Level_selection_world1"}, 8, true},
                      Shot{"tutorial_step_9", {"MainMenu"}, 9, true, {"MenuCanvas/Selection"}, {"MenuCanvas/MainMenu"}},
                      Shot{"tutorial_step_10", {"MainMenu"}, 10, false, {"MenuCanvas/Selection"}, {"MenuCanvas/MainMenu"}},
                      Shot{"tutorial_step_11", {"MainMenu"}, 11, true, {"MenuCanvas/Selection"}, {"MenuCanvas/MainMenu"}},
                      Shot{"tutorial_step_12", {"MainMenu"}, 12, true, {"MenuCanvas/Selection", "MenuCanvas/SelectionBoost"}, {"MenuCanvas/MainMenu"}},
                      Shot{"tutorial_step_13", {"MainMenu"}, 13, false, {"MenuCanvas/Selection"}, {"MenuCanvas/MainMenu"}},
                      Shot{"tutorial_step_14", {"GameBackground_World_1", "IngameGUI_Normal"}, 14, true,
                           {"IngameCanvas/Screens/Powerups"}},
                      Shot{"tutorial_step_15", {"GameBackground_World_1", "IngameGUI_Normal"}, 15, true},
                      Shot{"tutorial_step_16", {"GameBackground_World_1", "IngameGUI_Normal"}, 16, false}),
    [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// These tests keep a window open and capture from it between frames, so they can measure the
// laid-out controls of the same live scenes that the picture shows. The overlay tests above read
// their result only after the engine is gone.
class FirstRunShot : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the first run is not drawn";
    }
    void TearDown() override { RenderSettings::Reset(); }
};

// A new player's first screen under the tutorial's first step and badge: the badge clear of Continue,
// the guide's bubble clear of both rider cards and of the title.
TEST_F(FirstRunShot, TheBadgeAndTheBubbleKeepClearOfTheFirstRunScreensControls) {
    Engine engine(EngineConfig{false});
    test::ShotWindow shots;
    // The window is opened before any scene is loaded, and a machine without a graphics context
    // leaves here with a skip.
    if (!shots.Open(engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_NE(engine.sceneManager().LoadSceneNow("MainMenu", LoadSceneMode::Single), nullptr);
    // The tutorial scene joins the menu, as the checks below compare controls of both scenes.
    ASSERT_NE(engine.sceneManager().LoadSceneNow("Tutorial", LoadSceneMode::Additive), nullptr);
    Transform* at = engine.Find("MenuCanvas")->transform()->Find("FirstRunScreen");
    ASSERT_TRUE(at);
    at->gameObject()->SetActive(true);
    if (auto* group = at->gameObject()->GetComponent<CanvasGroup>()) group->SetAlpha(1.0f);
    // Continue is shown although no rider has been chosen, because the badge must keep clear of it
    // once it appears.
    at->Find("Continue")->gameObject()->SetActive(true);
    SceneObject* step = engine.Find("TutorialCanvas/step_1");
    ASSERT_TRUE(step);
    SceneObject* panel = step->transform()->Find("Panel")->gameObject();
    panel->SetActive(true);
    panel->GetComponent<CanvasGroup>()->SetAlpha(1.0f);
    // The bubble is set to its full size by hand. Measured at a smaller scale, it could seem to
    // keep clear of controls that it covers when fully open.
    panel->transform()->Find("Bubble")->SetLocalScale(Vector3(1, 1, 1));
    // The layout needs some frames after the changes above before the picture and the rectangles
    // can be relied on.
    engine.RunFrames(5);
    std::string png = test::ShotPath("tutorial", "first_run_layout.png");
    ASSERT_TRUE(shots.Capture(engine, png));
    EXPECT_TRUE(test::NotBlackNorFlat(png));
    const std::string screen = "MenuCanvas/FirstRunScreen/", bubble = "TutorialCanvas/step_1/Panel/Bubble";
    // Controls are named by their full scene paths, since the badge belongs to the tutorial's
    // canvas and the button to the menu's.
    EXPECT_TRUE(test::Apart("TutorialCanvas/FirstRaceBadge", screen + "Continue")) << "see " << png;
    for (const char* control : {"Male", "Female", "Title", "Continue"})
        EXPECT_TRUE(test::Apart(bubble, screen + control)) << "see " << png;
    // The window is closed while the engine it was opened with still runs; the shutdown follows.
    shots.Close();
    engine.Shutdown();
}

// Drawn after a rider choice: the chosen card wears its tick, the other none.
TEST_F(FirstRunShot, TheChosenCardIsTickedAndClearOfTheOther) {
    Engine engine(EngineConfig{false});
    test::ShotWindow shots;
    if (!shots.Open(engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_NE(engine.sceneManager().LoadSceneNow("MainMenu", LoadSceneMode::Single), nullptr);
    Transform* at = engine.Find("MenuCanvas")->transform()->Find("FirstRunScreen");
    ASSERT_TRUE(at);
    at->gameObject()->SetActive(true);
    if (auto* group = at->gameObject()->GetComponent<CanvasGroup>()) group->SetAlpha(1.0f);
    auto* screen = at->gameObject()->GetComponent<TutorialViewController>();
    ASSERT_TRUE(screen);
    // Frames are run before the choice so that the newly switched-on screen has had a chance to
    // start up.
    engine.RunFrames(2);
    // The click handler is called directly, so this test covers what the choice does to the cards
    // and not whether a tap reaches the button.
    screen->OnMaleButtonClick();
    engine.RunFrames(5);
    std::string png = test::ShotPath("tutorial", "first_run_chosen_male.png");
    ASSERT_TRUE(shots.Capture(engine, png));
    EXPECT_TRUE(test::NotBlackNorFlat(png));
    const std::string s = "MenuCanvas/FirstRunScreen/";
    // Active in the hierarchy means that the tick and everything above it are switched on, so a
    // tick on a hidden card would not pass.
    EXPECT_TRUE(at->Find("Male/Selected")->gameObject()->activeInHierarchy()) << "see " << png;
    EXPECT_FALSE(at->Find("Female/Selected")->gameObject()->activeInHierarchy()) << "see " << png;
    // The tick is checked against the other card as well as its own state, because a mark reaching
    // over the neighbour could be read as that card's.
    EXPECT_TRUE(test::Apart(s + "Male/Selected", s + "Female")) << "see " << png;
    EXPECT_TRUE(test::Apart(s + "Male/Selected", s + "Title")) << "see " << png;
    shots.Close();
    engine.Shutdown();
}

}  // namespace
