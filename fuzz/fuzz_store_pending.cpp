// Fuzzes the desktop store's pending-purchase file: any bytes give a list of purchases (each with a
// product and a transaction, within the bounds) or an unusable file, never a crash; what was read
// writes back and reads again as the same list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzQuiet.h"
#include "platform/DesktopStore.h"

using platform::DesktopStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    auto pending = DesktopStore::ParsePending(text, &errors);
    if (!pending) {
        if (errors.empty()) __builtin_trap();  // an unusable file always says why
        return 0;
    }
    if (pending->size() > DesktopStore::kMaxPendingEntries) __builtin_trap();
    for (size_t i = 0; i < pending->size(); ++i) {
        const auto& p = (*pending)[i];
        if (p.productId.empty() || p.transactionId.empty() || p.purchaseTime < 0) __builtin_trap();
        if (p.productId.size() > DesktopStore::kMaxTextLength || p.transactionId.size() > DesktopStore::kMaxTextLength ||
            p.purchaseToken.size() > DesktopStore::kMaxTextLength)
            __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if ((*pending)[j].transactionId == p.transactionId) __builtin_trap();
    }
    auto again = DesktopStore::ParsePending(DesktopStore::PendingToJson(*pending), nullptr);
    if (!again || again->size() != pending->size()) __builtin_trap();
    for (size_t i = 0; i < pending->size(); ++i) {
        const auto& a = (*pending)[i];
        const auto& b = (*again)[i];
        if (a.productId != b.productId || a.transactionId != b.transactionId || a.purchaseToken != b.purchaseToken ||
            a.purchaseTime != b.purchaseTime)
            __builtin_trap();
        // The record a delivery carries is built from the entry.
        if (DesktopStore::Receipt(a).empty()) __builtin_trap();
    }
    return 0;
}
