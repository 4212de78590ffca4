// The race scene played headless: "GameEndless" opened by itself builds Level_1_1, loads its in-race
// interface, spawns the rider and counts down; the race pauses by Escape and on focus loss, resumes
// with a new countdown, retries from the start and from a checkpoint, and the rider slides on to a win.

#include "RaceFixture.h"
#include "app/MGSceneManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "race/rider/Character.h"
#include "race/screens/GameHUDViewController.h"
#include "race/LevelManager.h"
#include "race/camera/MainCamera.h"
#include "race/screens/PausedViewController.h"
#include "race/rider/PhysicalPlayer.h"
#include "tracks/TrackManager.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Each test of this fixture begins with a race that already plays: SetUp opens the scene and lets
// the load, the rider's spawn and the countdown run out. Times and distances in the tests
// therefore count from the first moment of play.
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
    // The key is down for one frame and up for the next, so a second Tap of the same key is a new
    // press and not a held key.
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
    auto* pause = dynamic_cast<PausedViewController*>(level->gameHUDViewController->pauseViewController.Get());
    ASSERT_TRUE(pause && pause->isShowing) << "Escape shows the pause screen";
    pause->OnContinueButtonClick();
    engine->RunSeconds(1.0);
    EXPECT_EQ(level->GameState, GameState::Paused) << "the countdown runs first";
    EXPECT_TRUE(level->gameHUDViewController->IsStartCountdownRunning());
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }));
    EXPECT_FALSE(GameController::IsPaused());
}

// The pause is expected as soon as SendApplicationFocus returns, with no frame run in between. The
// second loss comes during the countdown, when the state is still Paused, so the state could not
// tell a new pause from the old one and the log is searched instead.
TEST_F(RaceScene, LosingFocusPausesAPlayingRaceButNotTheCountdown) {
    engine->SendApplicationFocus(false);
    EXPECT_EQ(level->GameState, GameState::Paused);
    EXPECT_TRUE(GameController::IsPaused());
    // Continue from the pause screen the focus loss opened: it pops and the countdown starts.
    GameHUDViewController* hud = level->gameHUDViewController.Get();
    auto* pause = dynamic_cast<PausedViewController*>(hud->pauseViewController.Get());
    // The screen must be showing and its transition over before its button is pressed. A null
    // pause makes the condition false, so the wait runs out rather than dereferencing it.
    ASSERT_TRUE(RunRealUntil([&] { return pause && pause->isShowing && !hud->NavigationController()->IsInTransition(); }));
    pause->OnContinueButtonClick();
    ASSERT_TRUE(RunRealUntil([&] { return hud->IsStartCountdownRunning(); }, 5.0));
    // Begun after the first pause, so that what that pause logged cannot be found here.
    eng::LogCapture log;
    engine->SendApplicationFocus(false);
    EXPECT_FALSE(log.Contains("Race paused")) << "losing focus during the countdown opens no pause";
}

// The race is stopped and resumed on the level itself, without the pause screen, which puts the
// menu press three frames into the countdown.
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

// The first ResetGame flag separates this retry from the checkpoint one below: with true the
// score, the shield and the doubler are gone and Retries is 0, with false the shield and the score
// stay and one retry is counted.
TEST_F(RaceScene, ARetryFromTheStartRespawnsTheRiderThereWithScoreAndPowerupsCleared) {
    TrackManager* tracks = TrackManager::Instance();
    eng::Vector3 start = tracks->GetStartingPosition(std::nullopt);
    engine->RunSeconds(2.0);
    level->SetShieldActive(true);
    level->SetScoreDoublerActive(true);
    level->scoreManager->OnItemPickedUp("pickup_coin");
    ASSERT_GT(level->CurrentScore(), 0);
    // Kept for comparison, not for use: the rider has respawned once the level points to a
    // different one.
    PhysicalPlayer* old = level->PhysicalPlayer.Get();
    // Clears a checkpoint the rider may have reached in the 2 s before, since no checkpoint stands
    // for the start line.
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
    // The loop ends with the last non-empty key of the map. Which one it is does not matter,
    // because the checkpoint set below and the expected position are both taken from it.
    for (const auto& [key, pos] : tracks->cachedCheckpointPositions)
        if (!key.empty()) checkpoint = key;
    ASSERT_FALSE(checkpoint.empty());
    engine->RunSeconds(2.0);  // past the start line, whose entry reports the start
    level->SetCheckPoint(checkpoint, tracks->cachedCheckpointPositions[checkpoint], eng::Quaternion(1, 0, 0, 0));
    level->SetShieldActive(true);
    int64_t banked = level->CurrentScore();
    level->StopGame(GameState::Paused);  // as the game-over screen finds it
    level->ResetGame(false, false, false);
    // StopGame has already taken the state away from Playing, so this wait cannot end before the
    // retry has brought the race back to play.
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }));
    EXPECT_LT(eng::Vec::Distance(level->PhysicalPlayer->transform()->position(), tracks->GetStartingPosition(checkpoint)),
              1.0f);
    EXPECT_TRUE(level->shieldIsActive);
    EXPECT_TRUE(level->PhysicalPlayer->Character->IsInvincible) << "the new rider carries the shield";
    EXPECT_EQ(level->CurrentScore(), banked);
    EXPECT_EQ(level->scoreManager->currentScoreData.retriesDone, 1);
}

// No key is pressed from start to finish. The wait ends on any change away from Playing, a lost
// race included, so the next check is what tells the win.
TEST_F(RaceScene, TheRiderSlidesToTheFinishAndWins) {
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState != GameState::Playing; }, 120.0));
    EXPECT_EQ(level->GameState, GameState::Finished);
    EXPECT_TRUE(level->didWinNonDailyChallengeGame);
    EXPECT_GE(level->scoreManager->currentScoreData.checkpointsReached, 2);
    EXPECT_GT(Profile().Currencies.currencyData.goldAmount, 0);
    EXPECT_LT(Profile().LevelScores.GetLevelFastestTimeById(1), 120.0f);
}

// The count goes from 2 to 1 with the first key press, stays at 1 with the second, 4 s into the
// cooldown, and falls to 0 with the third, after 4 + 12 = 16 s, which is past the 15 s.
TEST_F(RaceScene, ThePowerupKeyFiresOnlyWhatTheUseAreaWouldDuringItsCooldown) {
    // The start-up gave one free super turbo; a second one to see the cooldown refuse it.
    Profile().Powerups.AddPowerupCount("PU_SuperTurbo", 1, "test", "test", false, false);
    Profile().Powerups.SelectPowerup("PU_SuperTurbo");
    GameHUDViewController* hud = level->gameHUDViewController.Get();
    ASSERT_TRUE(hud->IsPowerupUseAreaActive());
    Tap(eng::KeyCode::Space);
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_SuperTurbo"), 1);
    EXPECT_TRUE(level->PhysicalPlayer->isSuperTurboEnabled);
    EXPECT_FALSE(hud->IsPowerupUseAreaActive()) << "the 15 s cooldown runs";
    engine->RunSeconds(4.0);  // the turbo is over, the cooldown is not
    Tap(eng::KeyCode::Space);
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_SuperTurbo"), 1) << "a key press in the cooldown uses nothing";
    engine->RunSeconds(12.0);
    EXPECT_TRUE(hud->IsPowerupUseAreaActive());
    Tap(eng::KeyCode::Space);
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_SuperTurbo"), 0);
}

// A rider whose pieces cannot be loaded at all, the fallbacks included.
class BrokenRider : public RaceFixture {};

// The selected character and the fallback both get the same unknown name, so neither attempt can
// succeed. Both are set before the load, because the rider is assembled during the scene's
// start-up.
TEST_F(BrokenRider, ARiderThatCannotBeAssembledReturnsToTheMenuAndReleasesTheScene) {
    SetSetting("fallback_character_identifier", "CH_NoSuchCharacter");
    Profile().CharacterSkinSelections.mainSelectedSkin.identifier = "CH_NoSuchCharacter";
    MGSceneManager::Init();
    eng::LogCapture log;
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
    LevelManager* level = LevelManager::Instance();
    ASSERT_TRUE(RunRealUntil([&] { return log.Contains(eng::LogLevel::Error, "returning to the menu"); }, 60.0));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Neither the character nor the fallback character"));
    EXPECT_TRUE(level->sceneInitializer->IsInitialized() || level->sceneInitializer->PendingJobs().empty());
    ASSERT_TRUE(RunRealUntil([] { return MGSceneManager::IsActiveScene("MainMenu"); }, 60.0));
}

}  // namespace

namespace {

// A ghost rider for the tests: ready when told, counting what the director asks of it.
class TestGhost : public eng::Component, public IGhostPlayer {
public:
    // Static, because the ghost is created from a template and a test has to choose the answer
    // before an instance exists. The value outlasts a test, so the TearDown of Ghosts puts it back
    // to true.
    static inline bool ready = true;
    int loads = 0, plays = 0;
    bool loadedRecording = false;
    bool IsFullyInitialized() const override { return ready; }
    void LoadRecording(const std::optional<GhostBytes>& recording) override {
        ++loads;
        loadedRecording = recording.has_value();
    }
    void PlayRecording() override { ++plays; }
    void ResetGhost() override {}
    float FurthestDistance() const override { return 0.0f; }
    eng::Camera* FollowingCamera() const override { return nullptr; }
};

// The JSON template names its component by the text "TestGhost", so the type must be registered
// under exactly that name.
ENG_REFLECT { eng::Reflect<TestGhost>("TestGhost"); }

class Ghosts : public RaceFixture {
protected:
    // The fatal ASSERT macros need a function returning void, so a failed load is reported as null
    // and the caller asserts on it. The template is put in place right after the load, before the
    // race has spawned its ghost.
    LevelManager* LoadRace() {
        MGSceneManager::Init();
        if (!engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single)) return nullptr;
        LevelManager* level = LevelManager::Instance();
        level->GhostPlayerTemplate = eng::SceneFile::ParseTemplate(
            nlohmann::json::parse(R"({"name": "Ghost", "components": [{"type": "TestGhost"}]})"), "test ghost");
        return level;
    }
    void TearDown() override {
        TestGhost::ready = true;
        RaceFixture::TearDown();
    }
};

TEST_F(Ghosts, ACampaignRaceSpawnsAGhostWithoutARecordingAndLetsItPlay) {
    LevelManager* level = LoadRace();
    ASSERT_TRUE(level);
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 60.0));
    auto* ghost = dynamic_cast<TestGhost*>(level->Ghost());
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->loads, 1);
    EXPECT_FALSE(ghost->loadedRecording) << "a campaign ghost finds the level's own recording";
    EXPECT_EQ(ghost->plays, 1);
}

TEST_F(Ghosts, AGhostThatNeverGetsReadyIsDroppedAndTheRaceGoesOn) {
    // Set before the load, so the ghost reports that it is not ready from the first question on.
    // The race then gives up on it: an error is logged, Ghost() is null and play still begins
    // within the limit.
    TestGhost::ready = false;
    LevelManager* level = LoadRace();
    ASSERT_TRUE(level);
    eng::LogCapture log;
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 60.0));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "The ghost did not get ready"));
    EXPECT_EQ(level->Ghost(), nullptr);
}

}  // namespace
