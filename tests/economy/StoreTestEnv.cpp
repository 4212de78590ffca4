#include "StoreTestEnv.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "EconomyTestEnv.h"
#include "app/Singleton.h"
#include "data/DataManager.h"
#include "economy/EconomyServices.h"
#include "engine/data/Files.h"
#include "platform/DesktopServicesSdk.h"
#include "platform/DesktopAnalytics.h"
#include "profile/PlayerDataJson.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/Nubra.h"
#include "services/NubraServices.h"

namespace econtest {

namespace {

// Parsing runs without exceptions, so a blank or half-written line is skipped rather than failing
// the test. A file that does not exist gives an empty list.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

}  // namespace

void StoreTest::SetUp() {
    SyncTest::SetUp();
    Tutorial::CurrentStep = -1;
    Tutorial::ShouldPlay = false;
    // These are statics and outlive a test, so a purchase left open by one test would otherwise
    // still count as running in the next.
    TesselIAP::IsPurchasing = false;
    TesselIAP::ActivePurchasingIAP.clear();
    Profile().LoginToken = "";
    Profile().didPlayTutorial = true;
    DataManager::SetDataSheet(ShippedSheet());
    ProfileLinks::Get().savePlayerData = [](bool online, std::function<void(bool)> cb) {
        GameController::SavePlayerData(online, std::move(cb));
    };
    ProfileLinks::Get().questManager = [] { return GameController::QuestManager(); };
    NubraServices::Install();
    platform::AppAnalyticsClient::SetAnalyticsCollectionEnabled(true);
    EconomyServices::Install();
    platform::DesktopStore::SetCrashHandler(nullptr);
    auto& s = platform::DesktopStore::settings();
    // The answers come late on purpose, but soon enough for Pump: 0.1 s for initialisation, 0.2 s
    // for a purchase.
    s.initializationDelaySeconds = 0.1;
    s.purchaseDelaySeconds = 0.2;
}

void StoreTest::TearDown() {
    // Goes before the base teardown, so a test that ended with failing profile writes does not
    // pass the hook on.
    eng::Files::SetBeforeReplaceHook({});
    TesselIAP::IsPurchasing = false;
    TesselIAP::ActivePurchasingIAP.clear();
    SyncTest::TearDown();
}

bool StoreTest::StartStore() {
    TesselIAP::Init();
    return Pump([] { return TesselIAP::IsInitialized(); });
}

// The callback shares ownership of the outcome, so an answer arriving after the caller let go
// still writes to live memory. Answers are counted so that a second one shows.
std::shared_ptr<StoreTest::Outcome> StoreTest::StartPurchase(const std::string& productId) {
    auto outcome = std::make_shared<Outcome>();
    TesselIAP::Purchase(productId, [outcome](const std::optional<std::string>& text) {
        outcome->answers += 1;
        outcome->text = text;
    });
    return outcome;
}

std::optional<std::string> StoreTest::Buy(const std::string& productId) {
    auto outcome = StartPurchase(productId);
    if (!Pump([&] { return outcome->answers > 0; })) {
        ADD_FAILURE() << "the purchase of " << productId << " was never answered";
        return std::nullopt;
    }
    EXPECT_EQ(outcome->answers, 1);
    return outcome->text;
}

bool StoreTest::Settle() {
    // The store's answers and the profile's write queue; a few frames more for the callbacks.
    bool ok = Pump([this] {
        // A crashed store ends the wait even with answers still scheduled. Without a manager no
        // delivery can be in flight.
        return platform::DesktopStore::Crashed() ||
               (platform::DesktopStore::ScheduledCount() == 0 && !(Manager() && Manager()->HasDeliveriesInFlight()));
    });
    engine->RunFrames(2);
    return ok;
}

void StoreTest::LeavePending(const std::string& productId, const std::string& transactionId) {
    std::vector<platform::DesktopStore::PendingPurchase> pending = PendingOnDisk();
    // The existing entries are kept and the whole file is rewritten, so repeated calls add up.
    // Transaction "t1" gets the token "token-t1".
    pending.push_back({productId, transactionId, "token-" + transactionId, 1710064800000});
    std::ofstream(dir / platform::DesktopStore::kPendingFile) << platform::DesktopStore::PendingToJson(pending);
}

// A missing, empty or unparseable file gives an empty list.
std::vector<platform::DesktopStore::PendingPurchase> StoreTest::PendingOnDisk() const {
    std::ifstream in(dir / platform::DesktopStore::kPendingFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return {};
    auto parsed = platform::DesktopStore::ParsePending(text, nullptr);
    return parsed.value_or(std::vector<platform::DesktopStore::PendingPurchase>{});
}

std::vector<nlohmann::json> StoreTest::StoreCalls(const std::string& call) const {
    std::vector<nlohmann::json> out;
    for (auto& j : JsonLines(dir / platform::DesktopStore::kLogFile))
        if (j.value("call", "") == call) out.push_back(j);
    return out;
}

// Returns just the payloads; a matching record without one yields a JSON null.
std::vector<nlohmann::json> StoreTest::Tracking(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (auto& j : JsonLines(dir / platform::DesktopServicesSdk::kTrackingFile))
        if (j.value("event", "") == event) out.push_back(j["payload"]);
    return out;
}

std::vector<nlohmann::json> StoreTest::Analytics(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (auto& j : JsonLines(dir / platform::AppAnalyticsClient::kFile))
        if (j.value("event", "") == event) out.push_back(j);
    return out;
}

// Null when the file is missing or empty; the parser's error text is dropped.
std::shared_ptr<PlayerData> StoreTest::Saved() const {
    std::ifstream in(dir / "Player" / "PlayerData.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    return text.empty() ? nullptr : ParsePlayerDataText(text, &error);
}

bool StoreTest::IsSettled(const std::string& transactionId) const {
    auto p = Saved();
    if (!p) return false;
    const auto& l = p->settledPurchaseTransactions;
    return std::find(l.begin(), l.end(), transactionId) != l.end();
}

void StoreTest::FailProfileWrites(bool fail) {
    if (!fail) {
        eng::Files::SetBeforeReplaceHook({});
        return;
    }
    // Returning false refuses the replacement. Just targets naming PlayerData.txt are refused, so
    // other files are still written, and this lasts until the hook is cleared.
    eng::Files::SetBeforeReplaceHook([](const std::string& target, const std::string&) {
        return target.find("PlayerData.txt") == std::string::npos;
    });
}

}  // namespace econtest
