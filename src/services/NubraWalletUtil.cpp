#include "services/NubraWalletUtil.h"

#include "engine/core/Log.h"

std::map<std::string, NubraWalletUtil::Entry>& NubraWalletUtil::Queue() {
    static std::map<std::string, Entry> queue;
    return queue;
}

void NubraWalletUtil::QueueWalletCurrencyEvent(const std::string& reason, const std::string& location,
                                               CurrencyType type, int amount, int delta) {
    auto [it, added] = Queue().try_emplace(reason);
    if (added) it->second.location = location;
    it->second.currencies.push_back({type, amount, delta});
}

void NubraWalletUtil::QueueWalletInventoryEvent(const std::string& reason, const std::string& location,
                                                const std::string& identifier, int amount, int delta,
                                                TrackingItemType type) {
    auto [it, added] = Queue().try_emplace(reason);
    if (added) it->second.location = location;
    it->second.inventory.push_back({identifier, amount, delta, type});
}

void NubraWalletUtil::SendWalletEvent(const std::string& reason) {
    auto it = Queue().find(reason);
    if (it == Queue().end()) return;
    Entry entry = std::move(it->second);
    Queue().erase(it);
    if (reason == Reason_ClientServerMerge) return;
    if (logEvents)
        eng::Log::Info("NubraWalletUtil", "[WALLET EVENT] Sending Reason = " + reason + ", Location = " + entry.location);
    if (sender) sender(reason, entry);
}

void NubraWalletUtil::ResetWalletQueue(const std::string& reason) { Queue().erase(reason); }

const NubraWalletUtil::Entry* NubraWalletUtil::Queued(const std::string& reason) {
    auto it = Queue().find(reason);
    return it == Queue().end() ? nullptr : &it->second;
}
