/*
 * Offers static calls over one shared state, to be used in pairs: queue changes under a reason,
 * then finish with SendWalletEvent or ResetWalletQueue under exactly the same text. That text is
 * both the key of the queue and the reason that is sent, so two constants with equal text share an
 * entry. An entry that is never finished stays queued, keeps collecting changes and turns up in
 * the log.
 */
#pragma once
// Collects wallet and inventory changes per reason text and sends each operation's changes as one
// "updatePlayerData" tracking event when the operation succeeds (or drops them when it fails). Also the
// game's reason and location texts, and a throttled log of entries nobody sent.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/NubraRecords.h"
#include "services/ServicesHooks.h"

class NubraWalletUtil {
public:
    // The numbers are sent as the record's type, so renumbering changes the tracked data. A new
    // currency also needs a case in CurrencyTypeToString, or its name goes out empty.
    enum class CurrencyType { Gold = 0, Diamond = 1, Ticket = 2 };
    // Sent as a number as well; the values start at 1, so 0 never stands for a real item type.
    enum class TrackingItemType { Consumable = 1, Booster = 2, Permanent = 3 };

    // One queue entry: the location of the first change queued under its reason, and the changes.
    class TrackingData {
    public:
        // Explicit, so a bare string can't turn into an entry by accident.
        explicit TrackingData(std::string location) : location_(std::move(location)) {}
        const std::string& Location() const { return location_; }
        // Returns the entry's own vector, not a copy, so the reference must not outlive the entry.
        const std::vector<nubra::TrackingItem>& TrackingItems() const { return trackingItems_; }
        const std::vector<nubra::TrackingCurrency>& TrackingCurrencies() const { return trackingCurrencies_; }
        // Appends without merging: 10 Gold gained and then 3 spent under one reason stay two
        // records, in that order.
        void TrackCurrency(CurrencyType currencyType, int amount, int delta);
        // The identifier becomes the record's name; repeated changes to one item are kept as
        // separate records too.
        void TrackItem(const std::string& identifier, int amount, int delta, TrackingItemType type);

    private:
        // Set by the constructor and never changed after it, which is why later changes can't move
        // the entry elsewhere.
        std::string location_;
        std::vector<nubra::TrackingItem> trackingItems_;
        std::vector<nubra::TrackingCurrency> trackingCurrencies_;
    };

    // These three texts are what CurrencyTypeToString returns, and so the names under which
    // currencies are tracked.
    static constexpr const char* C_GOLD = "Gold";
    static constexpr const char* C_DIAMOND = "Diamond";
    static constexpr const char* C_TICKET = "Ticket";

    // The SDK's standard update reasons (the same texts as PlayerDataUpdateReasons).
    static constexpr const char* Reason_RewardAds = "Reward Ads";
    // Also what GetRewardReasonString gives for RewardSource::Purchase, so rewards from that
    // source share an entry with changes queued directly under this constant.
    static constexpr const char* Reason_ItemBought = "Item Bought";
    static constexpr const char* Reason_ItemSold = "Item Sold";
    static constexpr const char* Reason_EventReward = "Event Reward";
    static constexpr const char* Reason_LoginReward = "Login Reward";
    // Returned for RewardSource::IAP as well.
    static constexpr const char* Reason_IAP = "IAP";
    static constexpr const char* Reason_ItemUpgrade = "Item Upgrade";
    static constexpr const char* Reason_BonusFeatures = "Bonus Features";
    static constexpr const char* Reason_Trade = "Trade";
    // Differs from Reason_Merge by one word but is treated quite differently: entries under this
    // reason are sent.
    static constexpr const char* Reason_ClientServerMismatch = "Client-Server Mismatch";
    static constexpr const char* Reason_ItemPickedUp = "Item Picked Up";
    static constexpr const char* Reason_ServerUpdate = "Server Update";
    // The game's own reasons.
    static constexpr const char* Reason_FreePowerup = "Free Powerup";
    // SendWalletEvent compares the text, not the constant, so any caller using these exact words
    // has its entry removed without an event.
    static constexpr const char* Reason_Merge = "Client-Server Merge";
    static constexpr const char* Reason_Cheat = "Cheat";
    static constexpr const char* Reason_StartNormalGame = "Start Normal Game";
    static constexpr const char* Reason_StartEndlessGame = "Start Endless Game";
    static constexpr const char* Reason_StartUserCreatedGame = "Start User Created Game";
    static constexpr const char* Reason_RetryGame = "Retry Game";
    static constexpr const char* Reason_RetryGameLastCheckpoint = "Retry Game From Last Checkpoint";
    static constexpr const char* Reason_RetryGameDailyChallenge = "Retry Daily Challenge Ingame";
    static constexpr const char* Reason_LevelShare = "Shared Level";
    // The same text that GetRewardReasonString returns for RewardSource::DailyBonus, so both lead
    // to one entry.
    static constexpr const char* Reason_DailyLogin = "Daily Login";
    static constexpr const char* Reason_DailyChallengeRaceGhost = "Daily Challenge Race Ghost";
    static constexpr const char* Reason_DailyChallengeAnte = "Daily Challenge Ante";
    static constexpr const char* Reason_DailyChallengeObserveGhost = "Daily Challenge Observe Ghost";
    static constexpr const char* Reason_AutomaticTicketRefill = "Automatic Ticket Refill";
    static constexpr const char* Reason_PowerupUsed = "Powerup Used";
    static constexpr const char* Reason_ChestOpen = "Chest Open";
    static constexpr const char* Reason_StartDailyChallenge = "Start Daily Challenge Race";
    static constexpr const char* Reason_TryOutPurchase = "Try-out Purchase";
    static constexpr const char* Reason_TicketPurchase = "Ticket Purchase";
    static constexpr const char* Reason_UnlockNextLevel = "Unlock Next Level";
    // Not the reason built for RewardSource::RewardDoubler, which starts with "Reward Ads";
    // changes under the two never meet in one entry.
    static constexpr const char* Reason_DoubleRewards = "Double Reward Button";
    static constexpr const char* Reason_RewatchObserverMatchDailyChallenge =
        "Rewatch Observer Match ( Daily Challenge )";
    static constexpr const char* Reason_DiamondsButtonSelection = "Diamonds Button ( Selection Screen )";
    static constexpr const char* Reason_DiamondsButtonStore = "Diamonds Button ( Store Screen )";
    static constexpr const char* Reason_DiamondsButtonMainMenu = "Diamonds Button ( Main Menu Screen )";
    static constexpr const char* Reason_TryOutSelectionScreen = "Try-out Button ( Selection Screen )";
    static constexpr const char* Reason_TryOutRecommended = "Try-out Button ( Recommended Popup )";
    static constexpr const char* Reason_TryOutGameFailed = "Try-out Button ( Game Failed Screen )";
    static constexpr const char* Reason_NotEnoughTickets = "Not Enough Tickets";
    // Separate from the "Reward Ads - Spin Again" text made for RewardSource::SpinAgainPrizeWheel.
    static constexpr const char* Reason_SpinAgain = "Spin Again Button";
    static constexpr const char* Reason_CoinDoublerResultsScreen = "Coin Doubler ( Results screen )";
    static constexpr const char* Reason_MultiplayerRetry = "Multiplayer Retry Button";
    static constexpr const char* Reason_UpgradeStat = "Stat Upgrade";
    static constexpr const char* Reason_PromoComingFromGameplay = "Promo Popup ( Coming from gameplay )";
    // Equal to the text for RewardSource::SpecialOffer, so the two share an entry.
    static constexpr const char* Reason_SpecialOffer = "Special Offer";
    // Kept for callers written before the full list.
    static constexpr const char* Reason_ClientServerMerge = Reason_Merge;

    // Locations are only labels on an entry. They play no part in finding it, and this one does
    // not hold an entry back; the reason alone does that.
    static constexpr const char* Location_Merge = "Merge";
    static constexpr const char* Location_Cheat = "Cheat";
    static constexpr const char* Location_Menu = "Menu";
    static constexpr const char* Location_GameOverOutOfLives = "Game Over Out of Lives";
    static constexpr const char* Location_Store = "Store";
    static constexpr const char* Location_InitialUnlock = "Default Unlock";
    static constexpr const char* Location_IAPPackUnlock = "IAP Pack Unlock";
    static constexpr const char* Location_TestComplete = "Level Test Complete";
    static constexpr const char* Location_Ingame = "Ingame";
    static constexpr const char* Location_DailyChallenge = "DailyChallenge";
    // Has the same text as Location_SelectionScreen, so tracked events can't tell the two apart.
    static constexpr const char* Location_CharacterSelect = "Character Selection";
    static constexpr const char* Location_SelectionScreen = "Character Selection";
    static constexpr const char* Location_RideSelect = "Ride Selection";
    static constexpr const char* Location_PackSelect = "Pack Selection";
    static constexpr const char* Location_Paused = "Game Paused";
    static constexpr const char* Location_Results = "Game Results";
    static constexpr const char* Location_DailyChallenge_Results = "Game Daily Challenge Results";
    static constexpr const char* Location_ChestScreenAfterResults = "Game Chest Screen After Results";
    static constexpr const char* Location_LevelSelect = "Level Select";
    static constexpr const char* Location_Powerup = "Powerup";
    static constexpr const char* Location_IAPPackView = "IAP Pack Popup";
    static constexpr const char* Location_IAPStoreView = "IAP Store Popup";
    static constexpr const char* Location_PushNotification = "Push Notification";
    static constexpr const char* Location_PackPreview = "Pack Preview";
    static constexpr const char* Location_TryOutOffer = "Try Out Offer";
    static constexpr const char* Location_SpecialOfferResults = "Special Offer Results";
    static constexpr const char* Location_AddCurrencyViaPopup = "Add Currency Via Popup";
    static constexpr const char* Location_BottomLimitedOfferButtons = "Bottom Limited Offer Buttons";
    static constexpr const char* Location_UnlockAllWorldsPopup = "Unlock All Worlds Popup";
    static constexpr const char* Location_LimitedTimeOfferOneHour = "Limited time offer ( 1 Hour promotion )";

    // Queue one change under reason; the entry keeps the location of its first change.
    static void QueueWalletCurrencyEvent(const std::string& reason, const std::string& location,
                                         CurrencyType currencyType, int amount, int delta);
    static void QueueWalletInventoryEvent(const std::string& reason, const std::string& location,
                                          const std::string& identifier, int amount, int delta, TrackingItemType type);
    // Sends and removes the reason's entry ("Client-Server Merge" is removed unsent); nothing without one.
    static void SendWalletEvent(const std::string& reason);
    // Drops all changes queued under the reason, currencies and items alike, without sending or
    // logging them.
    static void ResetWalletQueue(const std::string& reason);

    // Keep the returned string for the later send or reset. A chest source looks up the active
    // chest type on each call, so asking again could give "DQ Chest Gold" where the changes were
    // queued under "DQ Chest Silver".
    static std::string GetRewardReasonString(RewardSource source, const std::string& location);
    // Gives an empty text for a value outside the enum.
    static std::string CurrencyTypeToString(CurrencyType currencyType);

    // Once per frame: "Queue exists!" for every entry, at most 51 lines per burst, then silence for
    // 300 s of unscaled time after the last line.
    static void LogQueues();
    // The same at a given unscaled time (seconds since start-up).
    static void LogQueuesAt(float unscaledTime);

    // The reason's entry, or null.
    static const TrackingData* Queued(const std::string& reason);
    // Empty queue and a fresh log budget (tests start each case from nothing).
    static void ResetForTests();

    // In seconds, and measured from the last line logged, not from the first.
    static constexpr float queueResetDuration = 300.0f;
    // The counter has to exceed this before the silence starts, so a total of exactly 50 lines
    // still lets the next call log.
    static constexpr int maxQueueLogCount = 50;

private:
    struct State {
        // Sorted by reason text, so the log lists entries alphabetically and not in the order they
        // were queued.
        std::map<std::string, TrackingData> trackingQueue;
        float queueLogTimestamp = 0.0f;
        // Adds up over many frames; it does not go back to 0 when the queue empties, only when the
        // silence ends or the tests reset the state.
        int queueLogCounter = 0;
    };
    static State& state();
    // Creates the entry when there is none, so it is for queueing only; Queued is the one to use
    // for looking.
    static TrackingData& EntryFor(const std::string& reason, const std::string& location);
};
