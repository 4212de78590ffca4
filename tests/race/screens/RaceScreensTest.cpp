// The in-race display and the race screens on the real "GameEndless" scene and its in-race interface:
// texts written only on change, the daily countdown, the turbo cooldown at time scale 0, the bonus
// counter's states, blocking views, the four pause menus, the game-over offers and the results
// sequence on real time.

#include "race/RaceFixture.h"
#include "app/GUIUtil.h"
#include "app/MGSceneManager.h"
#include "app/TimeToStringUtil.h"
#include "data/MGLocalization.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "race/screens/GameHUDViewController.h"
#include "race/screens/GameOverNoLivesViewController.h"
#include "race/LevelManager.h"
#include "race/screens/PausedViewController.h"
#include "race/screens/ResultsViewController.h"
#include "race/ScoreManager.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Runs a live race scene and checks its display and screens from outside. SetUp loads the scene,
// waits until the race is playing and keeps the level and its display in two pointers that the
// tests act on. Derived fixtures change a setting through BeforeRace, before the scene loads. A
// screen test stops the race, asks the display for a screen, calls Settle until the navigation has
// finished moving, then reads the top screen and its fields. What happens during a pause is
// awaited with RunRealUntil, because game time stands still there.
class RaceScreens : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        // The hook has to run here, after the base fixture is up and before the scene loads, so
        // that a setting changed by a derived fixture is in place when the race starts.
        BeforeRace();
        MGSceneManager::Init();
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
        ASSERT_TRUE(LevelManager::Exists());
        level = LevelManager::Instance();
        // The tests need a race that is already running, so the start of the race is waited out
        // here. A fatal failure in SetUp keeps the test body from running, so the bodies can use
        // level and hud without checking them.
        ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 60.0));
        hud = level->gameHUDViewController.Get();
        ASSERT_NE(hud, nullptr);
    }
    virtual void BeforeRace() {}

    MGGUI::MGNavigationController* Nav() { return hud->NavigationController(); }
    MGGUI::MGViewController* Top() { return Nav()->LocalTopViewController(); }
    // Gives null both for an empty reference and for a screen of another type, so callers assert
    // the result before using it.
    template <class T>
    T* Screen(const eng::Ref<MGGUI::MGViewController>& r) {
        return dynamic_cast<T*>(r.Get());
    }
    // Waits at most five seconds for a push or pop to end. The top screen is only meaningful after
    // that, so calls that show or pop a screen are followed by this.
    void Settle() { RunRealUntil([&] { return !Nav()->IsInTransition(); }, 5.0); }
    static bool Shown(const eng::Ref<eng::SceneObject>& o) { return o && o->activeSelf(); }
    // A missing text gives a marker instead of a null access, so a comparison with it fails with a
    // readable message.
    static std::string TextOf(const eng::Ref<eng::Text>& t) { return t ? t->text() : std::string("<none>"); }

    LevelManager* level = nullptr;
    GameHUDViewController* hud = nullptr;
};

TEST_F(RaceScreens, TheDisplayRewritesATextOnlyWhenItsValueChanges) {
    ASSERT_TRUE(hud->textGameScore);
    // A planted text shows whether the display writes: if it rewrote the score each frame, the
    // marker would be gone after the five frames below.
    hud->textGameScore->SetText("untouched");
    engine->RunFrames(5);
    EXPECT_EQ(hud->textGameScore->text(), "untouched") << "the score did not change";
    level->scoreManager->OnItemPickedUp("pickup_coin");
    engine->RunFrames(2);
    EXPECT_EQ(hud->textGameScore->text(), std::to_string(level->CurrentScore()));
    // The time changes every frame and is written every frame.
    hud->textGameTime->SetText("stale");
    engine->RunFrames(2);
    EXPECT_EQ(hud->textGameTime->text(), TimeToStringUtil::SecondsToStringMMSSZZ(level->GameTime()));
}

class DailyRace : public RaceScreens {
protected:
    // Four seconds is short enough for the test to run past the limit, and long enough for about
    // three seconds to be left at its first check.
    void BeforeRace() override { SetSetting("dailychallenge_max_time_in_seconds", "4"); }
};

TEST_F(DailyRace, TheTimeCountsDownFromTheLimitAndNeverShowsBelowZero) {
    Flow().GameMode = GameMode::DailyChallenge;
    // Kept from before the pickup, so that finding the same text afterwards proves the changed
    // score was not written.
    std::string score = hud->textGameScore->text();
    level->scoreManager->OnItemPickedUp("pickup_coin");
    engine->RunSeconds(1.0);
    EXPECT_EQ(hud->textGameTime->text(), TimeToStringUtil::SecondsToStringMMSSZZ(4.0f - level->GameTime()));
    EXPECT_EQ(hud->textGameScore->text(), score) << "the daily challenge shows no score";
    // With the second already run, this takes the race beyond its four seconds. The plain
    // difference would be about minus two, and the display must hold at zero.
    engine->RunSeconds(5.0);
    EXPECT_EQ(hud->textGameTime->text(), "00:00.00");
}

TEST_F(RaceScreens, TheTurboCooldownRunsFifteenSecondsOfGameTimeAndStandsStillWhilePaused) {
    Profile().Powerups.AddPowerupCount("PU_SuperTurbo", 2, "test", "test", false, false);
    Profile().Powerups.SelectPowerup("PU_SuperTurbo");
    // The display is told of the use directly, so the test covers the cooldown alone and not the
    // button press that leads to it.
    hud->OnPowerupUsed("PU_SuperTurbo");
    engine->RunFrames(1);
    ASSERT_TRUE(hud->imagePowerupCooldown);
    EXPECT_TRUE(hud->imagePowerupCooldown->gameObject()->activeSelf());
    EXPECT_FALSE(hud->IsPowerupUseAreaActive());
    engine->RunSeconds(3.0);
    float fill = hud->imagePowerupCooldown->fillAmount();
    // The fill is the share still to wait: after 3 of 15 seconds it is 1 - 3/15 = 0.8. The
    // tolerance of 0.02 stands for 0.3 seconds, which covers the extra frame run above.
    EXPECT_NEAR(fill, 0.8f, 0.02f);
    GameController::PauseGame();
    engine->RunSeconds(5.0);
    EXPECT_FLOAT_EQ(hud->imagePowerupCooldown->fillAmount(), fill) << "frozen at time scale 0";
    GameController::ResetTimeScale();
    // Together with the 3 seconds before the pause this makes 15.5 seconds of game time, just past
    // the cooldown's end. The 5 paused seconds do not count.
    engine->RunSeconds(12.5);
    EXPECT_FLOAT_EQ(hud->imagePowerupCooldown->fillAmount(), 0.0f);
    EXPECT_FALSE(hud->imagePowerupCooldown->gameObject()->activeSelf());
    EXPECT_TRUE(hud->IsPowerupUseAreaActive());
}

TEST_F(RaceScreens, TheBonusBannerFliesInBouncesOnTheNextStuntAndFadesOutAfterTheMultiplierWindow) {
    using PS = GameHUDViewController::ScoreEffectContainer::PlayState;
    auto& banner = hud->obstacleBonusEffects;
    ASSERT_FALSE(banner.outEffects.empty()) << "the scene gives the banner its effects";
    ASSERT_TRUE(banner.inEffects.front() && banner.inEffects.front()->tweenTarget);
    // The first fly-in effect's target carries the group whose alpha shows or hides the whole
    // banner, so the alpha tells what the player sees while playState tells what the banner
    // believes.
    auto* group = banner.inEffects.front()->tweenTarget->GetComponent<eng::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(banner.playState, PS::None);
    EXPECT_EQ(group->alpha, 0.0f) << "the banner (and its coin) stays hidden until a bonus";
    hud->OnPlayerStunt("stunt_flip", 2);
    EXPECT_EQ(banner.playState, PS::In);
    EXPECT_EQ(hud->textObstacleBonusMultiplier->text(), "\u00D72");
    engine->RunSeconds(0.5);
    EXPECT_EQ(group->alpha, 1.0f);
    // The fly-in is over after half a second, so this event finds the banner visible and bounces
    // it instead of flying it in again. It also restarts the wait for the fade-out.
    hud->OnObstacleDestroyed("obstacle_bonus", 3);
    EXPECT_EQ(banner.playState, PS::Bounce);
    float window = level->scoreManager->multiplierDuration;
    // This point is window + 0.2 seconds after the first event but only window - 0.3 after the
    // second. A fade-out still timed from the first event would have begun by now.
    engine->RunSeconds(window - 0.3);
    EXPECT_EQ(banner.playState, PS::Bounce) << "the second event postponed the fade-out";
    // Now window + 0.2 seconds have passed since the second event, so the fade-out has started but
    // is not yet finished. The next stunt relies on catching it in that state.
    engine->RunSeconds(0.5);
    EXPECT_EQ(banner.playState, PS::Out);
    hud->OnPlayerStunt("stunt_flip", 4);
    EXPECT_EQ(banner.playState, PS::Bounce) << "an event during the fade-out bounces";
    // Long enough for the renewed window and the whole fade-out after it, which brings the banner
    // back to its hidden starting state.
    engine->RunSeconds(window + 2.0);
    EXPECT_EQ(banner.playState, PS::None);
    EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(RaceScreens, ResultsAndGameOverBlockTheMenuPressThePauseScreenDoesNot) {
    EXPECT_FALSE(hud->IsShowingBlockingView());
    GameController::PauseGame();
    level->StopGame(GameState::Paused);
    hud->ShowPause();
    Settle();
    EXPECT_EQ(Top(), hud->pauseViewController.Get());
    EXPECT_FALSE(hud->IsShowingBlockingView());
    // Asked for while the pause screen is on top, the game over must not cover it.
    hud->ShowGameOver(0);
    Settle();
    EXPECT_EQ(Top(), hud->pauseViewController.Get()) << "the game over waits for the display to be on top";
    // Clears the pause screen, so that the same request made again below finds the display on top
    // and is carried out.
    Nav()->PopToRootViewController(false);
    Settle();
    hud->ShowGameOver(0);
    Settle();
    EXPECT_EQ(Top(), hud->gameOverViewController.Get());
    EXPECT_TRUE(hud->IsShowingBlockingView());
}

// One race situation and the menus expected for it. The last four flags are the expected
// visibility, and exactly one of them is true in each case. A tutorialStep of -1 means no tutorial
// is running.
struct PauseCase {
    const char* name;
    GameMode mode;
    int tutorialStep;
    bool observing;
    bool normal, multiplayer, tutorial, observer;
};
// The test framework finds this overload by the argument's type and prints the case name in
// failures instead of the raw bytes of the struct.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseMenus : public RaceScreens, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseMenus, ThePauseScreenShowsTheMenuOfTheRace) {
    const PauseCase& c = GetParam();
    auto* pause = Screen<PausedViewController>(hud->pauseViewController);
    ASSERT_NE(pause, nullptr);
    // Menus left active by the scene could pass for the screen's own choice, so all four start
    // hidden and only what ShowPause turns on is counted.
    for (auto* m : {&pause->menuNormal, &pause->menuMultiplayer, &pause->menuTutorial, &pause->menuObserver})
        if (*m) (*m)->SetActive(false);
    Flow().GameMode = c.mode;
    Flow().SetObserverMode(c.observing);
    // The step is static and outlives the fixture, which is why the test puts it back to -1 at its
    // end. Otherwise later tests would run as if in a tutorial.
    Tutorial::CurrentStep = c.tutorialStep;
    GameController::PauseGame();
    level->StopGame(GameState::Paused);
    hud->ShowPause();
    Settle();
    ASSERT_TRUE(pause->isShowing);
    EXPECT_EQ(Shown(pause->menuNormal), c.normal);
    EXPECT_EQ(Shown(pause->menuMultiplayer), c.multiplayer);
    EXPECT_EQ(Shown(pause->menuTutorial), c.tutorial);
    EXPECT_EQ(Shown(pause->menuObserver), c.observer);
    // The observer case also races in daily mode but gets another menu, so it is left out. For the
    // player the pause screen shows the time left, the limit minus the game time run so far.
    if (c.mode == GameMode::DailyChallenge && !c.observing) {
        int limit = DataManager::DataSheet()->Settings->GetInt("dailychallenge_max_time_in_seconds");
        EXPECT_EQ(TextOf(pause->timerTextGraphic),
                  TimeToStringUtil::SecondsToStringMMSSZZ(static_cast<float>(limit) - level->scoreManager->GameTime()));
    }
    Tutorial::CurrentStep = -1;
}

// The last two cases fix the precedence: a tutorial step wins over the normal mode, and observing
// wins over the daily mode. The generator puts the case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Races, PauseMenus,
    ::testing::Values(PauseCase{"Normal", GameMode::Normal, -1, false, true, false, false, false},
                      PauseCase{"Daily", GameMode::DailyChallenge, -1, false, false, true, false, false},
                      PauseCase{"Tutorial", GameMode::Normal, 3, false, false, false, true, false},
                      PauseCase{"Observer", GameMode::DailyChallenge, -1, true, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceScreens, TheContinueFromThePausePlaysTheCountdownAgainOnRealTime) {
    GameController::PauseGame();
    level->StopGame(GameState::Paused);
    hud->ShowPause();
    Settle();
    // Continuing does not resume the race at once. The screen closes first, the countdown then
    // plays with the game still paused, and only its end sets the state to Playing and restores
    // the time scale. The checks below follow that order.
    Screen<PausedViewController>(hud->pauseViewController)->OnContinueButtonClick();
    Settle();
    EXPECT_EQ(Top(), hud);
    EXPECT_TRUE(GameController::IsPaused()) << "time scale 0 until the countdown ends";
    ASSERT_TRUE(RunRealUntil([&] { return hud->IsStartCountdownRunning(); }, 5.0));
    auto started = std::chrono::steady_clock::now();
    // Real time at time scale 0: the frames' unscaled time carries the countdown.
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 10.0));
    (void)started;
    EXPECT_FALSE(GameController::IsPaused());
}

class GameOver : public RaceScreens {
protected:
    // Stops the race before asking for the screen and returns once the transition is over. The
    // result is null if the scene's screen has another type, so callers assert it.
    GameOverNoLivesViewController* Show() {
        auto* screen = Screen<GameOverNoLivesViewController>(hud->gameOverViewController);
        level->StopGame(GameState::Paused);
        hud->ShowGameOver(0);
        Settle();
        return screen;
    }
};

TEST_F(GameOver, InTheTutorialTheContinueIsFreeWithoutVideoOrMenuButton) {
    // Set before the screen is shown, because the price, the text and the buttons are checked as
    // they stand right after showing.
    Tutorial::CurrentStep = 9;
    auto* screen = Show();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isShowing);
    EXPECT_EQ(screen->restartToCheckpointDiamondsCost, 0);
    EXPECT_EQ(TextOf(screen->restartCheckpointDiamondsCostText), MGLocalization::GetTranslation("common_ok_btn"));
    EXPECT_FALSE(Shown(screen->diamondIcon));
    EXPECT_FALSE(Shown(screen->menuButton));
    // A video may become available while the screen is already open. That alone must not bring up
    // the button when the continue costs nothing.
    screen->SetIsAdAvailable(true);
    EXPECT_FALSE(Shown(screen->adRestartToCheckpointButton)) << "no video for a free continue";
    Tutorial::CurrentStep = -1;
}

TEST_F(GameOver, TheVideoButtonShowsOnlyWithAPriceAboveZeroAndTheFirstBackLeavesOnce) {
    auto* screen = Show();
    ASSERT_NE(screen, nullptr);
    int price = DataManager::DataSheet()->Settings->GetInt("restart_from_checkpoint_diamonds_cost");
    // The rest of the test only makes sense with a real price, so a zero in the settings stops it
    // here.
    ASSERT_GT(price, 0);
    EXPECT_EQ(TextOf(screen->restartCheckpointDiamondsCostText), std::to_string(price));
    EXPECT_TRUE(Shown(screen->diamondIcon));
    EXPECT_TRUE(Shown(screen->menuButton));
    screen->SetIsAdAvailable(true);
    EXPECT_TRUE(Shown(screen->adRestartToCheckpointButton));
    screen->SetIsAdAvailable(false);
    EXPECT_FALSE(Shown(screen->adRestartToCheckpointButton));
    // The flag is set while the screen is fresh. The first Back uses it up, so a repeated press
    // cannot start the way to the main menu a second time.
    EXPECT_TRUE(screen->backNeedsToGoToMainMenu);
    screen->Back();
    EXPECT_FALSE(screen->backNeedsToGoToMainMenu) << "the next back press only pops the screen";
}

class BrokenPrice : public GameOver, public ::testing::WithParamInterface<std::optional<std::string>> {
protected:
    // The price is broken before the scene loads. The test parameter is already available in
    // SetUp, so the hook can read it.
    void BeforeRace() override { SetSetting("restart_from_checkpoint_diamonds_cost", GetParam()); }
};

TEST_P(BrokenPrice, AMissingOrNegativePriceIsLoggedAndChargedAsZero) {
    // Three diamonds make a wrong charge visible: taking -7 from 3 would give 10, while a charge
    // of zero leaves 3.
    Profile().Currencies.currencyData.diamondAmount = 3;
    // Must exist before Show, since the error is logged on the way to showing the screen.
    eng::LogCapture log;
    auto* screen = Show();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "restart_from_checkpoint_diamonds_cost"));
    EXPECT_EQ(screen->ContinueCharge(), 0);
    screen->OnRetryToCheckpointUsingDiamonds();
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 3) << "nothing added, nothing taken";
}

// The empty optional stands for the missing setting, and the string for a negative one.
INSTANTIATE_TEST_SUITE_P(Settings, BrokenPrice,
                         ::testing::Values(std::optional<std::string>(), std::optional<std::string>("-7")));

TEST_F(RaceScreens, TheResultsSequenceRunsOnRealTimeAndLeavesTheGamePaused) {
    auto* results = Screen<ResultsViewController>(hud->resultsNormalViewController);
    ASSERT_NE(results, nullptr);
    // Makes the earlier experience equal to the current one, so no gain from before this race is
    // left between the two.
    Profile().Experience.previousExperience = Profile().Experience.data.experience;
    level->scoreManager->OnItemPickedUp("pickup_coin");
    GameController::PauseGame();
    level->StopGame(GameState::Finished);
    hud->ShowGameResults(false, false);
    Settle();
    EXPECT_EQ(Top(), results);
    EXPECT_TRUE(hud->IsShowingBlockingView());
    EXPECT_FALSE(results->PlayResultsAnimation);
    // Gold is the score of the race plus the reward for the stars earned, so the expected value is
    // built from the same two parts.
    EXPECT_EQ(results->EarnedGold(), results->scoreCollection.gameScore +
                                         DataManager::DataSheet()->Rewards->GetTotalGoldRewardForStars(
                                             results->starsEarned, AppGameMode::Normal));
    EXPECT_FALSE(results->didCheckLevelUp);
    // Pressed while didCheckLevelUp is still false, that is, before the sequence has reached its
    // end. The press must not start loading the menu scene.
    results->OnMenuButtonClick();
    EXPECT_FALSE(LoadSceneLoader::IsLoading) << "Menu waits for the sequence";
    ASSERT_TRUE(RunRealUntil([&] { return results->didCheckLevelUp; }, 20.0));
    EXPECT_TRUE(GameController::IsPaused());
    EXPECT_EQ(TextOf(results->textGoldAmount), std::to_string(Profile().Currencies.currencyData.goldAmount));
}

TEST_F(RaceScreens, TheExperienceBarFillsOncePerLevelAcrossSeveralLevels) {
    auto* results = Screen<ResultsViewController>(hud->resultsNormalViewController);
    ASSERT_NE(results, nullptr);
    auto levels = DataManager::DataSheet()->UserLevels;
    ASSERT_TRUE(levels);
    // From the middle of level 1 to the middle of level 4.
    int64_t from = 10, to = 0;
    // Searches upwards in steps of 5 for the first experience that lies three levels above the
    // start, then goes 5 further to land inside that level. Setting to ends the loop, and the
    // upper bound ends it if the data has no such level, which the assertion after it reports.
    for (int64_t xp = from; xp < 1000000 && to == 0; xp += 5)
        if (levels->GetUserLevelByXP(xp)->level >= levels->GetUserLevelByXP(from)->level + 3)
            to = xp + 5;
    ASSERT_GT(to, 0);
    // This test runs the bar's routine alone, without showing the results through the display, so
    // it has to activate the screen itself.
    results->gameObject()->SetActive(true);
    auto segment = results->progressBarFillerSegment;
    ASSERT_TRUE(segment);
    std::vector<std::string> shownLevels;
    auto routine = results->SetXPBarRoutine(segment, from, to, 0.5f);
    results->StartRoutine(std::move(routine));
    std::string last;
    float maxFill = 0.0f;
    auto start = std::chrono::steady_clock::now();
    // The bar moves in real time, so the loop watches it by the clock. A level number is noted
    // only when the text differs from the last one, so a level shown over many frames counts once;
    // three crossings give four entries.
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
        engine->RunFrames(1);
        std::string lvl = TextOf(results->textLevelNumber);
        if (lvl != last) shownLevels.push_back(last = lvl);
        maxFill = std::max(maxFill, segment->fillAmount());
        // Lets real time pass between frames, so the loop does not spin through far more frames
        // than the animation needs.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(shownLevels.size(), 4u) << "one level number per level";
    // The bar shows only part of its image, so a logical fill of 1 is converted by
    // OffsetFillAmount before comparing. Reaching it proves the bar filled up completely before
    // moving to the next level.
    EXPECT_NEAR(maxFill, FillAmountUtil::OffsetFillAmount(1.0f, ResultsViewController::kBarVisibleShare), 1e-4);
    EXPECT_NEAR(segment->fillAmount(),
                FillAmountUtil::OffsetFillAmount(ResultsViewController::kSegmentBeforeLastLevel,
                                          ResultsViewController::kBarVisibleShare),
                1e-4)
        << "the gain segment ends at 0.999 when it crossed levels";
}

TEST_F(RaceScreens, TheExperienceBarEasesOutAlongTheScenesCurve) {
    auto* results = Screen<ResultsViewController>(hud->resultsNormalViewController);
    ASSERT_NE(results, nullptr);
    const eng::AnimationCurve& curve = results->levelUpCurve;
    ASSERT_GE(curve.length(), 2) << "the results scene sets its easing curve";
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
    // Quick at first, settling at the end.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.75f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.4375f, 1e-5f);
    results->gameObject()->SetActive(true);
    auto bar = results->progressBarFillerMain;
    ASSERT_TRUE(bar);
    // Converts a logical progress to the image's fill in the same way as the bar, so the
    // expectations can be written as progress from 0 to 1.
    auto fill = [](float p) { return FillAmountUtil::OffsetFillAmount(p, ResultsViewController::kBarVisibleShare); };
    const float duration = 0.5f, from = 0.2f, to = 0.8f;
    auto routine = results->FlowToNextLevel(bar, duration, from, to);
    auto running = results->StartRoutine(std::move(routine));
    float elapsed = 0.0f;
    int frames = 0;
    for (;;) {
        engine->RunFrames(1);
        // Adds up the frames' own unscaled time, so the expected position fits whatever the length
        // of a frame is.
        elapsed += eng::Time::unscaledDeltaTime();
        if (elapsed >= duration) break;
        ++frames;
        // Halfway, at 0.25 of 0.5 seconds, the curve gives 0.75 and the progress is 0.2 + 0.6 *
        // 0.75 = 0.65. The frame that reaches the duration is left to the exact end check after
        // the loop.
        EXPECT_NEAR(bar->fillAmount(), fill(from + (to - from) * curve.Evaluate(elapsed / duration)), 1e-5f)
            << "at " << elapsed;
    }
    // Guards against a loop that ended after a few long frames and so hardly compared the curve.
    EXPECT_GT(frames, 20);
    EXPECT_FALSE(running.IsRunning());
    EXPECT_FLOAT_EQ(bar->fillAmount(), fill(to));
}

TEST_F(RaceScreens, AUserLevelIsRateableOnlyWithALoginToken) {
    auto* results = Screen<ResultsViewController>(hud->resultsOtherViewController);
    ASSERT_NE(results, nullptr);
    Flow().GameMode = GameMode::UserCreated;
    level->StopGame(GameState::Finished);
    // The race is stopped once and its results are shown twice, first without a token and then
    // with one. Rating and the plain menu must swap between the rounds.
    for (std::string token : {"", "token"}) {
        Profile().LoginToken = token;
        hud->ShowGameResults(false, false);
        Settle();
        ASSERT_EQ(Top(), results);
        EXPECT_EQ(results->canRateLevel, !token.empty());
        EXPECT_EQ(Shown(results->menuRateUserCreated), !token.empty()) << token;
        EXPECT_EQ(Shown(results->menuUserCreated), token.empty()) << token;
        EXPECT_FALSE(Shown(results->menuNormal));
        EXPECT_TRUE(Shown(results->scoreFailsContainer));
        // Takes the results off again, so the next round starts from the display as the first one
        // did.
        Nav()->PopToRootViewController(false);
        Settle();
    }
}

TEST_F(RaceScreens, TheCoinDoublerGrantsTheWinsGoldOncePerRace) {
    auto* results = Screen<ResultsViewController>(hud->resultsNormalViewController);
    std::vector<int> grants;
    // Replaces the grant of rewards by one that notes the gold, calls the callback and reports
    // success, so the screen goes on as after a real grant.
    RaceLinks::Get().economy.Reward = [&](RewardSource, const DataReward& r, const std::string&, const std::string&,
                                          std::function<void()> cb, int) {
        grants.push_back(r.goldAmount);
        if (cb) cb();
        return true;
    };
    level->scoreManager->OnItemPickedUp("pickup_coin");
    level->StopGame(GameState::Finished);
    hud->ShowGameResults(false, false);
    Settle();
    results->OnVideoWatchedForDoubleCoins(true);
    // The second report of a watched video must grant nothing. The single grant equals the gold
    // earned, which is what doubles it.
    results->OnVideoWatchedForDoubleCoins(true);
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_EQ(grants[0], results->EarnedGold());
    EXPECT_FALSE(Shown(results->doubleCoinButton));
}

}  // namespace

namespace {

// A keyboard player: Escape once opens the pause screen and keeps it up; Escape on it continues, as its
// back does, and the race comes back after the countdown.
TEST_F(RaceScreens, EscapeOpensThePauseScreenAndEscapeOnItContinues) {
    auto* pause = Screen<PausedViewController>(hud->pauseViewController);
    ASSERT_NE(pause, nullptr);
    // The key is held for exactly one frame, and the frames that Settle runs afterwards see it
    // released. The next tap is therefore a new press.
    auto tap = [&] {
        eng::InputSystem::Ensure().PressKey(eng::KeyCode::Escape);
        engine->RunFrames(1);
        eng::InputSystem::Ensure().ReleaseKey(eng::KeyCode::Escape);
    };
    eng::LogCapture log;
    // Counts the pauses through the log, so a pause that was undone and repeated between two
    // checks would still show as an extra line.
    auto pauses = [&] {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.message.find("Race paused") != std::string::npos;
        return n;
    };
    tap();
    Settle();
    // If the display and the pause screen both acted on the one press, the screen would close
    // again. The extra frames give that time to show.
    engine->RunFrames(30);
    EXPECT_EQ(level->GameState, GameState::Paused);
    EXPECT_EQ(Top(), pause) << "the pause screen stays up";
    EXPECT_TRUE(pause->isShowing);
    EXPECT_EQ(pauses(), 1);

    tap();
    Settle();
    EXPECT_EQ(Top(), hud) << "Escape on the pause screen continues";
    EXPECT_EQ(pauses(), 1) << "and pauses nothing again";
    // The later tap has to come in a running race, so the countdown is waited out first.
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 10.0));

    tap();
    Settle();
    EXPECT_EQ(Top(), pause) << "a later Escape pauses again";
    EXPECT_EQ(pauses(), 2);
}

}  // namespace

namespace {

// Level_1_1 in 41.5 s against its 56/40/26 s targets: one star lit, two empty; the buttons come in as
// soon as the sequence's own durations have run, and the doubler keeps clear of the stunt count.
TEST_F(RaceScreens, TheResultsLightTheStarsTheRaceEarnedAndBringTheButtonsOnTime) {
    auto* results = Screen<ResultsViewController>(hud->resultsNormalViewController);
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->starRequirements.size(), 3u);
    auto targets = DataManager::DataSheet()->Levels->GetStarScoreRequirements(Profile().selectedLevelIndex);
    // These two guards keep the premise true if the level data changes: a lower time is better, so
    // 41.5 seconds must meet the first target and miss the second.
    ASSERT_GT(targets.star1, 41);
    ASSERT_LT(targets.star2, 41);
    level->StopGame(GameState::Finished);
    // The timer is stopped before the time is written, otherwise the following frames would add to
    // the 41.5 seconds.
    level->scoreManager->isTimerRunning = false;
    level->scoreManager->currentGameTime = 41.5f;
    hud->ShowGameResults(false, false);
    // Taken before Settle, so the transition to the results counts towards the measured time.
    float pushed = eng::Time::realtimeSinceStartup();
    Settle();
    EXPECT_EQ(results->starsEarned, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(results->starRequirements[i].objectEarned), i < 1) << "star " << i + 1;

    const auto& f = results->resultsFlow;
    // The limit is summed from the durations set on the screen and two fixed amounts, so it moves
    // along when the scene's timing is changed.
    float sequence = f.durationInFinishAndTime + f.durationOutFinishAndTime + f.durationInBlackOverlay +
                     f.durationInEmptyStarsAndScore + f.durationInProgressBar + f.durationScaleTopContainer +
                     f.durationScaleMiddleContainer + 0.2f + f.durationScaleBottomContainer + 1.0f;
    auto* row = results->menuNormal->GetComponent<eng::CanvasGroup>();
    ASSERT_NE(row, nullptr);
    // The row's alpha tells when the buttons have faded in. The 30 seconds only end a hopeless
    // wait; the real limit is the comparison below, which allows the fade of the buttons and one
    // second more.
    ASSERT_TRUE(RunRealUntil([&] { return row->alpha > 0.99f; }, 30.0));
    float shown = eng::Time::realtimeSinceStartup() - pushed;
    EXPECT_LT(shown, sequence + f.durationMenuButtons + 1.0f) << "the buttons came after " << shown << " s";
}

}  // namespace
