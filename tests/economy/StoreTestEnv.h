#pragma once
// The purchasing bench: the shipped data sheet, the profile saved through the game's one save entry
// into the data folder, the loopback server's profile store, the desktop store stand-in and the
// purchase facade, with helpers to buy and to read what the stand-ins wrote.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/store/TesselIAP.h"
#include "platform/DesktopStore.h"
#include "profile/SyncTestEnv.h"

namespace econtest {

class StoreTest : public proftest::SyncTest {
public:
    void SetUp() override;
    void TearDown() override;

    // Starts the facade and runs until the store has answered its initialisation.
    bool StartStore();
    // A purchase's outcome once it answered; nullopt (with a failure) when it never did.
    struct Outcome {
        int answers = 0;
        std::optional<std::string> text;
    };
    std::shared_ptr<Outcome> StartPurchase(const std::string& productId);
    std::optional<std::string> Buy(const std::string& productId);
    // Runs until no store answer is scheduled and no delivery's save is outstanding.
    bool Settle();
    IAPProductManager* Manager() const { return TesselIAP::Exists() ? TesselIAP::Instance()->Products() : nullptr; }

    // A purchase left unconfirmed by an earlier run, written to the store's file (the store reads it
    // when first used).
    void LeavePending(const std::string& productId, const std::string& transactionId);
    std::vector<platform::DesktopStore::PendingPurchase> PendingOnDisk() const;
    std::vector<nlohmann::json> StoreCalls(const std::string& call) const;
    std::vector<nlohmann::json> Tracking(const std::string& event) const;
    std::vector<nlohmann::json> Analytics(const std::string& event) const;
    // The profile file as it is on disk.
    std::shared_ptr<PlayerData> Saved() const;
    bool IsSettled(const std::string& transactionId) const;
    // Makes the next profile writes fail (the file layer refuses the replacement), or lets them pass.
    void FailProfileWrites(bool fail);
};

}  // namespace econtest
