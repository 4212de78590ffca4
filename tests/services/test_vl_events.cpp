/*
 * Runs the event operations of VLEvents and compares the text they leave in the analytics file. A
 * test sets the hooks the operations read (level, mode, user id, positions), makes the calls, then
 * reads the file back through Lines() and Summary(). One call can write to two sinks: the client
 * line ends with the user id and shows empty texts as "None", while the engine line has no user id
 * and keeps them empty. Hooks and client state are static, so they are reset around each test, and
 * the expected texts fix the order of lines and keys.
 */
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "platform/DesktopAnalytics.h"
#include "services/ServicesHooks.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"

namespace {

using platform::AppAnalyticsClient;

class VLEventsTest : public ServicesTest {
protected:
    // The loops below also call this by hand to give each case a fresh start, so it must stay
    // repeatable without a TearDown in between. Collection is switched on after the reset, because
    // client events are dropped while it is off.
    void SetUp() override {
        ServicesTest::SetUp();
        ServicesHooks::Reset();
        AppAnalyticsClient::ResetForTests();
        AppAnalyticsClient::SetAnalyticsCollectionEnabled(true);
    }
    // Undoes SetUp in reverse, the base fixture last. Hooks may hold lambdas that refer to locals
    // of the finished test, so they must not stay in place for the next one.
    void TearDown() override {
        ServicesHooks::Reset();
        AppAnalyticsClient::ResetForTests();
        ServicesTest::TearDown();
    }
    // Reads the whole file again on each call, so the result shows everything written up to that
    // moment. A file that can't be opened gives an empty list, and a line that isn't JSON throws.
    // ordered_json keeps keys in file order, which lets the tests check parameter order.
    std::vector<nlohmann::ordered_json> Lines() const {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(folder_ / AppAnalyticsClient::kFile);
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
    // "sink/kind event {params}" per line, so a sequence reads as one text.
    std::vector<std::string> Summary() const {
        // Engine lines have a "kind" and client lines don't, which gives the prefixes
        // "engine/custom" and "client". Screen lines have no event or params, so "screen" is
        // tested before those keys are read: on a const JSON object, operator[] must not be used
        // with a missing key.
        std::vector<std::string> out;
        for (const auto& l : Lines()) {
            std::string s = l["sink"].get<std::string>();
            if (l.contains("kind")) s += "/" + l["kind"].get<std::string>();
            if (l.contains("screen")) {
                s += " screen " + l["screen"].get<std::string>();
            } else {
                s += " " + l["event"].get<std::string>() + " " + l["params"].dump();
            }
            out.push_back(s);
        }
        return out;
    }
    // The lambdas copy their values because they run later, inside the event calls, when these
    // parameters are gone. The default empty user id comes out as "None" in client events.
    static void Profile(int levelIndex, std::string userId = "") {
        AppServices::Get().selectedLevelIndex = [levelIndex] { return levelIndex; };
        ServicesHooks::Get().nubraUserId = [userId] { return userId; };
    }
    // Needed for the operations that take no mode argument, such as level complete, failed and
    // quit. Level start and restart are given theirs directly.
    static void Mode(AppGameMode mode) {
        AppServices::Get().gameMode = [mode] { return mode; };
    }
    // An empty optional plays the part of a missing track manager or a missing rider, which the
    // code under test must read as position 0.
    static void Positions(std::optional<float> start, std::optional<float> rider) {
        auto& h = ServicesHooks::Get();
        h.trackStartX = [start] { return start; };
        h.riderX = [rider] { return rider; };
    }
};

// Only UserCreated and DailyChallenge have fixed names. Other modes, even the value 9 that no
// named case here covers, fall back to "Level " plus the selected index, so index 7 gives "Level
// 7".
TEST_F(VLEventsTest, LevelNamesOfTheGameModes) {
    Profile(7);
    struct Case {
        AppGameMode mode;
        const char* name;
    } cases[] = {{AppGameMode::Normal, "Level 7"},
                 {AppGameMode::Bonus, "Level 7"},
                 {AppGameMode::UserCreated, "User Created"},
                 {AppGameMode::DailyChallenge, "Daily Challenge"},
                 {static_cast<AppGameMode>(9), "Level 7"}};
    for (const auto& c : cases) EXPECT_EQ(VLEvents::GetEventLevelName(c.mode), c.name);
}

// The first call runs with no profile set and the second with "user-42", so both a missing and a
// present id are covered. The empty reason also shows how the sinks differ: "None" for the client,
// "" for the engine.
TEST_F(VLEventsTest, ClientEventsEndWithTheUserIdAndEmptyTextsBecomeNone) {
    VLEvents::TrackShowVideoAdEvent("");
    Profile(0, "user-42");
    VLEvents::TrackShowVideoAdEvent("Results");
    EXPECT_EQ(Summary(), (std::vector<std::string>{
                             R"(client VL_showAd {"Reason":"None","nubra_user_id":"None"})",
                             R"(engine/custom VL_showAd {"Reason":""})",
                             R"(client VL_showAd {"Reason":"Results","nubra_user_id":"user-42"})",
                             R"(engine/custom VL_showAd {"Reason":"Results"})",
                         }));
}

// A start goes to both sinks but a restart only to the client, hence three lines for two calls.
// The empty ride name turns into "None" on the client side alone.
TEST_F(VLEventsTest, LevelStartAndRestartCarryLevelCharacterAndRide) {
    Profile(7, "u1");
    auto& h = ServicesHooks::Get();
    h.selectedCharacterName = [] { return std::string("Kai"); };
    h.selectedRideName = [] { return std::string(); };  // not in the sheet
    VLEvents::TrackLevelStartEvent(AppGameMode::Bonus);
    VLEvents::TrackRestartEvent(AppGameMode::UserCreated);
    EXPECT_EQ(
        Summary(),
        (std::vector<std::string>{
            R"(client VL_levelStart {"level_name":"Level 7","CharacterName":"Kai","RideName":"None","nubra_user_id":"u1"})",
            R"(engine/standard level_start {"level_name":"Level 7","CharacterName":"Kai","RideName":""})",
            R"(client VL_levelRestart {"level_name":"User Created","CharacterName":"Kai","RideName":"None","nubra_user_id":"u1"})",
        }));
}

// The score is cut toward zero, not rounded down: 1234.9 gives 1234 and -5.7 gives -5, where a
// floor would give -6. 1e20 doesn't fit an int and must end at 2147483647; a bare cast would be
// undefined behaviour there.
TEST_F(VLEventsTest, LevelCompleteTruncatesTheScore) {
    struct Case {
        float score;
        int stars;
        const char* client;
    } cases[] = {
        {1234.9f, 3, R"(client VL_levelComplete {"level_name":"Level 3","Score":1234,"Stars":3,"nubra_user_id":"None"})"},
        {-5.7f, 0, R"(client VL_levelComplete {"level_name":"Level 3","Score":-5,"Stars":0,"nubra_user_id":"None"})"},
        {1e20f, 1, R"(client VL_levelComplete {"level_name":"Level 3","Score":2147483647,"Stars":1,"nubra_user_id":"None"})"},
    };
    for (const auto& c : cases) {
        // Starts the case with an empty record, which the check for two lines depends on. It has
        // to come before Profile and Mode, since it resets the hooks.
        SetUp();
        Profile(3);
        Mode(AppGameMode::Normal);
        VLEvents::TrackLevelCompleteEvent(false, c.score, c.stars);
        auto s = Summary();
        // ASSERT rather than EXPECT, because the lines after it index both entries and would read
        // past the end if one were missing.
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0], c.client);
        // Ties the engine score to the client score, so both sinks must use the same conversion,
        // including the limit for huge values.
        EXPECT_EQ(Lines()[1]["params"]["Score"], Lines()[0]["params"]["Score"]);
    }
}

// Distance is rider minus start, rounded up and never below 0; the segment is that distance in
// hundreds, again rounded up. From 0 to 250.2 the distance is 251 and the segment 3, while exactly
// 200 stays in segment 2. With the start at 50 and no rider the difference is -50, so both values
// become 0.
TEST_F(VLEventsTest, FailedRaceDistanceAndSegment) {
    struct Case {
        std::optional<float> start, rider;
        int distance, segment;
    } cases[] = {
        {0.0f, -20.0f, 0, 0},       // behind the start
        {0.0f, 250.2f, 251, 3},
        {100.0f, 300.0f, 200, 2},   // exact hundreds stay
        {std::nullopt, 0.5f, 1, 1}, // no track manager: start 0
        {50.0f, std::nullopt, 0, 0},  // no rider: at 0, behind the start
    };
    for (const auto& c : cases) {
        // Must run before the three setters below, or it would discard the hooks they install.
        SetUp();
        Profile(1);
        Mode(AppGameMode::Normal);
        Positions(c.start, c.rider);
        VLEvents::TrackLevelFailedEvent();
        auto lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["event"], "VL_levelFailed");
        EXPECT_EQ(lines[0]["params"]["Distance"], c.distance);
        EXPECT_EQ(lines[0]["params"]["Segment"], c.segment);
        EXPECT_EQ(lines[1]["event"], "level_fail");
        // Comparing the dumped text checks the key order too, and shows that the engine event
        // carries nothing beyond these three values, so no user id.
        EXPECT_EQ(lines[1]["params"].dump(), nlohmann::ordered_json({{"level_name", "Level 1"},
                                                                     {"Distance", c.distance},
                                                                     {"Segment", c.segment}})
                                                 .dump());
    }
}

// Each change of a currency is reported twice, first under the name of its own currency and then
// under the shared virtual currency name with the currency as a parameter. Neither goes to the
// client. Amounts keep their sign, so spending 5 is passed and sent as -5.
TEST_F(VLEventsTest, CurrencyEventsSendTwoEngineEventsInOrder) {
    VLEvents::AddGoldEvent(50, "Reward", "Store");
    VLEvents::SpendDiamondEvent(-5, "Item Bought", "Store", "turbo");
    EXPECT_EQ(Summary(), (std::vector<std::string>{
        R"(engine/custom VL_EarnedGold {"Location":"Store","Reason":"Reward","Amount":50})",
        R"(engine/custom VL_earnVirtualCurrency {"Location":"Store","ParameterVirtualCurrencyName":"gold","Reason":"Reward","Amount":50})",
        R"(engine/custom VL_SpendDiamonds {"Location":"Store","Reason":"Item Bought","OptionalItemIdentifier":"turbo","Amount":-5})",
        R"(engine/custom VL_spendVirtualCurrency {"Location":"Store","ParameterVirtualCurrencyName":"diamond","Reason":"Item Bought","OptionalItemIdentifier":"turbo","Amount":-5})",
    }));
}

// Values outside the known names don't all end alike. Mode 5 and ChestType::Unknown give "Unkown",
// but chest value 8 gives an empty text, which the client shows as "None". PopupEventType::None is
// empty too, so the engine line has "". An opened chest is reported to the client only.
TEST_F(VLEventsTest, NamesOfModesChestsAndPopups) {
    VLEvents::LogStartedLevelFromMenu(static_cast<AppGameMode>(5));
    VLEvents::TrackOpenedChestType(ChestType::Unknown);
    VLEvents::TrackOpenedChestType(static_cast<ChestType>(8));
    VLEvents::TrackBoughtItemInPopup("pack1", "Store", PopupEventType::None);
    EXPECT_EQ(Summary(), (std::vector<std::string>{
        R"(client VL_startedGameMode {"GameMode":"Unkown","nubra_user_id":"None"})",
        R"(engine/custom VL_startedGameMode {"GameMode":"Unkown"})",
        R"(client VL_openedChest {"Chest Type":"Unkown","nubra_user_id":"None"})",
        R"(client VL_openedChest {"Chest Type":"None","nubra_user_id":"None"})",
        R"(client VL_boughtItemInPopup {"iap":"pack1","PopupType":"None","Location":"Store","nubra_user_id":"None"})",
        R"(engine/custom VL_boughtItemInPopup {"iap":"pack1","PopupType":"","Location":"Store"})",
    }));
}

// The gender follows the reason for the purchase on different places in the two sinks: second for
// the client, last for the engine. A restored purchase goes to the client only, with its UTC date
// written down to the millisecond and the empty transaction id as "None".
TEST_F(VLEventsTest, PurchasesCarryTheSelectedGender) {
    AppServices::Get().selectedCharacterIsMale = [] { return false; };
    VLEvents::TrackIAPPurchase("gems_1", "Main Menu", "Store");
    AppServices::Get().selectedCharacterIsMale = nullptr;  // no character in the sheet: male
    VLEvents::TrackIAPRestoredWithSelectedGender("vip", "", eng::DateTime(2019, 6, 3, 14, 5, 9, 123, eng::DateTimeKind::Utc));
    EXPECT_EQ(Summary(), (std::vector<std::string>{
        R"(client VL_iapPurchase {"iap":"gems_1","selectedCharacterGender":"female","OriginLocation":"Main Menu","Location":"Store","nubra_user_id":"None"})",
        R"(engine/custom VL_iapPurchase {"iap":"gems_1","OriginLocation":"Main Menu","Location":"Store","selectedCharacterGender":"female"})",
        R"(client VL_iapRestored {"iap":"vip","selectedCharacterGender":"male","originalTransactionId":"None","originalPurchaseDate":"2019-06-03T14:05:09.123Z","nubra_user_id":"None"})",
    }));
}

// The two sinks use different names for the same step, for example tutorial_begin against
// tutorial_start, "Step" against "step_index" and "level" against "new_level_index". They must not
// be merged into one shared name. An engine event without parameters still has an empty object.
TEST_F(VLEventsTest, TutorialAndLevelUpUseTheStandardEvents) {
    VLEvents::TrackTutorialBegin();
    VLEvents::TrackTutorialStep(4);
    VLEvents::TrackLevelUp(12);
    VLEvents::TrackUnlockAchievement("first_win");
    EXPECT_EQ(Summary(), (std::vector<std::string>{
        R"(client tutorial_begin {"nubra_user_id":"None"})",
        R"(engine/standard tutorial_start {})",
        R"(client VL_tutorialStep {"Step":4,"nubra_user_id":"None"})",
        R"(engine/standard tutorial_step {"step_index":4})",
        R"(client level_up {"level":12,"nubra_user_id":"None"})",
        R"(engine/standard level_up {"new_level_index":12})",
        R"(client VL_unlockAchievement {"achievement_id":"first_win","nubra_user_id":"None"})",
        R"(engine/standard achievement_unlocked {"achievement_id":"first_win"})",
    }));
}

// The switch belongs to the client, so the engine line of the popup click still arrives. The
// screen change leaves nothing, since it is written to the client alone.
TEST_F(VLEventsTest, CollectionOffDropsClientEventsOnly) {
    AppAnalyticsClient::SetAnalyticsCollectionEnabled(false);
    VLEvents::TrackClickedSubscriptionPopup("Buy");
    VLEvents::SetCurrentScreen("Main Menu");
    EXPECT_EQ(Summary(), (std::vector<std::string>{R"(engine/custom VL_subscriptionPopupClick {"Action":"Buy"})"}));
}

// The debug flag is captured by reference, so flipping it between the calls changes what the hook
// answers. It decides only about the log line: both screens are recorded, the first one while
// debug is off.
TEST_F(VLEventsTest, CurrentScreenAndItsDebugLine) {
    bool debug = false;
    AppServices::Get().debugMessagesActive = [&debug] { return debug; };
    eng::LogCapture log;
    VLEvents::SetCurrentScreen(VLScreenNames::Paused);
    EXPECT_FALSE(log.Contains("Setting screen to"));
    debug = true;
    VLEvents::SetCurrentScreen(VLScreenNames::Results("Normal"));
    EXPECT_TRUE(log.Contains("Setting screen to : Results Normal"));
    EXPECT_EQ(Summary(), (std::vector<std::string>{"client screen Pause", "client screen Results Normal"}));
}

// Calls each remaining operation once and compares the whole sequence, so a swapped pair of
// parameters or a lost line shows up. The currency name stands last for spent gold and earned
// diamonds, but second for earned gold and spent diamonds in the test above. No user id is set, so
// client lines end with "None".
TEST_F(VLEventsTest, NamesAndParameterOrderOfTheOtherOperations) {
    VLEvents::TrackClickedMainMenuButton("Play");
    VLEvents::SpendGoldEvent(-10, "Item Bought", "Store", "");
    VLEvents::AddDiamondEvent(3, "Reward", "Chest");
    VLEvents::TrackTutorialComplete();
    VLEvents::TrackTransitionToGame("User Created");
    VLEvents::TrackTransitionToMenu("");
    // The quit event takes no mode and asks the hook at the moment of the call, so this has to be
    // set first.
    Mode(AppGameMode::DailyChallenge);
    VLEvents::TrackLevelQuitEvent();
    VLEvents::TrackTryoutRide("Tube", "Selection");
    VLEvents::TrackTryoutCharacter("Kai", "Recommended");
    VLEvents::TrackSelectedLockedCharacter("Mia");
    VLEvents::TrackSelectedLockedRide("Raft");
    // Argument order and output order differ: the clicked id is passed before the location but
    // written after it. An empty id, as in the next call, becomes "None" for the client.
    VLEvents::TrackBuyPackPopupClick("pack2", "Buy", "rider_kai", "Menu");
    VLEvents::TrackPreviewPackPopupClick("pack3", "Close", "", "Menu");
    VLEvents::TrackReplacedDailyQuest("q1");
    VLEvents::TrackCompletedDailyQuest("q2");
    VLEvents::TrackClaimedDailyQuest("q3");
    const std::string id = R"("nubra_user_id":"None")";
    EXPECT_EQ(Summary(), (std::vector<std::string>{
        R"(engine/custom VL_clickedMainMenuButton {"Button":"Play"})",
        R"(engine/custom VL_SpendGold {"Location":"Store","Reason":"Item Bought","OptionalItemIdentifier":"","Amount":-10})",
        R"(engine/custom VL_spendVirtualCurrency {"Location":"Store","Reason":"Item Bought","OptionalItemIdentifier":"","Amount":-10,"ParameterVirtualCurrencyName":"gold"})",
        R"(engine/custom VL_EarnedDiamonds {"Location":"Chest","Reason":"Reward","Amount":3})",
        R"(engine/custom VL_earnVirtualCurrency {"Location":"Chest","Reason":"Reward","Amount":3,"ParameterVirtualCurrencyName":"diamond"})",
        "client tutorial_complete {" + id + "}",
        R"(engine/standard tutorial_complete {})",
        R"(client VL_trackTransitionToGameplay {"GameMode":"User Created",)" + id + "}",
        R"(client VL_trackTransitionToMenu {"GameMode":"None",)" + id + "}",
        R"(client VL_levelQuit {"level_name":"Daily Challenge",)" + id + "}",
        R"(engine/standard level_quit {"level_name":"Daily Challenge"})",
        R"(client VL_tryoutRide {"RideName":"Tube","Location":"Selection",)" + id + "}",
        R"(engine/custom VL_tryoutRide {"RideName":"Tube","Location":"Selection"})",
        R"(client VL_tryoutCharacter {"CharacterName":"Kai","Location":"Recommended",)" + id + "}",
        R"(engine/custom VL_tryoutCharacter {"CharacterName":"Kai","Location":"Recommended"})",
        R"(engine/custom VL_selectedLockedCharacter {"CharacterName":"Mia"})",
        R"(engine/custom VL_selectedLockedRide {"RideName":"Raft"})",
        R"(client VL_trackBuyPackPopup {"PackID":"pack2","Action":"Buy","Location":"Menu","ClickedCharacterOrRideId":"rider_kai",)" + id + "}",
        R"(engine/custom VL_trackBuyPackPopup {"PackID":"pack2","Action":"Buy","Location":"Menu","ClickedCharacterOrRideId":"rider_kai"})",
        R"(client VL_trackPreviewPackPopup {"PackID":"pack3","Action":"Close","Location":"Menu","ClickedCharacterOrRideId":"None",)" + id + "}",
        R"(engine/custom VL_trackPreviewPackPopup {"PackID":"pack3","Action":"Close","Location":"Menu","ClickedCharacterOrRideId":""})",
        R"(client VL_replacedDailyQuest {"Identifier":"q1",)" + id + "}",
        R"(engine/custom VL_replacedDailyQuest {"Identifier":"q1"})",
        R"(client VL_completedDailyQuest {"Identifier":"q2",)" + id + "}",
        R"(engine/custom VL_completedDailyQuest {"Identifier":"q2"})",
        R"(client VL_claimedDailyQuest {"Identifier":"q3",)" + id + "}",
        R"(engine/custom VL_claimedDailyQuest {"Identifier":"q3"})",
    }));
}

// Needs no fixture, since the name is checked while the parameter is built and nothing is sent.
// Both a text and an integer value are tried, so neither way of building one may skip the check.
TEST(AnalyticsParameter, EmptyNameIsAnArgumentError) {
    EXPECT_THROW(platform::AnalyticsParameter("", std::string("x")), std::invalid_argument);
    EXPECT_THROW(platform::AnalyticsParameter("", std::int64_t{1}), std::invalid_argument);
}

}  // namespace
