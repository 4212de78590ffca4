/*
 * Keeps the lists of owned characters and rides, sells items and stat steps, and merges two copies
 * of a list. Both models hand their work to UnlockList, which holds a reference to the model's
 * vector and a flag for the kind; the flag picks the sheet table and the partner's model. A
 * purchase checks ownership, sheet row and price, then charges the currency, then changes the
 * record, and last sends the queued wallet events or clears them. Looking an item up can itself
 * add a record, so even plain questions may change the lists and move records in memory.
 */
#include "profile/PlayerUnlockModels.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "services/NubraWalletUtil.h"

int* PlayerSelectableUnlock::Counter(int statNumber) {
    switch (statNumber) {
        case 1: return &statOneUpgradeCounter;
        case 2: return &statTwoUpgradeCounter;
        case 3: return &statThreeUpgradeCounter;
        default: return nullptr;
    }
}

// The cast only lets both overloads share one switch; the counter is not written here and goes
// back to the caller as const.
const int* PlayerSelectableUnlock::Counter(int statNumber) const {
    return const_cast<PlayerSelectableUnlock*>(this)->Counter(statNumber);
}

namespace {

constexpr const char* kSource = "PlayerUnlockModels";

// The sheet row of a character (Characters) or a ride (Rides).
const DataSelectable* SheetRow(bool character, const std::string& identifier) {
    auto sheet = ProfileLinks::Sheet();
    if (!sheet) return nullptr;
    if (character) return sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(identifier) : nullptr;
    return sheet->Rides ? sheet->Rides->GetRideByIdentifier(identifier) : nullptr;
}

// The fixed partner of a sheet row: a character's ride, a ride's character.
std::string Partner(bool character, const DataSelectable& row) {
    // The cast is unchecked, so the flag must match the table the row was read from.
    return character ? static_cast<const DataCharacter&>(row).fixedRide : static_cast<const DataRide&>(row).fixedCharacter;
}

template <typename Rec>
Rec* FindIn(std::vector<Rec>& list, const std::string& identifier) {
    for (auto& r : list)
        if (r.identifier == identifier) return &r;
    return nullptr;
}

// Any number other than 1 or 2 reads the third stat, here and in MaximumValue, so callers must
// refuse numbers outside 1 to 3 first.
int StartingValue(const DataSelectable& row, int stat) {
    return stat == 1 ? row.startingStatOne : stat == 2 ? row.startingStatTwo : row.startingStatThree;
}
int MaximumValue(const DataSelectable& row, int stat) {
    return stat == 1 ? row.maxStatOne : stat == 2 ? row.maxStatTwo : row.maxStatThree;
}

// The shared behaviour of both models; `Model` supplies the list and the kind.
template <typename Rec>
struct UnlockList {
    // A reference, so a short-lived or copied UnlockList still changes the model's own vector.
    std::vector<Rec>& list;
    bool character;

    // Looks in the list first and then asks whether a bought pack holds the item. If so, it is
    // recorded on the spot, but without its partner and without a wallet event, unlike in Unlock.
    // An item the sheet does not list is not recorded, and the second search then returns null.
    Rec* GetById(const std::string& identifier) {
        if (Rec* r = FindIn(list, identifier)) return r;
        PlayerData* profile = ProfileLinks::Profile();
        if (!profile || !profile->Packs.DidBuyOtherPrizeInPack(identifier)) return nullptr;
        UnlockInternal(identifier);
        return FindIn(list, identifier);
    }

    // Does not look for an existing record, so a caller that must not create a duplicate has to
    // search first, as GetById and Unlock do.
    Rec* UnlockInternal(const std::string& identifier) {
        if (!SheetRow(character, identifier)) return nullptr;
        Rec record;
        record.identifier = identifier;
        list.push_back(record);
        return &list.back();
    }

    bool Unlock(const std::string& identifier, const std::string& reason, const std::string& location) {
        // Owned means recorded here: an item that only a bought pack holds is recorded now, with its
        // partner and its tracking (a pack's contents are granted after the pack is recorded).
        if (FindIn(list, identifier)) return false;
        const DataSelectable* row = SheetRow(character, identifier);
        if (!row) return false;  // nothing to own: no record, no success
        // The record must join the list before the partner is unlocked. When a character and a
        // ride name each other, the partner's Unlock calls back for this item, finds it recorded
        // and returns false; without the record the two would call each other without end.
        UnlockInternal(identifier);
        std::string partner = Partner(character, *row);
        if (!partner.empty()) {
            if (PlayerData* profile = ProfileLinks::Profile()) {
                // The result is ignored on purpose of the rule that an owned partner is no
                // obstacle: the item itself is still newly unlocked. A partner that is new queues
                // its own event under the same reason, ahead of this one.
                if (character) profile->RideUnlocks.UnlockRide(partner, reason, location);
                else profile->CharacterUnlocks.UnlockCharacter(partner, reason, location);
            }
        }
        NubraWalletUtil::QueueWalletInventoryEvent(reason, location, identifier, 1, 1,
                                                   NubraWalletUtil::TrackingItemType::Permanent);
        return true;
    }

    template <typename UnlockFn>
    bool PurchaseCustomAmount(const std::string& identifier, int cost, bool buyWithGold, const std::string& reason,
                              const std::string& location, UnlockFn unlock) {
        // An item already owned, or one a bought pack holds, counts as success and costs nothing.
        if (GetById(identifier)) return true;
        const DataSelectable* row = SheetRow(character, identifier);
        if (!row) return false;
        PlayerData* profile = ProfileLinks::Profile();
        if (!profile) return false;
        if (cost < 0) return false;  // a price that pays the buyer is no price
        // The cost is a positive amount and is negated to take it from the balance. A cost of 0
        // passes the check above and goes through the same call.
        bool charged = buyWithGold ? profile->Currencies.AddGold(-cost, reason, location, row->name, true, true, true)
                                   : profile->Currencies.AddDiamonds(-cost, reason, location, row->name, true, true,
                                                                     true);
        // A refused charge ends here, before the list or the wallet queue is touched by the
        // unlock.
        if (!charged) return false;
        // The callback is the model's own unlock method, so the fixed partner comes with the
        // purchase. The events it queues under this reason are sent only once it has succeeded.
        if (unlock()) {
            NubraWalletUtil::SendWalletEvent(reason);
            return true;
        }
        NubraWalletUtil::ResetWalletQueue(reason);
        return false;
    }

    // Gives the level as the player sees it: the sheet's starting value plus the steps bought,
    // held to the sheet's maximum. An item that is not owned shows its starting value, and an
    // unknown item or stat number gives 0.
    int StatLevel(const std::string& identifier, int stat) {
        const DataSelectable* row = SheetRow(character, identifier);
        if (!row) return 0;
        Rec* record = GetById(identifier);
        if (stat < 1 || stat > 3) {
            eng::Log::Error(kSource, "Unable to get stat level for number " + std::to_string(stat));
            return 0;
        }
        // Added in 64 bits so that a very large stored counter cannot overflow. With a start of 3,
        // a counter of 4 and a maximum of 5, the sum is 7 and the result 5.
        int64_t level = StartingValue(*row, stat) + (record ? int64_t{*record->Counter(stat)} : 0);
        return static_cast<int>(std::min<int64_t>(level, MaximumValue(*row, stat)));
    }

    bool PurchaseStat(const std::string& identifier, int stat, bool gold, const std::string& reason,
                      const std::string& location) {
        // Steps are sold only for owned items; an item from a bought pack becomes recorded by this
        // very call.
        Rec* record = GetById(identifier);
        if (!record) return false;
        const DataSelectable* row = SheetRow(character, identifier);
        if (!row) return false;
        if (stat < 1 || stat > 3) {
            eng::Log::Error(kSource, "Unable to buy a step of stat number " + std::to_string(stat));
            return false;
        }
        auto sheet = ProfileLinks::Sheet();
        int level = StatLevel(identifier, stat);
        // A stat at its maximum cannot rise: charging for it would take the price for nothing.
        if (level >= MaximumValue(*row, stat)) {
            eng::Log::Warn(kSource, fmt::format("Stat {} of {} is at its maximum {}; not sold", stat, identifier,
                                                MaximumValue(*row, stat)));
            return false;
        }
        // The price goes by the level to be reached, not by the number of steps bought. With a
        // start of 3 and 2 steps bought the level is 5, so the price of step 6 is asked. The
        // 64-bit sum keeps a level of INT_MAX from overflowing before the range check below.
        int64_t step = int64_t{level} + 1;
        // INT_MAX stands for no price. It stays in place when the sheet or its upgrade table is
        // missing or the step does not fit an int, and the check below then refuses the sale.
        int price = INT_MAX;
        if (sheet && sheet->StatUpgrades && step <= INT_MAX)
            price = gold ? sheet->StatUpgrades->GetGoldCostForUpgrade(static_cast<int>(step))
                         : sheet->StatUpgrades->GetDiamondCostForUpgrade(static_cast<int>(step));
        // Without a price row there is no step to sell: refused, never given away.
        if (price == INT_MAX || price < 0) {
            eng::Log::Warn(kSource, fmt::format("No price for step {} of stat {} of {}; not sold", step, stat,
                                                identifier));
            return false;
        }
        record = GetById(identifier);
        // The counter holds bought steps without the starting value, so it is raised from its own
        // value: at level 5 with a start of 3 it goes from 2 to 3. Storing the level here would
        // count the start twice.
        int next = static_cast<int>(std::min<int64_t>(int64_t{*record->Counter(stat)} + 1, INT_MAX));
        PlayerData* profile = ProfileLinks::Profile();
        if (!profile) return false;
        bool charged = gold ? profile->Currencies.AddGold(-price, reason, location, row->name, true, true, true)
                            : profile->Currencies.AddDiamonds(-price, reason, location, "", true, true, true);
        if (!charged) return false;
        // Called with the identifier and not with the record, so the record is looked up afresh
        // after the charge and no pointer into the list has to survive it.
        if (UnlockStatTo(identifier, stat, next, reason, location)) {
            NubraWalletUtil::SendWalletEvent(reason);
            return true;
        }
        NubraWalletUtil::ResetWalletQueue(reason);
        return false;
    }

    // Replaces the counter with the given value; it does not add to it. The value is not compared
    // with the old one or with the sheet's maximum, so callers pass the full number of steps.
    // StatLevel applies the maximum when the level is read.
    bool UnlockStatTo(const std::string& identifier, int stat, int value, const std::string& reason,
                      const std::string& location) {
        Rec* record = GetById(identifier);
        if (!record) return false;
        int* counter = record->Counter(stat);
        if (!counter) return false;  // no such stat: nothing changed, nothing to report
        *counter = value;
        NubraWalletUtil::QueueWalletInventoryEvent(reason, location, identifier, 1, 1,
                                                   NubraWalletUtil::TrackingItemType::Permanent);
        return true;
    }
};

// The server's copy is outside data: only items the sheet lists join, each once, so a copy padded
// with made-up or repeated names cannot grow the profile past what its file may hold.
// The identifiers of the sheet's available characters or rides, asked once: a miss asked row by row
// would log once for every made-up name.
std::unordered_set<std::string> SheetIdentifiers(bool character) {
    std::unordered_set<std::string> known;
    auto sheet = ProfileLinks::Sheet();
    // An empty set lets no new item join: the merge then keeps the primary list and only raises
    // the counters of items both sides have.
    if (!sheet) return known;
    if (character && sheet->Characters)
        for (const DataCharacter* c : sheet->Characters->AvailableCharacters()) known.insert(c->identifier);
    if (!character && sheet->Rides)
        for (const DataRide* r : sheet->Rides->AvailableRides()) known.insert(r->identifier);
    return known;
}

template <typename Rec>
std::vector<Rec> MergeLists(const std::vector<Rec>& primary, const std::vector<Rec>& secondary, bool character) {
    const std::unordered_set<std::string> known = SheetIdentifiers(character);
    // The primary list is taken whole and keeps its order; its records are not checked against the
    // sheet.
    std::vector<Rec> result = primary;
    std::unordered_map<std::string, size_t> index;
    index.reserve(result.size());
    // Maps names to positions and not to pointers, because the list grows below and may move its
    // records. If the primary list holds a name twice, emplace keeps the first position.
    for (size_t i = 0; i < result.size(); ++i) index.emplace(result[i].identifier, i);
    size_t dropped = 0;
    for (const Rec& s : secondary) {
        if (s.identifier.empty()) continue;
        // Items both sides own are matched before the sheet is asked, so their progress is merged
        // even if the sheet does not list them.
        if (auto it = index.find(s.identifier); it != index.end()) {
            Rec& r = result[it->second];
            // Each stat is compared by itself: counters 2, 0, 1 and 1, 3, 1 become 2, 3, 1.
            // Progress on one stat therefore cannot lower another.
            for (int stat = 1; stat <= 3; ++stat) *r.Counter(stat) = std::max(*r.Counter(stat), *s.Counter(stat));
            continue;
        }
        if (!known.contains(s.identifier)) {
            ++dropped;
            continue;
        }
        Rec added = s;
        // There is no primary counter to compare with here, so 0 is the lower bound and a negative
        // counter from the other side does not join the list.
        for (int stat = 1; stat <= 3; ++stat) *added.Counter(stat) = std::max(0, *added.Counter(stat));
        // The size before the append is the position the new record will get. Indexing it means
        // that a second entry of the same name in the secondary list goes to the branch above and
        // only raises counters.
        index.emplace(added.identifier, result.size());
        result.push_back(added);
        // Queued for each item that joins, not for raised counters, and not sent from here.
        NubraWalletUtil::QueueWalletInventoryEvent(NubraWalletUtil::Reason_Merge, NubraWalletUtil::Location_Merge,
                                                   s.identifier, 1, 1, NubraWalletUtil::TrackingItemType::Permanent);
    }
    if (dropped > 0)
        eng::Log::Warn(kSource, fmt::format("The server's copy names {} {} the data sheet does not list; they were "
                                            "left out of the merge",
                                            dropped, character ? "characters" : "rides"));
    return result;
}

// The list helper is passed by value, yet records reach the model through its reference. A row
// whose item was already recorded, perhaps as the partner of an earlier row, is passed over by
// Unlock.
template <typename Rec, typename Row>
void UnlockAll(const std::vector<const Row*>& rows, UnlockList<Rec> list, const std::string& reason,
               const std::string& location) {
    for (const Row* row : rows) list.Unlock(row->identifier, reason, location);
}

// Takes out the first match only. The erase shifts the records behind it, so pointers to those or
// to the removed one must not be used afterwards.
template <typename Record>
bool RemoveRecord(std::vector<Record>& list, const std::string& identifier) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Record& r) { return r.identifier == identifier; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- characters

PlayerCharacterUnlock* PlayerCharacterUnlockModel::GetCharacterById(const std::string& identifier) {
    return UnlockList<PlayerCharacterUnlock>{playerCharacterUnlocks, true}.GetById(identifier);
}

std::optional<PlayerCharacterUnlock> PlayerCharacterUnlockModel::GetCachedUnlockObject(
    const std::string& identifier) const {
    // Asks the sheet alone and not the list: an owned character also gets a copy with all counters
    // at 0, and changing that copy leaves the model as it is.
    if (!SheetRow(true, identifier)) return std::nullopt;
    PlayerCharacterUnlock record;
    record.identifier = identifier;
    return record;
}

PlayerCharacterUnlock* PlayerCharacterUnlockModel::UnlockCharacterInternal(const std::string& identifier) {
    return UnlockList<PlayerCharacterUnlock>{playerCharacterUnlocks, true}.UnlockInternal(identifier);
}

// Leaves the fixed ride and queued wallet events alone. If a bought pack holds the character, the
// next GetCharacterById records it again with its counters at 0.
bool PlayerCharacterUnlockModel::RemoveUnlock(const std::string& identifier) {
    return RemoveRecord(playerCharacterUnlocks, identifier);
}

bool PlayerCharacterUnlockModel::UnlockCharacter(const std::string& identifier, const std::string& reason,
                                                 const std::string& location) {
    return UnlockList<PlayerCharacterUnlock>{playerCharacterUnlocks, true}.Unlock(identifier, reason, location);
}

void PlayerCharacterUnlockModel::UnlockAllCharacters(const std::string& reason, const std::string& location) {
    auto sheet = ProfileLinks::Sheet();
    if (!sheet || !sheet->Characters) return;
    // Each character goes through Unlock, so fixed rides come along and one wallet event is queued
    // for each new item.
    UnlockAll(sheet->Characters->AvailableCharacters(), UnlockList<PlayerCharacterUnlock>{playerCharacterUnlocks, true},
              reason, location);
}

bool PlayerCharacterUnlockModel::PurchaseCharacterCustomAmount(const std::string& identifier, int cost,
                                                               bool buyWithGold, const std::string& reason,
                                                               const std::string& location) {
    return UnlockList<PlayerCharacterUnlock>{playerCharacterUnlocks, true}.PurchaseCustomAmount(
        identifier, cost, buyWithGold, reason, location,
        [&] { return UnlockCharacter(identifier, reason, location); });
}

bool PlayerCharacterUnlockModel::PurchaseCharacter(const std::string& identifier, bool buyWithGold,
                                                   const std::string& reason, const std::string& location) {
    const DataSelectable* row = SheetRow(true, identifier);
    if (!row) return false;  // nothing was bought
    // The price comes from the sheet in the chosen currency; the ownership check, the charge and
    // the unlock are left to the custom amount method.
    return PurchaseCharacterCustomAmount(identifier, buyWithGold ? row->goldCost : row->diamondCost, buyWithGold,
                                         reason, location);
}

// Not const, since the lookup behind it may record a character from a bought pack.
int PlayerCharacterUnlockModel::RetrieveStatLevelForCharacter(const std::string& characterId, int statTypeNumber) {
    return UnlockList<PlayerCharacterUnlock>{playerCharacterUnlocks, true}.StatLevel(characterId, statTypeNumber);
}

bool PlayerCharacterUnlockModel::PurchaseStatWithGold(const std::string& identifier, int statNumber,
                                                      const std::string& reason, const std::string& location) {
    return UnlockList<PlayerCharacterUnlock>{playerCharacterUnlocks, true}.PurchaseStat(identifier, statNumber, true,
                                                                                        reason, location);
}

bool PlayerCharacterUnlockModel::PurchaseStatWithDiamonds(const std::string& identifier, int statNumber,
                                                          const std::string& reason, const std::string& location) {
    return UnlockList<PlayerCharacterUnlock>{playerCharacterUnlocks, true}.PurchaseStat(identifier, statNumber, false,
                                                                                        reason, location);
}

bool PlayerCharacterUnlockModel::UnlockStatTo(const std::string& identifier, int statNumber, int statValue,
                                              const std::string& reason, const std::string& location) {
    return UnlockList<PlayerCharacterUnlock>{playerCharacterUnlocks, true}.UnlockStatTo(identifier, statNumber,
                                                                                        statValue, reason, location);
}

PlayerCharacterUnlockModel PlayerCharacterUnlockModel::Merge(const PlayerCharacterUnlockModel& primary,
                                                             const PlayerCharacterUnlockModel& secondary) {
    PlayerCharacterUnlockModel merged;
    // The sides are not interchangeable: the primary list sets the order and stays whole, while
    // new items of the secondary one must be in the sheet.
    merged.playerCharacterUnlocks = MergeLists(primary.playerCharacterUnlocks, secondary.playerCharacterUnlocks, true);
    return merged;
}

// ---------------------------------------------------------------- rides

PlayerRideUnlock* PlayerRideUnlockModel::GetRideById(const std::string& identifier) {
    // The flag false must go with playerRideUnlocks in each ride method: it selects the Rides
    // table, the cast to DataRide and the character model for the partner.
    return UnlockList<PlayerRideUnlock>{playerRideUnlocks, false}.GetById(identifier);
}

std::optional<PlayerRideUnlock> PlayerRideUnlockModel::GetCachedUnlockObject(const std::string& identifier) const {
    if (!SheetRow(false, identifier)) return std::nullopt;
    PlayerRideUnlock record;
    record.identifier = identifier;
    return record;
}

PlayerRideUnlock* PlayerRideUnlockModel::UnlockRideInternal(const std::string& identifier) {
    return UnlockList<PlayerRideUnlock>{playerRideUnlocks, false}.UnlockInternal(identifier);
}

// The fixed character stays unlocked when its ride is removed.
bool PlayerRideUnlockModel::RemoveUnlock(const std::string& identifier) {
    return RemoveRecord(playerRideUnlocks, identifier);
}

bool PlayerRideUnlockModel::UnlockRide(const std::string& identifier, const std::string& reason,
                                       const std::string& location) {
    return UnlockList<PlayerRideUnlock>{playerRideUnlocks, false}.Unlock(identifier, reason, location);
}

void PlayerRideUnlockModel::UnlockAllRides(const std::string& reason, const std::string& location) {
    auto sheet = ProfileLinks::Sheet();
    if (!sheet || !sheet->Rides) return;
    UnlockAll(sheet->Rides->AvailableRides(), UnlockList<PlayerRideUnlock>{playerRideUnlocks, false}, reason, location);
}

bool PlayerRideUnlockModel::PurchaseRideCustomAmount(const std::string& identifier, int cost, bool buyWithGold,
                                                     const std::string& reason, const std::string& location) {
    // The callback unlocks the fixed character with the ride, for the single price charged here.
    return UnlockList<PlayerRideUnlock>{playerRideUnlocks, false}.PurchaseCustomAmount(
        identifier, cost, buyWithGold, reason, location, [&] { return UnlockRide(identifier, reason, location); });
}

bool PlayerRideUnlockModel::PurchaseRide(const std::string& identifier, bool buyWithGold, const std::string& reason,
                                         const std::string& location) {
    const DataSelectable* row = SheetRow(false, identifier);
    if (!row) return false;
    // A negative price in the sheet is refused further down, before any charge.
    return PurchaseRideCustomAmount(identifier, buyWithGold ? row->goldCost : row->diamondCost, buyWithGold, reason,
                                    location);
}

int PlayerRideUnlockModel::RetrieveStatLevelForRide(const std::string& rideId, int statTypeNumber) {
    return UnlockList<PlayerRideUnlock>{playerRideUnlocks, false}.StatLevel(rideId, statTypeNumber);
}

bool PlayerRideUnlockModel::PurchaseStatWithGold(const std::string& identifier, int statNumber,
                                                 const std::string& reason, const std::string& location) {
    return UnlockList<PlayerRideUnlock>{playerRideUnlocks, false}.PurchaseStat(identifier, statNumber, true, reason,
                                                                              location);
}

bool PlayerRideUnlockModel::PurchaseStatWithDiamond(const std::string& identifier, int statNumber,
                                                    const std::string& reason, const std::string& location) {
    return UnlockList<PlayerRideUnlock>{playerRideUnlocks, false}.PurchaseStat(identifier, statNumber, false, reason,
                                                                              location);
}

bool PlayerRideUnlockModel::UnlockStatTo(const std::string& identifier, int statNumber, int statValue,
                                         const std::string& reason, const std::string& location) {
    // Charges nothing; the price is taken in PurchaseStat, which comes here once the charge has
    // gone through.
    return UnlockList<PlayerRideUnlock>{playerRideUnlocks, false}.UnlockStatTo(identifier, statNumber, statValue,
                                                                              reason, location);
}

PlayerRideUnlockModel PlayerRideUnlockModel::Merge(const PlayerRideUnlockModel& primary,
                                                   const PlayerRideUnlockModel& secondary) {
    PlayerRideUnlockModel merged;
    // The flag also chooses the sheet's ride names as the filter; with true, new rides would be
    // compared with the character names.
    merged.playerRideUnlocks = MergeLists(primary.playerRideUnlocks, secondary.playerRideUnlocks, false);
    return merged;
}
