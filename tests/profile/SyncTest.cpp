// The profile's server synchronisation against the loopback store: download, merge, install, local
// save and upload, and every way it can fail, each followed by another synchronisation whose balances
// must be exact.

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "SyncTestEnv.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/data/DateTime.h"
#include "engine/data/Http.h"
#include "profile/PlayerDataSyncLedger.h"

namespace {

using proftest::SyncTest;
using Sync = SyncTest;

// Builds the copy the server holds at the start of a test. Besides the given balances it has one
// unlocked character, 4 shields and the tutorial done, and the shield sums in the tests start from
// that 4.
PlayerData ServerProfile(int gold, int diamonds) {
    PlayerData p;
    p.Currencies.currencyData.goldAmount = gold;
    p.Currencies.currencyData.diamondAmount = diamonds;
    p.CharacterUnlocks.playerCharacterUnlocks.push_back(PlayerCharacterUnlock{{"CH_A", 1, 2, 0}});
    p.Powerups.data.emplace_back("PU_Shield", 4);
    p.didPlayTutorial = true;
    return p;
}

// Earns through the currency calls rather than writing the balances, because those calls also
// raise the differences since the last update, which the merge adds to the server's amounts. A
// failed ASSERT here leaves this helper only, not the calling test.
void DeviceEarns(PlayerData& p, int gold, int diamonds) {
    ASSERT_TRUE(p.Currencies.AddGold(gold, "Event Reward", "Game Results", "", true, false, true));
    ASSERT_TRUE(p.Currencies.AddDiamonds(diamonds, "Event Reward", "Game Results", "", true, false, true));
}

// The merge adds what the device earned to what the server holds: 100 + 10 gold, 20 + 3 diamonds
// and 4 + 2 shields. What only the server had, the character and the tutorial flag, is taken over.
TEST_F(Sync, DownloadMergeInstallSaveAndUpload) {
    SetServerCopy(ServerProfile(100, 20));
    DeviceEarns(Profile(), 10, 3);
    ASSERT_TRUE(Profile().Powerups.AddPowerupCount("PU_Shield", 2, "Item Bought", "Powerup", true, false));
    int installs = 0;
    DataManager::OnUpdatedPlayerData().Subscribe([&] { ++installs; });
    eng::LogCapture log;

    std::shared_ptr<PlayerData> delivered = SyncNow();
    ASSERT_TRUE(delivered);
    // The caller receives the installed profile itself, not a copy, so a change made through the
    // result changes the live profile.
    EXPECT_EQ(delivered.get(), &Profile());
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(Gold(), 110);
    EXPECT_EQ(Diamonds(), 23);
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_Shield"), 6);
    EXPECT_TRUE(Profile().CharacterUnlocks.HasUnlocked("CH_A"));
    EXPECT_TRUE(Profile().didPlayTutorial);
    // Accepted: the device starts counting again.
    EXPECT_EQ(Profile().Currencies.currencyData.diffGoldSinceUpdate, 0);
    EXPECT_EQ(Profile().Powerups.GetById("PU_Shield").diffpowerupSinceUpdate, 0);
    EXPECT_FALSE(PlayerDataSyncLedger::AwaitsAnswer(Profile()));
    std::optional<PlayerData> copy = ServerCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Currencies.currencyData.goldAmount, 110);
    EXPECT_EQ(copy->Currencies.currencyData.diamondAmount, 23);
    EXPECT_EQ(copy->LoginToken, kToken);

    // The wire: the escaped token in the query; {"LoginToken","json"} in that order, json a string.
    auto gets = server->Requests("GET", "/playerdata");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].query, "LoginToken=" + eng::Http::Escape(kToken));
    EXPECT_EQ(gets[0].Param("LoginToken"), kToken);
    auto posts = server->Requests("POST", "/playerdata/");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Header("Content-Type"), "application/json");
    // The ordered type keeps the keys as they stood in the text. The plain json type sorts them,
    // and the check on the first key would then say nothing about what was sent.
    nlohmann::ordered_json body = nlohmann::ordered_json::parse(posts[0].body);
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body.begin().key(), "LoginToken");
    EXPECT_TRUE(body["json"].is_string());
    // The token and the profile's text never reach the log.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find("tok en"), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("\"Currencies\""), std::string::npos) << line.message;
    }

    // The local file holds the merged profile.
    std::ifstream in(dir / "Player" / "PlayerData.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PlayerData file;
    ASSERT_TRUE(eng::Json::FromJson(text, file, nullptr));
    EXPECT_EQ(file.Currencies.currencyData.goldAmount, 110);

    // Again: nothing counted twice.
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 110);
    EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 110);
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_Shield"), 6);
}

// Without a server copy there is nothing to merge, but the upload still happens and must clear the
// counted 50. Otherwise the second synchronisation would add them to the 50 the server now holds.
TEST_F(Sync, NoDataUploadsTheLocalProfileAndItsChangesCountOnce) {
    DeviceEarns(Profile(), 50, 5);
    eng::LogCapture log;
    std::shared_ptr<PlayerData> delivered = SyncNow();
    EXPECT_EQ(delivered.get(), &Profile());
    EXPECT_TRUE(log.Contains("upload merged playerdata result = True"));
    ASSERT_TRUE(ServerCopy());
    EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 50);
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 50);  // not 100
    EXPECT_EQ(Diamonds(), 5);
}

TEST_F(Sync, FailedOrRefusedUploadsKeepTheChangesCounted) {
    for (auto mode : {sptest::LoopbackServer::PlayerDataStore::Upload::Fail,
                      sptest::LoopbackServer::PlayerDataStore::Upload::Refuse}) {
        SCOPED_TRACE(static_cast<int>(mode));
        DataManager::SetPlayerData(std::make_shared<PlayerData>());
        // The new profile has no token of its own, and the requests take theirs from the current
        // profile, so it is set again before anything is sent.
        Profile().LoginToken = kToken;
        SetServerCopy(ServerProfile(100, 20));
        DeviceEarns(Profile(), 10, 1);
        store->NextUpload(mode);
        std::shared_ptr<PlayerData> delivered = SyncNow();
        EXPECT_TRUE(delivered);  // the merged profile stays installed and is delivered
        EXPECT_EQ(Gold(), 110);
        EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 100);
        // The 10 gold stay counted because the server never took them. Next time they go on top of
        // its new amount: 100 + 5 + 10 = 115. The third run shows that the accepted upload cleared
        // them, as 125 would mean they were added again.
        EXPECT_EQ(Profile().Currencies.currencyData.diffGoldSinceUpdate, 10);
        ServerGrant(5, 0);  // another device, meanwhile
        ASSERT_TRUE(SyncNow());
        EXPECT_EQ(Gold(), 115);
        EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 115);
        ASSERT_TRUE(SyncNow());
        EXPECT_EQ(Gold(), 115);
    }
}

// Here the server has the changes but the device cannot know it, and its differences still say 10
// gold. The next download must recognise the device's own upload in the copy and leave those 10
// out: 110 + 5 = 115, where adding them again would give 125.
TEST_F(Sync, AnUploadStoredWhoseAnswerWasLostIsRecognised) {
    SetServerCopy(ServerProfile(100, 20));
    DeviceEarns(Profile(), 10, 2);
    ASSERT_TRUE(Profile().Powerups.AddPowerupCount("PU_Shield", 1, "Item Bought", "Powerup", true, false));
    store->NextUpload(sptest::LoopbackServer::PlayerDataStore::Upload::StoreLoseAnswer);
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 110);  // it did arrive
    EXPECT_TRUE(PlayerDataSyncLedger::AwaitsAnswer(Profile()));
    // These 7 are earned after the synchronisation saved the file, so they live in memory only and
    // vanish when the profile is read back below.
    DeviceEarns(Profile(), 7, 0);  // changes meanwhile stay counted
    ServerGrant(5, 1, "PU_Shield", 2);
    // The device was stopped and started again: only the file knows.
    DataManager::SetPlayerData(DataManager::ReadLocalPlayerDataFile());
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 110 + 5);  // the 7 were not in the file: lost with the stop, never counted twice
    EXPECT_EQ(Diamonds(), 23);
    // The server's 4, the one bought on the device and the 2 granted since, each counted once.
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_Shield"), 4 + 1 + 2);
    EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 115);
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 115);
}

// The same lost answer without a restart. The difference now mixes 10 gold the server already has
// with 7 it has not, and just the 7 may be added: 110 + 7 = 117, not 127.
TEST_F(Sync, ChangesMadeWhileTheAnswerIsOutstandingStayCounted) {
    SetServerCopy(ServerProfile(100, 20));
    DeviceEarns(Profile(), 10, 0);
    store->NextUpload(sptest::LoopbackServer::PlayerDataStore::Upload::StoreLoseAnswer);
    ASSERT_TRUE(SyncNow());
    DeviceEarns(Profile(), 7, 0);
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 117);
    EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 117);
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 117);
}

TEST_F(Sync, GarbageErrorsAndNoNetworkChangeNothing) {
    SetServerCopy(ServerProfile(100, 20));
    DeviceEarns(Profile(), 10, 0);
    {
        eng::LogCapture log;
        // The failure set here applies to one download. Every block must leave the earned 10 gold
        // both in the balance and in the difference, since the good run at the end needs them to
        // reach 110.
        store->NextDownload(sptest::LoopbackServer::PlayerDataStore::Download::Garbage);
        EXPECT_EQ(SyncNow(), nullptr);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Failed to FromJson server player data."));
        EXPECT_EQ(Gold(), 10);
    }
    {
        eng::LogCapture log;
        store->NextDownload(sptest::LoopbackServer::PlayerDataStore::Download::Error);
        EXPECT_EQ(SyncNow(), nullptr);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "An error occurred downloading the playerdata!"));
    }
    {
        eng::LogCapture log;
        online = false;
        EXPECT_EQ(SyncNow(), nullptr);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unable to get online playerdata, the user is not connected!"));
        online = true;
    }
    // A failed download must end the run before its upload step. Sending the unmerged profile
    // would replace the server's 100 gold with the device's 10.
    EXPECT_EQ(store->Uploads(), 0);
    EXPECT_EQ(Gold(), 10);
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 110);
    ASSERT_TRUE(SyncNow());
    EXPECT_EQ(Gold(), 110);
}

// A refused wallet does not stop the synchronisation: the device's own balances win, the rest is
// merged and the result is uploaded. In the overflow case 2147483000 + 1000 passes the int limit
// of 2147483647, so the sum has to be checked before it is made.
TEST_F(Sync, AServerCopyWithNegativeOrHugeAmountsIsRefused) {
    struct Case {
        const char* name;
        int gold, diamonds;
        int64_t stamp;
    } cases[] = {
        {"negative gold", -500, 20, 0},
        {"diamonds overflowing with the device's", 100, 2147483000, 0},
        {"a stamp of int64 max", 100, 20, INT64_MAX},
        {"a stamp two days ahead", 100, 20, eng::DateTime::UtcNow().Ticks() + 2 * eng::TimeSpan::TicksPerDay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the differences and the stamp left by the previous case, so each one starts from
        // exactly 500 gold and 7 diamonds.
        Profile().Currencies.currencyData = PlayerCurrencyData{};
        Profile().Currencies.currencyData.goldAmount = 500;
        Profile().Currencies.currencyData.diamondAmount = 7;
        Profile().Powerups.data.clear();
        PlayerData hostile = ServerProfile(c.gold, c.diamonds);
        hostile.Currencies.currencyData.latestUpdateTimeUTC = c.stamp;
        hostile.Powerups.data.emplace_back("PU_SuperTurbo", -9);
        SetServerCopy(hostile);
        DeviceEarns(Profile(), 10, 1000);
        eng::LogCapture log;
        ASSERT_TRUE(SyncNow());
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "The server's wallet was refused"));
        EXPECT_EQ(Gold(), 510);
        EXPECT_EQ(Diamonds(), 1007);
        // The server's -9 must not come through as a negative count, although it lies outside the
        // wallet.
        EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_SuperTurbo"), 0);
        // The device's wallet went up; an honest server's copy then settles it exactly.
        std::optional<PlayerData> copy = ServerCopy();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Currencies.currencyData.goldAmount, 510);
        // The uploaded stamp has to be within a day of now. Had the far one been carried over, the
        // next synchronisation would meet it again in the server's copy.
        EXPECT_LE(copy->Currencies.currencyData.latestUpdateTimeUTC,
                  eng::DateTime::UtcNow().Ticks() + eng::TimeSpan::TicksPerDay);
        ASSERT_TRUE(SyncNow());
        EXPECT_EQ(Gold(), 510);
        EXPECT_EQ(Diamonds(), 1007);
    }
    // Forty nested objects are valid JSON, but parsing refuses the depth. Unlike a refused wallet
    // this fails the whole run, so the caller gets null and the 510 gold stay.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "{\"x\":";
    deep += "1" + std::string(40, '}');
    store->SetCopy(kToken, deep);  // too deep for a profile
    eng::LogCapture log;
    EXPECT_EQ(SyncNow(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Failed to FromJson server player data."));
    EXPECT_EQ(Gold(), 510);
}

// Calls that arrive during a run do not join it, since its download may be older than what they
// ask for. They are gathered into one following run, which gives two downloads for three calls.
TEST_F(Sync, CallsMadeWhileOneRunsWaitAndEveryCallerIsAnsweredOnce) {
    SetServerCopy(ServerProfile(100, 20));
    DeviceEarns(Profile(), 10, 0);
    auto first = Start();
    auto second = Start();
    auto third = Start();
    ASSERT_TRUE(Pump([&] { return first->answers && second->answers && third->answers; }));
    EXPECT_EQ(first->answers, 1);
    EXPECT_EQ(second->answers, 1);
    EXPECT_EQ(third->answers, 1);
    EXPECT_TRUE(first->result && second->result && third->result);
    EXPECT_EQ(store->Downloads(), 2);  // the two waiting calls share one more run
    EXPECT_EQ(Gold(), 110);
    EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 110);
    // A call made from an answer waits for one more run too.
    auto inner = std::make_shared<Call>();
    // The inner call is made while the outer answer is being delivered, when the manager is still
    // finishing its run. It must be neither lost nor answered twice.
    manager->DownloadPlayerData([&](std::shared_ptr<PlayerData>) {
        manager->DownloadPlayerData([inner](std::shared_ptr<PlayerData> p) {
            inner->answers += 1;
            inner->result = std::move(p);
        });
    });
    ASSERT_TRUE(Pump([&] { return inner->answers > 0; }));
    EXPECT_EQ(inner->answers, 1);
    EXPECT_EQ(Gold(), 110);
}

TEST_F(Sync, AFocusChangeMidRunRestartsItAndTheBalancesStayExact) {
    // The frame count moves the focus change through the run, so it can fall before the download,
    // between the steps or after the answer. Wherever it falls, the 10 gold may be added once.
    for (int frames = 0; frames < 24; ++frames) {
        SCOPED_TRACE(frames);
        DataManager::SetPlayerData(std::make_shared<PlayerData>());
        Profile().LoginToken = kToken;
        SetServerCopy(ServerProfile(100, 20));
        DeviceEarns(Profile(), 10, 0);
        auto call = Start();
        for (int i = 0; i < frames && !call->answers; ++i) {
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        engine->SendApplicationFocus(true);
        ASSERT_TRUE(Finish(call));
        EXPECT_EQ(call->answers, 1);
        // A restart may leave an upload whose answer was never seen. One more complete run settles
        // that, and both sides must then agree on 110.
        ASSERT_TRUE(SyncNow());
        EXPECT_EQ(Gold(), 110);
        EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 110);
    }
}

TEST_F(Sync, EveryCallerIsAnsweredWhenTheManagerGoes) {
    SetServerCopy(ServerProfile(100, 20));
    auto first = Start();
    auto second = Start();
    engine.reset();  // destroys DataManager with its requests in flight
    // No frames are pumped in between, so both answers have to come from the destruction itself,
    // for the running call as well as the waiting one.
    EXPECT_EQ(first->answers, 1);
    EXPECT_EQ(second->answers, 1);
    EXPECT_EQ(first->result, nullptr);
    engine = std::make_unique<eng::Engine>();
}

}  // namespace
