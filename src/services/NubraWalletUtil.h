#pragma once
// Queue of wallet and inventory changes per reason text, sent as one tracking event when the
// operation that made them completes.

#include <functional>
#include <map>
#include <string>
#include <vector>

class NubraWalletUtil {
public:
    enum class CurrencyType { Gold = 0, Diamond = 1, Ticket = 2 };
    enum class TrackingItemType { Consumable = 1, Booster = 2, Permanent = 3 };

    static constexpr const char* Reason_ItemBought = "Item Bought";
    static constexpr const char* Reason_ClientServerMerge = "Client-Server Merge";

    struct CurrencyChange {
        CurrencyType type;
        int amount;
        int delta;
    };
    struct InventoryChange {
        std::string identifier;
        int amount;
        int delta;
        TrackingItemType type;
    };
    struct Entry {
        std::string location;
        std::vector<CurrencyChange> currencies;
        std::vector<InventoryChange> inventory;
    };

    // The first location given for a reason is kept.
    static void QueueWalletCurrencyEvent(const std::string& reason, const std::string& location, CurrencyType type,
                                         int amount, int delta);
    static void QueueWalletInventoryEvent(const std::string& reason, const std::string& location,
                                          const std::string& identifier, int amount, int delta, TrackingItemType type);
    // Sends and removes the reason's entry ("Client-Server Merge" is never sent); nothing without an entry.
    static void SendWalletEvent(const std::string& reason);
    static void ResetWalletQueue(const std::string& reason);
    static const Entry* Queued(const std::string& reason);

    // Where a sent entry goes; the services SDK installs its tracking call here.
    static inline std::function<void(const std::string& reason, const Entry&)> sender;
    static inline bool logEvents = false;

private:
    static std::map<std::string, Entry>& Queue();
};
