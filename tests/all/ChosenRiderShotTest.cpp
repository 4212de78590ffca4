// The first-run screen drawn after a rider choice: the chosen card wears its tick, the other none.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "race/tutorial/TutorialViewController.h"
#include "support/Screenshots.h"

using namespace eng;

namespace {

// Starts the display once for the whole suite; each test then opens its own window on it, and
// SetUp skips the test when the display did not come up.
class ChosenRiderShot : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the first run is not drawn";
    }
    // The settings are static and outlive the engine, so they are put back for whatever test runs
    // next. GoogleTest calls this even after a skip.
    void TearDown() override { RenderSettings::Reset(); }
};

TEST_F(ChosenRiderShot, TheChosenCardIsTickedAndClearOfTheOther) {
    Engine engine(EngineConfig{false});
    test::ShotWindow shots;
    if (!shots.Open(engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_NE(engine.sceneManager().LoadSceneNow("MainMenu", LoadSceneMode::Single), nullptr);
    Transform* at = engine.Find("MenuCanvas")->transform()->Find("FirstRunScreen");
    ASSERT_TRUE(at);
    at->gameObject()->SetActive(true);
    // The screen is switched on directly instead of being pushed by a navigation controller, so
    // the test makes it opaque itself.
    if (auto* group = at->gameObject()->GetComponent<CanvasGroup>()) group->SetAlpha(1.0f);
    auto* screen = at->gameObject()->GetComponent<TutorialViewController>();
    ASSERT_TRUE(screen);
    // Lets the newly activated components run before the click reaches them.
    engine.RunFrames(2);
    screen->OnMaleButtonClick();
    engine.RunFrames(5);
    std::string png = test::ShotPath("tutorial", "first_run_chosen_male.png");
    ASSERT_TRUE(shots.Capture(engine, png));
    EXPECT_TRUE(test::NotBlackNorFlat(png));
    const std::string s = "MenuCanvas/FirstRunScreen/";
    // True only if the tick and all its parents are active, so the card itself must be showing
    // too.
    EXPECT_TRUE(at->Find("Male/Selected")->gameObject()->activeInHierarchy()) << "see " << png;
    EXPECT_FALSE(at->Find("Female/Selected")->gameObject()->activeInHierarchy()) << "see " << png;
    EXPECT_TRUE(test::Apart(s + "Male/Selected", s + "Female")) << "see " << png;
    EXPECT_TRUE(test::Apart(s + "Male/Selected", s + "Title")) << "see " << png;
    shots.Close();
    engine.Shutdown();
}

}  // namespace
