// The game flow controller: track names of the modes, the endless list, the unload lists of a switch,
// the navigation tokens after a race and a try-out, counting starts, pause and time, and the services
// that run beside (random seed, quest reminder, ad eligibility, new version and free turbo).

#include "RaceFixture.h"
#include "app/Constants.h"
#include "engine/data/Random.h"
#include "engine/data/RemoteSettings.h"

namespace {

using Flows = RaceFixture;

TEST_F(Flows, TrackNamesOfTheModes) {
    Profile().selectedWorldIndex = 2;
    Profile().selectedLevelIndex = 25;
    // World 2 and level 25 are read from the profile and joined to "Level_2_25".
    Flow().InitializeNormalGameMode();
    EXPECT_EQ(Flow().GetPlayerSelectedTrackResourceName(), "Level_2_25");
    RaceLinks::Get().dailyChallenge.League = [] { return DailyChallengeLeague::Bronze; };
    Flow().InitializeDailyChallengeGameMode();
    EXPECT_EQ(Flow().GetPlayerSelectedTrackResourceName(), "DC_Bronze");
    // The mode is not initialized again: the name follows the League hook at each call, so a
    // change of league shows at once.
    RaceLinks::Get().dailyChallenge.League = [] { return DailyChallengeLeague::Expert; };
    EXPECT_EQ(Flow().GetPlayerSelectedTrackResourceName(), "DC_Expert");
}

TEST_F(Flows, ADownloadedEndlessListServesOneRaceThenTheListIsDrawnAnew) {
    Flow().SetEndlessTrackData({"Endless_3", "Endless_1"});
    // The first call hands the downloaded list out as it stands, in the order given, and uses it
    // up.
    EXPECT_EQ(Flow().GetTracksForEndless(), (std::vector<std::string>{"Endless_3", "Endless_1"}));
    Profile().selectedLevelIndex = 77;  // no asset of its own: level 0's pools
    // With the downloaded list gone, this call draws ten names itself.
    auto drawn = Flow().GetTracksForEndless();
    EXPECT_EQ(drawn.size(), 10u);
    EXPECT_NE(drawn, (std::vector<std::string>{"Endless_3", "Endless_1"}));
    // One entry after two calls shows that the downloaded list was not stored here. The entry is
    // keyed by the selected level 77, although level 0's pools supplied the tracks.
    ASSERT_EQ(Flow().loadedEndlessLevels.size(), 1u);
    EXPECT_EQ(Flow().loadedEndlessLevels.begin()->first, 77);
}

TEST_F(Flows, GameModeTexts) {
    EXPECT_EQ(GameController::GetGameModeString(GameMode::Normal), "Normal");
    EXPECT_EQ(GameController::GetGameModeString(GameMode::UserCreated), "User Created");
    EXPECT_EQ(GameController::GetGameModeString(GameMode::DailyChallenge), "Daily Challenge");
    // Bonus has no text, so callers get an empty string rather than a fallback name.
    EXPECT_EQ(GameController::GetGameModeString(GameMode::Bonus), "");
}

TEST_F(Flows, TheUnloadListsOfASwitchFromTheMenuAndFromARace) {
    ASSERT_EQ(Constants::MENU_SCENE_UNLOADS.size(), 8u);
    // The comparison covers the order as well as the names, so moving an entry fails the test just
    // as dropping one does.
    EXPECT_EQ(Constants::MENU_SCENE_UNLOADS,
              (std::vector<std::string>{"MainMenu", "GUI", "PopupScene", "CharacterRideInMenu", "Level_selection",
                                        "Level_selection_world1", "Level_selection_world2", "Level_selection_world3"}));
    ASSERT_EQ(Constants::GAME_SCENE_UNLOADS.size(), 16u);
    EXPECT_EQ(Constants::GAME_SCENE_UNLOADS,
              (std::vector<std::string>{"LevelEditor", "GameTest", "GameEndless", "GameUserCreated", "PopupScene",
                                        "GameBackground_World_1", "GameBackground_World_2", "GameBackground_World_3",
                                        "GameBackground_World_1_lowend", "GameBackground_World_2_lowend",
                                        "GameBackground_World_3_lowend", "IngameGUI_Multiplayer", "IngameGUI_Normal",
                                        "IngameGUI_UserCreated", "IngameGUI_Observer", "IngameGUI_DailyChallenge"}));
}

TEST_F(Flows, NavigatingToTheMenuFromAnyRaceStoresTheDailyChallengeToken) {
    Flow().InitializeNormalGameMode();
    // The second token starts as Store so that None below proves it was cleared and not merely
    // left at its default.
    Profile().navigateToTokenTwo = NavigateToType::Store;
    Flow().NavigateToMainMenuFromGame();
    EXPECT_EQ(Profile().navigateToToken, NavigateToType::DailyChallenge);
    EXPECT_EQ(Profile().navigateToTokenTwo, NavigateToType::None);
    EXPECT_TRUE(RaceLinks::Get().menuFlags.ComingFromGame);
    EXPECT_TRUE(RaceLinks::Get().menuFlags.CanPlayTransition && RaceLinks::Get().menuFlags.CanShowDailyLogin);
}

struct TryOutCase {
    const char* identifier;
    GameMode mode;
    NavigateToType token, tokenTwo;
};
class TryOutTokens : public RaceFixture, public ::testing::WithParamInterface<TryOutCase> {};

TEST_P(TryOutTokens, ATryOutInACampaignRaceLeadsBackToTheSelection) {
    const TryOutCase& c = GetParam();
    Profile().TryOuts.CurrentTryingOutIdentifier = std::string(c.identifier);
    // Both tokens start as Store, a value that no redirect in the table gives. A row that expects
    // Store therefore proves that the call left the tokens alone.
    Profile().navigateToToken = NavigateToType::Store;
    Profile().navigateToTokenTwo = NavigateToType::Store;
    // The mode is assigned directly, so only the row's mode and identifier decide the outcome,
    // without the other effects of an Initialize call.
    Flow().GameMode = c.mode;
    Flow().LoadMainMenuScene(false, true, true);
    EXPECT_EQ(Profile().navigateToToken, c.token);
    EXPECT_EQ(Profile().navigateToTokenTwo, c.tokenTwo);
    EXPECT_FALSE(Flow().IsObserving);
}

// The prefix picks the selection: CH_ leads to the characters and RI_ to the rides, both by way of
// the world map. The last two rows are the limits of the rule: a CH_ try-out outside the normal
// mode and a PW_ identifier change neither token.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, TryOutTokens,
    ::testing::Values(
        TryOutCase{"CH_Leo", GameMode::Normal, NavigateToType::Worldmap, NavigateToType::Select_Character},
        TryOutCase{"RI_Duck", GameMode::Normal, NavigateToType::Worldmap, NavigateToType::Select_Ride},
        TryOutCase{"CH_Leo", GameMode::DailyChallenge, NavigateToType::Store, NavigateToType::Store},
        TryOutCase{"PW_Gold", GameMode::Normal, NavigateToType::Store, NavigateToType::Store}));

TEST_F(Flows, CountingStartsByMode) {
    for (GameMode m : {GameMode::Normal, GameMode::DailyChallenge, GameMode::UserCreated}) {
        // Each mode is started once. Normal and daily challenge raise their own counter as well as
        // the common one, while the user created start is checked through the common one alone,
        // which makes 3.
        Flow().GameMode = m;
        Flow().IncrementNumberOfTimesStartedGameMode();
    }
    EXPECT_EQ(Profile().NumberOfTimesStartedNormalRace, 1);
    EXPECT_EQ(Profile().NumberOfTimesStartedDailyChallenge, 1);
    EXPECT_EQ(Profile().NumberOfTimesStartedAnyRace, 3);
}

TEST_F(Flows, AnObservedBonusStartKeepsTheModeButObserves) {
    // The flow is put into a known mode first, so that the check below can tell a kept mode from
    // one replaced by Bonus.
    Flow().InitializeUserCreatedGameMode();
    bool cleared = false;
    // The hook only records that it was called: starting to observe must drop the ghosts
    // downloaded earlier.
    RaceLinks::Get().dailyChallenge.ClearDownloadedGhostCache = [&] { cleared = true; };
    Flow().StartObserverWithGameMode(GameMode::Bonus);
    EXPECT_EQ(Flow().GameMode, GameMode::UserCreated);
    EXPECT_TRUE(Flow().IsObserving);
    EXPECT_TRUE(cleared);
}

TEST_F(Flows, PauseResumeAndTheTimeScaleReset) {
    GameController::PauseGame();
    EXPECT_TRUE(GameController::IsPaused());
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    // A step other than the usual one is set so that the reset has something to restore: 0.002
    // must return to 0.01 along with the time scale and the pause flag.
    eng::Time::SetFixedDeltaTime(0.002f);
    GameController::ResetTimeScale();
    EXPECT_FALSE(GameController::IsPaused());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.01f);
}

TEST_F(Flows, TheRandomSeedTakesTheWholeClock) {
    eng::DateTime a(2024, 5, 1, 10, 0, 0, 250);
    eng::DateTime b(2024, 5, 1, 10, 0, 1, 250);  // the same millisecond one second later
    // Both clocks read 250 in the millisecond field, so a seed made from that field alone would be
    // equal for the two.
    EXPECT_NE(GameController::SeedFromClock(a.Ticks()), GameController::SeedFromClock(b.Ticks()));
    int seed = GameController::cachedRandomSeed;
    EXPECT_TRUE(GameController::didCacheRandomSeed);
    // A second reset must reuse the cached seed instead of reading the clock again, which is what
    // makes the sequence below repeatable.
    GameController::ResetRandomSeed();
    EXPECT_EQ(GameController::cachedRandomSeed, seed) << "taken once per process";
    float first = eng::Random::value();
    GameController::ResetRandomSeed();
    EXPECT_EQ(eng::Random::value(), first) << "re-seeding restarts the same sequence";
}

TEST_F(Flows, TheClaimReminderIsScheduledOnlyWhenItFallsOnTheSameUtcDate) {
    // Six hours after 10:00 is 16:00 on the same date, while six hours after 20:00 is 02:00 on the
    // next, so the second reminder is not scheduled.
    EXPECT_TRUE(GameController::ClaimReminderFallsToday(eng::DateTime(2024, 3, 10, 10, 0, 0), 6));
    EXPECT_FALSE(GameController::ClaimReminderFallsToday(eng::DateTime(2024, 3, 10, 20, 0, 0), 6));
    EXPECT_TRUE(GameController::ClaimReminderFallsToday(eng::DateTime(2024, 12, 31, 10, 0, 0), 6))
        << "the last day of the year";
    // Here 20:00 plus six hours is 02:00 on 1 January, so the year changes along with the day.
    EXPECT_FALSE(GameController::ClaimReminderFallsToday(eng::DateTime(2024, 12, 31, 20, 0, 0), 6));
}

TEST_F(Flows, AdEligibilityFollowsRacesPurchasesAndTheTutorial) {
    eng::RemoteSettings::Set("NumberOfRacesUntilAdsAreEnabled", "2");
    EXPECT_EQ(Flow().nrOfRacesNeededToEnableAds, 2);
    // No race has been started yet, and 0 is below the 2 that are needed.
    EXPECT_FALSE(GameController::ShouldShowInterstitials());
    // Reaching the threshold is enough: 2 of 2 already enables the ads.
    Profile().NumberOfTimesStartedAnyRace = 2;
    EXPECT_TRUE(GameController::ShouldShowInterstitials());
    Profile().NumberOfTimesStartedAnyRace = 0;
    EXPECT_TRUE(GameController::PlayerHasRacedEnoughToShowAds()) << "the latch stays set";
    // A purchase turns off both kinds of ads. The remote setting below brings back reward ads for
    // such players.
    Profile().purchasedAnyIAP = true;
    EXPECT_FALSE(GameController::ShouldShowInterstitials());
    EXPECT_FALSE(GameController::ShouldShowRewardAds());
    eng::RemoteSettings::Set("IAPPlayersAreAbleToSeeRewardAds", "true");
    EXPECT_TRUE(GameController::ShouldShowRewardAds());
    // A running tutorial step overrides the remote setting that has just allowed reward ads.
    Tutorial::CurrentStep = 4;
    EXPECT_FALSE(GameController::ShouldShowRewardAds());
    // The fixture's ResetStatics does not list the remote settings, so they are cleared here, or
    // the values could reach later tests. A failed EXPECT does not end the test, so this line is
    // still reached.
    eng::RemoteSettings::Clear();
}

TEST_F(Flows, ANewGameVersionGivesOneFreeSuperTurboWhenNoneIsHeld) {
    // The load chain at start-up ran on a profile of no version: it got the turbo.
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_SuperTurbo"), 1);
    EXPECT_EQ(Profile().Powerups.GetSelectedPowerupIdentifier(), "PU_SuperTurbo");
    EXPECT_TRUE(Profile().HasUsedFreeTurboThisGameversion);
    // After this call the profile counts as not having used its free turbo for this version, which
    // lets one process replay the version change.
    Flow().ForceUserHasNewGameVersionCheat();
    Flow().GivePlayerFreeTurboIfAvailable();
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_SuperTurbo"), 1) << "one is held: none is added";
    EXPECT_FALSE(Profile().HasUsedFreeTurboThisGameversion) << "so the next version check may give one";
    // The count goes from 1 to 0, so the next call finds none held and gives one, marking it as
    // used.
    Profile().Powerups.AddPowerupCount("PU_SuperTurbo", -1, "test", "test", false, false);
    Flow().GivePlayerFreeTurboIfAvailable();
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_SuperTurbo"), 1);
    EXPECT_TRUE(Profile().HasUsedFreeTurboThisGameversion);
    // The count is 0 again, but now the flag is set, and the flag alone must stop a second gift.
    Profile().Powerups.AddPowerupCount("PU_SuperTurbo", -1, "test", "test", false, false);
    Flow().GivePlayerFreeTurboIfAvailable();
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_SuperTurbo"), 0) << "one per game version";
}

TEST_F(Flows, TheRewardManagerRegistrationIsClearedOnlyByItsOwner) {
    auto* a = engine->CreateObject("A");
    auto* b = engine->CreateObject("B");
    Flow().RegisterRewardManager(a->transform());
    // An unregister from an object that is not the registered one is ignored, so an old owner that
    // leaves late cannot remove its successor.
    Flow().UnregisterRewardManager(b->transform());
    EXPECT_EQ(Flow().Rewards(), a->transform());
    Flow().UnregisterRewardManager(a->transform());
    EXPECT_EQ(Flow().Rewards(), nullptr);
}

}  // namespace
