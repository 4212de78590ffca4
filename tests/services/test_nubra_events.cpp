/*
 * Checks the tracking events of NubraEvents by reading the desktop SDK's tracking file after the
 * calls. The game state comes from callbacks: level index and game mode through AppServices,
 * track, rider and shared-level values through ServicesHooks. These and the LogEvents switch are
 * global, so the fixture resets them, and a test must set what it needs after SetUp. Sent joins
 * event and payload into one text, which makes key order and number format part of what is
 * compared.
 */
#include <optional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "services/NubraEvents.h"
#include "services/ServicesHooks.h"

namespace {

class NubraEventsTest : public ServicesTest {
protected:
    void SetUp() override {
        // Runs first because it resets AppServices and installs the desktop SDK in a new data
        // folder; the hooks and the switch are then cleared on top.
        ServicesTest::SetUp();
        ServicesHooks::Reset();
        NubraEvents::LogEvents = false;
    }
    void TearDown() override {
        ServicesHooks::Reset();
        NubraEvents::LogEvents = false;
        ServicesTest::TearDown();
    }
    // "event payload" per tracking line.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        // The ordered JSON type keeps the keys as they stand in the file, so dump gives them back
        // in the order they were written.
        for (const auto& l : TrackingLines()) out.push_back(l["event"].get<std::string>() + " " + l["payload"].dump());
        return out;
    }
    // The callback holds its own copy of the index, since it is called long after this helper has
    // returned.
    static void Profile(int levelIndex) { AppServices::Get().selectedLevelIndex = [levelIndex] { return levelIndex; }; }
    static void Mode(AppGameMode mode) { AppServices::Get().gameMode = [mode] { return mode; }; }
    static void SharedLevel(std::string name, std::string creator, int rating) {
        auto& h = ServicesHooks::Get();
        h.selectedLocalTrackName = [name] { return name; };
        h.selectedLocalTrackCreatorId = [creator] { return creator; };
        h.selectedLocalTrackRating = [rating] { return rating; };
    }
};

TEST_F(NubraEventsTest, LevelNamesOfTheGameModes) {
    // Normal and Bonus build the name from this index. The other two modes have fixed names and
    // ignore it.
    Profile(7);
    struct Case {
        AppGameMode mode;
        const char* name;
    } cases[] = {{AppGameMode::Normal, "Level7"},
                 {AppGameMode::Bonus, "Level7"},
                 {AppGameMode::UserCreated, "UserCreated"},
                 {AppGameMode::DailyChallenge, "DailyChallenge"}};
    for (const auto& c : cases) EXPECT_EQ(NubraEvents::GetEventLevelName(c.mode), c.name);
}

TEST_F(NubraEventsTest, LevelStartIsNotSentInTheDailyChallenge) {
    Profile(7);
    // Comes first, so a line sent for it would shift the list below and fail the comparison.
    NubraEvents::TrackLevelStartEvent(AppGameMode::DailyChallenge);
    NubraEvents::TrackLevelStartEvent(AppGameMode::Bonus);
    NubraEvents::TrackLevelStartEvent(AppGameMode::UserCreated);
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"(levelStart {"level":"Level7"})",
                                                R"(levelStart {"level":"UserCreated"})"}));
}

TEST_F(NubraEventsTest, FailedRaceProgressInHundredsRoundedUp) {
    // The expected value is the distance from start to rider divided by 100, rounded up and not
    // below 0. For example, 250 gives 2.5 and so "3", exactly 200 stays "2", and from 10 to -40 is
    // -50, which gives "0". A missing rider gives "0" whatever the start.
    struct Case {
        std::optional<float> start, rider;
        const char* achievement;
    } cases[] = {
        {0.0f, 250.0f, "3"}, {0.0f, 200.0f, "2"}, {0.0f, 0.5f, "1"},       {0.0f, 0.0f, "0"},
        {10.0f, -40.0f, "0"},                     // behind the start
        {std::nullopt, 150.0f, "2"},              // no track manager: start at 0
        {50.0f, std::nullopt, "0"},               // no rider
    };
    for (const auto& c : cases) {
        // A new folder keeps the file to one line per case. It also clears the callbacks, so
        // level, mode and positions have to be set again after it.
        SetUp();
        Profile(2);
        Mode(AppGameMode::Normal);
        auto& h = ServicesHooks::Get();
        auto start = c.start;
        auto rider = c.rider;
        h.trackStartX = [start] { return start; };
        h.riderX = [rider] { return rider; };
        NubraEvents::TrackLevelFailedEvent();
        EXPECT_EQ(Sent(), std::vector<std::string>{std::string(R"(levelFailed {"level":"Level2","achievement":")") +
                                                   c.achievement + "\"}"});
    }
}

TEST_F(NubraEventsTest, TutorialMilestoneNames) {
    // Numbers are padded to three digits with the minus sign in front, so -5 becomes "-005", and
    // longer ones such as 1234 are kept whole. Step -1 stands for completion and is named step016,
    // whereas the number 16 itself is unknown.
    struct Case {
        int step;
        const char* name;
    } cases[] = {{-1, "tutorial_step016_Completed"},   {0, "tutorial_step000_unknown"},
                 {1, "tutorial_step001_charSelect"},   {3, "tutorial_step003_moveButtons"},
                 {9, "tutorial_step009_selectNewRide"}, {15, "tutorial_step015_pickupDiamond"},
                 {16, "tutorial_step016_unknown"},     {-5, "tutorial_step-005_unknown"},
                 {1234, "tutorial_step1234_unknown"}};
    for (const auto& c : cases) EXPECT_EQ(NubraEvents::GetTutorialMilestoneParam(c.step), c.name) << c.step;
    NubraEvents::TrackTutorialEvent(3);
    EXPECT_EQ(Sent(), std::vector<std::string>{R"(milestoneAchieved {"name":"tutorial_step003_moveButtons"})"});
}

TEST_F(NubraEventsTest, RefusedCallsLogAnErrorAndSendNothing) {
    eng::LogCapture log;
    NubraEvents::TrackMilestoneAchievedEvent("");
    NubraEvents::TrackLevelCompleteEvent(10.0f, 3);  // no level run in the scene
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error,
                             "TrackMilestoneAchievedEvent parameter is null! Not sending null params for milestones"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "LevelManager.Instance == null"));
    // Also holds when the tracking file was never created, since reading a missing file gives no
    // lines.
    EXPECT_TRUE(TrackingLines().empty());
}

TEST_F(NubraEventsTest, PayloadsOfTheGameEvents) {
    Profile(4);
    Mode(AppGameMode::Normal);
    // Without this the level-complete call is refused with an error, as in the test above.
    ServicesHooks::Get().levelRunExists = [] { return true; };
    // The download and rate calls take no ids and read them from here, while the create call gets
    // them as arguments.
    SharedLevel("UCL_ABC", "creator-9", 0);
    // 1234.5 has an exact float value, so the score is written without stray rounding digits.
    NubraEvents::TrackLevelCompleteEvent(1234.5f, 2);
    NubraEvents::TrackMilestoneAchievedEvent("achievement_first");
    NubraEvents::TrackPlayerLevelUpEvent(12);
    NubraEvents::TrackUCLCreateEvent("UCL_ABC", "creator-9");
    NubraEvents::TrackUCLDownloadEvent();  // rating 0: no rating key
    NubraEvents::TrackUCLRateEvent(true);
    NubraEvents::TrackUCLRateEvent(false);
    NubraEvents::TrackIAPFailedEvent("save_failed", "gems_1");
    NubraEvents::TrackPlayerDiesEvent("-1");
    NubraEvents::TrackTransitionToGame("LevelEditor");
    NubraEvents::TrackTransitionToMenu();
    NubraEvents::TrackMultiplayerFinishedPlay(false, 12.0f);
    auto sent = Sent();
    // Guards the fixed indices below, which follow the order of the calls above.
    ASSERT_EQ(sent.size(), 12u);
    EXPECT_EQ(sent[0], R"(levelComplete {"level":"Level4","score":1234.5,"stars":2})");
    EXPECT_EQ(sent[1], R"(milestoneAchieved {"name":"achievement_first"})");
    EXPECT_EQ(sent[2], R"(levelUp {"level":"12","objectId":""})");
    EXPECT_EQ(sent[3], R"(levelCreate {"levelId":"UCL_ABC","level":"","creatorId":"creator-9"})");
    EXPECT_EQ(sent[4], R"(levelDownload {"level":"","levelId":"UCL_ABC","creatorId":"creator-9"})");
    EXPECT_EQ(sent[5], R"(levelRate {"level":"","levelId":"UCL_ABC","creatorId":"creator-9","rating":1})");
    EXPECT_EQ(sent[6], R"(levelRate {"level":"","levelId":"UCL_ABC","creatorId":"creator-9","rating":-1})");
    auto failed = TrackingLines()[7]["payload"];
    EXPECT_EQ(failed["errorDescription"], "save_failed");
    EXPECT_EQ(failed["skuId"], "gems_1");
    EXPECT_EQ(sent[8], R"(playerDies {"level":"-1"})");
    EXPECT_EQ(sent[9], R"(transitionToGame {"type":"LevelEditor"})");
    // An event without a payload is stored with a JSON null, which dumps as the bare word.
    EXPECT_EQ(sent[10], "transitionToMenu null");
    // A whole score is written as 12, without a decimal part, and this event has no stars key.
    EXPECT_EQ(sent[11], R"(levelComplete {"level":"multiplayer play","score":12})");
}

TEST_F(NubraEventsTest, EmptyTransactionIdsAreSentAsDash) {
    struct Case {
        std::optional<std::string> id;
        const char* sent;
    } cases[] = {{std::nullopt, "-"}, {std::string(), "-"}, {std::string("GPA.1"), "GPA.1"}};
    for (const auto& c : cases) {
        SetUp();
        NubraEvents::TrackIAPPurchasedEvent("gems_1", c.id, std::string());
        // The milliseconds and the UTC kind both matter: they become ".123" and the closing "Z" in
        // the payload.
        NubraEvents::TrackIAPRestoredEvent("vip", c.id, eng::DateTime(2019, 6, 3, 14, 5, 9, 123, eng::DateTimeKind::Utc));
        auto lines = TrackingLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["payload"]["transactionId"], c.sent);
        EXPECT_FALSE(lines[0]["payload"].contains("token"));  // an empty token is left out
        EXPECT_EQ(lines[1]["payload"].dump(), std::string(R"({"skuId":"vip","originalTransactionId":")") + c.sent +
                                                  R"(","originalPurchaseDate":"2019-06-03T14:05:09.123Z"})");
    }
}

TEST_F(NubraEventsTest, EventLogNamesThePurchaseButNeverItsToken) {
    eng::LogCapture log;
    NubraEvents::TrackPlayerDiesEvent("-1");
    EXPECT_FALSE(log.Contains("[EVENT]"));
    NubraEvents::LogEvents = true;
    NubraEvents::TrackIAPPurchasedEvent("gems_1", std::string("GPA.7"), std::string("secret-token-123"));
    EXPECT_TRUE(log.Contains("[EVENT] TrackIAPPurchasedEvent: gems_1, GPA.7"));
    EXPECT_FALSE(log.Contains("secret-token-123"));
    // The SDK gets the token itself; the desktop's tracking file keeps only its length.
    bool sent = false;
    // The token is one argument within the recorded call text, hence the substring search over the
    // calls.
    for (const auto& c : platform::DesktopServicesSdk::Calls()) sent |= c.find("secret-token-123") != std::string::npos;
    EXPECT_TRUE(sent);
    // Index 1 because the player-dies event came first. The 16 is the length of
    // "secret-token-123".
    EXPECT_EQ(TrackingLines()[1]["payload"]["token"], "<token, 16 chars>");
}

}  // namespace
