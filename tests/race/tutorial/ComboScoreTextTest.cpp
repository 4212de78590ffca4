// The in-race display's pending combo text on the real "GameEndless" scene: it shows the pending
// score and is empty once the combo is banked.

#include "race/RaceFixture.h"
#include "app/MGSceneManager.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "race/LevelManager.h"
#include "race/ScoreManager.h"
#include "race/screens/GameHUDViewController.h"

namespace {

// The scene is loaded for real, so the HUD, level and score manager wire themselves together as in
// play.
class ComboScoreText : public RaceFixture {};

TEST_F(ComboScoreText, ShowsThePendingComboAndNothingOnceItIsBanked) {
    MGSceneManager::Init();
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
    LevelManager* level = LevelManager::Instance();
    ASSERT_TRUE(level);
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 60.0));
    GameHUDViewController* hud = level->gameHUDViewController.Get();
    ASSERT_TRUE(hud && hud->textDelayedScore && level->scoreManager);
    // These frames let the HUD write its text once before any points are pending, which gives the
    // empty starting state.
    engine->RunFrames(2);
    EXPECT_EQ(hud->textDelayedScore->text(), "");

    // The score data is written directly, without a trick being ridden, so the HUD has to pick the
    // number up from there in its own update.
    level->scoreManager->currentScoreData.delayedScore = 250;
    engine->RunFrames(2);
    EXPECT_EQ(hud->textDelayedScore->text(), "250");
    // Both writes happen between frames, so the HUD never sees the 250 points counted twice.
    level->scoreManager->currentScoreData.normalScore += 250;
    level->scoreManager->currentScoreData.delayedScore = 0;
    engine->RunFrames(2);
    EXPECT_EQ(hud->textDelayedScore->text(), "") << "a banked combo leaves a \"0\" on the screen";
}

}  // namespace
