// The daily challenge's records and exchanges on the wire: body keys and their order, GET queries,
// the server clock's encoding, the time-outs of the opponent paths, and hostile replies.

#include <chrono>
#include <filesystem>

#include "DailyChallengeFixture.h"

namespace {

// Returns the top-level keys of a JSON object in text order. Plain nlohmann::json would give them
// back sorted by name, so a record that writes its keys in the wrong order could still pass.
std::vector<std::string> Keys(const std::string& jsonText) {
    // nlohmann's ordered_json keeps the order of the text.
    auto j = nlohmann::ordered_json::parse(jsonText);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

struct KeyCase {
    const char* record;
    std::string json;
    std::vector<std::string> keys;
};

// Each body comes from a default-constructed request and is compared as a whole list, so a
// missing, extra or moved key fails. Spelling counts too: the submission writes GuestUserId, the
// list guestUserId.
TEST(DailyChallengeRecords, RequestBodiesListTheirKeysInOrderWithTheTokenFirst) {
    const std::vector<KeyCase> cases = {
        {"matchmaking", DailyChallengeMatchmakingRequest{}.ToJsonText(),
         {"LoginToken", "Distance", "League", "DayIdentifier", "GameVersion"}},
        {"ghost", DailyChallengeGhostRequest{}.ToJsonText(), {"LoginToken", "UserId", "League", "DayIdentifier"}},
        {"submission", DailyChallengeLeaderboardScoreRequest{}.ToJsonText(),
         {"LoginToken", "GuestUserId", "LeaderboardIdentifier", "Score", "CharacterId", "RideId", "PlayerLevel",
          "JSONGhostData", "statBalance", "statBoost", "statSpecial", "statAcceleration", "statSpeed", "statStrength",
          "DayIdentifier", "AnteAmount", "GameVersion"}},
        {"list", DailyChallengeRetrieveScoresRequest{}.ToJsonText(),
         {"LoginToken", "guestUserId", "leaderboardIdentifier", "startRange", "endRange", "includeSelf", "DayIdentifier",
          "GameVersion"}},
        {"last rank", DailyChallengeLastRankRequest{}.ToJsonText(),
         {"LoginToken", "GuestUserId", "LeaderboardIdentifier", "DayIdentifier"}},
        {"endless names", DailyChallengeUploadEndlessFileNamesRequest{}.ToJsonText(),
         {"LoginToken", "AppVersion", "EndlessTrackFilenames", "RandomId"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Keys(c.json), c.keys) << c.record;
}

// A field that merely starts at zero would be wrong for endRange, both ante amounts and the player
// level, which start at -1.
TEST(DailyChallengeRecords, InitialValuesAreThoseTheServerExpects) {
    auto list = nlohmann::json::parse(DailyChallengeRetrieveScoresRequest{}.ToJsonText());
    EXPECT_EQ(list["startRange"], 0);
    EXPECT_EQ(list["endRange"], -1);
    EXPECT_EQ(list["includeSelf"], false);
    EXPECT_EQ(nlohmann::json::parse(DailyChallengeLeaderboardScoreRequest{}.ToJsonText())["AnteAmount"], -1);
    EXPECT_EQ(DailyChallengeMatchResponse{}.AnteAmount, -1);
    EXPECT_EQ(TopPlayerData{}.playerLevel, -1);
}

// The top two bits hold the kind and the lower 62 the ticks. 5250082658427387904 is 2^62 +
// 638396640000000000, so the kind is 1 (UTC) and the ticks are those of 2024-01-01. Without the
// kind bits stripped, Ticks() would return the encoded number.
TEST(DailyChallengeRecords, ServerClockEncodesTicksAndKind) {
    // 2024-01-01 00:00:00 UTC with the UTC kind bit.
    const int64_t encoded = 5250082658427387904;
    eng::DateTime t = dcrecords::ServerDateTime(encoded);
    EXPECT_EQ(t.Ticks(), 638396640000000000);
    EXPECT_EQ(t, eng::DateTime(2024, 1, 1, 0, 0, 0, 0, eng::DateTimeKind::Utc));
    EXPECT_EQ(t.Kind(), eng::DateTimeKind::Utc);

    struct Case {
        const char* name;
        int64_t encoded;
        bool valid;
    };
    // Bare ticks leave the top bits at zero, the unspecified kind, which is still valid. Kinds 2
    // and 3 are shifted as uint64_t because they do not fit into int64_t; cast back, they are
    // negative numbers.
    const int64_t ticks = 638396640000000000;
    const Case cases[] = {
        {"UTC", encoded, true},
        {"unspecified", ticks, true},
        {"local kind", static_cast<int64_t>((uint64_t{2} << 62) | static_cast<uint64_t>(ticks)), false},
        {"kind 3", static_cast<int64_t>((uint64_t{3} << 62) | static_cast<uint64_t>(ticks)), false},
        {"beyond the calendar", (int64_t{1} << 62) | (eng::DateTime::MaxTicks + 1), false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(dcrecords::ValidServerTime(c.encoded, &why), c.valid) << c.name;
        EXPECT_EQ(why.empty(), c.valid) << c.name;
    }
}

// What counts is whether a period starts between the two times, counted from midnight, and not how
// much time has passed. One second is enough: 11:59:59 to 12:00:00 crosses with 12-hour periods,
// but not with 24-hour ones, whose next start is midnight.
TEST(DailyChallengeRecords, PeriodBoundariesAlignToTheServersMidnight) {
    struct Case {
        const char* name;
        eng::DateTime before, now;
        int hours;
        bool crossed;
    };
    const Case cases[] = {
        {"midnight, whole seconds", {2024, 1, 1, 23, 59, 59}, {2024, 1, 2, 0, 0, 0}, 24, true},
        {"within the day", {2024, 1, 1, 11, 59, 58}, {2024, 1, 1, 11, 59, 59}, 24, false},
        {"full hour with 1-hour periods", {2024, 1, 1, 10, 59, 59}, {2024, 1, 1, 11, 0, 0}, 1, true},
        {"noon with 12-hour periods", {2024, 1, 1, 11, 59, 59}, {2024, 1, 1, 12, 0, 0}, 12, true},
        {"noon with 24-hour periods", {2024, 1, 1, 11, 59, 59}, {2024, 1, 1, 12, 0, 0}, 24, false},
    };
    for (const auto& c : cases) EXPECT_EQ(dcrecords::CrossedPeriodBoundary(c.before, c.now, c.hours), c.crossed) << c.name;
}

TEST(DailyChallengeRecords, GhostTextIsCheckedWhole) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    auto wrap = [](const GhostBytes& b) { return SerializedGhostData{b}.ToJson(); };
    // Each refused recording lacks one thing: noRide has a sample and a character but no ride,
    // noSamples has both ids but no sample. The good one is noSamples plus a single sample.
    RecordingContainerBinary noRide;
    noRide.recordingArray.push_back(RecordObjectBinary{});
    noRide.characterId = "CH_Mia";
    RecordingContainerBinary noSamples;
    noSamples.characterId = "CH_Mia";
    noSamples.rideId = "RI_Tube";
    RecordingContainerBinary good = noSamples;
    good.recordingArray.push_back(RecordObjectBinary{});
    // After the valid ghost the cases work inwards: text that is not JSON, an entry of 256 where a
    // byte ends at 255, bytes that do not decode, then recordings that are incomplete.
    const Case cases[] = {
        {"a ghost", wrap(RecordingContainerBinary::ToByteArray(good)), true},
        {"no JSON", "not json", false},
        {"bytes out of range", R"({"Data":[0,1,256]})", false},
        {"bytes that are no recording", R"({"Data":[0,1,2,3]})", false},
        {"no ride", wrap(RecordingContainerBinary::ToByteArray(noRide)), false},
        {"no samples", wrap(RecordingContainerBinary::ToByteArray(noSamples)), false},
    };
    for (const auto& c : cases) {
        std::string why;
        auto ghost = dcrecords::ParseGhostText(c.text, &why);
        EXPECT_EQ(ghost.has_value(), c.ok) << c.name;
        // The reason must agree with the result: empty for an accepted ghost, filled for a refused
        // one.
        EXPECT_EQ(why.empty(), c.ok) << c.name << ": " << why;
    }
}

class DailyChallengeProtocol : public DailyChallengeFixture {};

TEST_F(DailyChallengeProtocol, GetsCarryNoQueryButTheVersionCheck) {
    ASSERT_EQ(Initialize(), true);
    auto info = dcServer.Requests("dailychallenge/getinformation");
    auto download = dcServer.Requests("dailychallenge/download");
    ASSERT_EQ(info.size(), 1u);
    ASSERT_EQ(download.size(), 1u);
    EXPECT_EQ(info[0].query, "");
    EXPECT_EQ(download[0].query, "");

    // The optional tells "not answered yet" from an answer of false, so the wait ends on the
    // callback and not on its value.
    std::optional<std::pair<bool, bool>> answer;
    DC().HasValidGameversionForTrackpieces([&](bool valid, bool failed) { answer = {valid, failed}; });
    ASSERT_TRUE(RunRealUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::make_pair(true, false));
    auto version = dcServer.Requests("settings/trackpiecesgameversion");
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].query, "LoginToken=&data=" + eng::Application::version());
}

// The pair keeps "the server says no" apart from "no usable answer": an outdated version gives
// {false, false}, an error code or an unreadable reply {false, true}.
TEST_F(DailyChallengeProtocol, TheVersionCheckFailsOnAnythingButAnAnswer) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::pair<bool, bool> answer;  // validVersion, failed
    };
    const Case cases[] = {
        {"valid", [] {}, {true, false}},
        {"outdated", [this] { dcServer.Edit([](DCServer::State& s) { s.versionValid = false; }); }, {false, false}},
        {"error code", [this] { dcServer.Fail("settings/trackpiecesgameversion", "maintenance"); }, {false, true}},
        {"garbage", [this] { dcServer.Garbage("settings/trackpiecesgameversion"); }, {false, true}},
    };
    for (const auto& c : cases) {
        // The server and its state last through the loop, so each case first undoes the one
        // before. The arrange step has to come after this reset, or its fault would be wiped out
        // again.
        dcServer.HealAll();
        dcServer.Edit([](DCServer::State& s) { s.versionValid = true; });
        online = true;
        c.arrange();
        std::optional<std::pair<bool, bool>> answer;
        DC().HasValidGameversionForTrackpieces([&](bool valid, bool failed) { answer = {valid, failed}; });
        ASSERT_TRUE(RunRealUntil([&] { return answer.has_value(); }, 15.0)) << c.name;
        EXPECT_EQ(*answer, c.answer) << c.name;
    }
}

TEST_F(DailyChallengeProtocol, LoginPathsCarryTheEscapedTokenOthersNone) {
    dcServer.Edit([](DCServer::State& s) {
        s.lastRanks = nlohmann::json::array({{{"league", "Bronze"}, {"rank", 3}}});
    });
    dcServer.Edit([this](DCServer::State& s) { s.match = Opponent("u2", GhostBytesOf(3)); });
    ASSERT_EQ(Initialize(), true);
    ASSERT_EQ(Matchmake(), "");
    bool listed = false;
    DC().GetScores([&](std::optional<DailyChallengeScoreRanksResponse>) { listed = true; });
    ASSERT_TRUE(RunRealUntil([&] { return listed; }));

    auto token = [](const nlohmann::json& body) { return body.value("LoginToken", std::string("<none>")); };
    ASSERT_EQ(dcServer.Bodies("dailychallenge/getlastrank").size(), 1u);
    EXPECT_EQ(token(dcServer.Bodies("dailychallenge/getlastrank")[0]), "dc%20token");
    EXPECT_EQ(token(dcServer.Bodies("dailychallenge/list")[0]), "dc%20token");
    EXPECT_EQ(token(dcServer.Bodies("dailychallenge/matchmaking")[0]), "");
    auto list = dcServer.Bodies("dailychallenge/list")[0];
    EXPECT_EQ(list["startRange"], 0);
    // GetScores replaces the record's initial -1 and false with 50 and true. The board's name is
    // built from the league, here DailyChallenge_ plus Bronze.
    EXPECT_EQ(list["endRange"], 50);
    EXPECT_EQ(list["includeSelf"], true);
    EXPECT_EQ(list["leaderboardIdentifier"], "DailyChallenge_Bronze");
    EXPECT_EQ(list["DayIdentifier"], "day-1");
    auto match = dcServer.Bodies("dailychallenge/matchmaking")[0];
    EXPECT_EQ(match["League"], "Bronze");
    EXPECT_EQ(match["GameVersion"], eng::Application::version());
    // The raw text keeps the token first.
    auto raw = dcServer.Requests("dailychallenge/list")[0].body;
    // A parsed nlohmann::json sorts its keys and cannot show their order, so the raw text is
    // checked. With position 0, rfind can match only at the very start, which makes this a prefix
    // test.
    EXPECT_EQ(raw.rfind("{\"LoginToken\":", 0), 0u) << raw;
}

TEST_F(DailyChallengeProtocol, OpponentPathsGiveUpAfterTenSeconds) {
    ASSERT_EQ(Initialize(), true);
    // Both paths are silenced and started together, so the test waits through one time-out and not
    // two.
    dcServer.Silence("dailychallenge/matchmaking");
    dcServer.Silence("dailychallenge/downloadghostdata");
    auto start = std::chrono::steady_clock::now();
    std::optional<std::string> code;
    DC().StartMatchmakingSearch([&code](const std::string& c) { code = c; });
    std::optional<std::chrono::steady_clock::time_point> ghostAt;
    int ghostCalls = 0;
    // Filled beforehand, so the nullopt expected at the end can only have come from the callback.
    std::optional<GhostBytes> ghost = GhostBytes{1};
    DC().StartGetGhostForUser("u9", [&](std::optional<GhostBytes> g) {
        ++ghostCalls;
        ghost = std::move(g);
        ghostAt = std::chrono::steady_clock::now();
    });
    ASSERT_TRUE(RunRealUntil([&] { return code.has_value() && ghostCalls > 0; }, 20.0));
    // This is read once both answers are in and so measures the later one; the ghost's time is
    // taken in its own callback. The bounds leave half a second before the ten and four seconds
    // after.
    double matchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double ghostSeconds = std::chrono::duration<double>(*ghostAt - start).count();
    EXPECT_GE(matchSeconds, 9.5);
    EXPECT_LT(matchSeconds, 14.0);
    EXPECT_GE(ghostSeconds, 9.5);
    EXPECT_LT(ghostSeconds, 14.0);
    EXPECT_FALSE(code->empty());
    EXPECT_EQ(ghostCalls, 1);
    EXPECT_EQ(ghost, std::nullopt);
    EXPECT_EQ(DC().CurrentOtherPlayer, nullptr);
}

TEST_F(DailyChallengeProtocol, ADelayedReplyIsStillTaken) {
    dcServer.Delay("dailychallenge/download", std::chrono::milliseconds(1500));
    dcServer.Delay("dailychallenge/getinformation", std::chrono::milliseconds(1500));
    ASSERT_EQ(Initialize(), true);
    EXPECT_EQ(DC().DayIdentifier(), "day-1");
    ASSERT_NE(DC().SelectedRaceData(), nullptr);
}

}  // namespace

namespace {

// "invalid_day" on any day-bound path ends the challenge: the races are downloaded again.
TEST_F(DailyChallengeProtocol, InvalidDayOnEveryDayBoundPathResetsTheChallenge) {
    struct Case {
        const char* path;
        std::function<void()> run;
    };
    // The three calls that take a callback get an empty or null one, so the reset has to come from
    // the controller itself and not from a caller that reacts to the error.
    const Case cases[] = {
        {"dailychallenge/getlastrank", [this] { DC().GiveDailyChallengeRewardsIfAvailable(); }},
        {"dailychallenge/list", [this] { DC().GetScores(nullptr); }},
        {"dailychallenge/matchmaking", [this] { DC().StartMatchmakingSearch(std::function<void(const std::string&)>()); }},
        {"dailychallenge/downloadghostdata", [this] { DC().StartGetGhostForUser("u5", nullptr); }},
        {"dailychallenge/submitscore",
         [this] {
             // Submitting stays the last case, so the check for the pending-score file after the
             // loop sees what this path left behind.
             DC().UpdateOwnPlayer();
             DC().SubmitLeaderboardScore(500.0f);
         }},
    };
    ASSERT_EQ(Initialize(), true);
    for (const auto& c : cases) {
        // A case is done as soon as the new download is requested, not when it has arrived. The
        // next one therefore waits for the data before it asks for anything.
        ASSERT_TRUE(RunRealUntil([&] { return DC().CurrentDailyChallengeData() != nullptr; })) << c.path;
        // Requests add up over the whole test, so both counts are taken before the call and only
        // growth beyond them belongs to this case.
        size_t downloads = dcServer.Requests("dailychallenge/download").size();
        size_t asked = dcServer.Requests(c.path).size();
        dcServer.Fail(c.path, "invalid_day", 1);
        c.run();
        ASSERT_TRUE(RunRealUntil([&] { return dcServer.Requests(c.path).size() > asked; })) << c.path;
        EXPECT_TRUE(RunRealUntil([&] { return dcServer.Requests("dailychallenge/download").size() > downloads; }, 5.0))
            << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists(dataDir / DailyChallengeController::kPendingScoreFile))
        << "a score of an ended day is not kept";
}

}  // namespace
