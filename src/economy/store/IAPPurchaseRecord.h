#pragma once
// The store's purchase record of a delivered purchase, read into what the delivery needs of it: per
// product listed, its id, transaction id, purchase token, original transaction id and original
// purchase date. The record is outside data: it is bounded and checked, never trusted.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DateTime.h"

struct IAPPurchaseRecord {
    static constexpr size_t kMaxRecordBytes = 64u * 1024u;
    static constexpr size_t kMaxPurchases = 16;
    static constexpr size_t kMaxTextLength = 256;

    struct Entry {
        std::string productId;
        std::string transactionId;
        std::string purchaseToken;
        std::string originalTransactionId;
        eng::DateTime originalPurchaseDate;
    };
    std::vector<Entry> purchases;

    // The record of {"store", "transactionId", "purchases": [{"productId", "transactionId",
    // "purchaseToken", "purchaseTime" (ms since 1970 UTC), optional "originalTransactionId" and
    // "originalPurchaseTime"}]}; a purchase without its own originals is its own original. Nullopt,
    // with the reason, for a record that is unreadable or lists a purchase without product or
    // transaction.
    static std::optional<IAPPurchaseRecord> Parse(std::string_view receipt, std::string* error);
};
