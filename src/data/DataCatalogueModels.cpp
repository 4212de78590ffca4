/*
 * Answers lookups on small tables held as vectors of rows, by identifier, level or experience.
 * Destructables, powerups and cooldowns share FillCache and CachedLookup, which map an identifier
 * to a row index; the other tables are scanned. StartTimeLimitedOffers stands apart: it reads the
 * offer tables of the current data sheet and starts their cooldowns through DataLinks.
 */
#include "data/DataCatalogueModels.h"

#include <climits>

#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataSheetBuildError.h"
#include "data/DataStoreModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"

namespace {

// Fills an identifier cache while the model is built; a repeated key fails the build.
template <typename Row, typename KeyFn>
void FillCache(const std::vector<Row>& rows, std::unordered_map<std::string, size_t>& cache, KeyFn key,
               const char* table) {
    // emplace leaves an existing key alone and reports false, which is how a repeated identifier
    // is found; the exception then leaves the model's constructor.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!cache.emplace(key(rows[i]), i).second)
            throw DataSheetBuildError(std::string(table) + ": the identifier '" + key(rows[i]) + "' occurs twice");
}

// Looks in the cache first and scans the rows only on a miss, which covers models whose rows did
// not come through the filling constructor. The scan stores what it finds but not a failed search,
// so an unknown identifier costs a full scan each time.
template <typename Row, typename KeyFn>
const Row* CachedLookup(const std::vector<Row>& rows, std::unordered_map<std::string, size_t>& cache,
                        std::string_view id, KeyFn key) {
    // The map is keyed by std::string and has no string_view lookup, so a copy is made.
    std::string k(id);
    auto it = cache.find(k);
    // The row is not compared with the identifier again, so rows must not be reordered, renamed or
    // removed once they are cached.
    if (it != cache.end()) return &rows[it->second];
    for (size_t i = 0; i < rows.size(); ++i) {
        if (key(rows[i]) == id) {
            cache.emplace(k, i);
            return &rows[i];
        }
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- track pieces
const DataTrackPiece* DataTrackPieceModel::GetById(std::string_view identifier) const {
    // The first match wins, as nothing here rejects a repeated identifier.
    for (const auto& p : data)
        if (p.identifier == identifier) return &p;
    return nullptr;
}
bool DataTrackPieceModel::IsVisibleToUser(std::string_view identifier) const {
    const DataTrackPiece* p = GetById(identifier);
    return p && p->visibleForUser;
}

// ---------------------------------------------------------------- destructables
static const std::string& DestructableKey(const DataDestructable& d) { return d.identifier; }
DataDestructableModel::DataDestructableModel(std::vector<DataDestructable> rows) : destructables(std::move(rows)) {
    // Reads the member and not the parameter, which has been moved from.
    FillCache(destructables, cachedDestructablesDict, DestructableKey, "Destructables");
}
const DataDestructable* DataDestructableModel::GetDestructableById(std::string_view id) const {
    return CachedLookup(destructables, cachedDestructablesDict, id, DestructableKey);
}
int32_t DataDestructableModel::GetScoreById(std::string_view id) const {
    const DataDestructable* d = GetDestructableById(id);
    // 0 stands both for a missing row and for a row whose score is 0.
    return d ? d->score : 0;
}
int32_t DataDestructableModel::GetStrengthById(std::string_view id) const {
    const DataDestructable* d = GetDestructableById(id);
    return d ? d->strengthToBreak : 0;
}
std::string DataDestructableModel::GetDestroyTextById(std::string_view id) {
    return MGLocalization::GetTranslation(std::string(id));
}

// ---------------------------------------------------------------- powerups
static const std::string& PowerupKey(const DataPowerup& p) { return p.identifier; }
DataPowerupsModel::DataPowerupsModel(std::vector<DataPowerup> rows) : powerups(std::move(rows)) {
    FillCache(powerups, cachedPowerupsDictionary, PowerupKey, "Powerups");
}
const DataPowerup* DataPowerupsModel::GetPowerupByIdentifier(std::string_view identifier) const {
    return CachedLookup(powerups, cachedPowerupsDictionary, identifier, PowerupKey);
}
std::string DataPowerupsModel::GetPowerupNameById(std::string_view identifier) const {
    const DataPowerup* p = GetPowerupByIdentifier(identifier);
    return p ? MGLocalization::GetTranslation(p->nameTranslationKey) : std::string();
}
int32_t DataPowerupsModel::GetPowerupDiamondCostById(std::string_view identifier) const {
    const DataPowerup* p = GetPowerupByIdentifier(identifier);
    return p ? p->diamondCost : INT32_MAX;
}

// ---------------------------------------------------------------- cooldowns
static const std::string& CooldownKey(const DataCooldownTime& c) { return c.identifier; }
DataCooldownTimesModel::DataCooldownTimesModel(std::vector<DataCooldownTime> rows) : collection(std::move(rows)) {
    FillCache(collection, cachedCooldowntimesDict, CooldownKey, "CooldownTimes");
}
const DataCooldownTime* DataCooldownTimesModel::GetCooldowntimeById(std::string_view identifier) const {
    return CachedLookup(collection, cachedCooldowntimesDict, identifier, CooldownKey);
}
std::chrono::seconds DataCooldownTimesModel::GetTimeById(std::string_view identifier) const {
    return std::chrono::seconds(GetSecondsById(identifier));
}
int32_t DataCooldownTimesModel::GetSecondsById(std::string_view identifier) const {
    const DataCooldownTime* c = GetCooldowntimeById(identifier);
    return c ? c->timeInSeconds : 0;
}

// Restarts the cooldown of the limited offers in the data sheet, packs first and store items
// after. With both flags off, each offer that has a key is restarted, even one that is still
// running.
void DataCooldownTimesModel::StartTimeLimitedOffers(bool ignoreIfHasAlreadyBought,
                                                    bool onlyResetAfterThreshold) const {
    DataLinks& links = DataLinks::Get();
    if (links.tutorialActive()) return;
    auto sheet = DataManager::DataSheet();
    if (!sheet) return;
    auto start = [&](const std::string& key, const std::string& iap) {
        if (key.empty()) return;
        if (ignoreIfHasAlreadyBought && links.boughtOfferInThisGameVersion(iap)) return;
        // Keeps an offer that has more than 1200 seconds left: one with 1500 is left running,
        // while one with exactly 1200 or less is restarted.
        if (onlyResetAfterThreshold && links.cooldownSecondsLeft(key) > 1200.0) return;
        links.setCooldownUtcNow(key);
    };
    if (sheet->IAPPacks)
        for (const auto& p : sheet->IAPPacks->data) start(p.limitedOfferKey, p.iap);
    if (sheet->StoreItems)
        for (const auto& s : sheet->StoreItems->data) start(s.limitedOfferKey, s.iap);
}

void DataCooldownTimesModel::ResetRateAppState() { DataLinks::Get().resetRateAppState(); }

// ---------------------------------------------------------------- player levels
int32_t DataUserLevelModel::MaximumLevel() const { return userLevels.empty() ? 0 : userLevels.back().level; }
// One point past the last row's threshold: a last requiredXp of 5000 gives 5001.
int32_t DataUserLevelModel::MaximumLevelXP() const {
    return userLevels.empty() ? 0 : userLevels.back().requiredXp + 1;
}
int DataUserLevelModel::GetUserLevelIndexByXP(int64_t totalXP) const {
    int reached = -1;
    // Stops at the first threshold above totalXP, so the rows must ascend by requiredXp. With
    // thresholds 0, 100 and 250, an experience of 120 gives index 1; a value below the first
    // threshold leaves -1.
    for (size_t i = 0; i < userLevels.size() && userLevels[i].requiredXp <= totalXP; ++i) reached = static_cast<int>(i);
    return reached;
}
const DataUserLevel* DataUserLevelModel::GetUserLevelByXP(int64_t totalXP) const {
    if (userLevels.empty()) return nullptr;
    int i = GetUserLevelIndexByXP(totalXP);
    return &userLevels[static_cast<size_t>(i < 0 ? 0 : i)];
}
float DataUserLevelModel::GetNextLevelProgressByXP(int64_t totalXP) const {
    if (userLevels.empty()) return 1.0f;
    int i = GetUserLevelIndexByXP(totalXP);
    if (i < 0) return 0.0f;
    // The last row has no next threshold, so its progress counts as full.
    if (static_cast<size_t>(i) + 1 >= userLevels.size()) return 1.0f;
    double reached = userLevels[static_cast<size_t>(i)].requiredXp;
    double next = userLevels[static_cast<size_t>(i) + 1].requiredXp;
    // Between 100 and 250, an experience of 175 gives 75 / 150 = 0.5. The divisor cannot be 0: the
    // next threshold is above totalXP, which has reached the current one.
    return static_cast<float>((static_cast<double>(totalXP) - reached) / (next - reached));
}
const DataReward* DataUserLevelModel::GetRewardsForLevel(int level) const {
    // Compares the level field and not the row's position, so levels may start anywhere and have
    // gaps.
    for (const auto& l : userLevels)
        if (l.level == level) return &l.rewardData;
    return nullptr;
}

// ---------------------------------------------------------------- achievements
const DataAchievement* DataAchievementModel::GetById(int id) const {
    for (const auto& a : data)
        if (a.id == id) return &a;
    return nullptr;
}
std::string DataAchievementModel::GetSocialIdentifierById(int id) const {
    const DataAchievement* a = GetById(id);
    // The result is googlePlayIdentifier; gameCenterIdentifier is not consulted.
    return a ? a->googlePlayIdentifier : std::string();
}
