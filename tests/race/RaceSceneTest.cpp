// The race scene played headless: "GameEndless" opened by itself builds Level_1_1, loads its in-race
// interface, spawns the rider and counts down; the race pauses by Escape and on focus loss, resumes
// with a new countdown, retries from the start and from a checkpoint, and the rider slides on to a win.

#include "RaceFixture.h"
#include "app/MGSceneManager.h"
#include "engine/core/SceneManager.h"
#include "race/Character.h"
#include "race/GameHUDViewController.h"
#include "race/LevelManager.h"
#include "race/MainCamera.h"
#include "race/PhysicalPlayer.h"
#include "tracks/TrackManager.h"

namespace {

class RaceScene : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        MGSceneManager::Init();
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
        ASSERT_TRUE(LevelManager::Exists());
        level = LevelManager::Instance();
        ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 60.0));
    }
    eng::InputSystem& Keys() { return eng::InputSystem::Ensure(); }
    void Tap(eng::KeyCode key) {
        Keys().PressKey(key);
        engine->RunFrames(1);
        Keys().ReleaseKey(key);
        engine->RunFrames(1);
    }
    LevelManager* level = nullptr;
};

TEST_F(RaceScene, TheRaceIsBuiltWithItsDisplayRiderAndCameraAndPlays) {
    EXPECT_TRUE(level->IsInitialized());
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("IngameGUI_Normal"));
    ASSERT_TRUE(level->gameHUDViewController);
    ASSERT_TRUE(level->PhysicalPlayer);
    ASSERT_TRUE(level->MainCamera);
    EXPECT_TRUE(level->isGameRunning);
    EXPECT_TRUE(In().controlsEnabled);
    eng::Vector3 start = level->PhysicalPlayer->transform()->position();
    engine->RunSeconds(3.0);
    EXPECT_GT(level->PhysicalPlayer->transform()->position().x, start.x + 3.0f) << "the water carries the rider";
    EXPECT_GT(level->FurthestDistance(), start.x);
    EXPECT_NEAR(level->GameTime(), 3.0, 0.1);
}

TEST_F(RaceScene, EscapePausesAndTheResumePlaysANewCountdown) {
    Tap(eng::KeyCode::Escape);
    EXPECT_TRUE(GameController::IsPaused());
    EXPECT_EQ(level->GameState, GameState::Paused);
    EXPECT_FALSE(In().controlsEnabled);
    float time = level->GameTime();
    engine->RunSeconds(2.0);
    EXPECT_FLOAT_EQ(level->GameTime(), time) << "the race time stands still while paused";
    level->ResumeGame();
    engine->RunSeconds(1.0);
    EXPECT_EQ(level->GameState, GameState::Paused) << "the countdown runs first";
    EXPECT_TRUE(level->gameHUDViewController->IsStartCountdownRunning());
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }));
    EXPECT_FALSE(GameController::IsPaused());
}

TEST_F(RaceScene, LosingFocusPausesAPlayingRaceButNotTheCountdown) {
    engine->SendApplicationFocus(false);
    EXPECT_EQ(level->GameState, GameState::Paused);
    EXPECT_TRUE(GameController::IsPaused());
    level->ResumeGame();
    engine->RunFrames(3);
    ASSERT_TRUE(level->gameHUDViewController->IsStartCountdownRunning());
    eng::LogCapture log;
    engine->SendApplicationFocus(false);
    EXPECT_FALSE(log.Contains("Race paused")) << "losing focus during the countdown opens no pause";
}

TEST_F(RaceScene, TheMenuButtonDuringTheCountdownDropsItsEnd) {
    level->StopGame(GameState::Paused);
    level->ResumeGame();
    engine->RunFrames(3);
    level->gameHUDViewController->OnButtonMenuPress(true);
    engine->RunFrames(2);
    level->gameHUDViewController->OnButtonMenuPress(false);
    engine->RunSeconds(3.0);
    EXPECT_NE(level->GameState, GameState::Playing);
}

TEST_F(RaceScene, ARetryFromTheStartRespawnsTheRiderThereWithScoreAndPowerupsCleared) {
    TrackManager* tracks = TrackManager::Instance();
    eng::Vector3 start = tracks->GetStartingPosition(std::nullopt);
    engine->RunSeconds(2.0);
    level->SetShieldActive(true);
    level->SetScoreDoublerActive(true);
    level->scoreManager->OnItemPickedUp("pickup_coin");
    ASSERT_GT(level->CurrentScore(), 0);
    PhysicalPlayer* old = level->PhysicalPlayer.Get();
    level->SetCheckPoint(std::nullopt, eng::Vector3(0.0f), eng::Quaternion(1, 0, 0, 0));
    level->ResetGame(true, false, false);
    ASSERT_TRUE(RunRealUntil([&] { return level->PhysicalPlayer && level->PhysicalPlayer.Get() != old; }));
    EXPECT_LT(eng::Vec::Distance(level->PhysicalPlayer->transform()->position(), start), 0.5f);
    EXPECT_EQ(level->CurrentScore(), 0);
    EXPECT_FALSE(level->shieldIsActive);
    EXPECT_FALSE(level->coinDoublerIsActive);
    EXPECT_EQ(level->Retries, 0);
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }));
    EXPECT_LT(level->GameTime(), 0.5f);
}

TEST_F(RaceScene, ARetryFromACheckpointRespawnsThereAndKeepsTheShield) {
    TrackManager* tracks = TrackManager::Instance();
    ASSERT_FALSE(tracks->cachedCheckpointPositions.empty());
    std::string checkpoint;
    for (const auto& [key, pos] : tracks->cachedCheckpointPositions)
        if (!key.empty()) checkpoint = key;
    ASSERT_FALSE(checkpoint.empty());
    engine->RunSeconds(2.0);  // past the start line, whose entry reports the start
    level->SetCheckPoint(checkpoint, tracks->cachedCheckpointPositions[checkpoint], eng::Quaternion(1, 0, 0, 0));
    level->SetShieldActive(true);
    int64_t banked = level->CurrentScore();
    level->StopGame(GameState::Paused);  // as the game-over screen finds it
    level->ResetGame(false, false, false);
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }));
    EXPECT_LT(eng::Vec::Distance(level->PhysicalPlayer->transform()->position(), tracks->GetStartingPosition(checkpoint)),
              1.0f);
    EXPECT_TRUE(level->shieldIsActive);
    EXPECT_TRUE(level->PhysicalPlayer->Character->IsInvincible) << "the new rider carries the shield";
    EXPECT_EQ(level->CurrentScore(), banked);
    EXPECT_EQ(level->scoreManager->currentScoreData.retriesDone, 1);
}

TEST_F(RaceScene, TheRiderSlidesToTheFinishAndWins) {
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState != GameState::Playing; }, 120.0));
    EXPECT_EQ(level->GameState, GameState::Finished);
    EXPECT_TRUE(level->didWinNonDailyChallengeGame);
    EXPECT_GE(level->scoreManager->currentScoreData.checkpointsReached, 2);
    EXPECT_GT(Profile().Currencies.currencyData.goldAmount, 0);
    EXPECT_LT(Profile().LevelScores.GetLevelFastestTimeById(1), 120.0f);
}

}  // namespace
