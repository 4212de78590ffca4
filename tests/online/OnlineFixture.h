/*
 * Runs the online services against a loopback server and records what comes back. SetUp ties the
 * reachability check and the reward call to the members online and grants, points the request
 * address at the server, and then creates the wrapper that tests log in through. Login returns an
 * Answer at once, and its callback fills it in while Wait or Settle runs the engine, so a test has
 * to wait before it reads a result. TearDown puts back the server address and the SDK settings,
 * which are global and would otherwise carry over into the next test.
 */
#pragma once
// The online bench: the race bench (profile, data sheet, game flow) with the online subsystem
// installed, a loopback game server that serves the profile store, quick stand-in answers, and what
// the player saw (popups) and was granted.

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "app/WebRequest.h"
#include "engine/core/Log.h"
#include "online/OnlinePopups.h"
#include "online/OnlineServices.h"
#include "online/SocialNetworkWrapper.h"
#include "platform/DesktopGameServices.h"
#include "platform/DesktopSocialSdk.h"
#include "race/RaceFixture.h"
#include "support/LoopbackServer.h"

using LoopbackServer = sptest::LoopbackServer;

class OnlineFixture : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        platform::DesktopSocialSdk::settings() = {};
        platform::DesktopGameServices::settings() = {};
        OnlineServices::Install();
        // Short but not zero: a login still counts as running right after the call, which several
        // tests check.
        platform::DesktopSocialSdk::settings().standIn.delaySeconds = 0.05;
        platform::DesktopGameServices::settings().standIn.delaySeconds = 0.05;
        store = &server.ServePlayerData();
        savedUrl = WebRequestBase::server_url();
        WebRequestBase::server_url() = server.Url();
        // Reads the member at each call, so a test can go offline midway by setting online to
        // false.
        DataLinks::Get().internetReachable = [this] { return online; };
        // Notes the grant, calls back before returning and reports success.
        RaceLinks::Get().economy.Reward = [this](RewardSource source, const DataReward& r, const std::string& location,
                                                 const std::string&, std::function<void()> cb, int) {
            grants.push_back({source, location, r.goldAmount});
            if (cb) cb();
            return true;
        };
        wrapper = SocialNetworkWrapper::Init();
    }
    void TearDown() override {
        WebRequestBase::server_url() = savedUrl;
        RaceFixture::TearDown();
        platform::DesktopSocialSdk::settings() = {};
        platform::DesktopGameServices::settings() = {};
    }

    // A "login" answer with the given token.
    static LoopbackServer::Response LoginReply(const std::string& token, bool isNew) {
        nlohmann::json content{{"Id", 7}, {"FacebookId", "100004217730981"}, {"Name", "Robin"},
                               {"LoginToken", token}, {"IsNewConnection", isNew}};
        return LoopbackServer::Response::Json(nlohmann::json{{"content", content}}.dump());
    }
    static LoopbackServer::Response ErrorReply(const std::string& error) {
        return LoopbackServer::Response::Json(nlohmann::json{{"error", error}}.dump());
    }

    // Shared by the test and the login's callback. It counts calls instead of setting a flag, so
    // that a repeated answer shows up.
    struct Answer {
        int calls = 0;
        bool success = false;
        std::string error;
        int downloadsBefore = -1;  // profile downloads the server had seen when the answer came
    };
    std::shared_ptr<Answer> Login() {
        auto a = std::make_shared<Answer>();
        wrapper->LoginToNetwork(MGSocialNetwork::Facebook, [a, this](bool ok, const std::string& e) {
            ++a->calls;
            a->success = ok;
            a->error = e;
            // Taken inside the callback, because a count read after Wait could include later
            // downloads.
            a->downloadsBefore = store->Downloads();
        });
        return a;
    }
    // Ends at the first call and returns false on a time-out. Settle is needed to catch a second
    // call.
    bool Wait(const std::shared_ptr<Answer>& a, double seconds = 10.0) {
        return RunRealUntil([&] { return a->calls > 0; }, seconds);
    }
    // A little more running, so that late answers could arrive.
    void Settle(double seconds = 0.5) { RunRealUntil([] { return false; }, seconds); }

    std::vector<std::string> Popups() const { return OnlinePopups::Record(); }
    bool Saw(const std::string& entry) const {
        auto r = OnlinePopups::Record();
        return std::find(r.begin(), r.end(), entry) != r.end();
    }
    // The lines of a JSON-lines file of the data folder.
    std::vector<nlohmann::json> JsonLines(const std::string& file) const {
        // A file that cannot be opened gives an empty list. A line that does not parse becomes a
        // discarded value instead of throwing.
        std::vector<nlohmann::json> out;
        std::ifstream in(dataDir / file);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(nlohmann::json::parse(line, nullptr, false));
        return out;
    }
    // The checks go from object to key to string, because indexing a const object with a key it
    // lacks is undefined.
    bool LineWith(const std::string& file, const std::string& key, const std::string& value) const {
        for (const auto& j : JsonLines(file))
            if (j.is_object() && j.contains(key) && j[key].is_string() && j[key] == value) return true;
        return false;
    }

    struct Grant {
        RewardSource source;
        std::string location;
        int gold;
    };

    LoopbackServer server;
    LoopbackServer::PlayerDataStore* store = nullptr;
    std::string savedUrl;
    bool online = true;
    std::vector<Grant> grants;
    SocialNetworkWrapper* wrapper = nullptr;
};
