// A server copy built to hurt: padded with names the sheet never listed, a wallet no honest server
// holds, a server that acknowledges uploads it then forgets, a rejected login token. The device's
// profile, its file and what goes back up must stay sound.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "SyncTestEnv.h"
#include "app/AppServices.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/data/JsonRecord.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/data/DateTime.h"

namespace {

using proftest::SyncTest;
using HostileServer = SyncTest;
using Response = sptest::LoopbackServer::Response;

PlayerData ServerProfile(int gold) {
    PlayerData p;
    p.Currencies.currencyData.goldAmount = gold;
    p.didPlayTutorial = true;
    return p;
}

const DataCharacter* SheetCharacter(const std::string& id) {
    return DataManager::DataSheet()->Characters->GetCharacterByIdentifier(id);
}
const DataRide* SheetRide(const std::string& id) { return DataManager::DataSheet()->Rides->GetRideByIdentifier(id); }

void DeviceEarns(PlayerData& p, int gold) {
    ASSERT_TRUE(p.Currencies.AddGold(gold, "Event Reward", "Game Results", "", true, false, true));
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(HostileServer, MadeUpAndRepeatedUnlocksAreLeftOutOfTheMergeTheFileAndTheUpload) {
    // 200,000 records in the compact form a server may send: under the read limit, and most of them
    // names the sheet never listed, paths, or one real character over and over.
    nlohmann::json copy = nlohmann::json::parse(eng::Json::ToJson(ServerProfile(100)));
    nlohmann::json characters = nlohmann::json::array();
    nlohmann::json rides = nlohmann::json::array();
    for (int i = 0; i < 200000; ++i) {
        switch (i % 4) {
            case 0: characters.push_back({{"identifier", "../../Player/PlayerData" + std::to_string(i)}}); break;
            case 1: characters.push_back({{"identifier", "CH_A"}, {"statTwoUpgradeCounter", i % 7}}); break;
            default: characters.push_back({{"identifier", "CH_MADE_UP_" + std::to_string(i)}}); break;
        }
        if (i % 1000 == 0) rides.push_back({{"identifier", i % 2000 ? "RI_A" : "../RI_" + std::to_string(i)}});
    }
    copy["CharacterUnlocks"]["playerCharacterUnlocks"] = characters;
    copy["RideUnlocks"]["playerRideUnlocks"] = rides;
    std::string text = copy.dump();
    ASSERT_GT(text.size(), 4u << 20);
    ASSERT_LT(text.size(), 8u << 20);
    // Served as bytes: the test server would spend seconds compressing a JSON body this large.
    Response served;
    served.body = nlohmann::json{{"result", "ok"}, {"content", {{"data", text}}}}.dump();
    served.contentType = "application/octet-stream";
    server->Reply("GET", "/playerdata", served);
    DeviceEarns(Profile(), 10);

    eng::LogCapture log;
    ASSERT_TRUE(SyncNow());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "the data sheet does not list"));
    std::vector<std::string> owned;
    for (const auto& u : Profile().CharacterUnlocks.playerCharacterUnlocks) owned.push_back(u.identifier);
    std::vector<std::string> ownedRides;
    for (const auto& u : Profile().RideUnlocks.playerRideUnlocks) ownedRides.push_back(u.identifier);
    EXPECT_EQ(std::count(owned.begin(), owned.end(), "CH_A"), 1);
    EXPECT_EQ(std::count(ownedRides.begin(), ownedRides.end(), "RI_A"), 1);
    for (const auto& id : owned) EXPECT_NE(SheetCharacter(id), nullptr) << id;
    for (const auto& id : ownedRides) EXPECT_NE(SheetRide(id), nullptr) << id;
    EXPECT_EQ(Profile().CharacterUnlocks.GetCharacterById("CH_A")->statTwoUpgradeCounter, 6);
    EXPECT_EQ(Gold(), 110);

    // What was written and sent is a small profile the next start reads as it is.
    ASSERT_TRUE(Pump([&] { return store->Uploads() == 1; }));
    std::string file = FileText(dir / "Player" / "PlayerData.txt");
    EXPECT_LT(file.size(), 64u << 10);
    std::shared_ptr<PlayerData> reread = DataManager::ReadLocalPlayerDataFile();
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->Currencies.currencyData.goldAmount, 110);
    std::vector<sptest::LoopbackServer::Request> uploads = server->Requests("POST", "/playerdata/");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_LT(uploads[0].body.size(), 64u << 10);
}

TEST_F(HostileServer, AMergeTheReaderWouldRefuseIsNotInstalledAndNoSaveWritesOne) {
    // Each side alone is readable; together they are past the limit.
    std::string big(5u << 20, 'x');
    PlayerData copy = ServerProfile(100);
    copy.previousRandomPowerupIdentifier = big;
    SetServerCopy(copy);
    Profile().starterPackGameVersion = big;
    DeviceEarns(Profile(), 10);
    ASSERT_TRUE(DataManager::Instance()->SavePlayerDataLocally(false, nullptr));
    std::string before = FileText(dir / "Player" / "PlayerData.txt");
    PlayerData* device = &Profile();

    eng::LogCapture log;
    EXPECT_EQ(SyncNow(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "The merged player data was refused"));
    EXPECT_EQ(&Profile(), device);
    EXPECT_EQ(Gold(), 10);
    EXPECT_EQ(store->Uploads(), 0);
    EXPECT_EQ(FileText(dir / "Player" / "PlayerData.txt"), before);

    // A profile grown past the limit in memory is not written over the last good file.
    Profile().previousRandomPowerupIdentifier = big;
    EXPECT_FALSE(DataManager::Instance()->SavePlayerDataLocally(false, nullptr));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Exception saving player data locally."));
    EXPECT_EQ(FileText(dir / "Player" / "PlayerData.txt"), before);
    ASSERT_TRUE(DataManager::ReadLocalPlayerDataFile());
}

TEST_F(HostileServer, AServerThatAcknowledgesUploadsButKeepsItsOldCopyLosesNoGold) {
    SetServerCopy(ServerProfile(100));
    std::atomic<bool> forget = true;
    // Answers every upload with true; stores it only once it stops forgetting.
    server->On("POST", "/playerdata/", [this, &forget](const sptest::LoopbackServer::Request& r) {
        nlohmann::json body = nlohmann::json::parse(r.body);
        if (!forget) store->SetCopy(kToken, body["json"].get<std::string>());
        return Response::Json(R"({"result":"ok","content":{"data":true}})");
    });
    DeviceEarns(Profile(), 10);
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 110);
    DeviceEarns(Profile(), 5);
    eng::LogCapture log;
    ASSERT_TRUE(SyncNow());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "older than an upload it accepted"));
    EXPECT_EQ(Gold(), 115);
    forget = false;
    DeviceEarns(Profile(), 1);
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 116);
    EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 116);
    // Now that the server keeps what it accepts, nothing is counted twice.
    ASSERT_TRUE(SyncNow());
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 116);
}

TEST_F(HostileServer, ACooldownStartingBeyondTomorrowIsRefused) {
    PlayerData copy = ServerProfile(100);
    int64_t now = eng::DateTime::UtcNow().Ticks();
    copy.CooldownTimes.cooldownTimes.push_back(PlayerCooldownTime{"facebook_tease", INT64_MAX});
    copy.CooldownTimes.cooldownTimes.push_back(PlayerCooldownTime{"other", now + eng::TimeSpan::TicksPerHour});
    SetServerCopy(copy);
    ASSERT_TRUE(SyncNow());
    EXPECT_FALSE(Profile().CooldownTimes.IsOnCooldown("facebook_tease"));
    ASSERT_NE(Profile().CooldownTimes.GetById("other"), nullptr);
}

TEST_F(HostileServer, ARejectedLoginTokenIsCleared) {
    const std::string rejected = R"({"result":"error","error":"invalid_access_token","error_description":"expired"})";
    // The upload first: a rejected download never reaches it.
    for (const char* verb : {"POST", "GET"}) {
        SCOPED_TRACE(verb);
        Profile().LoginToken = kToken;
        saves.clear();
        SetServerCopy(ServerProfile(100));
        server->Reply(verb, std::string(verb) == "GET" ? "/playerdata" : "/playerdata/", Response::Json(rejected, 401));
        eng::LogCapture log;
        SyncNow();
        EXPECT_TRUE(log.Contains("Invalid token detected. Clearing access token to force new login."));
        EXPECT_EQ(Profile().LoginToken, "");
        // Kept in the local file only.
        ASSERT_FALSE(saves.empty());
        EXPECT_FALSE(saves.back().online);
    }
}

}  // namespace
