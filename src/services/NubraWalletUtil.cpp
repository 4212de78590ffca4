/*
 * Holds pending wallet and inventory changes in one map keyed by reason, from the first queued
 * change until they are sent or dropped. Both queue methods find or create the entry through
 * EntryFor and append a record to it; SendWalletEvent takes the entry out and passes its lists to
 * NubraEvents. The log methods walk the same map and report what is still waiting. No lock guards
 * this shared state, so the calls have to come from one thread.
 */
#include "services/NubraWalletUtil.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/NubraEvents.h"

// The currency is recorded twice, as its text in name and as the enum's number in type, so both
// have to stay in step.
void NubraWalletUtil::TrackingData::TrackCurrency(CurrencyType currencyType, int amount, int delta) {
    nubra::TrackingCurrency c;
    c.name = CurrencyTypeToString(currencyType);
    c.currentBalance = amount;
    c.delta = delta;
    c.type = static_cast<int>(currencyType);
    trackingCurrencies_.push_back(std::move(c));
}

void NubraWalletUtil::TrackingData::TrackItem(const std::string& identifier, int amount, int delta,
                                              TrackingItemType type) {
    nubra::TrackingItem i;
    i.name = identifier;
    i.amount = amount;
    i.delta = delta;
    i.type = static_cast<int>(type);
    trackingItems_.push_back(std::move(i));
}

// Built on the first call, so it can be used even from another file's static initialiser.
NubraWalletUtil::State& NubraWalletUtil::state() {
    static State s;
    return s;
}

// Clears the log counter and timestamp along with the queue; pointers obtained from Queued are
// invalid afterwards.
void NubraWalletUtil::ResetForTests() { state() = State{}; }

NubraWalletUtil::TrackingData& NubraWalletUtil::EntryFor(const std::string& reason, const std::string& location) {
    auto& queue = state().trackingQueue;
    auto it = queue.find(reason);
    // The location is used only when the entry is created. References to map elements survive
    // later insertions, so the returned one holds until the entry is erased.
    if (it == queue.end()) it = queue.emplace(reason, TrackingData(location)).first;
    return it->second;
}

void NubraWalletUtil::QueueWalletCurrencyEvent(const std::string& reason, const std::string& location,
                                               CurrencyType currencyType, int amount, int delta) {
    EntryFor(reason, location).TrackCurrency(currencyType, amount, delta);
}

void NubraWalletUtil::QueueWalletInventoryEvent(const std::string& reason, const std::string& location,
                                                const std::string& identifier, int amount, int delta,
                                                TrackingItemType type) {
    EntryFor(reason, location).TrackItem(identifier, amount, delta, type);
}

void NubraWalletUtil::SendWalletEvent(const std::string& reason) {
    auto& queue = state().trackingQueue;
    auto it = queue.find(reason);
    if (it == queue.end()) return;
    // Taken out first: the send may queue again under the same reason.
    TrackingData entry = std::move(it->second);
    queue.erase(it);
    // Logged ahead of the merge check, so merges show up in the log although they are not sent.
    if (NubraEvents::LogEvents)
        eng::Log::Info("NubraWalletUtil",
                       "[WALLET EVENT] Sending Reason = " + reason + ", Location = " + entry.Location());
    // A merge with the server's copy is bookkeeping, not a change the player made.
    if (reason == Reason_Merge) return;
    NubraEvents::TrackWalletInventoryEvent(reason, entry.Location(), entry.TrackingCurrencies(), entry.TrackingItems());
}

// Erasing a reason that was never queued does nothing, so a failed operation can call this without
// checking.
void NubraWalletUtil::ResetWalletQueue(const std::string& reason) { state().trackingQueue.erase(reason); }

const NubraWalletUtil::TrackingData* NubraWalletUtil::Queued(const std::string& reason) {
    auto& queue = state().trackingQueue;
    auto it = queue.find(reason);
    // Looks up with find and not through EntryFor, so asking never creates an empty entry.
    return it == queue.end() ? nullptr : &it->second;
}

std::string NubraWalletUtil::CurrencyTypeToString(CurrencyType currencyType) {
    switch (currencyType) {
        case CurrencyType::Gold: return C_GOLD;
        case CurrencyType::Diamond: return C_DIAMOND;
        case CurrencyType::Ticket: return C_TICKET;
    }
    // Reached only by a number cast to the enum that matches none of its names.
    return "";
}

std::string NubraWalletUtil::GetRewardReasonString(RewardSource source, const std::string& location) {
    switch (source) {
        case RewardSource::FacebookConnect: return "Facebook Connect";
        case RewardSource::Video: return Reason_RewardAds;
        case RewardSource::DailyBonus: return "Daily Login";
        case RewardSource::PrizeWheel: return "Prize Wheel";
        case RewardSource::LevelUp: return "Level Up";
        case RewardSource::DailyChallenge: return "Daily Challenge";
        case RewardSource::IAP: return Reason_IAP;
        case RewardSource::Purchase: return Reason_ItemBought;
        case RewardSource::Achievement: return "Achievement Unlocked";
        // The one reason that uses the location: with "Game Results" it becomes "Reward Ads -
        // Double Rewards - Game Results".
        case RewardSource::RewardDoubler: return fmt::format("{0} - Double Rewards - {1}", Reason_RewardAds, location);
        case RewardSource::SpinAgainPrizeWheel: return fmt::format("{0} - Spin Again", Reason_RewardAds);
        case RewardSource::DailyQuest: return "Daily Quest";
        case RewardSource::DailyQuestGrandPrizeChest:
            // The chest type is read at the time of the call; 0, or any number outside 1 to 4,
            // gives the plain "DQ Chest".
            switch (ServicesHooks::Read(ServicesHooks::Get().activeRewardChestType, 0)) {
                case 1: return "DQ Chest Bronze";
                case 2: return "DQ Chest Silver";
                case 3: return "DQ Chest Gold";
                case 4: return "DQ Chest Platinum";
                default: return "DQ Chest";
            }
        case RewardSource::SpecialOffer: return "Special Offer";
        default: break;
    }
    return "Reward";
}

void NubraWalletUtil::LogQueues() { LogQueuesAt(eng::Time::unscaledTime()); }

void NubraWalletUtil::LogQueuesAt(float unscaledTime) {
    State& s = state();
    // Tested once per call, before the loop. With a single entry waiting, 51 calls log a line
    // each, and the next one finds the counter at 51 and stops here.
    if (s.queueLogCounter > maxQueueLogCount) {
        // The limit itself still counts as silence: after a last line at 40 s, logging resumes
        // only past 340 s.
        if (unscaledTime <= s.queueLogTimestamp + queueResetDuration) return;
        s.queueLogCounter = 0;
        s.queueLogTimestamp = 0;
    }
    for (const auto& [reason, entry] : s.trackingQueue) {
        eng::Log::Info("NubraWalletUtil", "Queue exists! Reason = " + reason + ", Location = " + entry.Location());
        // Counts lines and not calls, so calls with an empty queue use up nothing.
        ++s.queueLogCounter;
        s.queueLogTimestamp = unscaledTime;
    }
}
