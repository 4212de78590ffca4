// A daily-challenge race against an opponent's ghost, drawn by OpenGL under Xvfb: the head-to-head
// start screen, the race with the ghost riding and its indicator, and the results, written as
// dc_start.png, dc_race.png and dc_result.png into $SP_SHOT_DIR (the build's screenshots folder
// without it); then a watched ghost ending on the rewatch screen, dc_rewatch.png. Skips without a display.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture2D.h"
#include "online/DailyChallengeController.h"
#include "online/ingame/GhostIndicator.h"
#include "online/ingame/IngameDailyChallengeData.h"
#include "online/ingame/IngameDailyChallengeViewController.h"
#include "online/ingame/IngameLinks.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/RaceFixture.h"
#include "race/RaceLinks.h"
#include "race/ghosts/GhostPlayer.h"
#include "race/ghosts/RecordingContainerBinary.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/screens/GameHUDViewController.h"
#include "support/Screenshots.h"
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

GhostBytes StoredGhost(const std::string& name) {
    std::ifstream f(eng::Resources::Root() + "/IPSpecific/Track Data/Recordings/" + name + ".bytes", std::ios::binary);
    return GhostBytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class DailyChallengeRaceScreenShots : public RaceFixture {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the daily race is not looked at";
        RaceFixture::SetUp();
        IngameLinks::Install();
        DailyChallengeController::League = DailyChallengeLeague::Silver;
        IngameDailyChallengeData::Source s;
        s.league = [] { return DailyChallengeLeague::Silver; };
        s.ownPlayer = [] {
            DailyChallengeRacer r;
            r.PlayerName = "Guest abcdefgh";
            r.CharId = "CH_Mia";
            r.RideId = "RI_Tube";
            r.AnteAmount = 100;
            return std::optional<DailyChallengeRacer>(r);
        };
        s.otherPlayer = [] {
            DailyChallengeRacer r;
            r.PlayerName = "Rita";
            r.CharId = "CH_Ava";
            r.RideId = "RI_Tube";
            r.Distance = 152.0f;
            r.AnteAmount = 100;
            return std::optional<DailyChallengeRacer>(r);
        };
        s.submitLeaderboardScore = [](float) {};
        // The race was started with its ante taken: its jackpot is owed.
        s.jackpotOwed = [] { return true; };
        s.claimRacePayout = [](bool* owed) {
            if (owed) *owed = true;
        };
        IngameDailyChallengeData::override = s;
        ghost = StoredGhost("Level_1_1");
        RaceLinks::Get().dailyChallenge.GhostData = [this] { return std::optional<GhostBytes>(ghost); };
    }
    void TearDown() override {
        shots.Close();
        IngameDailyChallengeData::override.reset();
        if (test::ShotDisplay::ok()) RaceFixture::TearDown();
    }
    bool OpenWindow() { return shots.Open(*engine); }
    void Shoot(const std::string& name, float colourful) {
        std::string shot = ShotPath(name);
        ASSERT_TRUE(shots.Capture(*engine, shot));
        EXPECT_GT(ColourfulShare(shot), colourful) << "see " << shot;
        EXPECT_TRUE(test::NotBlackNorFlat(shot)) << "see " << shot;
    }
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    bool Idle(GameHUDViewController* hud) {
        MGGUI::MGNavigationController* nav = hud->NavigationController();
        return nav && !nav->IsInTransition();
    }

    test::ShotWindow shots;
    GhostBytes ghost;
};

TEST_F(DailyChallengeRaceScreenShots, TheStartTheGhostRaceAndTheResultAreSeen) {
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_FALSE(ghost.empty());
    Flow().InitializeDailyChallengeGameMode();
    MGSceneManager::Init();
    // As the selection screen's start button does: the race scene behind the loading screen.
    Flow().StartCampaignGameFromMenu();
    ASSERT_TRUE(RunRealUntil([&] { return LevelManager::Exists() && LevelManager::Instance()->IsInitialized(); }, 90.0));
    LevelManager* level = LevelManager::Instance();
    ASSERT_TRUE(RunRealUntil([&] { return level->gameHUDViewController.Get() != nullptr; }, 30.0));
    GameHUDViewController* hud = level->gameHUDViewController.Get();
    auto* screen = dynamic_cast<IngameDailyChallengeViewController*>(hud->ingameDailyChallengeViewController.Get());
    ASSERT_NE(screen, nullptr) << "the daily challenge's interface scene places the head-to-head screen";
    ASSERT_TRUE(RunRealUntil([&] { return hud->NavigationController()->TopViewController() == screen && Idle(hud); }, 30.0));
    EXPECT_TRUE(RunRealUntil([&] { return screen->totalAnteText->text() == "500"; }, 30.0))
        << "the antes gather into the jackpot";
    Wait(0.5);
    Shoot("dc_start.png", 0.2f);

    screen->OnStartButtonClick();
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 30.0));
    auto* rival = dynamic_cast<GhostPlayer*>(level->GhostPlayer.Get());
    ASSERT_NE(rival, nullptr) << "the opponent's ghost races";

    // The stored campaign ghost rode another track: the opponent becomes this race's own recording,
    // a little ahead and on another character, and the race starts again against it.
    // Samples come every 0.2 s of real time but carry race time: on a busy machine ten of them can cover
    // little more than the 0.8 s cut below, and the ghost would be done before it is looked at.
    ASSERT_TRUE(RunRealUntil([&] {
        auto r = RecordingContainerBinary::ToObject(level->GetGhostData());
        return (r && r->recordingArray.size() >= 10 && r->recordingArray.back().timestamp >= 3.0f) ||
               level->GameState != GameState::Playing;
    }, 30.0));
    ASSERT_EQ(level->GameState, GameState::Playing) << "the rider is still on the slide";
    std::optional<RecordingContainerBinary> run = RecordingContainerBinary::ToObject(level->GetGhostData());
    ASSERT_TRUE(run);
    for (RecordObjectBinary& sample : run->recordingArray) sample.timestamp = std::max(0.0f, sample.timestamp - 0.8f);
    run->characterId = "CH_Ava";
    rival->ProcessBytesAndInitialize(RecordingContainerBinary::ToByteArray(*run));
    level->ResetGame(true, true, false);
    ASSERT_TRUE(RunRealUntil([&] { return hud->NavigationController()->TopViewController() == screen && Idle(hud); }, 30.0));
    screen->OnStartButtonClick();
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 30.0));
    rival->PlayRecording();
    ASSERT_TRUE(hud->ghostIndicator);
    auto* indicator = hud->ghostIndicator->gameObject()->GetComponent<GhostIndicator>();
    ASSERT_NE(indicator, nullptr);
    // Counted in frames (race time), not real time: a busy machine draws few frames a second, and
    // the recording covers only a few seconds of race.
    int frames = 0;
    engine->RunUntil([&] { return ++frames > 60 && indicator->gameObject()->activeInHierarchy(); }, 120);
    EXPECT_TRUE(rival->isPlaying);
    EXPECT_GT(rival->FurthestDistance(), level->PhysicalPlayer->transform()->position().x) << "the ghost rides ahead";
    EXPECT_TRUE(indicator->gameObject()->activeInHierarchy()) << "the indicator shows the opponent";
    EXPECT_EQ(indicator->playernameText->text(), "Rita");
    Shoot("dc_race.png", 0.2f);

    level->OnGameOver(GameOverReason::TimeUp);
    ASSERT_TRUE(RunRealUntil([&] { return hud->NavigationController()->TopViewController() == screen && Idle(hud); }, 30.0));
    EXPECT_TRUE(screen->isResultsScreen);
    EXPECT_TRUE(RunRealUntil([&] { return screen->otherGoldFlyText->text() == "500" && screen->totalAnteText->text() == "0"; },
                             30.0))
        << "the jackpot flies to the winner";
    Wait(1.5);
    EXPECT_EQ(screen->otherDistanceText->text(), "152 m");
    Shoot("dc_result.png", 0.2f);
}

TEST_F(DailyChallengeRaceScreenShots, AWatchedGhostEndsOnTheRewatchScreen) {
    if (!eng::Resources::Exists("Templates/Online/DailyChallengeRewatch", {".template.json"}))
        GTEST_SKIP() << "SKIPPED: the rewatch screen's template is not in this tree";
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    // The watch loads the race behind the loading screen as the game does; the shot waits for that
    // screen to be gone (a scene loaded here beside the flow's own load raced it on a busy machine).
    MGSceneManager::Init();
    Flow().StartObserverWithGameMode(GameMode::DailyChallenge);
    ASSERT_TRUE(RunRealUntil([&] {
        return LevelManager::Exists() && LevelManager::Instance()->gameHUDViewController && LevelManager::Instance()->IsInitialized() &&
               !LoadSceneLoader::IsLoading && !engine->sceneManager().IsSceneLoaded(LoadSceneLoader::LoadingSceneName);
    }, 90.0));
    if (!engine->sceneManager().IsSceneLoaded("PopupScene")) {
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Additive));
    }
    LevelManager* level = LevelManager::Instance();
    GameHUDViewController* hud = level->gameHUDViewController.Get();
    ASSERT_TRUE(hud->rewatchDailyChallengeViewcontroller) << "the watched race's interface places the rewatch screen";
    auto* rival = dynamic_cast<GhostPlayer*>(level->GhostPlayer.Get());
    ASSERT_NE(rival, nullptr);
    Wait(3.0);
    EXPECT_TRUE(rival->isPlaying);
    // The replay's end, as the ghost's end slide reports it.
    ASSERT_TRUE(rival->OnDidFinishGhost);
    rival->OnDidFinishGhost();
    ASSERT_TRUE(RunRealUntil(
        [&] { return hud->NavigationController()->TopViewController() == hud->rewatchDailyChallengeViewcontroller.Get() && Idle(hud); },
        30.0));
    Wait(1.0);
    Shoot("dc_rewatch.png", 0.2f);
}

}  // namespace
