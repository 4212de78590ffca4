/*
 * Answers questions about levels: star ratings, names, recommended stats and equipment, locks, and
 * which character and ride a ghost uses. Nearly all of them go through GetLevelById, which maps an
 * id to a position in levels. Player progress and selections come from DataLinks, while the
 * character and ride tables come from the current sheet. An unknown id gives a neutral answer such
 * as 0, null or an empty optional.
 */
#include "data/DataLevelModel.h"

#include <limits>

#include "data/DataCharacterModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/DataSheetBuildError.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"

// The map stores positions, not pointers, so it stays right when the vector's storage moves.
// emplace refuses an id that is already there, which is how a duplicate is found and the table
// rejected.
DataLevelModel::DataLevelModel(std::vector<DataLevel> rows) : levels(std::move(rows)) {
    for (size_t i = 0; i < levels.size(); ++i)
        if (!cachedLevelsDict.emplace(levels[i].id, i).second)
            throw DataSheetBuildError("Levels: the id " + std::to_string(levels[i].id) + " occurs twice");
}

const DataLevel* DataLevelModel::GetLevelById(int id) const {
    auto it = cachedLevelsDict.find(id);
    if (it != cachedLevelsDict.end()) return &levels[it->second];
    // This scan serves rows that were put into levels without the constructor. A hit is
    // remembered, so even this const call can change the map; a miss is scanned again each time.
    // Once ids are cached, the rows must not be reordered.
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].id == id) {
            cachedLevelsDict.emplace(id, i);
            return &levels[i];
        }
    }
    return nullptr;
}

int DataLevelModel::GetLevelStarCountByTime(int id, float time) const {
    const DataLevel* l = GetLevelById(id);
    if (!l) return 0;
    // Lower times are better, so the strictest limit is tested first and a time equal to a limit
    // still earns its stars. With limits of 60, 45 and 30 for one, two and three stars, 45 gives
    // 2, 50 gives 1 and 61 gives 0. A time of 0 would rate as 3 there, so callers must sort out
    // unset times first.
    if (time <= static_cast<float>(l->star3ScoreRequired)) return 3;
    if (time <= static_cast<float>(l->star2ScoreRequired)) return 2;
    if (time <= static_cast<float>(l->star1ScoreRequired)) return 1;
    return 0;
}

std::string DataLevelModel::GetLevelName(int id) const {
    if (!GetLevelById(id)) return "levelname";
    std::string pattern = MGLocalization::GetTranslation("common_levelup_title_txt");
    size_t at = pattern.find("{0}");
    // The 3 is the length of "{0}": "Level {0}" with id 7 becomes "Level 7". Only the first
    // placeholder is replaced, and a text without one is returned as it is.
    if (at != std::string::npos) pattern.replace(at, 3, std::to_string(id));
    return pattern;
}

int DataLevelModel::GetWorldIndexForLevelIndex(int id) const {
    const DataLevel* l = GetLevelById(id);
    return l ? l->worldId : 0;
}

DataLevelModel::StarRequirements DataLevelModel::GetStarScoreRequirements(int id) const {
    const DataLevel* l = GetLevelById(id);
    if (!l) {
        // A miss is logged here, unlike in the other getters by id.
        eng::Log::Warn("DataLevelModel", "Level of identifier not found: " + std::to_string(id));
        return {};
    }
    return {l->star1ScoreRequired, l->star2ScoreRequired, l->star3ScoreRequired};
}

// Generates getters that differ only in the field they read. A 0 can mean an unknown level or a
// real 0 in the sheet. The text variant further down returns an empty optional for an unknown
// level instead.
#define SP_LEVEL_INT(Name, field)                   \
    int DataLevelModel::Name(int id) const {        \
        const DataLevel* l = GetLevelById(id);      \
        return l ? l->field : 0;                    \
    }
SP_LEVEL_INT(GetRecommendedAccelerationById, rideAcceleration)
SP_LEVEL_INT(GetRecommendedSpeedById, rideSpeed)
SP_LEVEL_INT(GetRecommendedStrengthById, rideStrength)
SP_LEVEL_INT(GetRecommendedBalanceById, characterBalance)
SP_LEVEL_INT(GetRecommendedBoostById, characterBoost)
SP_LEVEL_INT(GetRecommendedSpecialById, characterSpecial)
#undef SP_LEVEL_INT

#define SP_LEVEL_TEXT(Name, field)                                    \
    std::optional<std::string> DataLevelModel::Name(int id) const {   \
        const DataLevel* l = GetLevelById(id);                        \
        if (!l) return std::nullopt;                                  \
        return l->field;                                              \
    }
SP_LEVEL_TEXT(GetRecommendedRideById, recommendedRide)
SP_LEVEL_TEXT(GetRecommendedCharacterById, recommendedCharacter)
SP_LEVEL_TEXT(GetRecommendedMaleCharacterById, recommendedMale)
SP_LEVEL_TEXT(GetRecommendedFemaleCharacterById, recommendedFemale)
#undef SP_LEVEL_TEXT

std::vector<const DataLevel*> DataLevelModel::GetAllLevelsForWorld(int worldId) const {
    // The pointers lead into levels, in table order, and hold only while that vector is unchanged.
    std::vector<const DataLevel*> out;
    for (const auto& l : levels)
        if (l.worldId == worldId) out.push_back(&l);
    return out;
}

int DataLevelModel::GetLevelCountForWorld(int worldId) const {
    int n = 0;
    for (const auto& l : levels) n += l.worldId == worldId;
    return n;
}

bool DataLevelModel::LevelShouldBeLocked(int id) const {
    const DataLevel* level = GetLevelById(id);
    const DataLevel* previous = GetLevelById(id - 1);
    // A level without a predecessor, such as the first one, is not locked, and neither is an
    // unknown id. The rule relies on ids that rise by one.
    if (!level || !previous) return false;
    DataLinks& links = DataLinks::Get();
    // An unlock recorded on the world map outranks the times below.
    if (links.worldmapLevelUnlocked(id)) return false;
    float t = links.levelFastestTime(id);
    float tp = links.levelFastestTime(id - 1);
    // On the level itself this marker value means open, while on the previous level it means
    // locked. The order matters: the level's own marker is looked at first.
    if (t == C_MAX_FASTESTTIME_FOR_UNLOCK) return false;
    if (tp == C_MAX_FASTESTTIME_FOR_UNLOCK || tp == std::numeric_limits<float>::max()) return true;
    auto sheet = DataManager::DataSheet();
    // Stars are judged by the sheet now in use, with this model as the fallback.
    const DataLevelModel* levelsInForce = sheet && sheet->Levels ? sheet->Levels.get() : this;
    // One star on the previous level opens this one. With a one-star limit of 60, a previous time
    // of 58 opens it, while 70 leaves it locked unless it has a time of its own. The test for
    // above 0 keeps an unset time from counting as three stars.
    if (tp > 0 && levelsInForce->GetLevelStarCountByTime(id - 1, tp) >= 1) return false;
    return t <= 0;
}

std::optional<std::string> DataLevelModel::GetGhostCharacterIdForLevelBasedOnGender(int id) const {
    const std::string selected = DataLinks::Get().mainSelectedCharacter();
    auto sheet = DataManager::DataSheet();
    const DataCharacterModel* characters = sheet ? sheet->Characters.get() : nullptr;
    const DataCharacter* c = characters ? characters->GetCharacterByIdentifier(selected) : nullptr;
    // Without a known selected character there is no gender to go by, so the general
    // recommendation is used.
    if (!c) return GetRecommendedCharacterById(id);
    auto candidate = c->sex == Sex::Male ? GetRecommendedMaleCharacterById(id) : GetRecommendedFemaleCharacterById(id);
    // The ghost should differ from the player's own character, so the recommendation stands unless
    // it is the selected one.
    if (!candidate || *candidate != selected) return candidate;
    int i = characters->GetCharacterIndexById(selected);
    // Takes the next character in the table, or the one before when there is no next: with the
    // selection last at index 4, index 5 yields nothing and 3 is used.
    auto next = characters->GetCharacterIdByIndex(i + 1);
    if (next && !next->empty()) return next;
    return characters->GetCharacterIdByIndex(i - 1);
}

std::optional<std::string> DataLevelModel::GetGhostRideIdForLevel(int id) const {
    auto candidate = GetRecommendedRideById(id);
    const std::string selected = DataLinks::Get().mainSelectedRide();
    // Same rule as for the ghost's character: only a clash with the selected ride leads to a
    // neighbour in the table.
    if (!candidate || *candidate != selected) return candidate;
    auto sheet = DataManager::DataSheet();
    const DataRideModel* rides = sheet ? sheet->Rides.get() : nullptr;
    // With no table to pick a neighbour from, the recommended ride is kept although it equals the
    // selected one.
    if (!rides) return candidate;
    int i = rides->GetRideIndexById(selected);
    auto next = rides->GetRideIdByIndex(i + 1);
    if (next && !next->empty()) return next;
    return rides->GetRideIdByIndex(i - 1);
}
