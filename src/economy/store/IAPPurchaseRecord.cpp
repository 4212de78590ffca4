/*
 * Turns a receipt's JSON text into a list of purchase entries, or refuses it as a whole with one
 * reason. Parse checks size, nesting and shape first, then reads each entry's fields through Text
 * and Time, which report a failure through Fail. The first failure ends the reading, so a caller
 * never gets part of a record.
 */
#include "economy/store/IAPPurchaseRecord.h"

#include <limits>

#include "engine/data/JsonTree.h"

namespace {

using Tree = eng::Json::Tree;

bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// A missing or null optional field succeeds and leaves out unchanged. A field that is present must
// be a string within the length limit, optional or not.
bool Text(const Tree& e, const char* key, bool required, std::string& out, std::string* error) {
    auto it = e.find(key);
    if (it == e.end() || it->is_null()) return required ? Fail(error, std::string("no \"") + key + "\"") : true;
    if (!it->is_string()) return Fail(error, std::string("\"") + key + "\" is not a text");
    out = it->get<std::string>();
    if (out.size() > IAPPurchaseRecord::kMaxTextLength) return Fail(error, std::string("\"") + key + "\" is too long");
    if (required && out.empty()) return Fail(error, std::string("\"") + key + "\" is empty");
    return true;
}

// Milliseconds since 1970 UTC as a date-time; a missing time is the zero date-time.
bool Time(const Tree& e, const char* key, std::optional<eng::DateTime>& out, std::string* error) {
    auto it = e.find(key);
    // out stays empty, so Parse can tell a missing time from time zero.
    if (it == e.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return Fail(error, std::string("\"") + key + "\" is not a whole number");
    // An unsigned value too large for int64_t becomes -1, which the range check refuses, instead
    // of wrapping to some other time.
    int64_t ms = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
                     ? -1
                     : it->get<int64_t>();
    // Years 1970 to 9999 only.
    constexpr int64_t kMaxMs = (eng::DateTime::MaxTicks - eng::DateTime::UnixEpochTicks) / 10000;
    if (ms < 0 || ms > kMaxMs) return Fail(error, std::string("\"") + key + "\" is out of range");
    // A millisecond is 10000 ticks, so 1000 ms lands 10,000,000 ticks after the epoch.
    out = eng::DateTime(eng::DateTime::UnixEpochTicks + ms * 10000, eng::DateTimeKind::Utc);
    return true;
}

}  // namespace

std::optional<IAPPurchaseRecord> IAPPurchaseRecord::Parse(std::string_view receipt, std::string* error) {
    Tree j;
    eng::JsonLimits limits;
    limits.maxBytes = kMaxRecordBytes;
    limits.maxDepth = 6;
    std::string why;
    if (!eng::Json::Parse(receipt, j, &why, limits)) {
        Fail(error, "not usable JSON: " + why);
        return std::nullopt;
    }
    if (!j.is_object()) {
        Fail(error, "not a JSON object");
        return std::nullopt;
    }
    auto list = j.find("purchases");
    if (list == j.end() || !list->is_array()) {
        Fail(error, "no \"purchases\" list");
        return std::nullopt;
    }
    // An empty list passes; the delivery then refuses it because its own purchase is not listed.
    if (list->size() > kMaxPurchases) {
        Fail(error, "more than " + std::to_string(kMaxPurchases) + " purchases");
        return std::nullopt;
    }
    IAPPurchaseRecord record;
    size_t index = 0;
    for (const Tree& e : *list) {
        std::string where = "purchase " + std::to_string(index++) + ": ";
        if (!e.is_object()) {
            Fail(error, where + "not an object");
            return std::nullopt;
        }
        Entry entry;
        std::optional<eng::DateTime> date, originalDate;
        // The chain stops at the first field that fails, so why holds that field's reason.
        if (!Text(e, "productId", true, entry.productId, &why) || !Text(e, "transactionId", true, entry.transactionId, &why) ||
            !Text(e, "purchaseToken", false, entry.purchaseToken, &why) ||
            !Text(e, "originalTransactionId", false, entry.originalTransactionId, &why) ||
            !Time(e, "purchaseTime", date, &why) || !Time(e, "originalPurchaseTime", originalDate, &why)) {
            Fail(error, where + why);
            return std::nullopt;
        }
        if (entry.originalTransactionId.empty()) entry.originalTransactionId = entry.transactionId;
        // The original time wins, then the purchase time, then the default date-time if both are
        // missing.
        entry.originalPurchaseDate = originalDate ? *originalDate : date.value_or(eng::DateTime());
        record.purchases.push_back(std::move(entry));
    }
    return record;
}
