// Fuzzes the merge with a server copy: any copy merged into a fixed local profile never crashes, keeps
// every balance and stock within 0..2147483647, and loses nothing the device owns.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "data/DataManager.h"
#include "data/ParsedDataSheet.h"
#include "profile/PlayerData.h"
#include "profile/PlayerDataJson.h"
#include "profile/PlayerDataSyncLedger.h"

namespace {

PlayerData LocalProfile() {
    PlayerData p;
    p.Currencies.currencyData = {1500, 40, 0, 25, -5};
    p.Experience.data.experience = 300;
    p.CharacterUnlocks.playerCharacterUnlocks.push_back(PlayerCharacterUnlock{{"CH_A", 1, 2, 3}});
    p.RideUnlocks.playerRideUnlocks.push_back(PlayerRideUnlock{{"RI_A", 0, 1, 0}});
    p.Powerups.data.emplace_back("PU_Shield", 3);
    p.Powerups.data.back().diffpowerupSinceUpdate = 2;
    p.LevelScores.levelScores.push_back(PlayerLevelScore{1, 900, 42.5f, true, false});
    p.WorldmapUnlocks.data.push_back(PlayerWorldmapUnlock{2, true, true});
    p.Packs.playerBoughtPacks.push_back(PlayerPackData{3, 10});
    p.Achievements.data.push_back(PlayerAchievement{7, 100.0});
    p.TryOuts.data.push_back(PlayerTryOutData{"CH_B"});
    p.CooldownTimes.cooldownTimes.push_back(PlayerCooldownTime{"facebook_tease", 5});
    p.didPlayTutorial = true;
    return p;
}

bool InRange(int v) { return v >= 0 && v <= INT_MAX; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool sheetSet = [] {
        DataManager::SetDataSheet(std::make_shared<ParsedDataSheet>());
        return true;
    }();
    (void)sheetSet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::shared_ptr<PlayerData> server = ParsePlayerDataText(text, &error);
    if (!server) return 0;
    PlayerData device = LocalProfile();
    if (size > 0 && data[0] & 1) device.Currencies.currencyData.latestUpdateTimeUTC = -5;  // awaiting an answer
    PlayerDataSyncLedger::Reconcile(device, *server);
    PlayerData merged = PlayerData::Merge(device, *server);

    const PlayerCurrencyData& c = merged.Currencies.currencyData;
    if (!InRange(c.goldAmount) || !InRange(c.diamondAmount)) __builtin_trap();
    for (const auto& r : merged.Powerups.data)
        if (!InRange(r.powerupAmount)) __builtin_trap();
    if (merged.Experience.data.experience < 0) __builtin_trap();
    auto owns = [](auto& list, const std::string& id, int counterSum) {
        for (auto& u : list)
            if (u.identifier == id)
                return u.statOneUpgradeCounter + u.statTwoUpgradeCounter + u.statThreeUpgradeCounter >= counterSum;
        return false;
    };
    if (!owns(merged.CharacterUnlocks.playerCharacterUnlocks, "CH_A", 6)) __builtin_trap();
    if (!owns(merged.RideUnlocks.playerRideUnlocks, "RI_A", 1)) __builtin_trap();
    if (!merged.Packs.DidBuyPack(3) || !merged.TryOuts.DidTryOutId("CH_B")) __builtin_trap();
    if (!merged.WorldmapUnlocks.GetIsUnlocked(2) || !merged.Achievements.DidCompleteAchievement(7)) __builtin_trap();
    if (merged.LevelScores.GetLevelFastestTimeById(1) > 42.5f || !merged.LevelScores.GetDiamondCollectedById(1))
        __builtin_trap();
    if (merged.Powerups.GetById("PU_Shield").powerupAmount < 0 || !merged.didPlayTutorial) __builtin_trap();
    return 0;
}
