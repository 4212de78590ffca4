// A Level_1_1 race as a player sees it, drawn by OpenGL under Xvfb: the display during play, the pause
// screen and the results screen, written as hud.png, pause.png and results.png into $SP_SHOT_DIR (the
// build's screenshots folder without it), then the game-over and test-complete screens and the share
// popup. Skips without a display.
#include <cstdlib>
#include <filesystem>

#include "app/MGSceneManager.h"
#include "engine/core/SceneManager.h"
#include "support/Screenshots.h"
#include "engine/ui/Texture2D.h"
#include "race/screens/GameHUDViewController.h"
#include "race/LevelManager.h"
#include "race/RaceFixture.h"
#include "race/screens/ResultsViewController.h"
#include "race/screens/TestCompleteViewController.h"
#include "ui_framework/MGNavigationController.h"

namespace {

std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("SP_SHOT_DIR");
    std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(SP_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// Share of sampled pixels that are bright and saturated (the park's colours, not grey or black).
float ColourfulShare(const std::string& png) {
    auto img = eng::Texture2D::LoadFile(png);
    if (!img) return 0.0f;
    int n = 0, colourful = 0;
    for (int y = 2; y < img->height(); y += 8)
        for (int x = 2; x < img->width(); x += 8) {
            eng::Color c = img->GetPixel(x, y);
            float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            ++n;
            if (hi > 0.45f && hi - lo > 0.25f) ++colourful;
        }
    return n ? float(colourful) / float(n) : 0.0f;
}

class RaceScreenShots : public RaceFixture {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    static void SetUpTestSuite() {
        test::ShotDisplay::Start();
    }
    static void TearDownTestSuite() {
        test::ShotDisplay::Stop();
    }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the race screens are not looked at";
        RaceFixture::SetUp();
    }
    void TearDown() override {
        shots.Close();
        if (test::ShotDisplay::ok()) RaceFixture::TearDown();
    }
    bool OpenWindow() { return shots.Open(*engine); }
    bool Capture(const std::string& png) { return shots.Capture(*engine, png); }
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }

    test::ShotWindow shots;
};

TEST_F(RaceScreenShots, TheDisplayThePauseAndTheResultsAreSeen) {
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    MGSceneManager::Init();
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Additive));
    LevelManager* level = LevelManager::Instance();
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 90.0));
    GameHUDViewController* hud = level->gameHUDViewController.Get();
    ASSERT_NE(hud, nullptr);
    Wait(1.5);
    std::string shot = ShotPath("hud.png");
    ASSERT_TRUE(Capture(shot));
    EXPECT_GT(ColourfulShare(shot), 0.3f) << "see " << shot;
    EXPECT_TRUE(test::NotBlackNorFlat(shot));
    // The bonus banner's multiplier is drawn over no other number of the display.
    const std::string display = "IngameCanvas/GameHUD/";
    // The banner at rest is shrunk to nothing: measure it as it shows.
    engine->Find(display + "Bonus")->transform()->SetLocalScale(eng::Vector3(1, 1, 1));
    for (const char* other : {"DelayedScore", "TimePanel", "ScorePanel"}) {
        EXPECT_TRUE(test::Apart(display + "Bonus/BonusMultiplier", display + other)) << "see " << shot;
        EXPECT_TRUE(test::Apart(display + "Bonus/BonusText", display + other)) << "see " << shot;
    }

    GameController::PauseGame();
    level->StopGame(GameState::Paused);
    hud->ShowPause();
    Wait(1.0);
    shot = ShotPath("pause.png");
    ASSERT_TRUE(Capture(shot));
    EXPECT_GT(ColourfulShare(shot), 0.1f) << "see " << shot;

    hud->NavigationController()->PopToRootViewController(false);
    Wait(0.5);
    level->scoreManager->OnItemPickedUp("pickup_coin");
    level->StopGame(GameState::Finished);
    hud->ShowGameResults(true, false);
    auto* results = dynamic_cast<ResultsViewController*>(hud->resultsNormalViewController.Get());
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(RunRealUntil([&] { return results->didCheckLevelUp; }, 30.0));
    Wait(0.5);
    ASSERT_TRUE(results->doubleCoinButton);
    results->doubleCoinButton->SetActive(true);  // as a video on offer shows it
    shot = ShotPath("results.png");
    ASSERT_TRUE(Capture(shot));
    EXPECT_GT(ColourfulShare(shot), 0.1f) << "see " << shot;
    EXPECT_TRUE(test::NotBlackNorFlat(shot));
    const std::string screen = "IngameCanvas/Screens/ResultsNormal/";
    for (const char* other : {"Middle/Stunts/Value", "Middle/Gold/Value", "Bottom", "MenuNormal"})
        EXPECT_TRUE(test::Apart(screen + "DoubleCoins", screen + other)) << "see " << shot;
    int lit = 0;
    for (const auto& star : results->starRequirements) lit += star.objectEarned && star.objectEarned->activeSelf();
    EXPECT_EQ(lit, results->starsEarned) << "see " << shot;

    // The other two race screens, for whoever looks at the folder.
    hud->NavigationController()->PopToRootViewController(false);
    Wait(0.5);
    hud->ShowGameOver(0);
    Wait(1.0);
    ASSERT_TRUE(Capture(ShotPath("gameover.png")));
    hud->NavigationController()->PopToRootViewController(false);
    Wait(0.5);
    hud->ShowTestComplete();
    Wait(1.0);
    ASSERT_TRUE(Capture(ShotPath("testcomplete.png")));
    auto* share = dynamic_cast<TestCompleteViewController*>(hud->testCompleteViewController.Get());
    ASSERT_NE(share, nullptr);
    share->OnShareButtonClick();
    Wait(1.0);
    ASSERT_TRUE(Capture(ShotPath("share_warning.png")));
}

}  // namespace
