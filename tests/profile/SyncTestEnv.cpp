/*
 * Connects the profile fixture to a loopback server, so synchronisation runs through real requests
 * while the test controls both ends. SetUp redirects the server address and the links for network
 * state and token, and TearDown puts the address back. Start issues a download and records its
 * answers, Pump runs frames until a condition holds, and SyncNow joins the two into one blocking
 * call. The remaining helpers read or change the server's stored copy directly, without a request.
 */
#include "SyncTestEnv.h"

#include <chrono>
#include <thread>

#include "app/AppServices.h"
#include "app/WebRequest.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "engine/data/JsonRecord.h"

namespace proftest {

void SyncTest::SetUp() {
    ProfileTest::SetUp();
    server = std::make_unique<sptest::LoopbackServer>();
    store = &server->ServePlayerData();
    savedUrl = WebRequestBase::server_url();
    WebRequestBase::server_url() = server->Url();
    // Reads the flag on each call, so a test can go offline midway.
    DataLinks::Get().internetReachable = [this] { return online; };
    AppServices::Get().loginToken = []() -> std::optional<std::string> {
        auto p = DataManager::PlayerData();
        if (!p) return std::nullopt;
        return p->LoginToken;
    };
    Profile().LoginToken = kToken;
    manager = DataManager::Instance();
}

void SyncTest::TearDown() {
    WebRequestBase::server_url() = savedUrl;
    ProfileTest::TearDown();
    // Goes last, so the address stays served while the base fixture shuts down.
    server.reset();
}

std::shared_ptr<SyncTest::Call> SyncTest::Start() {
    // Shared with the callback, so a late answer still has somewhere to go.
    auto call = std::make_shared<Call>();
    manager->DownloadPlayerData([call](std::shared_ptr<PlayerData> p) {
        call->answers += 1;
        call->result = std::move(p);
    });
    return call;
}

bool SyncTest::Pump(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the clock, so one that already holds needs no frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine->RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool SyncTest::Finish(const std::shared_ptr<Call>& call) {
    // The last write of the profile lands too, so the file can be checked.
    return Pump([&] { return call->answers > 0; });
}

std::shared_ptr<PlayerData> SyncTest::SyncNow() {
    auto call = Start();
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(Finish(call));
    EXPECT_EQ(call->answers, 1);
    return call->result;
}

std::optional<PlayerData> SyncTest::ServerCopy() const {
    std::optional<std::string> text = store->Copy(kToken);
    // An absent copy and an unreadable one look the same to the caller.
    if (!text) return std::nullopt;
    PlayerData copy;
    if (!eng::Json::FromJson(*text, copy, nullptr)) return std::nullopt;
    return copy;
}

void SyncTest::SetServerCopy(const PlayerData& copy) { store->SetCopy(kToken, eng::Json::ToJson(copy)); }

// Acts as another device: the amounts change in the stored text, and this device's differences
// know nothing of it.
void SyncTest::ServerGrant(int gold, int diamonds, const std::string& powerup, int units) {
    store->Edit(kToken, [&](std::string& json) {
        PlayerData copy;
        ASSERT_TRUE(eng::Json::FromJson(json, copy, nullptr));
        copy.Currencies.currencyData.goldAmount += gold;
        copy.Currencies.currencyData.diamondAmount += diamonds;
        if (!powerup.empty()) {
            bool found = false;
            for (auto& r : copy.Powerups.data)
                if (r.powerupType == powerup && !found) {
                    r.powerupAmount += units;
                    found = true;
                }
            if (!found) copy.Powerups.data.emplace_back(powerup, units);
        }
        json = eng::Json::ToJson(copy);
    });
}

}  // namespace proftest
