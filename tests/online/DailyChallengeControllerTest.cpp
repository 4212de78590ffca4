// The daily-challenge controller's day, races, league, players and rewards against the loopback
// daily-challenge server.

#include "DailyChallengeFixture.h"
#include "data/DataSettingsModel.h"
#include "tracks/TrackManager.h"

namespace {

// Runs the daily-challenge controller against a loopback server and checks what the player, the
// race and the rest of the app get from it. In the tests that need a served day, Initialize runs
// the whole set-up, after which they read the controller's state, the profile and the requests the
// server recorded. The pure calculations skip the server and write the clock, races or cached
// ghost through DCAccess. League and LastRank are statics on the controller, which the fixture
// resets around each test. The later suites cover the choice of a race by league, the two players,
// the rewards and the hooks the app and the race use.
class DailyChallengeDay : public DailyChallengeFixture {
protected:
    // Counts the requests the server received, so a test can tell a fresh download from races that
    // were already there.
    int Downloads() { return static_cast<int>(dcServer.Requests("dailychallenge/download").size()); }
};

// The time left runs to the next boundary of the reset period and is cut down to whole seconds.
// Half a second before midnight gives 0, and half a second after it leaves 86399.5, which becomes
// 86399. With an hourly reset the boundary is the next full hour, so 10:15 leaves 45 minutes, or
// 2700 seconds.
TEST_F(DailyChallengeDay, RemainingSecondsCountToTheServersMidnight) {
    struct Case {
        const char* name;
        eng::DateTime time;
        int hours;
        int remaining;
    };
    const Case cases[] = {
        {"half a second before midnight", eng::DateTime(2024, 1, 1, 23, 59, 59, 500), 24, 0},
        {"half a second after midnight", eng::DateTime(2024, 1, 2, 0, 0, 0, 500), 24, 86399},
        {"noon", eng::DateTime(2024, 1, 1, 12, 0, 0), 24, 43200},
        {"a second before midnight", eng::DateTime(2024, 1, 1, 23, 59, 59), 24, 1},
        {"hourly, at 10:15", eng::DateTime(2024, 1, 1, 10, 15, 0), 1, 2700},
    };
    // Each case uses a time that differs from the one before it. A repeated time would be answered
    // with the cached number of the previous case, whatever its hours say.
    for (const auto& c : cases) {
        DCAccess::SetResetAfterHours(DC(), c.hours);
        DCAccess::SetServerTime(DC(), c.time);
        EXPECT_EQ(DC().RemainingSeconds(), c.remaining) << c.name;
    }
}

TEST_F(DailyChallengeDay, RemainingSecondsAreCachedUntilTheClockMoves) {
    DCAccess::SetResetAfterHours(DC(), 24);
    DCAccess::SetServerTime(DC(), eng::DateTime(2024, 1, 1, 12, 0, 0));
    EXPECT_EQ(DC().RemainingSeconds(), 43200);
    // At noon an hourly period would leave 3600 seconds. The answer stays 43200 because the cache
    // is tied to the server time alone, so a change of the hours does not show until the clock
    // moves.
    DCAccess::SetResetAfterHours(DC(), 1);
    EXPECT_EQ(DC().RemainingSeconds(), 43200) << "same server time: the cached value";
    // One second later the number is worked out afresh with the hourly period: from 12:00:01 to
    // 13:00:00 is 3599 seconds.
    DCAccess::SetServerTime(DC(), eng::DateTime(2024, 1, 1, 12, 0, 1));
    EXPECT_EQ(DC().RemainingSeconds(), 3599);
}

TEST_F(DailyChallengeDay, ResetHoursBelowOneOrMissingFallBackToADay) {
    struct Case {
        const char* name;
        // No value stands for a setting that is absent, which must end like a number below one: 24
        // hours and an error in the log.
        std::optional<std::string> value;
        int hours;
        bool logged;
    };
    const Case cases[] = {
        {"24", "24", 24, false}, {"1", "1", 1, false},      {"0", "0", 24, true},
        {"-3", "-3", 24, true},  {"missing", std::nullopt, 24, true},
    };
    for (const auto& c : cases) {
        SetSetting("dailychallenge_server_reset_after_hours", c.value);
        eng::LogCapture log;
        std::optional<bool> done;
        DC().InitializeDailyChallengeMode([&] { done = true; }, [&] { done = false; });
        // The hours are checked before any frame is run, so the set-up has to read the setting
        // during the call itself and not when the server answers.
        EXPECT_EQ(DC().ResetAfterHours(), c.hours) << c.name;
        EXPECT_EQ(log.Contains(eng::LogLevel::Error, "dailychallenge_server_reset_after_hours"), c.logged) << c.name;
        // The callbacks write to a local of this loop turn, so the set-up has to end before the
        // turn does. Whether it succeeded does not matter here.
        RunRealUntil([&] { return done.has_value(); });
    }
}

TEST_F(DailyChallengeDay, SetUpDownloadsInformsRewardsAndSelectsTheLeague) {
    std::vector<DailyChallengeState> states;
    // Subscribed before the set-up starts, so the list holds each change in order. Comparing the
    // whole list also catches a state that is announced twice or out of turn.
    DC().OnDailyChallengeStateUpdated.Subscribe([&](DailyChallengeState s) { states.push_back(s); });
    ASSERT_EQ(Initialize(), true);
    EXPECT_EQ(states, (std::vector<DailyChallengeState>{DailyChallengeState::LoadingRace, DailyChallengeState::NotYetStarted}));
    EXPECT_EQ(DC().DayIdentifier(), "day-1");
    ASSERT_NE(DC().SelectedRaceData(), nullptr);
    EXPECT_EQ(DC().SelectedRaceData()->League, "Bronze");
    EXPECT_TRUE(DCAccess::TimerRunning(DC()));
    // The set-up asks for the last rank as well as the races; this single request is what the
    // reward tests below build on.
    EXPECT_EQ(dcServer.Requests("dailychallenge/getlastrank").size(), 1u);

    // Races already there: no second download, the state stays.
    ASSERT_EQ(Initialize(), true);
    EXPECT_EQ(Downloads(), 1);
    EXPECT_EQ(states.size(), 2u);
}

// Each fault breaks the download in another way: a refusal by the server, a valid reply without
// races, a reply that cannot be read and an HTTP error. All of them must end in the failure
// callback with the reason in the log.
TEST_F(DailyChallengeDay, FailedDownloadsReportFailureAndStayLoading) {
    struct Case {
        const char* name;
        std::function<void(DCServer&)> fault;
        const char* log;
    };
    const Case cases[] = {
        {"error code", [](DCServer& s) { s.Fail("dailychallenge/download", "db_down"); },
         "Downloading of endless tracks for daily challenge failed due to reason : db_down"},
        {"no races", [](DCServer& s) { s.Edit([](DCServer::State& st) { st.raceData = nlohmann::json::array(); }); },
         "Unable to retrieve download data!"},
        {"garbage", [](DCServer& s) { s.Garbage("dailychallenge/download"); }, "invalid_response"},
        {"HTTP 503", [](DCServer& s) { s.FailHttp("dailychallenge/download", 503); }, "reason : http_503"},
    };
    for (const auto& c : cases) {
        // The fault of the previous case is lifted before the new one is set; the other way round
        // the new fault would be healed too.
        dcServer.HealAll();
        c.fault(dcServer);
        eng::LogCapture log;
        EXPECT_EQ(Initialize(), false) << c.name;
        EXPECT_EQ(DC().DailyChallengeState(), DailyChallengeState::LoadingRace) << c.name;
        // No half-filled data may stay behind. Once races are there, a set-up succeeds without a
        // download, so leftovers would hide the next failure.
        EXPECT_EQ(DC().CurrentDailyChallengeData(), nullptr) << c.name;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.log)) << c.name;
    }
}

TEST_F(DailyChallengeDay, OfflineSetUpFailsWithoutRequests) {
    online = false;
    eng::LogCapture log;
    EXPECT_EQ(Initialize(), false);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unable to download daily challenge data, user is not connected!"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unable to get last rank, user is not connected!"));
    // The count is taken on the underlying server, so it covers each kind of request and not just
    // the download. The state also stays None, while a download that fails online leaves it at
    // LoadingRace.
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(DC().DailyChallengeState(), DailyChallengeState::None);
}

// The served time is a tick count with its kind in the top two bits: 1 << 62 marks UTC, as the
// timer test below uses it, and 2 << 62 marks local time. A local time is refused because the
// countdown needs the server's own clock.
TEST_F(DailyChallengeDay, HostileInformationIsRefusedWithAReason) {
    struct Case {
        const char* name;
        std::function<void(DCServer&)> fault;
        const char* log;
    };
    const Case cases[] = {
        {"local kind bits",
         [](DCServer& s) { s.Edit([](DCServer::State& st) { st.serverTime = (int64_t{2} << 62) | 638396640000000000; }); },
         "neither UTC nor unspecified"},
        {"no day",
         [](DCServer& s) {
             s.Edit([](DCServer::State& st) {
                 // Puts the served time back to its default, so that the missing day alone can be
                 // the reason for the refusal.
                 st.serverTime = DCServer::State{}.serverTime;
                 st.dayIdentifier = "";
             });
         },
         "names no day"},
        {"a time of the wrong type",
         [](DCServer& s) {
             s.Raw("dailychallenge/getinformation", R"({"content":{"CurrentDateTimeUTCNow":"soon","DayIdentifier":"d"}})");
         },
         "expected a number"},
    };
    for (const auto& c : cases) {
        dcServer.HealAll();
        c.fault(dcServer);
        eng::LogCapture log;
        std::optional<bool> ok;
        DC().RetrieveDailyChallengeInfo([&](bool r) { ok = r; });
        ASSERT_TRUE(RunRealUntil([&] { return ok.has_value(); })) << c.name;
        EXPECT_FALSE(*ok) << c.name;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.log)) << c.name;
        // This test never runs the full set-up, so a running timer could only come from the
        // refused reply. A countdown must not start from information that was turned down.
        EXPECT_FALSE(DCAccess::TimerRunning(DC())) << c.name;
    }
}

// The second reply replaces the list of the first. Appending would give three players with Ann at
// the front, instead of two with Bo first.
TEST_F(DailyChallengeDay, YesterdaysWinnersAreThoseOfTheLatestReply) {
    dcServer.Edit([](DCServer::State& s) {
        s.yesterdayTop3 = {{{"leagueName", "Bronze"}, {"name", "Ann"}, {"rank", 1}, {"playerLevel", 4}}};
    });
    ASSERT_EQ(Initialize(), true);
    dcServer.Edit([](DCServer::State& s) {
        s.yesterdayTop3 = {{{"leagueName", "Bronze"}, {"name", "Bo"}, {"rank", 1}},
                           {{"leagueName", "Bronze"}, {"name", "Cy"}, {"rank", 2}}};
    });
    std::optional<bool> ok;
    DC().RetrieveDailyChallengeInfo([&](bool r) { ok = r; });
    ASSERT_TRUE(RunRealUntil([&] { return ok.has_value(); }));
    ASSERT_EQ(DC().YesterdaysTopPlayerList().size(), 2u);
    EXPECT_EQ(DC().YesterdaysTopPlayerList()[0].name, "Bo");
    // The second reply leaves out the player level, and -1 marks it as not given.
    EXPECT_EQ(DC().YesterdaysTopPlayerList()[1].playerLevel, -1);
}

TEST_F(DailyChallengeDay, TimerEndsThePeriodAtMidnightWithOrWithoutFractions) {
    struct Case {
        const char* name;
        int64_t ticks;
    };
    const eng::DateTime twoBefore(2024, 1, 1, 23, 59, 58);
    // A tick is 100 nanoseconds, so 5000000 ticks are half a second. The cases start 2 and 1.5
    // seconds before midnight; the second shows that the boundary is also met when the clock never
    // stands exactly on it.
    const Case cases[] = {
        {"whole seconds", twoBefore.Ticks()},
        {"half seconds", twoBefore.Ticks() + 5000000},
    };
    ASSERT_EQ(Initialize(), true);
    for (const auto& c : cases) {
        // Bit 62 marks the ticks as UTC. Without a valid kind the reply would be refused and the
        // timer would not start from it.
        dcServer.Edit([&](DCServer::State& s) { s.serverTime = (int64_t{1} << 62) | c.ticks; });
        std::optional<bool> ok;
        DC().RetrieveDailyChallengeInfo([&](bool r) { ok = r; });
        ASSERT_TRUE(RunRealUntil([&] { return ok.has_value(); })) << c.name;
        // Read after the information has arrived and before the timer reaches midnight, so a rise
        // above this number comes from the reset.
        int before = Downloads();
        eng::LogCapture log;
        // Two ticks of a second reach the boundary: the reset downloads the next day's races.
        ASSERT_TRUE(RunRealUntil([&] { return Downloads() > before; }, 5.0)) << c.name;
        EXPECT_TRUE(log.Contains("New daily challenge day!")) << c.name;
        // The reset clears the races and fetches them again. The next case waits for both the data
        // and the timer, so that it does not begin in the middle of a reset.
        ASSERT_TRUE(RunRealUntil([&] { return DC().CurrentDailyChallengeData() != nullptr && DCAccess::TimerRunning(DC()); }))
            << c.name;
    }
}

TEST_F(DailyChallengeDay, FirstTimerStartStoresTheDayALaterDayStartsANewOne) {
    // -1 stands for a profile that has not stored a day yet. The first start then only writes the
    // number and leaves the unlocked leagues alone, since no earlier day has ended.
    Profile().DaynumberDailyChallenge = -1;
    Profile().PreviousDailyChallengeLeaguesRanksUnlockedToday = {"Gold"};
    ASSERT_EQ(Initialize(), true);
    EXPECT_EQ(Profile().DaynumberDailyChallenge, 1);
    EXPECT_EQ(Profile().PreviousDailyChallengeLeaguesRanksUnlockedToday, std::vector<std::string>{"Gold"});

    // The stored 200 differs from the served day's number 1, and this counts as a new day although
    // 1 is the smaller number. The list of unlocked leagues is emptied and the number overwritten.
    Profile().DaynumberDailyChallenge = 200;
    eng::LogCapture log;
    std::optional<bool> ok;
    DC().RetrieveDailyChallengeInfo([&](bool r) { ok = r; });
    ASSERT_TRUE(RunRealUntil([&] { return ok.has_value(); }));
    EXPECT_EQ(Profile().DaynumberDailyChallenge, 1);
    EXPECT_TRUE(Profile().PreviousDailyChallengeLeaguesRanksUnlockedToday.empty());
    // Counts the messages instead of asking whether one exists, because a day that is started
    // twice would also pass such a check.
    size_t newDays = 0;
    for (const auto& l : log.Lines()) newDays += l.message.find("New daily challenge day!") != std::string::npos;
    EXPECT_EQ(newDays, 1u);
}

class DailyChallengeLeagues : public DailyChallengeFixture {};

// The race whose text matches the league comes first, then the one at the league's number, then
// the first race. With a Bronze and a Gold race, Silver has no text match and takes index 1, the
// Gold race. Expert is number 4, beyond the two races, so it logs an error and gets Bronze.
TEST_F(DailyChallengeLeagues, ARaceIsChosenByTextThenIndexThenFirst) {
    DailyChallengeDownloadRaceResponse races;
    races.RaceData = {DailyChallengeRaceData{{"Endless_1_1"}, 1, {0}, "Bronze"},
                      DailyChallengeRaceData{{"Endless_1_3"}, 1, {0}, "Gold"}};
    DCAccess::SetRaces(DC(), races);
    struct Case {
        DailyChallengeLeague league;
        const char* race;
        bool logged;
    };
    const Case cases[] = {
        {DailyChallengeLeague::Gold, "Gold", false},
        {DailyChallengeLeague::Silver, "Gold", false},  // number 1: the second race
        {DailyChallengeLeague::Expert, "Bronze", true},
        {DailyChallengeLeague::Bronze, "Bronze", false},
    };
    // Each case must change the league, since setting the selected one does nothing. Bronze is
    // selected at the start, which is why it comes last in the table.
    for (const auto& c : cases) {
        eng::LogCapture log;
        DC().SetLeague(c.league);
        ASSERT_NE(DC().SelectedRaceData(), nullptr);
        EXPECT_EQ(DC().SelectedRaceData()->League, c.race) << static_cast<int>(c.league);
        EXPECT_EQ(log.Contains(eng::LogLevel::Error, "No race found for index 4 , falling back to the first race!"), c.logged)
            << static_cast<int>(c.league);
    }
    DCAccess::SetRaces(DC(), {});
    eng::LogCapture log;
    // Called directly because the league does not change here. With an empty list there is no
    // first race to fall back to, so the earlier selection is kept.
    DC().SetRaceForCurrentLeague();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Race data was empty! No Races found for current daily challenge!"));
    EXPECT_EQ(DC().SelectedRaceData()->League, "Bronze") << "the selection stays";
}

TEST_F(DailyChallengeLeagues, SettingTheSelectedLeagueChangesNothing) {
    // The cached ghost serves as a marker: it keeps its user when the same league is set again,
    // and loses it when the league really changes.
    DCAccess::SetCachedGhost(DC(), "u2", GhostBytesOf(2));
    EXPECT_FALSE(DC().SetLeague(DailyChallengeLeague::Bronze));
    EXPECT_EQ(DCAccess::CachedGhost(DC()).UserId, "u2");
    EXPECT_TRUE(DC().SetLeague(DailyChallengeLeague::Gold));
    EXPECT_EQ(DCAccess::CachedGhost(DC()).UserId, "");
    EXPECT_TRUE(DC().GhostData().has_value()) << "the bytes stay for the race";
    EXPECT_EQ(DailyChallengeController::League, DailyChallengeLeague::Gold);
    EXPECT_EQ(DC().GetLeaderboardIdentifier(), "DailyChallenge_Gold");
    ASSERT_NE(DC().CurrentOwnPlayer, nullptr);
    // The change of league also rebuilds the own player, whose ante is then the 250 of Gold.
    EXPECT_EQ(DC().CurrentOwnPlayer->AnteAmount, 250);
}

TEST_F(DailyChallengeLeagues, InsertingTheRaceHandsItsTracksAndOrderOn) {
    eng::LogCapture log;
    // Called before the set-up, when no races exist: the call must log and return instead of
    // reading a selection that is not there.
    DC().InsertEndlessTrackForSelectedDailyChallengeRace();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No daily challenge data has been found"));
    ASSERT_EQ(Initialize(), true);
    Profile().selectedWorldIndex = 3;
    DC().InsertEndlessTrackForSelectedDailyChallengeRace();
    // The race brings its own world, so the player's choice of 3 is overwritten along with the
    // track order.
    EXPECT_EQ(Profile().selectedWorldIndex, 1);
    EXPECT_EQ(TrackManager::EndlessIndexOrder, (std::vector<int>{0, 1, 0}));
}

class DailyChallengePlayers : public DailyChallengeFixture {
protected:
    void UseFreshProfileWithUserId(const std::string& id) {
        UseUserId(id);
        // The new profile has to come after the provider is changed: the old one would go on
        // reporting the id it has already cached.
        DataManager::SetPlayerData(std::make_shared<::PlayerData>());
    }
};

TEST_F(DailyChallengePlayers, GuestNamesTakeTheFirstEightCharactersOfTheId) {
    UseFreshProfileWithUserId("abcdefghij");
    EXPECT_EQ(DailyChallengeController::GetOwnPlayerName(), "Guest abcdefgh");
    UseFreshProfileWithUserId("abc");
    EXPECT_EQ(DailyChallengeController::GetOwnPlayerName(), "Guest abc");
}

TEST_F(DailyChallengePlayers, AnOpponentsUnsetAnteIsTheLeagues) {
    DailyChallengeController::League = DailyChallengeLeague::Silver;  // ante 100
    struct Case {
        int given, kept;
    };
    // Both 0 and -1 count as unset and take Silver's 100, while a real amount such as 250 is kept
    // even though it is not the league's.
    for (const Case c : {Case{0, 100}, Case{-1, 100}, Case{250, 250}}) {
        DC().SelectNewPlayer("u2", "Robin", "CH_Mia", "RI_Tube", 80.0f, false, c.given);
        ASSERT_NE(DC().CurrentOtherPlayer, nullptr);
        EXPECT_EQ(DC().CurrentOtherPlayer->AnteAmount, c.kept) << c.given;
    }
    DC().SelectNewPlayer("1000042", "Robin", "CH_Mia", "RI_Tube", 80.0f, true, 5);
    EXPECT_EQ(DC().CurrentOtherPlayer->FacebookId, "1000042");
    EXPECT_FLOAT_EQ(DC().CurrentOtherPlayer->Distance, 80.0f);
    ASSERT_NE(DC().CurrentOwnPlayer, nullptr);
    // The league was assigned directly, without SetLeague, so the own player's 100 shows that
    // selecting an opponent rebuilds the own player as well. The opponent's ante of 5 does not
    // carry over to it.
    EXPECT_EQ(DC().CurrentOwnPlayer->AnteAmount, 100);
    EXPECT_EQ(DC().CurrentOwnPlayer->CharId, "CH_Mia");
    EXPECT_EQ(DC().CurrentOwnPlayer->RideId, "RI_Tube");
}

TEST_F(DailyChallengePlayers, ReloadingWithoutAFacebookIdOnlyLogs) {
    DailyChallengePlayer p;
    eng::LogCapture log;
    p.ReloadFacebookData();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Tried to reload facebook data while facebook id is not set!"));
    EXPECT_EQ(p.ProfilePicture(), nullptr);
}

class DailyChallengeRewards : public DailyChallengeFixture {};

TEST_F(DailyChallengeRewards, LastRanksPayInOrderOncePerDayAndLeague) {
    dcServer.Edit([](DCServer::State& s) {
        s.lastRanks = nlohmann::json::array(
            {{{"league", "Bronze"}, {"rank", 2}}, nullptr, {{"league", "Silver"}, {"rank", 7}}});
    });
    ASSERT_EQ(Initialize(), true);
    // The served list has three entries, but the null one is skipped, so two are paid. LastRank
    // ends at 7, the rank of the last entry paid.
    ASSERT_EQ(grants.size(), 2u);
    EXPECT_EQ(grants[0].source, RewardSource::DailyChallenge);
    EXPECT_EQ(grants[0].location, "DailyChallenge");
    EXPECT_EQ(DailyChallengeController::LastRank, 7);

    // The next set-up of the day asks again and pays nothing; a restart neither.
    DC().ResetDailyChallenge();
    ASSERT_TRUE(RunRealUntil([&] { return dcServer.Requests("dailychallenge/getlastrank").size() == 2u; }));
    // A grant that must not happen cannot be waited for, so the reply gets a second to be handled
    // before the count is checked.
    Settle(1.0);
    EXPECT_EQ(grants.size(), 2u);

    // A new day pays again.
    dcServer.Edit([](DCServer::State& s) { s.dayIdentifier = "day-2"; });
    // The same two ranks are paid again under the new day, which takes the count from 2 to 4. What
    // was paid is therefore remembered by day and not by rank alone.
    DC().ResetDailyChallenge();
    ASSERT_TRUE(RunRealUntil([&] { return grants.size() == 4u; }));
}

TEST_F(DailyChallengeRewards, LastRankFailuresPayNothing) {
    struct Case {
        const char* name;
        const char* error;
        bool logged;
    };
    const Case cases[] = {
        {"none available", "no_last_rank_available", false},
        {"other error", "board_locked", true},
    };
    for (const auto& c : cases) {
        dcServer.Fail("dailychallenge/getlastrank", c.error);
        eng::LogCapture log;
        // This call takes no callback, so the test follows the routine's handle to learn that the
        // reply has been handled.
        eng::RoutineHandle h = DC().GiveDailyChallengeRewardsIfAvailable();
        ASSERT_TRUE(RunRealUntil([&] { return !h.IsRunning(); })) << c.name;
        EXPECT_TRUE(grants.empty()) << c.name;
        // Having no last rank is an ordinary answer and must not log this error; any other code is
        // reported by name.
        EXPECT_EQ(log.Contains(eng::LogLevel::Error, "Unable to retrieve last score due to the following error: board_locked"),
                  c.logged)
            << c.name;
    }
}

TEST_F(DailyChallengeRewards, AnUnknownLeagueTextPaysBronze) {
    EXPECT_EQ(DataDailyChallengeLeaguesModel::GetLeagueEnum("Platinum"), DailyChallengeLeague::Bronze);
    DC().GiveRewardBasedOnRankAndLeague(900, DailyChallengeLeague::Bronze);
    EXPECT_EQ(DailyChallengeController::LastRank, 900) << "a rank without a reward row still counts";
}

TEST_F(DailyChallengeRewards, APayoutIsClaimedOncePerRace) {
    EXPECT_FALSE(DC().ClaimRacePayout()) << "no race yet";
    ASSERT_EQ(Initialize(), true);
    // Inserting the race is what makes one payout claimable. The ante is noted separately and does
    // not carry over to the next insertion, as the retry below shows.
    DC().InsertEndlessTrackForSelectedDailyChallengeRace();
    DC().SetAnteTakenForRace(true);
    bool ante = false;
    EXPECT_TRUE(DC().ClaimRacePayout(&ante));
    EXPECT_TRUE(ante);
    EXPECT_FALSE(DC().ClaimRacePayout(&ante)) << "the same race pays once";
    // The refused claim writes to the flag too: it was true after the first claim, and a caller
    // reading it now must not see an ante again.
    EXPECT_FALSE(ante);
    // A retry: the race again, without the selection screen's ante.
    DC().InsertEndlessTrackForSelectedDailyChallengeRace();
    EXPECT_TRUE(DC().ClaimRacePayout(&ante));
    EXPECT_FALSE(ante) << "no jackpot without an ante";
}

}  // namespace

namespace {

// The start-up, the notifications and the race reach the controller through their hooks.
TEST_F(DailyChallengeDay, TheAppAndTheRaceSeeTheControllerThroughTheirHooks) {
    AppServices& app = AppServices::Get();
    EXPECT_EQ(app.dailyChallengeState(), AppDailyChallengeState::None);
    ASSERT_EQ(Initialize(), true);
    EXPECT_EQ(app.dailyChallengeState(), AppDailyChallengeState::NotYetStarted);
    // The hook gives the length of the reset period, 24 hours or 86400 seconds.
    EXPECT_DOUBLE_EQ(app.challengeTimeSpanSeconds(), 24.0 * 3600.0);

    RaceLinks::DailyChallenge& race = RaceLinks::Get().dailyChallenge;
    EXPECT_EQ(race.GhostData(), std::nullopt);
    DCAccess::SetCachedGhost(DC(), "u2", GhostBytesOf(2));
    EXPECT_EQ(race.GhostData(), GhostBytesOf(2));
    // The race clears the cache through its hook, and the controller's own copy shows it: both
    // work on the same data.
    race.ClearDownloadedGhostCache();
    EXPECT_EQ(DCAccess::CachedGhost(DC()).UserId, "");
    DC().SetLeague(DailyChallengeLeague::Diamond);
    EXPECT_EQ(race.League(), DailyChallengeLeague::Diamond);
    // The race reports its end through the hook alone; the controller's state and the one the app
    // reads must both follow.
    race.FinishRace();
    EXPECT_EQ(DC().DailyChallengeState(), DailyChallengeState::CompletedRace);
    EXPECT_EQ(app.dailyChallengeState(), AppDailyChallengeState::CompletedRace);
}

}  // namespace
