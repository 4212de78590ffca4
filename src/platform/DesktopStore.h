#pragma once
// Desktop stand-in for the store purchasing service: a well-behaved device store. Products come with
// their price texts, decimal prices and descriptions from a settings file; purchases succeed or fail
// as the settings say; each purchase is kept in "store_pending.json" in the data folder until the
// game confirms it, and every initialisation delivers the unconfirmed ones again. Every call is
// appended as a JSON line to "store.jsonl" ({"call": "initialize" | "purchase" | "deliver" |
// "confirm" | "fail", ...}), so a person or a test can read what the game did.
//
// Settings: the shipped resource "Platform/DesktopStoreSettings", then "store_settings.json" in the
// data folder when present (each key it has replaces the shipped one; products merge by id):
//   {"products": {"<id>": {"price": "$0.99", "decimalPrice": 0.99, "currency": "USD", "title": "...",
//                          "description": "..."}},
//    "initializationFailure": "" | "PurchasingUnavailable" | "NoProductsAvailable" | "AppNotKnown",
//    "initializationDelaySeconds": 0.2, "purchaseDelaySeconds": 0.5,
//    "purchaseFailure": "" | a purchase failure reason ("UserCancelled", ...),
//    "productFailures": {"<id>": "<reason>"},
//    "crash": "" | "deliver" | "before_profile_write" | "after_profile_write" | "after_confirm"}
// A crash point ends the process (exit status 70) the first time it is reached in a run: on handing
// a purchase to the game, on the game's next profile write while a delivery is unconfirmed, on the
// game's confirmation before it is recorded, or right after it is recorded.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/StorePurchasing.h"

namespace platform {

class DesktopStore {
public:
    static constexpr const char* kPendingFile = "store_pending.json";
    static constexpr const char* kLogFile = "store.jsonl";
    static constexpr const char* kSettingsFile = "store_settings.json";
    static constexpr const char* kSettingsResource = "Platform/DesktopStoreSettings";
    static constexpr int kCrashExitCode = 70;
    // Outside data is bounded: a larger pending file, more entries or longer texts are refused.
    static constexpr size_t kMaxPendingFileBytes = 1u << 20;
    static constexpr size_t kMaxPendingEntries = 1000;
    static constexpr size_t kMaxTextLength = 256;

    enum class CrashPoint { None = 0, Deliver = 1, BeforeProfileWrite = 2, AfterProfileWrite = 3, AfterConfirm = 4 };
    static const char* ToString(CrashPoint point);
    static std::optional<CrashPoint> CrashPointFromString(std::string_view name);

    struct ProductSettings {
        std::string price;
        double decimalPrice = 0.0;
        std::string currency;
        std::string title;
        std::string description;
    };
    struct Settings {
        std::map<std::string, ProductSettings> products;
        std::optional<InitializationFailureReason> initializationFailure;
        double initializationDelaySeconds = 0.2;
        std::optional<PurchaseFailureReason> purchaseFailure;
        std::map<std::string, PurchaseFailureReason> productFailures;
        double purchaseDelaySeconds = 0.5;
        CrashPoint crash = CrashPoint::None;
        // The profile file whose replacement counts as the game's profile write (data-folder path).
        std::string profileFile = "Player/PlayerData.txt";
    };

    // One unconfirmed purchase, as "store_pending.json" keeps it.
    struct PendingPurchase {
        std::string productId;
        std::string transactionId;
        std::string purchaseToken;
        int64_t purchaseTime = 0;  // milliseconds since 1970-01-01 UTC
    };

    // A fresh store for a new run: the settings read again (resource, then the data folder's file),
    // nothing scheduled, no crash yet; the pending file is read when the store is first used.
    static void Install();
    static Settings& settings();
    // Applies a settings document over `into`; false (with the reason) when it is not usable.
    static bool ApplySettings(std::string_view json, Settings& into, std::string* error);

    // The unconfirmed purchases (read from the data folder on first use).
    static std::vector<PendingPurchase> Pending();
    // The pending file's entries; unusable entries are skipped and named in `errors`. Nullopt when
    // the text is no JSON array (or too large): the whole file is unusable.
    static std::optional<std::vector<PendingPurchase>> ParsePending(std::string_view text,
                                                                    std::vector<std::string>* errors);
    static std::string PendingToJson(const std::vector<PendingPurchase>& pending);
    // The purchase record a delivery carries: {"store", "transactionId", "purchases": [{"productId",
    // "transactionId", "purchaseToken", "purchaseTime"}]}.
    static std::string Receipt(const PendingPurchase& purchase);

    // What a crash point does. The default logs and ends the process at once; tests install one that
    // only records it. Either way the store is dead afterwards: it answers nothing and no file of the
    // data folder is replaced any more in this run.
    using CrashHandler = std::function<void(CrashPoint)>;
    static void SetCrashHandler(CrashHandler handler);
    static bool Crashed();

    // Runs the answers that are due; the store's engine system calls it once per frame.
    static void RunDue();
    // Answers still scheduled.
    static size_t ScheduledCount();
};

}  // namespace platform
