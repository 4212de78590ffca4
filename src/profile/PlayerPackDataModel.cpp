/*
 * Answers which packs count as bought and hands out a pack's contents on purchase. PurchasePack
 * checks the pack against the sheet, records it, then passes each content to the profile's
 * currencies, experience or unlocks. Ownership is asked in three ways: by exact record, by a fixed
 * table of packs that include one another, and by searching the sheet's contents of the bought
 * packs. Merge joins the records of two profiles and grants nothing.
 */
#include "profile/PlayerPackDataModel.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>

#include "app/Constants.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"

namespace {

constexpr const char* kSource = "PlayerPackDataModel";

bool AnyBought(const PlayerPackDataModel& model, std::initializer_list<int> packs) {
    for (int p : packs)
        if (model.DidBuyPack(p)) return true;
    return false;
}

// A pack content's amount: a decimal int, or nothing at all.
bool ContentAmount(const SingleReward& item, int pack, int32_t& out) {
    if (DataSettingsModel::TryParseInt(item.rewardValue, out)) return true;
    eng::Log::Error(kSource, "Pack " + std::to_string(pack) + " holds a \"" + item.rewardType +
                                 "\" content whose value is no whole number; it grants nothing");
    return false;
}

}  // namespace

bool PlayerPackDataModel::DidBuyPack(int packId) const {
    for (const auto& p : playerBoughtPacks)
        if (p.identifier == packId) return true;
    return false;
}

bool PlayerPackDataModel::DidPlayerBuyPackContents(int packId) const {
    // Each row lists the purchases that cover the asked pack. Buying 3 covers 1 and 2, but buying
    // 1 and 2 separately does not cover 3; 5 and 6 cover each other. A new pack that includes
    // others must be added to the rows of those it includes.
    switch (packId) {
        case 0: return AnyBought(*this, {0, 4});
        case 1: return AnyBought(*this, {1, 3, 4});
        case 2: return AnyBought(*this, {2, 3, 4});
        case 3: return AnyBought(*this, {3, 4});
        case 4: return AnyBought(*this, {4});
        case 5:
        case 6: return AnyBought(*this, {5, 6});
        default: return DidBuyPack(packId);
    }
}

// Reads the contents from the sheet rather than the fixed table above, so without a sheet the
// answer is false even for a bought pack.
bool PlayerPackDataModel::DidBuyOtherPrizeInPack(const std::string& identifier) const {
    if (playerBoughtPacks.empty()) return false;
    auto sheet = ProfileLinks::Sheet();
    if (!sheet || !sheet->IAPPacks) return false;
    for (const auto& p : playerBoughtPacks)
        if (sheet->IAPPacks->ExistsInPack(p.identifier, identifier)) return true;
    return false;
}

void PlayerPackDataModel::PurchasePack(int identifier, eng::DateTime timestamp, const std::string& reason,
                                       const std::string& location, bool) {
    auto sheet = ProfileLinks::Sheet();
    // A pack the sheet does not know is neither recorded nor granted.
    if (!sheet || !sheet->IAPPacks || !sheet->IAPPacks->GetById(identifier)) return;
    // Recorded before the contents are looked up, so a pack without a contents list still counts
    // as bought. A repeated purchase keeps the first timestamp.
    if (!DidBuyPack(identifier)) playerBoughtPacks.push_back(PlayerPackData{identifier, timestamp.Ticks()});
    const std::vector<SingleReward>* contents = sheet->IAPPacks->GetPackContents(identifier);
    PlayerData* profile = ProfileLinks::Profile();
    if (!contents || !profile) return;
    // Copied: the unlocks below may ask the sheet again.
    const std::vector<SingleReward> items = *contents;
    // Contents are granted one by one; one with an unreadable amount is logged and skipped, and
    // the rest still go through.
    for (const SingleReward& item : items) {
        int32_t amount = 0;
        if (item.rewardType == "gold") {
            if (ContentAmount(item, identifier, amount))
                profile->Currencies.AddGold(amount, reason, location, "", true, false, true);
        } else if (item.rewardType == "xp") {
            // Level-ups are checked here, so a pack's points can raise the level and earn its
            // reward within the purchase.
            if (ContentAmount(item, identifier, amount)) profile->Experience.AddExperience(amount, true, true);
        } else if (item.rewardType == "character") {
            // The all-characters value has to be tested first, or it would be passed on as a
            // single character's identifier.
            if (item.rewardValue == Constants::C_REWARD_ALLCHARACTERS)
                profile->CharacterUnlocks.UnlockAllCharacters(reason, location);
            else
                profile->CharacterUnlocks.UnlockCharacter(item.rewardValue, reason, location);
        } else if (item.rewardType == "ride") {
            if (item.rewardValue == Constants::C_REWARD_ALLRIDES)
                profile->RideUnlocks.UnlockAllRides(reason, location);
            else
                profile->RideUnlocks.UnlockRide(item.rewardValue, reason, location);
        } else if (ContentAmount(item, identifier, amount)) {
            // Every type not named above ends here and is paid as diamonds, so a new kind of
            // content needs its own branch before this one.
            profile->Currencies.AddDiamonds(amount, reason, location, "", true, false, true);
        }
    }
}

bool PlayerPackDataModel::RemovePack(int identifier) {
    auto it = std::find_if(playerBoughtPacks.begin(), playerBoughtPacks.end(),
                           [&](const PlayerPackData& p) { return p.identifier == identifier; });
    if (it == playerBoughtPacks.end()) return false;
    // Only the record goes; whatever PurchasePack granted stays in the profile.
    playerBoughtPacks.erase(it);
    return true;
}

PlayerPackDataModel PlayerPackDataModel::Merge(const PlayerPackDataModel& primary,
                                               const PlayerPackDataModel& secondary) {
    PlayerPackDataModel merged;
    merged.playerBoughtPacks = primary.playerBoughtPacks;
    std::unordered_set<int> bought;
    for (const auto& p : merged.playerBoughtPacks) bought.insert(p.identifier);
    // insert reports whether the identifier is new, which also drops repeats within the secondary
    // list: device 1, 3 and server 3, 5, 5 give 1, 3, 5, with the device's timestamp for 3. A
    // record removed on the device returns if the server's copy still has it.
    for (const auto& s : secondary.playerBoughtPacks)
        if (bought.insert(s.identifier).second) merged.playerBoughtPacks.push_back(s);
    return merged;
}
