// Matchmaking, the opponents' ghosts, the score submission and the score list against the loopback
// daily-challenge server, with its failures and hostile replies.

#include <filesystem>

#include "DailyChallengeFixture.h"

namespace {

// Follows a daily-challenge race through its online steps: finding an opponent, fetching a ghost,
// sending the score and reading the score list. The set-up runs first, so each test starts with
// the races and the identifier of day-1 in place. The ghost and score suites build on the
// matchmaking one and share that start. Most tests alter what the loopback server answers, make
// one call, run frames until its callback and then check the controller's players, its cached
// ghost or the file of a score still owed. Faults given a count of 1 hit a single request, so that
// what follows can succeed.
class DailyChallengeMatchmaking : public DailyChallengeFixture {
protected:
    void SetUp() override {
        // The base makes the controller that Initialize needs, so it has to run first. A fatal
        // failure here keeps the test body from running without races.
        DailyChallengeFixture::SetUp();
        ASSERT_EQ(Initialize(), true);
    }
};

TEST_F(DailyChallengeMatchmaking, AMatchSelectsTheOpponentAndCachesItsGhost) {
    GhostBytes ghost = GhostBytesOf(4);
    dcServer.Edit([&](DCServer::State& s) {
        s.match = Opponent("u2", ghost, 140.0f);
        s.match->anteAmount = 0;
    });
    DailyChallengeController::League = DailyChallengeLeague::Bronze;
    ASSERT_EQ(Matchmake(), "");
    ASSERT_NE(DC().CurrentOtherPlayer, nullptr);
    EXPECT_EQ(DC().CurrentOtherPlayer->PlayerId, "u2");
    EXPECT_EQ(DC().CurrentOtherPlayer->PlayerName, "Robin");
    EXPECT_FLOAT_EQ(DC().CurrentOtherPlayer->Distance, 140.0f);
    // The server sends an ante of 0, which counts as unset and takes the league's value; for
    // Bronze this is -1.
    EXPECT_EQ(DC().CurrentOtherPlayer->AnteAmount, -1) << "Bronze has no ante";
    EXPECT_EQ(DC().GhostData(), ghost);
    EXPECT_EQ(DCAccess::CachedGhost(DC()).UserId, "u2");
    auto body = dcServer.Bodies("dailychallenge/matchmaking").at(0);
    EXPECT_EQ(body["DayIdentifier"], "day-1");
    EXPECT_EQ(body["Distance"], 0.0);
}

// Every failed search races the league's target: no opponent, and no ghost bytes of an earlier one.
TEST_F(DailyChallengeMatchmaking, AFailedSearchLeavesNoOpponentAndNoStaleGhost) {
    // A recording that can be read without trouble but names a path as its character. It gets past
    // the parsing and has to be stopped by the check of the name. It is declared before the table
    // because a case refers to it.
    RecordingContainerBinary foreign;
    foreign.recordingArray.push_back(RecordObjectBinary{});
    foreign.characterId = "../../etc/passwd";
    foreign.rideId = "RI_Tube";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // Where a case leaves this empty, the loop does not compare the exact code and only asks
        // that the search did not succeed.
        std::string code;
        const char* log;
    };
    const Case cases[] = {
        {"offline", [this] { online = false; }, "no_internet",
         "Unable to find a match for dialy challenge, user is not connected!"},
        {"server error", [this] { dcServer.Fail("dailychallenge/matchmaking", "busy"); },
         "busy", "Matchmaking failed: busy"},
        {"no match", [this] { dcServer.Edit([](DCServer::State& s) { s.match.reset(); }); },
         "exception", "Matchmaking gave no opponent"},
        {"garbage", [this] { dcServer.Garbage("dailychallenge/matchmaking"); },
         "invalid_response", "Matchmaking failed"},
        {"HTTP 502", [this] { dcServer.FailHttp("dailychallenge/matchmaking", 502); },
         "http_502", "Matchmaking failed"},
        {"NaN distance",
         [this] {
             // NaN is not a JSON number, so the whole reply is unreadable and the search fails
             // before the opponent is looked at.
             dcServer.Raw("dailychallenge/matchmaking",
                            R"({"content":{"UserId":"u3","JSONGhostData":"{}","Distance":NaN}})");
         },
         "invalid_response", "Matchmaking failed"},
        {"distance beyond float",
         [this] {
             // 1e300 is valid JSON but far above the largest float, about 3.4e38. The search must
             // fail instead of racing an infinite distance.
             dcServer.Raw("dailychallenge/matchmaking",
                            R"({"content":{"UserId":"u3","JSONGhostData":"{}","Distance":1e300}})");
         },
         "", "Matchmaking"},
        {"negative ante",
         [this] {
             dcServer.Edit([&](DCServer::State& s) {
                 s.match = Opponent("u3", GhostBytesOf(2));
                 // 0 and -1 stand for an ante that is not set, but -50 is neither unset nor an
                 // amount, so the match is refused.
                 s.match->anteAmount = -50;
             });
         },
         "exception", "ante -50"},
        {"ghost text is no JSON",
         [this] {
             dcServer.Edit([&](DCServer::State& s) {
                 s.match = Opponent("u3", GhostBytesOf(2));
                 // The text breaks off inside the array, so it fails as JSON before any byte of
                 // the recording is read.
                 s.match->ghostJson = "{\"Data\":[1,2";
             });
         },
         "exception", "the ghost text is unreadable"},
        {"ghost bytes lie about their lengths",
         [this] {
             GhostBytes bytes = GhostBytesOf(3);
             // The array's length field claims more samples than follow.
             bytes.resize(bytes.size() - 40);
             dcServer.Edit([&](DCServer::State& s) { s.match = Opponent("u3", bytes); });
         },
         "exception", "the ghost recording is unreadable"},
        {"ghost without character",
         [this] {
             dcServer.Edit([&](DCServer::State& s) { s.match = Opponent("u3", GhostBytesOf(2, std::nullopt)); });
         },
         "exception", "names no character or no ride"},
        {"ghost naming a path",
         [this, &foreign] {
             dcServer.Edit(
                 [&](DCServer::State& s) { s.match = Opponent("u3", RecordingContainerBinary::ToByteArray(foreign)); });
         },
         "exception", "unknown character \"../../etc/passwd\""},
    };
    for (const auto& c : cases) {
        online = true;
        dcServer.HealAll();
        // An earlier opponent and its ghost.
        dcServer.Edit([&](DCServer::State& s) { s.match = Opponent("old", GhostBytesOf(5)); });
        // A search that works comes before each fault. Only then does an absent opponent or ghost
        // afterwards show that the failed search cleared it, and not that there was none to begin
        // with.
        ASSERT_EQ(Matchmake(), "") << c.name;
        ASSERT_TRUE(DC().GhostData().has_value()) << c.name;

        // The fault is arranged after the first match, which it would otherwise spoil. The log
        // capture starts later still, so its lines belong to the failed search.
        c.arrange();
        eng::LogCapture log;
        auto code = Matchmake();
        // A failed search must still call back, or the screen that waits for it would never go on.
        ASSERT_TRUE(code.has_value()) << c.name;
        if (!c.code.empty()) {
            EXPECT_EQ(*code, c.code) << c.name;
        }
        EXPECT_NE(*code, "") << c.name;
        EXPECT_EQ(DC().CurrentOtherPlayer, nullptr) << c.name;
        // The bytes are checked apart from the cache's user, because clearing the cache elsewhere
        // drops the user and keeps the bytes. After a failed search neither may stay, or the race
        // would show the old opponent's ghost.
        EXPECT_EQ(DC().GhostData(), std::nullopt) << c.name;
        EXPECT_EQ(DCAccess::CachedGhost(DC()).UserId, "") << c.name;
        EXPECT_TRUE(log.Contains(c.log)) << c.name;
    }
}

// An unknown character in the opponent's entry costs only that id: the match stands and the ride
// is kept. The same fault inside the ghost recording makes the whole search fail, as the table
// above shows.
TEST_F(DailyChallengeMatchmaking, AnUnknownOpponentCharacterIsNotUsedAsAResource) {
    dcServer.Edit([&](DCServer::State& s) {
        s.match = Opponent("u2", GhostBytesOf(2));
        s.match->characterId = "../CH_Mia";
    });
    eng::LogCapture log;
    ASSERT_EQ(Matchmake(), "");
    ASSERT_NE(DC().CurrentOtherPlayer, nullptr);
    EXPECT_EQ(DC().CurrentOtherPlayer->CharId, "");
    EXPECT_EQ(DC().CurrentOtherPlayer->RideId, "RI_Tube");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "unknown character id \"../CH_Mia\""));
}

TEST_F(DailyChallengeMatchmaking, InvalidDayResetsAndThePopupFlowShowsTheEnd) {
    // The fault hits one request only, so the second search below gets an ordinary answer.
    dcServer.Fail("dailychallenge/matchmaking", "invalid_day", 1);
    int found = 0, ended = 0;
    // Without a popup controller a popup closes at once: "dailychallenge_ended" runs the end callback.
    DC().StartMatchmakingSearch([&] { ++found; }, [&] { ++ended; });
    ASSERT_TRUE(RunRealUntil([&] { return ended == 1; }));
    EXPECT_EQ(found, 0);
    // The first download belongs to the test's set-up; the second shows that the invalid day made
    // the controller reset itself.
    ASSERT_TRUE(RunRealUntil([&] { return dcServer.Requests("dailychallenge/download").size() == 2u; }));

    // Any other outcome starts the race.
    dcServer.Edit([](DCServer::State& s) { s.match.reset(); });
    // With no opponent to give, the search ends with an error code, and the found callback runs
    // all the same. Only an invalid day takes the other path.
    DC().StartMatchmakingSearch([&] { ++found; }, [&] { ++ended; });
    ASSERT_TRUE(RunRealUntil([&] { return found == 1; }));
    EXPECT_EQ(ended, 1);
}

TEST_F(DailyChallengeMatchmaking, StoppingASearchCallsNothingBack) {
    dcServer.Delay("dailychallenge/matchmaking", std::chrono::milliseconds(800));
    dcServer.Edit([&](DCServer::State& s) { s.match = Opponent("u2", GhostBytesOf(2)); });
    int calls = 0;
    DC().StartMatchmakingSearch([&](const std::string&) { ++calls; });
    // A few frames let the search get under way before it is stopped, while the reply is held back
    // for 800 milliseconds.
    engine->RunFrames(3);
    DC().StopMatchMakingSearch();
    // The wait of 1.5 seconds is longer than the 0.8 seconds of delay, so a late reply would have
    // arrived and been counted by now.
    Settle(1.5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(DC().CurrentOtherPlayer, nullptr);
}

class DailyChallengeGhosts : public DailyChallengeMatchmaking {
protected:
    // Counts the calls as well as keeping the ghost, since a failure hands over nothing and could
    // not otherwise be told from a callback that never ran.
    struct Got {
        int calls = 0;
        std::optional<GhostBytes> ghost;
    };
    std::shared_ptr<Got> Ghost(const std::string& user) {
        // The callback holds its own share of the result, so a call that comes late or twice still
        // writes to living memory after the test has let go of it.
        auto g = std::make_shared<Got>();
        DC().StartGetGhostForUser(user, [g](std::optional<GhostBytes> b) {
            ++g->calls;
            g->ghost = std::move(b);
        });
        return g;
    }
};

TEST_F(DailyChallengeGhosts, AGhostComesFromTheCacheEvenOfflineUntilCleared) {
    GhostBytes bytes = GhostBytesOf(3);
    dcServer.Edit([&](DCServer::State& s) { s.ghosts["u7"] = GhostJsonOf(bytes); });
    auto first = Ghost("u7");
    // Checked before any frame is run: asking for a ghost that is not cached moves the state to
    // LoadingRace at once, ahead of the reply.
    EXPECT_EQ(DC().DailyChallengeState(), DailyChallengeState::LoadingRace);
    ASSERT_TRUE(RunRealUntil([&] { return first->calls == 1; }));
    EXPECT_EQ(first->ghost, bytes);

    online = false;
    // The cache is asked before the connection, so the callback runs inside the call and needs no
    // frames. The request count below stays at 1.
    auto cached = Ghost("u7");
    EXPECT_EQ(cached->calls, 1) << "answered at once";
    EXPECT_EQ(cached->ghost, bytes);
    EXPECT_EQ(dcServer.Requests("dailychallenge/downloadghostdata").size(), 1u);

    online = true;
    DC().ClearDownloadedGhostCache();
    EXPECT_EQ(DC().GhostData(), bytes) << "the bytes stay for the observed race";
    // Clearing removed the user the cache is matched by. The bytes are still there but no longer
    // count as u7's, so the ghost is fetched a second time.
    auto again = Ghost("u7");
    ASSERT_TRUE(RunRealUntil([&] { return again->calls == 1; }));
    EXPECT_EQ(dcServer.Requests("dailychallenge/downloadghostdata").size(), 2u);
    auto body = dcServer.Bodies("dailychallenge/downloadghostdata").back();
    EXPECT_EQ(body["UserId"], "u7");
    EXPECT_EQ(body["League"], "Bronze");
    EXPECT_EQ(body["DayIdentifier"], "day-1");
}

TEST_F(DailyChallengeGhosts, FailedDownloadsCallBackOnceWithNothing) {
    struct Case {
        const char* name;
        std::function<void(DCServer&)> fault;
        const char* log;
    };
    // The last case is valid JSON whose three bytes are no recording, so it fails one step later
    // than the others. A case without a log text checks the callback and the cleared cache only.
    const Case cases[] = {
        // Offline: the caller still hears of it, so its waiting popup closes.
        {"offline", [this](DCServer&) { online = false; }, "Unable to download ghost data, user is not connected!"},
        {"invalid day", [](DCServer& s) { s.Fail("dailychallenge/downloadghostdata", "invalid_day", 1); }, ""},
        {"unknown user", [](DCServer&) {}, ""},
        {"empty ghost", [](DCServer& s) { s.Edit([](DCServer::State& st) { st.ghosts["u8"] = ""; }); },
         "Unable to retrieve download data!"},
        {"garbage", [](DCServer& s) { s.Garbage("dailychallenge/downloadghostdata"); }, ""},
        {"bad bytes", [](DCServer& s) { s.Edit([](DCServer::State& st) { st.ghosts["u8"] = R"({"Data":[9,9,9]})"; }); },
         "The downloaded ghost is refused"},
    };
    for (const auto& c : cases) {
        online = true;
        dcServer.HealAll();
        // Removes the entry that an earlier case may have stored for u8; the unknown-user case
        // depends on there being none.
        dcServer.Edit([](DCServer::State& st) { st.ghosts.erase("u8"); });
        // Another player's ghost is cached before the fault, so the checks below can show that a
        // failed download removes it and it is not raced by mistake.
        DCAccess::SetCachedGhost(DC(), "u1", GhostBytesOf(2));
        c.fault(dcServer);
        eng::LogCapture log;
        auto got = Ghost("u8");
        ASSERT_TRUE(RunRealUntil([&] { return got->calls > 0; })) << c.name;
        // Goes on running after the first call so that a second one would be counted.
        Settle(0.3);
        EXPECT_EQ(got->calls, 1) << c.name;
        EXPECT_EQ(got->ghost, std::nullopt) << c.name;
        EXPECT_EQ(DCAccess::CachedGhost(DC()).UserId, "") << c.name;
        EXPECT_EQ(DC().GhostData(), std::nullopt) << c.name << ": no earlier bytes to race";
        if (*c.log) {
            EXPECT_TRUE(log.Contains(c.log)) << c.name;
        }
    }
}

class DailyChallengeScores : public DailyChallengeMatchmaking {
protected:
    // The file of a score that is still owed to the server. Tests read its presence as owed and
    // its absence as answered or dropped.
    std::filesystem::path Pending() const { return dataDir / DailyChallengeController::kPendingScoreFile; }
    size_t Submissions() { return dcServer.Requests("dailychallenge/submitscore").size(); }
    // Returns when the server has received the requests, which is before the controller has
    // handled the replies. Tests that look at the outcome have to wait for that as well.
    bool WaitSubmissions(size_t n) { return RunRealUntil([&] { return Submissions() >= n; }, 10.0); }
};

TEST_F(DailyChallengeScores, ASubmissionCarriesTheRaceAndThePlayer) {
    DailyChallengeController::League = DailyChallengeLeague::Silver;
    // The league was assigned directly, so the own player still has the old ante. Without this
    // call the submission would not carry Silver's 100.
    DC().UpdateOwnPlayer();
    DC().SubmitLeaderboardScore(321.5f);
    ASSERT_TRUE(WaitSubmissions(1));
    ASSERT_TRUE(RunRealUntil([&] { return !std::filesystem::exists(Pending()); }));
    auto body = dcServer.Bodies("dailychallenge/submitscore").at(0);
    // The fixture's token contains a space, which goes out percent-encoded in the body.
    EXPECT_EQ(body["LoginToken"], "dc%20token");
    EXPECT_EQ(body["LeaderboardIdentifier"], "DailyChallenge_Silver");
    EXPECT_FLOAT_EQ(body["Score"].get<float>(), 321.5f);
    EXPECT_EQ(body["CharacterId"], "CH_Mia");
    EXPECT_EQ(body["RideId"], "RI_Tube");
    EXPECT_EQ(body["AnteAmount"], 100);
    EXPECT_EQ(body["DayIdentifier"], "day-1");
    EXPECT_EQ(body["GuestUserId"], DC().CurrentOwnPlayer->PlayerId);
    EXPECT_EQ(body["statBalance"], Profile().CharacterUnlocks.RetrieveStatLevelForCharacter("CH_Mia", 1));
    auto ghost = SerializedGhostData::FromJson(body["JSONGhostData"].get<std::string>());
    EXPECT_TRUE(ghost.has_value());
}

TEST_F(DailyChallengeScores, AZeroScoreIsNotSentEveryHigherOneIs) {
    DC().UpdateOwnPlayer();
    eng::LogCapture log;
    // The best of the session starts at 0, and a score has to be higher to be sent, so an equal 0
    // stays here.
    DC().SubmitLeaderboardScore(0.0f);
    EXPECT_TRUE(log.Contains("New score (0) isn't higher than the local highscore of this session! (0)"));
    DC().SubmitLeaderboardScore(50.0f);
    ASSERT_TRUE(WaitSubmissions(1));
    // 20 is below the 50 just sent and still goes out. It is the server that refuses it, and this
    // answer settles the score, so no file is kept for it.
    DC().SubmitLeaderboardScore(20.0f);
    ASSERT_TRUE(WaitSubmissions(2));
    ASSERT_TRUE(RunRealUntil([&] { return log.Contains("Score is not higher! Not updating leaderboard data!"); }));
    EXPECT_FALSE(std::filesystem::exists(Pending())) << "a refused score is answered, not kept";
}

TEST_F(DailyChallengeScores, AScoreThatFailsIsKeptAndSentAgainAtTheNextSetUp) {
    struct Case {
        const char* name;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"offline", [this] { online = false; }},
        {"server error", [this] { dcServer.Fail("dailychallenge/submitscore", "db_down", 1); }},
        {"garbage reply", [this] { dcServer.Garbage("dailychallenge/submitscore", 1); }},
        {"gateway time-out", [this] { dcServer.FailHttp("dailychallenge/submitscore", 504, 1); }},
    };
    // The score rises by 10 with each case, from 110 to 140, because the server refuses one that
    // is not higher and the score sent again would then never be stored.
    float score = 100.0f;
    for (const auto& c : cases) {
        online = true;
        dcServer.HealAll();
        DC().UpdateOwnPlayer();
        size_t stored = dcServer.StoredScores().size();
        c.fault();
        score += 10.0f;
        DC().SubmitLeaderboardScore(score);
        // Lets the failing reply be handled first, so the file is checked after the failure and
        // not merely while the request is on its way.
        Settle(0.5);
        EXPECT_TRUE(std::filesystem::exists(Pending())) << c.name;
        EXPECT_EQ(dcServer.StoredScores().size(), stored) << c.name;

        online = true;
        DC().ResetDailyChallenge();
        // Waits for a stored score and not for a request, since the attempt that failed may have
        // reached the server and been counted too.
        ASSERT_TRUE(RunRealUntil([&] { return dcServer.StoredScores().size() == stored + 1; })) << c.name;
        EXPECT_FLOAT_EQ(dcServer.StoredScores().back()["Score"].get<float>(), score) << c.name;
        // The token must be encoded once only. Encoding it again on the second sending would turn
        // %20 into %2520.
        EXPECT_EQ(dcServer.StoredScores().back()["LoginToken"], "dc%20token") << c.name;
        ASSERT_TRUE(RunRealUntil([&] { return !std::filesystem::exists(Pending()); })) << c.name;
    }
}

TEST_F(DailyChallengeScores, AKeptScoreOfAnEarlierDayIsDropped) {
    DC().UpdateOwnPlayer();
    online = false;
    DC().SubmitLeaderboardScore(75.0f);
    // No frame has run since the submission, so the score must be on disk by the time the call
    // returns.
    ASSERT_TRUE(std::filesystem::exists(Pending()));
    online = true;
    dcServer.Edit([](DCServer::State& s) { s.dayIdentifier = "day-2"; });
    // The reset learns of day-2 and finds a kept score of day-1. It removes the file without
    // sending it, as the score would otherwise land on the new day's board.
    DC().ResetDailyChallenge();
    ASSERT_TRUE(RunRealUntil([&] { return !std::filesystem::exists(Pending()); }));
    Settle(0.3);
    EXPECT_EQ(Submissions(), 0u);
}

TEST_F(DailyChallengeScores, TheOwnGhostCacheKeepsTheBestScoresGhost) {
    UseUserId("me-123");
    DC().UpdateOwnPlayer();
    // Guards the rest of the test: a profile that had already cached another id would keep it, and
    // the ghost stored below would then not be the own player's.
    ASSERT_EQ(DC().CurrentOwnPlayer->PlayerId, "me-123");
    DC().SubmitLeaderboardScore(90.0f);
    ASSERT_TRUE(WaitSubmissions(1));
    ASSERT_EQ(DC().CachedOwnHighscoreGhostData().count(DailyChallengeLeague::Bronze), 1u);
    // The own player is the cached ghost's user: a successful submission makes it the own ghost.
    DCAccess::SetCachedGhost(DC(), DC().CurrentOwnPlayer->PlayerId, GhostBytesOf(7));
    // 95 is above the earlier 90, so its ghost becomes the best of this league and also replaces
    // the cached one.
    DC().SubmitLeaderboardScore(95.0f);
    ASSERT_TRUE(WaitSubmissions(2));
    // Without a race scene the submitted ghost is an empty recording; it replaces the cached bytes.
    ASSERT_TRUE(RunRealUntil([&] {
        return DCAccess::CachedGhost(DC()).ByteCode == DC().CachedOwnHighscoreGhostData().at(DailyChallengeLeague::Bronze);
    }));
    // The comparison above would also hold if both sides had the old bytes; this shows that the
    // seven-sample ghost is really gone.
    EXPECT_NE(DCAccess::CachedGhost(DC()).ByteCode, GhostBytesOf(7));
}

TEST_F(DailyChallengeScores, TheListRebuildsTheOwnPlayerAndRefusesHostileEntries) {
    DailyChallengeController::League = DailyChallengeLeague::Gold;  // ante 250
    struct Case {
        int ante, kept;
    };
    // The own entry's ante follows the same rule as an opponent's: 0 and -1 take Gold's 250, and a
    // positive amount such as 40 is kept.
    for (const Case c : {Case{0, 250}, Case{-1, 250}, Case{40, 40}}) {
        dcServer.Edit([&](DCServer::State& s) {
            s.scores = nlohmann::json::array(
                {{{"UserId", "a"}, {"Rank", 0}, {"Name", "Ann"}, {"DistanceScore", 300.0}, {"CharacterId", "CH_Mia"}},
                 {{"UserId", "b"}, {"Rank", 1}, {"Name", "Bo"}, {"DistanceScore", 200.0}, {"AnteAmount", -7}},
                 {{"UserId", "c"}, {"Rank", 2}, {"Name", "Cy"}, {"DistanceScore", 100.0}, {"CharacterId", "../x"}}});
            s.ownScore = nlohmann::json{{"UserId", "me"},     {"Name", "Me"},       {"DistanceScore", 150.0},
                                        {"AnteAmount", c.ante}, {"CharacterId", "CH_Mia"}, {"RideId", "RI_Tube"}};
        });
        eng::LogCapture log;
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // a list. A single one could not tell a failure from a reply still to come.
        std::optional<std::optional<DailyChallengeScoreRanksResponse>> got;
        DC().GetScores([&](std::optional<DailyChallengeScoreRanksResponse> r) { got = std::move(r); });
        ASSERT_TRUE(RunRealUntil([&] { return got.has_value(); }));
        ASSERT_TRUE(got->has_value());
        const auto& list = **got;
        // Three entries are served. The one with an ante of -7 is dropped whole, which moves c up
        // to index 1, while c itself only loses its unknown character id.
        ASSERT_EQ(list.scores.size(), 2u) << "the negative ante is refused";
        EXPECT_EQ(list.scores[1].UserId, "c");
        EXPECT_EQ(list.scores[1].CharacterId, "");
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "ante -7"));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "\"../x\""));
        ASSERT_NE(DC().CurrentOwnPlayer, nullptr);
        EXPECT_EQ(DC().CurrentOwnPlayer->AnteAmount, c.kept) << c.ante;
        // Distance and name come from the served own entry, so reading the list replaces the own
        // player built from the profile.
        EXPECT_FLOAT_EQ(DC().CurrentOwnPlayer->Distance, 150.0f);
        EXPECT_EQ(DC().CurrentOwnPlayer->PlayerName, "Me");
    }
    auto body = dcServer.Bodies("dailychallenge/list").back();
    EXPECT_EQ(body["leaderboardIdentifier"], "DailyChallenge_Gold");
}

TEST_F(DailyChallengeScores, ListFailuresCallBackWithNothing) {
    struct Case {
        const char* name;
        std::function<void(DCServer&)> fault;
        // Only an invalid day makes the controller start over, which shows as one more download of
        // the races. The other failures leave the day as it is.
        bool resets;
    };
    const Case cases[] = {
        {"invalid day", [](DCServer& s) { s.Fail("dailychallenge/list", "invalid_day", 1); }, true},
        {"other error", [](DCServer& s) { s.Fail("dailychallenge/list", "nope", 1); }, false},
        // Offline or without a reply the list hears of it too: its loading overlay comes down.
        {"offline", [this](DCServer&) { online = false; }, false},
        {"no reply", [](DCServer& s) { s.Garbage("dailychallenge/list", 1); }, false},
    };
    for (const auto& c : cases) {
        online = true;
        size_t downloads = dcServer.Requests("dailychallenge/download").size();
        c.fault(dcServer);
        std::optional<std::optional<DailyChallengeScoreRanksResponse>> got;
        DC().GetScores([&](std::optional<DailyChallengeScoreRanksResponse> r) { got = std::move(r); });
        ASSERT_TRUE(RunRealUntil([&] { return got.has_value(); })) << c.name;
        EXPECT_FALSE(got->has_value()) << c.name;
        // Gives a reset the time to send its download, and equally shows that none is sent where
        // none is expected.
        Settle(0.3);
        EXPECT_EQ(dcServer.Requests("dailychallenge/download").size() > downloads, c.resets) << c.name;
        // After a reset the races are gone until the new download is in. The next case waits for
        // them, so that it does not count this download as its own.
        ASSERT_TRUE(RunRealUntil([&] { return DC().CurrentDailyChallengeData() != nullptr; })) << c.name;
    }
}

}  // namespace

namespace {

TEST_F(DailyChallengeScores, AKeptHigherScoreOutlivesALowerOneSentLater) {
    DC().UpdateOwnPlayer();
    online = false;
    DC().SubmitLeaderboardScore(300.0f);
    ASSERT_TRUE(std::filesystem::exists(Pending()));
    online = true;
    // The lower score is sent and accepted while 300 is still waiting. Its success must not remove
    // the file, since the file belongs to the better score.
    DC().SubmitLeaderboardScore(120.0f);
    ASSERT_TRUE(WaitSubmissions(1));
    // The request has arrived but its reply may not have been handled yet. Without this pause the
    // file could be seen before a wrong removal took place.
    Settle(0.5);
    EXPECT_TRUE(std::filesystem::exists(Pending())) << "the better score is still owed";
    DC().ResetDailyChallenge();
    ASSERT_TRUE(RunRealUntil([&] { return !std::filesystem::exists(Pending()); }));
    auto stored = dcServer.StoredScores();
    // The server holds 120 first and then 300, which it accepts because it is higher. This order
    // shows that the reset sent the kept score and not the lower one again.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_FLOAT_EQ(stored.back()["Score"].get<float>(), 300.0f);
}

}  // namespace
