// The ledger of settled purchases travels with the profile: a merge with the server's copy keeps
// what either side settled, and past its bound drops the server's own entries before the device's.

#include <gtest/gtest.h>

#include "profile/PlayerData.h"

namespace {

std::vector<std::string> Ids(const std::string& prefix, size_t n) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

TEST(SettledPurchases, AMergeKeepsWhatEitherSideSettled) {
    PlayerData device, server;
    device.settledPurchaseTransactions = {"T.a", "T.b"};
    server.settledPurchaseTransactions = {"T.b", "T.c", "", std::string(300, 'x')};
    PlayerData merged = PlayerData::Merge(device, server);
    EXPECT_EQ(merged.settledPurchaseTransactions, (std::vector<std::string>{"T.c", "T.a", "T.b"}));
    // Bounded: the server's own entries go first, then the device's oldest.
    const size_t max = PlayerData::kMaxSettledPurchaseTransactions;
    device.settledPurchaseTransactions = Ids("D.", max);
    server.settledPurchaseTransactions = Ids("S.", 3 * max);
    merged = PlayerData::Merge(device, server);
    EXPECT_EQ(merged.settledPurchaseTransactions, device.settledPurchaseTransactions);
    device.settledPurchaseTransactions = Ids("D.", max - 2);
    merged = PlayerData::Merge(device, server);
    ASSERT_EQ(merged.settledPurchaseTransactions.size(), max);
    EXPECT_EQ(merged.settledPurchaseTransactions[0], "S." + std::to_string(3 * max - 2));
    EXPECT_EQ(merged.settledPurchaseTransactions.back(), "D." + std::to_string(max - 3));
}

}  // namespace
