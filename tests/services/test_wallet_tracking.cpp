/*
 * Follows wallet and inventory changes from the moment they are queued until they are sent as
 * tracking events. Changes are gathered under their reason; sending a reason turns its entry into
 * at most one updatePlayerData event and removes it. The tests also cover entries that end without
 * an event, the throttled log of entries still waiting, and the texts used for reasons and
 * currencies. The queue and the log switch are static, so the fixture clears them before and after
 * each test.
 */
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "services/NubraEvents.h"
#include "services/NubraPlayerData.h"
#include "services/NubraWalletUtil.h"
#include "services/ServicesHooks.h"

namespace {

using W = NubraWalletUtil;

class WalletTracking : public ServicesTest {
protected:
    // Also called by hand for each case of a table, so it must leave no queued entry and no
    // recorded event from the case before.
    void SetUp() override {
        ServicesTest::SetUp();
        ServicesHooks::Reset();
        W::ResetForTests();
        NubraEvents::LogEvents = false;
    }
    void TearDown() override {
        W::ResetForTests();
        ServicesHooks::Reset();
        NubraEvents::LogEvents = false;
        ServicesTest::TearDown();
    }
    // Keeps just the payloads of updatePlayerData, in the order they were sent, so other tracking
    // lines can't disturb the counts.
    std::vector<nlohmann::ordered_json> WalletEvents() const {
        std::vector<nlohmann::ordered_json> out;
        for (auto& l : TrackingLines())
            if (l["event"] == "updatePlayerData") out.push_back(l["payload"]);
        return out;
    }
    // Counts matching lines instead of asking whether one exists, because the throttle tests
    // depend on the exact number.
    static size_t QueueLines(const eng::LogCapture& log) {
        size_t n = 0;
        for (const auto& l : log.Lines())
            if (l.message.find("Queue exists! Reason = ") != std::string::npos) ++n;
        return n;
    }
};

// Three calls share the reason Item Bought, and the first one fixes the location: Store stays
// although the later calls say Powerup. The two gold changes are kept as separate items with their
// own balances, 900 and then 850, and are not added up.
TEST_F(WalletTracking, OneOperationIsOneEventWithTheFirstLocation) {
    W::QueueWalletCurrencyEvent(W::Reason_ItemBought, W::Location_Store, W::CurrencyType::Gold, 900, -100);
    W::QueueWalletCurrencyEvent(W::Reason_ItemBought, W::Location_Powerup, W::CurrencyType::Gold, 850, -50);
    W::QueueWalletInventoryEvent(W::Reason_ItemBought, W::Location_Powerup, "rider_kai", 1, 1,
                                 W::TrackingItemType::Permanent);
    W::QueueWalletInventoryEvent(W::Reason_PowerupUsed, W::Location_Ingame, "turbo", 2, -1,
                                 W::TrackingItemType::Consumable);
    W::SendWalletEvent(W::Reason_ItemBought);

    auto events = WalletEvents();
    ASSERT_EQ(events.size(), 1u);
    const auto& p = events[0];
    // "wallet" and "inventory" reach the SDK as JSON texts of their own.
    ASSERT_TRUE(p["wallet"].is_string());
    ASSERT_TRUE(p["inventory"].is_string());
    EXPECT_EQ(p["wallet"].get<std::string>(),
              R"({"currencies":[{"name":"Gold","currentBalance":900,"delta":-100,"type":0},)"
              R"({"name":"Gold","currentBalance":850,"delta":-50,"type":0}],"offset":0})");
    EXPECT_EQ(p["inventory"].get<std::string>(),
              R"({"items":[{"name":"rider_kai","amount":1,"delta":1,"type":3,"uniqueItemId":null,)"
              R"("uniqueItemIdType":null}],"offset":0})");
    // Removes the two texts already checked and compares what is left as a whole, so an extra or
    // reordered field in the payload fails too.
    nlohmann::ordered_json rest = p;
    rest.erase("wallet");
    rest.erase("inventory");
    EXPECT_EQ(rest.dump(), R"({"reason":"Item Bought","location":"Store","trackingOnly":true})");
    // The other reason is still waiting, with its own location.
    ASSERT_NE(W::Queued(W::Reason_PowerupUsed), nullptr);
    EXPECT_EQ(W::Queued(W::Reason_PowerupUsed)->Location(), "Ingame");
    EXPECT_EQ(W::Queued(W::Reason_ItemBought), nullptr);
}

// An entry with only an inventory change still sends a wallet, with an empty currency list. The
// amount is the new total of 2, not the change of -1, and a consumable has type 1 where a
// permanent item has 3.
TEST_F(WalletTracking, EmptyListsAreStillSent) {
    W::QueueWalletInventoryEvent(W::Reason_PowerupUsed, W::Location_Ingame, "turbo", 2, -1,
                                 W::TrackingItemType::Consumable);
    W::SendWalletEvent(W::Reason_PowerupUsed);
    auto events = WalletEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["wallet"].get<std::string>(), R"({"currencies":[],"offset":0})");
    auto inv = nlohmann::ordered_json::parse(events[0]["inventory"].get<std::string>());
    EXPECT_EQ(inv["items"][0]["type"], 1);
    EXPECT_EQ(inv["items"][0]["amount"], 2);
}

// The operations are lambdas without captures, since they are stored as plain function pointers. A
// reset drops the entry before the send, while a merge is dropped by the send itself, so both end
// with no event and no entry.
TEST_F(WalletTracking, WhatEndsAnEntry) {
    struct Case {
        const char* name;
        void (*operation)();
        size_t eventsAfterSend;
    } cases[] = {
        // A merge with the server's copy is never reported, and leaves nothing behind.
        {"merge", [] { W::QueueWalletCurrencyEvent(W::Reason_Merge, W::Location_Merge, W::CurrencyType::Gold, 5, 5); },
         0},
        {"reset", [] {
             W::QueueWalletCurrencyEvent(W::Reason_ChestOpen, W::Location_Menu, W::CurrencyType::Diamond, 5, 5);
             W::ResetWalletQueue(W::Reason_ChestOpen);
         }, 0},
        {"nothing queued", [] {}, 0},
        {"queued", [] { W::QueueWalletCurrencyEvent(W::Reason_ChestOpen, W::Location_Menu, W::CurrencyType::Ticket, 1, 1); },
         1},
    };
    for (const auto& c : cases) {
        SetUp();
        c.operation();
        // Both reasons are sent in each case, so at least one send finds nothing queued for it.
        // That must do nothing rather than produce an empty event.
        W::SendWalletEvent(W::Reason_Merge);
        W::SendWalletEvent(W::Reason_ChestOpen);
        EXPECT_EQ(WalletEvents().size(), c.eventsAfterSend) << c.name;
        EXPECT_EQ(W::Queued(W::Reason_Merge), nullptr) << c.name;
        EXPECT_EQ(W::Queued(W::Reason_ChestOpen), nullptr) << c.name;
    }
}

// The second event has its own location and a single currency. If the send left the old entry
// behind, the location would still be that of the results screen and the gold would be sent twice.
TEST_F(WalletTracking, QueueingAfterASendStartsANewEntry) {
    W::QueueWalletCurrencyEvent(W::Reason_RewardAds, W::Location_Results, W::CurrencyType::Gold, 10, 10);
    W::SendWalletEvent(W::Reason_RewardAds);
    W::QueueWalletCurrencyEvent(W::Reason_RewardAds, W::Location_Paused, W::CurrencyType::Diamond, 3, 1);
    W::SendWalletEvent(W::Reason_RewardAds);
    auto events = WalletEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["location"], "Game Paused");
    EXPECT_EQ(nlohmann::ordered_json::parse(events[1]["wallet"].get<std::string>())["currencies"].size(), 1u);
}

// The line is written for a merge as well, although a merge produces no tracking event, so seeing
// it in the log doesn't mean that an event went out.
TEST_F(WalletTracking, SendLineOnlyWhileEventLogIsOn) {
    eng::LogCapture log;
    W::QueueWalletCurrencyEvent(W::Reason_Merge, W::Location_Merge, W::CurrencyType::Gold, 5, 5);
    W::SendWalletEvent(W::Reason_Merge);
    EXPECT_FALSE(log.Contains("[WALLET EVENT]"));
    NubraEvents::LogEvents = true;
    W::QueueWalletCurrencyEvent(W::Reason_Merge, W::Location_Merge, W::CurrencyType::Gold, 5, 5);
    W::SendWalletEvent(W::Reason_Merge);
    EXPECT_TRUE(log.Contains("[WALLET EVENT] Sending Reason = Client-Server Merge, Location = Merge"));
}

TEST_F(WalletTracking, ThrottledQueueLog) {
    eng::LogCapture log;
    W::LogQueuesAt(1.0f);
    EXPECT_EQ(QueueLines(log), 0u);  // empty queue: silent

    W::QueueWalletCurrencyEvent(W::Reason_Cheat, W::Location_Cheat, W::CurrencyType::Gold, 1, 1);
    float t = 1.0f;
    for (int frame = 0; frame < 60; ++frame, t += 1.0f / 60) W::LogQueuesAt(t);
    EXPECT_EQ(QueueLines(log), 51u);
    EXPECT_TRUE(log.Contains("Queue exists! Reason = Cheat, Location = Cheat"));
    float last = 1.0f + 50.0f / 60;

    log.Clear();
    W::LogQueuesAt(last + 299.9f);  // still within the 300 s of silence
    EXPECT_EQ(QueueLines(log), 0u);
    W::LogQueuesAt(last + 300.5f);  // the next burst
    EXPECT_EQ(QueueLines(log), 1u);
}

// The budget is looked at once per frame, not per line. After 50 lines the next frame may still
// write, and it writes both waiting entries, giving 52. The frame after that is silent, so the
// count stays at 2.
TEST_F(WalletTracking, AllEntriesOfAFrameAreWrittenPastTheBudget) {
    eng::LogCapture log;
    W::QueueWalletCurrencyEvent(W::Reason_Cheat, W::Location_Cheat, W::CurrencyType::Gold, 1, 1);
    float t = 0.0f;
    for (int frame = 0; frame < 50; ++frame) W::LogQueuesAt(t += 0.1f);  // 50 lines: still within the budget
    W::QueueWalletCurrencyEvent(W::Reason_Trade, W::Location_Menu, W::CurrencyType::Gold, 1, 1);
    // Empties only the captured text; the throttle's own count of 50 lines goes on.
    log.Clear();
    W::LogQueuesAt(t += 0.1f);  // both entries, 52 lines in all
    EXPECT_EQ(QueueLines(log), 2u);
    W::LogQueuesAt(t += 0.1f);
    EXPECT_EQ(QueueLines(log), 2u);
}

// The location is passed to each call but appears only in the text for RewardDoubler. The chest
// tier matters only for the grand prize chest, where 3 adds Gold, 4 adds Platinum and others, such
// as 0 or 7, add nothing. An unknown source gives "Reward".
TEST_F(WalletTracking, RewardReasons) {
    int chestTier = 0;
    // Captured by reference, so the loop can change the tier without setting the hook again.
    ServicesHooks::Get().activeRewardChestType = [&chestTier] { return chestTier; };
    struct Case {
        RewardSource source;
        int tier;
        const char* reason;
    } cases[] = {
        {RewardSource::Other, 0, "Reward"},
        {RewardSource::FacebookConnect, 0, "Facebook Connect"},
        {RewardSource::Video, 0, "Reward Ads"},
        {RewardSource::DailyBonus, 0, "Daily Login"},
        {RewardSource::PrizeWheel, 0, "Prize Wheel"},
        {RewardSource::LevelUp, 0, "Level Up"},
        {RewardSource::DailyChallenge, 0, "Daily Challenge"},
        {RewardSource::IAP, 0, "IAP"},
        {RewardSource::Purchase, 0, "Item Bought"},
        {RewardSource::Achievement, 0, "Achievement Unlocked"},
        {RewardSource::FreeReward, 0, "Reward"},
        {RewardSource::CoinDoublerResultsScreen, 0, "Reward"},
        {RewardSource::RewardDoubler, 0, "Reward Ads - Double Rewards - Game Results"},
        {RewardSource::SpinAgainPrizeWheel, 0, "Reward Ads - Spin Again"},
        {RewardSource::DailyQuest, 0, "Daily Quest"},
        {RewardSource::DailyQuestGrandPrizeChest, 0, "DQ Chest"},
        {RewardSource::DailyQuestGrandPrizeChest, 3, "DQ Chest Gold"},
        {RewardSource::DailyQuestGrandPrizeChest, 4, "DQ Chest Platinum"},
        {RewardSource::DailyQuestGrandPrizeChest, 7, "DQ Chest"},
        {RewardSource::SpecialOffer, 0, "Special Offer"},
        {static_cast<RewardSource>(99), 0, "Reward"},
    };
    for (const auto& c : cases) {
        chestTier = c.tier;
        EXPECT_EQ(W::GetRewardReasonString(c.source, "Game Results"), c.reason) << static_cast<int>(c.source);
    }
}

// A value past the three currencies gives an empty name and doesn't throw.
TEST_F(WalletTracking, CurrencyNames) {
    EXPECT_EQ(W::CurrencyTypeToString(W::CurrencyType::Gold), "Gold");
    EXPECT_EQ(W::CurrencyTypeToString(W::CurrencyType::Diamond), "Diamond");
    EXPECT_EQ(W::CurrencyTypeToString(W::CurrencyType::Ticket), "Ticket");
    EXPECT_EQ(W::CurrencyTypeToString(static_cast<W::CurrencyType>(3)), "");
}

TEST_F(WalletTracking, StandardReasonsAreTheSdkTexts) {
    using R = Tessel::PlayerData::PlayerDataUpdateReasons;
    // The second half of each pair is a reference, so the SDK strings are not copied. As that side
    // is a std::string, the comparison below is by content and not by pointer.
    std::pair<const char*, const std::string&> pairs[] = {
        {W::Reason_RewardAds, R::RewardAds},       {W::Reason_ItemBought, R::ItemBought},
        {W::Reason_ItemSold, R::ItemSold},         {W::Reason_EventReward, R::EventReward},
        {W::Reason_LoginReward, R::LoginReward},   {W::Reason_IAP, R::IAP},
        {W::Reason_ItemUpgrade, R::ItemUpgrade},   {W::Reason_BonusFeatures, R::BonusFeatures},
        {W::Reason_Trade, R::Trade},               {W::Reason_ClientServerMismatch, R::ClientServerMismatch},
        {W::Reason_ItemPickedUp, R::ItemPickedUp}, {W::Reason_ServerUpdate, R::ServerUpdate},
    };
    for (const auto& [ours, sdk] : pairs) EXPECT_EQ(ours, sdk);
}

}  // namespace
