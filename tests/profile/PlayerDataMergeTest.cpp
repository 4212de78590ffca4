// The profile merge's scalar rules: whose value each field takes.

#include "ProfileTestEnv.h"
#include "engine/data/Application.h"
#include "services/NubraWalletUtil.h"

namespace {

using proftest::ProfileTest;
using Merge = ProfileTest;

TEST_F(Merge, ScalarRules) {
    PlayerData device, server;
    device.QuestManagerSaveData.questsRenewedTimestamp = 77;
    server.QuestManagerSaveData.questsRenewedTimestamp = 88;
    device.selectedLevelIndex = 4;
    server.selectedLevelIndex = 9;
    device.LoginToken = "device-token";
    server.LoginToken = "server-token";
    server.didPlayTutorial = true;
    device.DidUserRateApp = true;
    device.navigateToToken = NavigateToType::Store;
    device.selectedLocalTrackName = "local_3";
    // The device's day stays the device's: a merge must not hand today's free things back.
    device.HasUsedForcedTryoutToday = true;
    device.HasSeenUserRateAppToday = true;
    device.DaynumberDailyChallenge = 69;
    server.HasUsedForcedTryoutToday = false;
    server.DaynumberDailyChallenge = 12;
    server.PlayerDataGameVersion = "0.0.1";
    server.previousRandomPowerupIdentifier = "PU_Shield";

    PlayerData merged = PlayerData::Merge(device, server);
    EXPECT_EQ(merged.QuestManagerSaveData.questsRenewedTimestamp, 77);
    EXPECT_EQ(merged.selectedLevelIndex, 4);
    EXPECT_EQ(merged.LoginToken, "device-token");
    EXPECT_TRUE(merged.didPlayTutorial);
    EXPECT_TRUE(merged.DidUserRateApp);
    EXPECT_EQ(merged.navigateToToken, NavigateToType::Store);
    EXPECT_EQ(merged.selectedLocalTrackName, "local_3");
    EXPECT_TRUE(merged.HasUsedForcedTryoutToday);
    EXPECT_TRUE(merged.HasSeenUserRateAppToday);
    EXPECT_EQ(merged.DaynumberDailyChallenge, 69);
    EXPECT_EQ(merged.PlayerDataGameVersion, eng::Application::version());
    EXPECT_EQ(merged.previousRandomPowerupIdentifier, "PU_Shield");
    EXPECT_EQ(NubraWalletUtil::Queued("Client-Server Merge"), nullptr);  // never sent, always dropped
}

TEST_F(Merge, OlderPowerupFieldsAndTheLiveSelection) {
    PlayerData device, server;
    device.Powerups.selectedPowerupIdentifier = "PU_Shield";
    device.Powerups.data.emplace_back("PU_Shield", 1);
    // Without older fields the device keeps its live selection.
    PlayerData plain = PlayerData::Merge(device, server);
    EXPECT_EQ(plain.Powerups.GetSelectedPowerupIdentifier(), "PU_Shield");
    // The server's older form: its count goes to the stock once, untracked.
    server.selectedPowerupIdentifier = "PU_SuperTurbo";
    server.selectedPowerupCount = 3;
    PlayerData fromServer = PlayerData::Merge(device, server);
    EXPECT_EQ(fromServer.Powerups.GetSelectedPowerupIdentifier(), "PU_SuperTurbo");
    EXPECT_EQ(fromServer.Powerups.GetPowerupCount("PU_SuperTurbo"), 3);
    EXPECT_EQ(fromServer.Powerups.GetById("PU_SuperTurbo").diffpowerupSinceUpdate, 0);
    EXPECT_EQ(fromServer.selectedPowerupCount, 0);
    // The device's older form wins and stays the device's change until the server holds it.
    device.selectedPowerupIdentifier = "PU_Shield";
    device.selectedPowerupCount = 2;
    PlayerData fromDevice = PlayerData::Merge(device, server);
    EXPECT_EQ(fromDevice.Powerups.GetSelectedPowerupIdentifier(), "PU_Shield");
    EXPECT_EQ(fromDevice.Powerups.GetPowerupCount("PU_Shield"), 2);  // server stock 0 + the older 2
    EXPECT_EQ(fromDevice.Powerups.GetById("PU_Shield").diffpowerupSinceUpdate, 2);
}

}  // namespace
