#pragma once
// The bench for the profile's server synchronisation: the loopback server's profile store, a logged-in
// installed profile, and helpers to run a synchronisation to its answer and read both copies.

#include <memory>
#include <optional>
#include <string>

#include "ProfileTestEnv.h"
#include "support/LoopbackServer.h"

class DataManager;

namespace proftest {

class SyncTest : public ProfileTest {
public:
    static constexpr const char* kToken = "tok en+1/\xC3\xA4";

    void SetUp() override;
    void TearDown() override;

    // Starts a synchronisation; Finish runs frames until its one answer (false on time-out).
    struct Call {
        int answers = 0;
        std::shared_ptr<PlayerData> result;
    };
    std::shared_ptr<Call> Start();
    bool Finish(const std::shared_ptr<Call>& call);
    // Start and Finish; the delivered profile or null.
    std::shared_ptr<PlayerData> SyncNow();
    // Runs frames (real time passes for the server) until the condition or ten seconds.
    bool Pump(const std::function<bool()>& done);

    // The server's copy, read back; none without one.
    std::optional<PlayerData> ServerCopy() const;
    void SetServerCopy(const PlayerData& copy);
    // Another device's grant written into the stored copy (its mark kept).
    void ServerGrant(int gold, int diamonds, const std::string& powerup = "", int units = 0);

    int Gold() { return Profile().Currencies.currencyData.goldAmount; }
    int Diamonds() { return Profile().Currencies.currencyData.diamondAmount; }

    DataManager* manager = nullptr;
    std::unique_ptr<sptest::LoopbackServer> server;
    sptest::LoopbackServer::PlayerDataStore* store = nullptr;
    bool online = true;

private:
    std::string savedUrl;
};

}  // namespace proftest
