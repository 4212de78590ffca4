// Fuzzes the merge with a server copy: any copy merged into a fixed local profile never crashes, keeps
// every balance and stock within 0..2147483647, loses nothing the device owns, owns only what the sheet
// lists, once, and takes no wallet stamped beyond tomorrow.
//
// Inputs whose first byte is '#' are grown to several MB: "#" + list letter + two count bytes, then a
// JSON value repeated count x 64 times (up to about 4 million) in that list of a server copy, cut at
// the reader's limit. So small mutations reach the sizes a hostile server sends.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "data/DataCharacterModel.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/data/DateTime.h"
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

std::shared_ptr<ParsedDataSheet> Sheet() {
    auto sheet = std::make_shared<ParsedDataSheet>();
    std::vector<DataCharacter> characters(2);
    characters[0].identifier = "CH_A";
    characters[1].identifier = "CH_B";
    for (auto& c : characters) c.available = true;
    std::vector<DataRide> rides(1);
    rides[0].identifier = "RI_A";
    rides[0].available = true;
    sheet->Characters = std::make_shared<DataCharacterModel>(std::move(characters));
    sheet->Rides = std::make_shared<DataRideModel>(std::move(rides));
    return sheet;
}

// The list a grown input fills, by its letter.
const char* ListPath(char letter, const char** model) {
    switch (letter % 8) {
        case 0: *model = "CharacterUnlocks"; return "playerCharacterUnlocks";
        case 1: *model = "RideUnlocks"; return "playerRideUnlocks";
        case 2: *model = "LevelScores"; return "levelScores";
        case 3: *model = "CooldownTimes"; return "cooldownTimes";
        case 4: *model = "Powerups"; return "data";
        case 5: *model = "Achievements"; return "data";
        case 6: *model = "WorldmapUnlocks"; return "data";
        default: *model = "Packs"; return "playerBoughtPacks";
    }
}

// "#", letter, two count bytes, element: a server copy with the element repeated in one list.
std::string Grow(std::string_view input) {
    if (input.size() < 5) return {};
    const char* model = nullptr;
    const char* list = ListPath(input[1], &model);
    size_t count = (static_cast<uint8_t>(input[2]) << 8 | static_cast<uint8_t>(input[3])) * size_t{64};
    std::string_view element = input.substr(4);
    std::string text = std::string(R"({"didPlayTutorial":true,")") + model + "\":{\"" + list + "\":[";
    const size_t limit = 8u << 20;
    for (size_t i = 0; i < count && text.size() + element.size() + 4 < limit; ++i) {
        if (i) text += ',';
        text += element;
    }
    text += "]}}";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool sheetSet = [] {
        DataManager::SetDataSheet(Sheet());
        return true;
    }();
    (void)sheetSet;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string grown;
    if (input.starts_with("#")) grown = Grow(input);
    std::string_view text = input.starts_with("#") ? std::string_view(grown) : input;
    std::string error;
    std::shared_ptr<PlayerData> server = ParsePlayerDataText(text, &error);
    if (!server) return 0;
    PlayerData device = LocalProfile();
    if (size > 0 && data[0] & 1) device.Currencies.currencyData.latestUpdateTimeUTC = -5;  // awaiting an answer
    PlayerDataAcceptedUploads accepted;
    if (size > 1 && data[1] & 1) accepted.uploads.push_back(PlayerDataUploadMark{3, 7, 1, {{"PU_Shield", 1}}});
    PlayerDataSyncLedger::Reconcile(device, *server, accepted);
    bool walletTaken = PlayerCurrencyModel::RefusalOf(device.Currencies, server->Currencies).empty();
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
    // A wallet stamped beyond tomorrow, or negative, is never taken.
    const PlayerCurrencyData& s = server->Currencies.currencyData;
    if (walletTaken && (s.latestUpdateTimeUTC > eng::DateTime::UtcNow().Ticks() + eng::TimeSpan::TicksPerDay ||
                        s.goldAmount < 0 || s.diamondAmount < 0))
        __builtin_trap();
    if (!walletTaken && (c.goldAmount != device.Currencies.currencyData.goldAmount ||
                         c.diamondAmount != device.Currencies.currencyData.diamondAmount))
        __builtin_trap();
    // Only what the sheet lists, once each.
    auto listedOnce = [](const auto& list, std::initializer_list<const char*> known) {
        if (list.size() > known.size()) return false;
        for (const char* id : known)
            if (std::count_if(list.begin(), list.end(), [&](const auto& u) { return u.identifier == id; }) > 1)
                return false;
        return std::all_of(list.begin(), list.end(), [&](const auto& u) {
            return std::any_of(known.begin(), known.end(), [&](const char* id) { return u.identifier == id; });
        });
    };
    if (!listedOnce(merged.CharacterUnlocks.playerCharacterUnlocks, {"CH_A", "CH_B"})) __builtin_trap();
    if (!listedOnce(merged.RideUnlocks.playerRideUnlocks, {"RI_A"})) __builtin_trap();
    return 0;
}
