// SDK records read from the SDK's JSON: defaults, ignored keys, wrong types, shared lists.

#include <gtest/gtest.h>

#include "ServicesFixture.h"

#include "engine/core/Log.h"
#include "services/JsonHelper.h"
#include "services/NubraRecords.h"
#include "services/NubraTesselImplementationBase.h"

using namespace nubra;

// The type text is matched after trimming spaces and ignoring case, but not across spellings:
// reward_video with its underscore is Unknown, and so is an empty text.
TEST(SdkRecords, AdTypeOfAFinishedAd) {
    struct Case {
        const char* type;
        enumAdType expected;
    } cases[] = {{" RewardVideo ", enumAdType::RewardVideo}, {"INTERSTITIAL", enumAdType::Interstitial},
                 {"moreApps", enumAdType::MoreApps},        {"banner", enumAdType::Unknown},
                 {"reward_video", enumAdType::Unknown},     {"", enumAdType::Unknown}};
    for (const auto& c : cases) {
        NubraAdFinishedResponse r;
        r.type = c.type;
        // A new capture per case starts each count at zero; an unknown type logs exactly one line
        // and a known one none.
        eng::LogCapture log;
        EXPECT_EQ(r.GetTypeAsEnum(), c.expected) << c.type;
        EXPECT_EQ(log.Lines().size(), c.expected == enumAdType::Unknown ? 1u : 0u) << c.type;
    }
}

// currencyId is text while reward is a number, and the stray key x does not spoil the read.
TEST(SdkRecords, FinishedAdWithNestedReward) {
    auto r = JsonHelper::getObjectFromJson<NubraAdFinishedResponse>(std::string(
        R"({"type":"rewardVideo","reason":"close","reward":{"currencyName":"gold","currencyId":"7","reward":25},"network":"n","x":1})"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->reason, "close");
    EXPECT_EQ(r->reward.currencyId, "7");
    EXPECT_EQ(r->reward.reward, 25);
    EXPECT_EQ(r->network, "n");
}

TEST(SdkRecords, MissingKeysKeepDefaultsAndListsStartEmpty) {
    auto u = JsonHelper::getObjectFromJson<PlayerDataUpdatedData>(std::string(R"({"reason":"gacha"})"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->reason, "gacha");
    EXPECT_TRUE(u->items.empty());
    EXPECT_TRUE(u->currencies.empty());

    // content hangs on a pointer that may be null, unlike the two lists above, which start out
    // empty. Code that walks an item's content has to test the pointer first.
    auto item = JsonHelper::getObjectFromJson<NubraItemData>(std::string(R"({"id":3,"content":null})"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->id, 3);
    EXPECT_FALSE(item->content);  // absent list
}

TEST(SdkRecords, GameDataWithEveryLevel) {
    // Lists nest up to three deep here, and a field may be missing inside a nested entry, as
    // imageUrl is in the second content entry. The unknown object at the end is skipped.
    const char* json = R"({
      "currencies":[{"id":1,"name":"coins","initialValue":250,"type":0,"imageUrl":"u","displayName":"C","displayDescription":"d"}],
      "items":[{"id":201,"name":"chest","isGacha":true,
                "content":[{"id":1,"type":"CURRENCY","amount":150,"weight":60,"position":0,"imageUrl":""},
                           {"id":2,"type":"ITEM","amount":1,"weight":40,"position":1}]}],
      "bundles":[{"id":9,"name":"b","prices":[{"currencyId":2,"value":30}],"items":[{"id":201,"type":"ITEM","amount":1}]}],
      "shop":[{"name":"tab","imageEntries":[{"name":"bg","imageUrl":"x"}],
               "entries":[{"id":9,"type":"BUNDLE","label":"hot","position":2,"imageEntries":[]}]}],
      "unknown":{"ignored":true}})";
    auto g = JsonHelper::getObjectFromJson<NubraGameData>(std::string(json));
    ASSERT_TRUE(g);
    ASSERT_EQ(g->currencies.size(), 1u);
    EXPECT_EQ(g->currencies[0].initialValue, 250);
    ASSERT_EQ(g->items.size(), 1u);
    ASSERT_TRUE(g->items[0].content);
    ASSERT_EQ(g->items[0].content->size(), 2u);
    EXPECT_EQ((*g->items[0].content)[1].weight, 40);
    EXPECT_EQ(g->bundles[0].prices[0].value, 30);
    EXPECT_EQ(g->shop[0].entries[0].label, "hot");
}

TEST(SdkRecords, WrongTypesAreReportedNotCrashed) {
    // Each text holds a single flaw, and that is enough for the whole read to return false. The
    // last one is about range: 3000000000 is a valid JSON number but exceeds 2147483647, the
    // largest signed 32-bit value.
    const char* bad[] = {
        R"({"currencies":[{"id":"one"}]})",          // text for an int
        R"({"currencies":{"id":1}})",                // object for a list
        R"({"items":[{"id":1,"isGacha":"yes"}]})",   // text for a flag
        R"({"currencies":[{"id":3000000000}]})",     // beyond 32 bits
    };
    for (const char* text : bad) {
        eng::LogCapture log;
        NubraGameData g;
        EXPECT_FALSE(JsonHelper::TryGetObjectFromJson(std::string(text), g)) << text;
        EXPECT_TRUE(log.Contains(JsonHelper::kReadFailed)) << text;
    }
}

// A player record is built from its catalogue record: fields such as id and displayName are
// carried over, and the player's own amounts start at 0.
TEST(SdkRecords, PlayerRecordsFromCatalogueRecords) {
    NubraItemData source;
    source.id = 4;
    source.name = "chest";
    source.isGacha = true;
    // One default entry is enough, because the check below compares addresses. Player and
    // catalogue records point to one list, so a change made through either is seen by both.
    source.content = std::make_shared<std::vector<NubraGachaContent>>(1);
    PlayerItemData player(source);
    EXPECT_EQ(player.id, 4);
    EXPECT_TRUE(player.isGacha);
    EXPECT_EQ(player.content.get(), source.content.get());  // the same list, not a copy
    EXPECT_EQ(player.amount, 0);

    NubraCurrencyData currency;
    currency.id = 2;
    currency.displayName = "Pearls";
    PlayerCurrencyData wallet(currency);
    EXPECT_EQ(wallet.displayName, "Pearls");
    EXPECT_EQ(wallet.currentBalance, 0);
    // Derived records write the catalogue fields first.
    EXPECT_EQ(JsonHelper::getJSONFromObject(wallet),
              R"({"id":2,"name":"","initialValue":0,"type":0,"imageUrl":"","displayName":"Pearls","displayDescription":"","currentBalance":0,"delta":0})");
}

TEST(SdkRecords, WalletAndMergeConflict) {
    auto w = JsonHelper::getObjectFromJson<WalletData>(
        std::string(R"({"currencies":[{"id":1,"currentBalance":90,"delta":-10}],"offset":1700000000000,"logic":"x"})"));
    ASSERT_TRUE(w);
    // 1700000000000 needs more than 32 bits, so offset has to stay a 64-bit field.
    EXPECT_EQ(w->offset, 1700000000000LL);
    EXPECT_EQ(w->currencies[0].delta, -10);

    // The remote side is an empty object, which is accepted: missing keys fail no read, even when
    // nothing is left.
    auto m = JsonHelper::getObjectFromJson<MergeConflict>(std::string(
        R"({"localData":{"playerData":{"wallet":{"offset":3}},"gameState":{"gameStates":[{"access":"private","data":"d"}]},
            "metaData":{"clientTime":5,"timezoneOffset":-60,"deviceModel":"pc"}},"remoteData":{}})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->localData.playerData.wallet.offset, 3);
    EXPECT_EQ(m->localData.gameState.gameStates[0].access, "private");
    EXPECT_EQ(m->localData.metaData.timezoneOffset, -60);
    EXPECT_STREQ(MergeConflict::Merge, "merge");
}

// JSON object keys are text, while these maps are keyed by int: "12" becomes 12, "-1" becomes -1,
// and "x1", which is no number, fails the read at the end.
TEST(SdkRecords, TieredEventsKeyedByIdText) {
    auto o = JsonHelper::getObjectFromJson<TieredEventsOverview>(std::string(
        R"({"tieredEvents":{"12":{"id":12,"name":"summer","tiers":[{"id":1,"rewards":[{"id":3,"amount":5}]}]}},
            "progress":{"-1":{"tieredEventId":12,"completedTiers":[1,2],"claimableTiers":[]}}})"));
    ASSERT_TRUE(o);
    // count comes first because indexing a standard map with a missing key adds an empty entry
    // rather than failing.
    ASSERT_EQ(o->tieredEvents.count(12), 1u);
    EXPECT_EQ(o->tieredEvents[12].tiers[0].rewards[0].amount, 5);
    EXPECT_EQ(o->progress[-1].completedTiers, (std::vector<int>{1, 2}));
    EXPECT_EQ(JsonHelper::getJSONFromObject(TieredEventsOverview{}), R"({"tieredEvents":{},"progress":{}})");
    TieredEventsOverview out;
    EXPECT_FALSE(JsonHelper::TryGetObjectFromJson(std::string(R"({"progress":{"x1":{}}})"), out));
}

TEST(SdkRecords, PromotionsAndPackagesLists) {
    // The document here is a bare array, so the list itself is the type that is read.
    auto promos = JsonHelper::getObjectFromJson<std::vector<NubraPromotionData>>(std::string(
        R"([{"id":7,"name":"p","maxPurchase":2,"startDate":1,"endDate":9999999999999,
             "affectedEntities":[{"id":9,"type":"BUNDLE"}],"gameAssets":[{"name":"banner","locale":"en"}]}])"));
    ASSERT_TRUE(promos);
    ASSERT_EQ(promos->size(), 1u);
    EXPECT_EQ((*promos)[0].endDate, 9999999999999LL);
    EXPECT_EQ((*promos)[0].affectedEntities[0].type, "BUNDLE");
    EXPECT_EQ((*promos)[0].gameAssets[0].locale, "en");

    // Item ids and values of a package are text, "gold" and "500", whereas the id of the
    // promotion's affected entity above is a number.
    auto packs = JsonHelper::getObjectFromJson<std::vector<PackageData>>(
        std::string(R"([{"id":1,"packageId":"com.x.pack","items":[{"id":"gold","type":"CURRENCY","value":"500"}]}])"));
    ASSERT_TRUE(packs);
    EXPECT_EQ((*packs)[0].items[0].value, "500");
}

// Messages whose payload is one of these records raise their event with the record's parts.
class SdkRecordMessages : public ServicesTest {
protected:
    // The instance is shared between tests, so handlers left by earlier ones are cleared once the
    // base fixture is set up.
    void SetUp() override {
        ServicesTest::SetUp();
        Nubra::Instance().ClearHandlers();
    }
    // Handlers go before the base fixture is torn down. They capture the test's local variables by
    // reference, and a later message would otherwise reach variables that no longer exist.
    void TearDown() override {
        Nubra::Instance().ClearHandlers();
        ServicesTest::TearDown();
    }
};

// Ten messages go in and seven lines come out. The three that raise nothing have an object where a
// list belongs, the text "40" for a number, and a bare JSON string for an object.
TEST_F(SdkRecordMessages, PayloadsBecomeRecordsOrRaiseNothing) {
    auto& s = Nubra::Instance();
    std::vector<std::string> got;
    s.OnPlayerDataUpdated.Subscribe([&](const std::string& reason, const PlayerDataUpdatedData& d) {
        got.push_back("player " + reason + " " + std::to_string(d.currencies.size()));
    });
    s.OnRewardTokenReceived.Subscribe([&](const std::string& token, const std::vector<RewardObject>& r,
                                          const std::string& type) {
        got.push_back("token " + token + " " + std::to_string(r.size()) + " " + type);
    });
    s.OnRewardTokenClaimFailed.Subscribe(
        [&](const std::string& type, const NubraErrorMessage& e) { got.push_back("claim failed " + type + " " + e.name); });
    s.OnTieredEventUpdated.Subscribe(
        [&](const TieredEventProgress& p) { got.push_back("tiered " + std::to_string(p.currentAmount)); });
    s.OnUserDataMergeConflict.Subscribe([&](const MergeConflictData& l, const MergeConflictData& r) {
        got.push_back("merge " + l.metaData.deviceModel + " " + r.metaData.deviceModel);
    });
    s.OnUserDataMergeFailed.Subscribe([&](const SdkText& data, const SdkText& type) {
        got.push_back("merge failed " + data.value_or("<null>") + " " + type.value_or("<null>"));
    });
    s.OnPermissionResponse.Subscribe(
        [&](const PermissionResponseObject& p) { got.push_back("permission " + p.permission + (p.granted ? " yes" : " no")); });
    struct Case {
        const char* message;
        const char* text;
    } cases[] = {
        {"PlayerDataUpdated", R"({"reason":"gacha","currencies":[{"id":1,"currentBalance":5}]})"},
        {"PlayerDataUpdated", R"({"reason":"gacha","currencies":{}})"},
        {"RewardTokenReceived", R"({"token":"tok","reward":[{"id":1,"amount":2}],"rewardType":"DEEPLINK"})"},
        {"RewardTokenClaimFailed", R"({"rewardType":"DEEPLINK","error":{"id":3,"name":"used"}})"},
        {"TieredEventUpdated", R"({"tieredEventId":1,"currentAmount":40})"},
        {"TieredEventUpdated", R"({"currentAmount":"40"})"},
        {"UserDataMergeConflict", R"({"localData":{"metaData":{"deviceModel":"a"}},"remoteData":{"metaData":{"deviceModel":"b"}}})"},
        {"UserDataMergeFailed", R"({"mergeType":"local"})"},
        {"UserDataMergeFailed", R"("local")"},
        {"PermissionResponse", R"({"permission":"android.permission.CAMERA","granted":true})"},
    };
    // Handlers run inside the dispatch call, so got is complete, and in message order, when the
    // loop ends.
    for (const auto& c : cases) NubraTesselImplementationBase::DispatchMessage(c.message, std::string(c.text));
    EXPECT_EQ(got, (std::vector<std::string>{"player gacha 1", "token tok 1 DEEPLINK", "claim failed DEEPLINK used",
                                             "tiered 40", "merge a b", "merge failed <null> local",
                                             "permission android.permission.CAMERA yes"}));
}

TEST_F(SdkRecordMessages, RewardTokensStayOutOfTheLog) {
    // The token is searched for in each captured line, not in one expected message, so a log line
    // added later on this path is covered too.
    eng::LogCapture log;
    NubraTesselImplementationBase::DispatchMessage("RewardTokenReceived",
                                                   std::string(R"({"token":"secret-token-123","rewardType":"x"})"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find("secret-token-123"), std::string::npos);
}
