// Standard tracking events: the exact JSON text each method hands the native SDK.

#include <functional>
#include <limits>

#include "ServicesFixture.h"
#include "engine/data/WallClock.h"
#include "services/JsonHelper.h"
#include "services/NubraTesselImplementationBase.h"

namespace {

// One tracked call, split so that a test can compare the event name and the exact payload text
// separately.
struct Sent {
    std::string event;
    std::string json;  // "null" for no payload
};

// The "trackEvent" calls the desktop SDK recorded, as event name and JSON text.
std::vector<Sent> Tracked() {
    std::vector<Sent> out;
    // A recorded call has the form trackEvent(levelStart,{"level":"Level7"}). The prefix and the
    // closing bracket are cut away to leave the name, a comma and the JSON.
    const std::string prefix = "trackEvent(";
    for (const auto& c : platform::DesktopServicesSdk::Calls()) {
        // rfind from position 0 matches at the start or not at all, so calls to other SDK methods
        // are skipped.
        if (c.rfind(prefix, 0) != 0) continue;
        std::string body = c.substr(prefix.size(), c.size() - prefix.size() - 1);
        // The split is at the first comma, because the JSON may contain commas of its own;
        // everything after the event name stays together.
        size_t comma = body.find(',');
        out.push_back({body.substr(0, comma), body.substr(comma + 1)});
    }
    return out;
}

using Call = std::function<void(NubraTesselImplementationBase&)>;

}  // namespace

using SdkTracking = ServicesTest;

TEST_F(SdkTracking, PayloadOfEachEvent) {
    // objectId is left unset and appears as null in the expected text: inside this nested object
    // an absent field is written out, while absent arguments of the event itself are omitted.
    nubra::LevelCompleteObjectUsed used;
    used.objectType = "ride";
    used.objectCount = 2;
    used.objectTimings = {1, 5};
    // Whether a zero is sent depends on the event and the argument. A milestone score of 0 is
    // sent, and so are movesLeft on completion and the endless distance, while a download rating
    // of 0 and a completed level's score and stars of 0 are left out. Empty texts such as a
    // milestone's location are kept.
    struct Case {
        const char* name;
        Call call;
        const char* event;
        const char* json;
    } cases[] = {
        {"milestone name only", [](auto& s) { s.TrackMilestoneAchievedEvent("achievement_x"); }, "milestoneAchieved",
         R"({"name":"achievement_x"})"},
        {"milestone score 0 is set, -1 is not",
         [](auto& s) { s.TrackMilestoneAchievedEvent("m", std::nullopt, 0.f, "", 2); }, "milestoneAchieved",
         R"({"name":"m","score":0,"location":"","iteration":2})"},
        {"level start", [](auto& s) { s.TrackLevelStartEvent("Level7"); }, "levelStart", R"({"level":"Level7"})"},
        {"level start with everything",
         [](auto& s) {
             s.TrackLevelStartEvent("L", "hard", 3, true, "c1", std::vector<std::string>{"turbo", "shield"});
         },
         "levelStart",
         R"({"level":"L","difficulty":"hard","score":3,"customCreated":true,"creatorId":"c1","activeBooster":["turbo","shield"]})"},
        {"level complete with score and stars 0", [](auto& s) { s.TrackLevelCompleteEvent("Level3"); },
         "levelComplete", R"({"level":"Level3"})"},
        {"level complete order; movesLeft 0 is sent",
         [](auto& s) {
             // The arguments are positional and the JSON follows another order: id9 is the
             // eleventh argument, yet levelId is the second key. One zero is sent as movesLeft;
             // the other two zeros and the false are left out.
             s.TrackLevelCompleteEvent("L", std::nullopt, 12.5, 3, std::nullopt, 0, 0, false, std::nullopt,
                                       std::nullopt, "id9", std::nullopt, 1.5f, 0, "good", 40);
         },
         "levelComplete",
         R"({"level":"L","levelId":"id9","score":12.5,"stars":3,"avgCombos":1.5,"movesLeft":0,"rating":"good","timeLeft":40})"},
        {"level complete with used objects",
         [&used](auto& s) {
             s.TrackLevelCompleteEvent("L", std::nullopt, 0, 0, std::nullopt, 0, 0, false, std::nullopt,
                                       std::vector<nubra::LevelCompleteObjectUsed>{used});
         },
         "levelComplete",
         R"({"level":"L","objectUsed":[{"objectId":null,"objectType":"ride","objectCount":2,"objectTimings":[1,5]}]})"},
        {"level failed puts timeLeft before movesLeft",
         [](auto& s) {
             // The last two arguments, 2 and 4, are movesLeft and timeLeft, yet the JSON lists
             // them the other way round. The zeros before them are left out.
             s.TrackLevelFailedEvent("Level2", std::nullopt, 0, std::nullopt, 0, 0, 0, std::nullopt, false,
                                     std::nullopt, std::nullopt, "3", 0, 2, 4);
         },
         "levelFailed", R"({"level":"Level2","achievement":"3","timeLeft":4,"movesLeft":2})"},
        {"iap restored", [](auto& s) { s.TrackIAPRestoredEvent("sku", "-", "2020-01-02T03:04:05.006Z"); },
         "iapRestored", R"({"skuId":"sku","originalTransactionId":"-","originalPurchaseDate":"2020-01-02T03:04:05.006Z"})"},
        {"player dies with absent level", [](auto& s) { s.TrackPlayerDiesEvent(std::nullopt); }, "playerDies",
         R"({"level":""})"},
        {"transition to game", [](auto& s) { s.TrackTransitionToGame("Normal"); }, "transitionToGame",
         R"({"type":"Normal"})"},
        {"transition to menu has no payload", [](auto& s) { s.TrackTransitionToMenu(); }, "transitionToMenu", "null"},
        {"level up", [](auto& s) { s.TrackLevelUpEvent("12", ""); }, "levelUp", R"({"level":"12","objectId":""})"},
        {"level create", [](auto& s) { s.TrackLevelCreateEvent("UCL_1", "", "u"); }, "levelCreate",
         R"({"levelId":"UCL_1","level":"","creatorId":"u"})"},
        {"download rating 0 is left out", [](auto& s) { s.TrackLevelDownloadEvent("n", "c", "", 0); }, "levelDownload",
         R"({"level":"","levelId":"n","creatorId":"c"})"},
        // Whole numbers are written without a decimal point; they still reach the SDK as numbers.
        {"rate -1 is a number", [](auto& s) { s.TrackLevelRateEvent("n", "c", "", -1); }, "levelRate",
         R"({"level":"","levelId":"n","creatorId":"c","rating":-1})"},
        {"endless end sends distance 0", [](auto& s) { s.TrackEndlessModeEndEvent(0); }, "endlessModeEnd",
         R"({"distance":0})"},
        {"game result with nothing set is an empty object",
         [](auto& s) { s.TrackGameResult(std::nullopt, std::nullopt, std::nullopt, std::nullopt); }, "gameResult",
         "{}"},
        {"dialog flags always", [](auto& s) { s.TrackDialogChosen("d", "c", false, true, false, false, false); },
         "dialogueChosen",
         R"({"name":"d","choice":"c","hasToken":false,"isPremiumChoice":true,"isQuizz":false,"isForced":false,"isTimed":false})"},
        {"time elapsed", [](auto& s) { s.TrackTimeElapLoad(0, "menu"); }, "timeElapLoad",
         R"({"timeElap":0,"pointInGame":"menu"})"},
        {"match won", [](auto& s) { s.TrackMatchWon("m", std::nullopt, "t", std::nullopt); }, "matchWon",
         R"({"matchId":"m","itemType":"t"})"},
        {"timed action", [](auto& s) { s.TrackTimedAction("a", std::nullopt, "o", 5, 0.25f); }, "timedAction",
         R"({"timedAction":"a","timedObject":"o","timeToFinish":5,"effectMultiplier":0.25})"},
        {"friend added", [](auto& s) { s.TrackFriendAdded("f"); }, "friendAdded", R"({"friend":"f"})"},
        {"tutorial complete", [](auto& s) { s.TrackTutorialCompleteEvent(); }, "tutorialComplete", "null"},
    };
    // The comparison is on text, so key order, spacing and number format all count, not just the
    // values.
    for (const auto& c : cases) {
        // Earlier calls are cleared so that a count of one proves that this method sent a single
        // event.
        platform::DesktopServicesSdk::ClearCalls();
        c.call(Nubra::Instance());
        auto sent = Tracked();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].event, c.event) << c.name;
        EXPECT_EQ(sent[0].json, c.json) << c.name;
    }
}

TEST_F(SdkTracking, WalletAndInventoryTravelAsJsonStrings) {
    nubra::TrackingCurrency gold;
    gold.name = "Gold";
    gold.currentBalance = 100;
    gold.delta = 5;
    nubra::TrackingItem item;
    item.name = "turbo";
    item.amount = 1;
    item.delta = 1;
    item.type = 2;
    // Each list is wrapped in an object with an offset, turned into JSON text, and put into the
    // payload as a string, which is why its quotes are escaped. An absent list drops its key,
    // while an empty list still sends an object with no entries.
    struct Case {
        const char* name;
        std::optional<std::vector<nubra::TrackingCurrency>> currencies;
        std::optional<std::vector<nubra::TrackingItem>> items;
        const char* json;
    } cases[] = {
        {"both lists absent", std::nullopt, std::nullopt, R"({"reason":"r","location":"l","trackingOnly":true})"},
        {"both lists",
         std::vector<nubra::TrackingCurrency>{gold},
         std::vector<nubra::TrackingItem>{item},
         R"({"wallet":"{\"currencies\":[{\"name\":\"Gold\",\"currentBalance\":100,\"delta\":5,\"type\":0}],\"offset\":0}",)"
         R"("inventory":"{\"items\":[{\"name\":\"turbo\",\"amount\":1,\"delta\":1,\"type\":2,\"uniqueItemId\":null,\"uniqueItemIdType\":null}],\"offset\":0}",)"
         R"("reason":"r","location":"l","trackingOnly":true})"},
        {"empty lists", std::vector<nubra::TrackingCurrency>{}, std::vector<nubra::TrackingItem>{},
         R"({"wallet":"{\"currencies\":[],\"offset\":0}","inventory":"{\"items\":[],\"offset\":0}","reason":"r","location":"l","trackingOnly":true})"},
    };
    for (const auto& c : cases) {
        platform::DesktopServicesSdk::ClearCalls();
        Nubra::Instance().TrackWalletInventoryEvent("r", "l", c.currencies, c.items);
        auto sent = Tracked();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].event, "updatePlayerData");
        EXPECT_EQ(sent[0].json, c.json) << c.name;
    }
}

// The key is wallet again, but in a custom event its map stays an object. Turning it into a string
// is therefore not tied to the key's name alone.
TEST_F(SdkTracking, OtherEventsKeepNestedMapsAsObjects) {
    SdkPayload inner;
    inner.Add("a", 1);
    SdkPayload p;
    p.Add("wallet", std::make_shared<const SdkPayload>(inner));
    Nubra::Instance().SendCustomEvent("custom", &p);
    auto sent = Tracked();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json, R"({"wallet":{"a":1}})");
}

TEST_F(SdkTracking, PurchaseEventsCarryTheLocalTime) {
    // 12:05:09.123 UTC plus an offset of 120 minutes gives 14:05:09.1230000+02:00, with the
    // fraction written to seven digits. The clock is not passed to the calls: it takes effect by
    // existing, so it has to be created before them.
    eng::ManualClock clock(eng::DateTime(2019, 6, 3, 12, 5, 9, 123, eng::DateTimeKind::Utc),
                           eng::TimeZone::FixedOffset(120));
    // An empty token is dropped but an empty reason is sent; to omit the reason it must be absent,
    // as in the second case.
    struct Case {
        const char* name;
        Call call;
        const char* json;
    } cases[] = {
        {"empty token left out, empty reason sent", [](auto& s) { s.TrackIAPPurchasedEvent("sku", "t1", "", ""); },
         R"({"skuId":"sku","transactionId":"t1","purchaseDate":"2019-06-03T14:05:09.1230000+02:00","reason":""})"},
        {"token sent", [](auto& s) { s.TrackIAPPurchasedEvent("sku", "t1", "tok", std::nullopt, "shop"); },
         R"({"skuId":"sku","transactionId":"t1","purchaseDate":"2019-06-03T14:05:09.1230000+02:00","token":"tok","location":"shop"})"},
        {"failed", [](auto& s) { s.TrackIAPFailedEvent("save_failed", "sku"); },
         R"({"errorDescription":"save_failed","skuId":"sku","purchaseDate":"2019-06-03T14:05:09.1230000+02:00"})"},
    };
    for (const auto& c : cases) {
        platform::DesktopServicesSdk::ClearCalls();
        c.call(Nubra::Instance());
        auto sent = Tracked();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].json, c.json) << c.name;
    }
}

// Entries come in call order. An event without a payload still has the payload key, set to null,
// so both entries have the same two keys.
TEST_F(SdkTracking, TrackingFileHoldsEventsInKeyOrder) {
    Nubra::Instance().TrackLevelCompleteEvent("Level1", std::nullopt, 3.5, 2);
    Nubra::Instance().TrackTransitionToMenu();
    auto lines = TrackingLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].dump(), R"({"event":"levelComplete","payload":{"level":"Level1","score":3.5,"stars":2}})");
    EXPECT_EQ(lines[1].dump(), R"({"event":"transitionToMenu","payload":null})");
}

TEST_F(SdkTracking, TextsThatAreNotUtf8StillSendOneEvent) {
    // The bytes 0xff and 0xfe never occur in UTF-8, so this text cannot go into valid JSON
    // unchanged. What it is turned into is left open; the test asks that the event still goes out.
    Nubra::Instance().TrackErrorShown(std::string("bad \xff\xfe text"));
    // NaN is a set value, not an absent one, so the score key stays in the payload.
    Nubra::Instance().TrackMilestoneAchievedEvent("m", std::nullopt, std::numeric_limits<float>::quiet_NaN());
    auto sent = Tracked();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].event, "errorShown");
    // A number without a JSON form goes out as null rather than breaking the payload.
    EXPECT_EQ(sent[1].json, R"({"name":"m","score":null})");
}
