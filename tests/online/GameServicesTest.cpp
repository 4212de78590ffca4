// The platform's game services on their desktop stand-in: sign-in (silent, unforced, forced), the
// attempt in the profile, achievements with their time-out, the top six of the platform leaderboard
// and its two-minute cache.

#include "OnlineFixture.h"
#include "data/DataCatalogueModels.h"
#include "engine/data/WallClock.h"
#include "online/AchievementUtil.h"
#include "online/SocialAchievements.h"
#include "online/SocialAuth.h"
#include "online/SocialLeaderboards.h"

namespace {

using Services = platform::DesktopGameServices;

class GameServices : public OnlineFixture {
protected:
    SocialAuth& Auth() { return *SocialAuth::Instance(); }
    // An answer that has arrived, or none yet.
    template <typename T>
    struct Box {
        // Counts the answers instead of only marking one, so a test can tell "not yet" (0) from an
        // answer of false and can notice a callback that runs twice.
        int calls = 0;
        T value{};
    };
    std::shared_ptr<Box<bool>> SignIn(bool forced) {
        // The callback holds its own share of the box, so an answer that comes after the test has
        // stopped waiting still writes to living memory. The same pattern is used for the other
        // callbacks that may arrive late.
        auto b = std::make_shared<Box<bool>>();
        Auth().Authenticate(forced, [b](bool ok) {
            ++b->calls;
            b->value = ok;
        });
        return b;
    }
    template <typename T>
    bool Wait(const std::shared_ptr<Box<T>>& b, double seconds = 10.0) {
        return RunRealUntil([&] { return b->calls > 0; }, seconds);
    }
    // Two data-sheet achievements: 5 on the platform as "ach_vip", 6 without a platform id.
    void SheetAchievements() {
        // The two entries cover both situations of the lookup: an achievement the platform can be
        // asked about and one it has no id for.
        auto sheet = OwnSheet();
        DataAchievement vip;
        vip.id = 5;
        vip.googlePlayIdentifier = "ach_vip";
        DataAchievement none;
        none.id = 6;
        sheet->Achievements = std::make_shared<DataAchievementModel>(std::vector<DataAchievement>{vip, none});
    }
};

// The count right after the call, before any frame runs, separates the paths: 0 means the platform
// was asked, 1 that the answer was given at once. The failed first attempt is recorded in the
// profile and in the object, and from then on an unforced call no longer asks.
TEST_F(GameServices, AFirstSilentSignInRunsOnceThenUnforcedCallsAnswerAtOnce) {
    EXPECT_FALSE(Profile().didAttemptAuthentication);
    auto first = SignIn(false);
    EXPECT_EQ(first->calls, 0) << "the start-up sign-in waits for the platform";
    ASSERT_TRUE(Wait(first));
    EXPECT_FALSE(first->value) << "a new device has never signed in";
    EXPECT_TRUE(Profile().didAttemptAuthentication);
    EXPECT_TRUE(Auth().localDidattemptAuthentication);
    EXPECT_FALSE(LineWith(Services::kLogFile, "dialog", "signIn")) << "silent";

    auto second = SignIn(false);
    EXPECT_EQ(second->calls, 1) << "answered at once";
    EXPECT_FALSE(second->value);

    // A forced call opens the sign-in screen even right after a failed attempt.
    auto forced = SignIn(true);
    EXPECT_EQ(forced->calls, 0);
    ASSERT_TRUE(Wait(forced));
    EXPECT_TRUE(forced->value);
    EXPECT_TRUE(LineWith(Services::kLogFile, "dialog", "signIn"));
    EXPECT_TRUE(Services::IsSignedIn());

    // Signed in: every call answers at once.
    auto after = SignIn(true);
    EXPECT_EQ(after->calls, 1);
    EXPECT_TRUE(after->value);
}

// Declining the screen gives false, a warning in the log and the same mark in the profile as any
// other attempt.
TEST_F(GameServices, ARefusedSignInScreenIsStillAnAttempt) {
    Services::settings().standIn.failure = platform::SocialFailure::Declined;
    eng::LogCapture log;
    auto forced = SignIn(true);
    ASSERT_TRUE(Wait(forced));
    EXPECT_FALSE(forced->value);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unable to authenticate user (Social Platform)"));
    EXPECT_TRUE(Profile().didAttemptAuthentication);
}

TEST_F(GameServices, AchievementProgressAndCompletion) {
    SheetAchievements();
    Services::settings().achievementIds = {"ach_vip"};
    ASSERT_TRUE(Wait(SignIn(true)));
    // The platform counts ach_vip complete.
    auto reported = std::make_shared<Box<bool>>();
    Services::ReportProgress("ach_vip", 100.0, [reported](bool ok) {
        ++reported->calls;
        reported->value = ok;
    });
    ASSERT_TRUE(Wait(reported));

    // Only id 5 is both known to the platform and complete. Id 6 has no platform id and id 9 is
    // not on the sheet; both must still get an answer, false, instead of leaving the caller
    // waiting.
    struct Case {
        int id;
        bool complete;
    } cases[] = {{5, true}, {6, false}, {9, false}};
    for (const auto& c : cases) {
        auto done = std::make_shared<Box<bool>>();
        AchievementUtil::DidCompleteAchievement(c.id, false, [done](bool complete) {
            ++done->calls;
            done->value = complete;
        });
        ASSERT_TRUE(Wait(done)) << c.id;
        EXPECT_EQ(done->value, c.complete) << c.id;
    }
    EXPECT_TRUE(SocialAchievements::Instance()->AreAchievementsLoaded());
}

TEST_F(GameServices, AchievementsNotLoadedWithinTenSecondsOfRealTimeFail) {
    ASSERT_TRUE(Wait(SignIn(true)));
    Services::settings().standIn.slow = true;
    // Far beyond the limit of ten seconds, so the answer can only come from the time-out and not
    // from the platform.
    Services::settings().standIn.slowDelaySeconds = 60.0;
    // The game is paused: the wait still runs on real time.
    eng::Time::SetTimeScale(0.0f);
    auto loaded = std::make_shared<Box<bool>>();
    double start = eng::Time::realtimeSinceStartupAsDouble();
    AchievementUtil::LoadAchievements(false, [loaded](bool ok) {
        ++loaded->calls;
        loaded->value = ok;
    });
    // 540 frames are nine seconds, one short of the limit. The next wait allows up to 180 more, so
    // the answer has to come between nine and twelve seconds; the last check narrows that to 10 ±
    // 0.2.
    engine->RunFrames(9 * 60);
    EXPECT_EQ(loaded->calls, 0) << "still waiting after 9 s";
    ASSERT_TRUE(engine->RunUntil([&] { return loaded->calls > 0; }, 3 * 60));
    EXPECT_FALSE(loaded->value);
    EXPECT_NEAR(eng::Time::realtimeSinceStartupAsDouble() - start, 10.0, 0.2);
}

// Even with a signed-in user and a known achievement the call has no effect: no callback, no
// completion in the profile and no report to the platform.
TEST_F(GameServices, PassingProgressThroughTheFacadeChangesNothing) {
    SheetAchievements();
    ASSERT_TRUE(Wait(SignIn(true)));
    bool called = false;
    AchievementUtil::SetAchievementProgress(VeloraAchievement::VL_VIP, 100, true, [&](bool) { called = true; });
    Settle(0.3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(Profile().Achievements.DidCompleteAchievement(5));
    EXPECT_FALSE(LineWith(Services::kLogFile, "call", "reportProgress"));
}

class PlatformLeaderboard : public GameServices {
protected:
    using List = SocialLeaderboards::List;
    std::shared_ptr<Box<List>> Read(int index = 0) {
        auto b = std::make_shared<Box<List>>();
        SocialLeaderboards::Instance()->RetrieveScores(index, [b](const List& l) {
            ++b->calls;
            b->value = l;
        });
        return b;
    }
    // Eight others ahead of the local user, who is ninth.
    void LocalUserNinth() {
        // The others run from 90000 down to 83000 in steps of 1000, so the local user's 500 lands
        // in ninth place. Reporting the score needs a signed-in user, so the tests sign in first.
        auto& s = Services::settings();
        s.otherScores.clear();
        for (int i = 0; i < 8; ++i) s.otherScores.push_back({"g0" + std::to_string(i + 1), 0, 90000 - i * 1000});
        auto done = std::make_shared<Box<bool>>();
        Services::ReportScore(500, SocialLeaderboards::Instance()->leaderboardIdentifiers[0], [done](bool ok) {
            ++done->calls;
            done->value = ok;
        });
        ASSERT_TRUE(Wait(done));
        ASSERT_TRUE(done->value);
    }
};

// Ranks count from zero: the first five rows have 0 to 4, and the local user in ninth place has 8.
// Places six to eight are skipped, so the last row's rank is not its position.
TEST_F(PlatformLeaderboard, TopFiveAndTheLocalUserAsSixthRow) {
    ASSERT_TRUE(Wait(SignIn(true)));
    LocalUserNinth();
    auto read = Read();
    ASSERT_TRUE(Wait(read));
    ASSERT_TRUE(read->value);
    const auto& rows = *read->value;
    ASSERT_EQ(rows.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].Rank, i);
        EXPECT_FALSE(rows[i].IsUser);
    }
    EXPECT_EQ(rows[0].Name, "Marina");
    EXPECT_EQ(rows[0].Score, 90000.0f);
    EXPECT_EQ(rows[5].Rank, 8);
    EXPECT_EQ(rows[5].Name, Services::settings().localUserName);
    EXPECT_EQ(rows[5].Score, 500.0f);
}

TEST_F(PlatformLeaderboard, AListIsKeptForTwoMinutes) {
    eng::ManualClock clock(eng::DateTime(2026, 12, 27, 12, 0, 0, 0, eng::DateTimeKind::Utc));
    ASSERT_TRUE(Wait(SignIn(true)));
    ASSERT_TRUE(Wait(Read()));
    // The two steps lie on either side of the limit: 1:59 after the first read the list is still
    // served from the cache, and 2 seconds later, at 2:01, it is loaded again.
    clock.Advance(eng::TimeSpan(0, 1, 59));
    auto cached = Read();
    EXPECT_EQ(cached->calls, 1) << "answered at once from the cache";
    EXPECT_TRUE(cached->value.has_value());
    clock.Advance(eng::TimeSpan(0, 0, 2));
    auto fresh = Read();
    EXPECT_EQ(fresh->calls, 0);
    ASSERT_TRUE(Wait(fresh));
    int loads = 0;
    // The comparison adds 1 for each matching log line. Two loads in all show that the cached read
    // never reached the platform.
    for (const auto& j : JsonLines(Services::kLogFile)) loads += j.value("call", "") == "loadScores";
    EXPECT_EQ(loads, 2);
}

// The second read starts while the first is still running. Each caller must get exactly one
// answer.
TEST_F(PlatformLeaderboard, ASecondReadJoinsTheRunningOne) {
    ASSERT_TRUE(Wait(SignIn(true)));
    auto first = Read();
    auto second = Read();
    ASSERT_TRUE(Wait(first));
    ASSERT_TRUE(Wait(second));
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_TRUE(second->value.has_value());
}

TEST_F(PlatformLeaderboard, AReadThatCannotSignInOrFailsAnswersWithNothing) {
    Services::settings().standIn.failure = platform::SocialFailure::Cancelled;
    auto refused = Read();
    ASSERT_TRUE(Wait(refused));
    EXPECT_FALSE(refused->value.has_value());

    Services::settings().standIn.failure = platform::SocialFailure::None;
    // Signing in has to succeed before the platform goes offline, so that the second failure hits
    // the loading of the scores and not the sign-in as in the first half.
    ASSERT_TRUE(Wait(SignIn(true)));
    Services::settings().standIn.failure = platform::SocialFailure::Offline;
    auto failed = Read();
    ASSERT_TRUE(Wait(failed));
    EXPECT_FALSE(failed->value.has_value());
    // A failed load leaves no cache entry, so the next read asks the platform again.
    EXPECT_FALSE(SocialLeaderboards::Instance()->cachedIdentifier.has_value());
}

TEST_F(PlatformLeaderboard, AnIndexOutOfRangeIsRefusedOnReadAndSubmit) {
    eng::LogCapture log;
    // One index below and one above the only valid one, 0. Both calls answer before they return,
    // with no request to the platform.
    for (int index : {-1, 1}) {
        auto read = Read(index);
        EXPECT_EQ(read->calls, 1);
        EXPECT_FALSE(read->value.has_value());
        // Starts as true, so the false below proves that the callback ran.
        bool submitted = true;
        SocialLeaderboards::Instance()->SubmitScore(index, 10, [&](bool ok) { submitted = ok; });
        EXPECT_FALSE(submitted);
    }
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "SubmitScore::Invalid endless id for leaderboards. 1"));
    EXPECT_FALSE(LineWith(Services::kLogFile, "call", "loadScores"));
}

TEST_F(PlatformLeaderboard, TheResultsScreensButtonSignsInFirstOnlyAfterAnEarlierAttempt) {
    RaceLinks::Get().online.ShowPlatformLeaderboard();
    EXPECT_EQ(Services::LeaderboardUIShown(), 1) << "no attempt yet: shown at once";
    ASSERT_TRUE(Wait(SignIn(false)));  // the silent start-up attempt fails
    RaceLinks::Get().online.ShowPlatformLeaderboard();
    // The count is still 1 directly after the call, because the sign-in screen comes first now;
    // the leaderboard follows once that has been answered.
    EXPECT_EQ(Services::LeaderboardUIShown(), 1);
    ASSERT_TRUE(RunRealUntil([] { return Services::LeaderboardUIShown() == 2; }));
    EXPECT_TRUE(LineWith(Services::kLogFile, "dialog", "signIn"));
}

}  // namespace
