/*
 * Answers questions about the character rows, mostly by handing them to the look-ups of the
 * SelectableModel base and adding what is special to characters. Ids are checked for the character
 * form where other kinds may arrive. Stat levels, unlocks and the selected gender are read from
 * DataLinks during the call, and a level's recommended stats from the sheet in DataManager, so the
 * model itself keeps no player state.
 */
#include "data/DataCharacterModel.h"

#include "app/IdentifierUtil.h"
#include "data/DataLevelModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"

DataCharacterModel::DataCharacterModel(std::vector<DataCharacter> rows) : characters(std::move(rows)) {
    // The rows must already be in characters here, since Build takes no rows of its own.
    Build("Characters");
}

std::vector<const DataCharacter*> DataCharacterModel::AvailableCharacters() const {
    return Where([](const DataCharacter&) { return true; });
}

const DataCharacter* DataCharacterModel::GetCharacterByIdentifier(std::string_view identifier) const {
    // This test runs before Find, so only a well-formed id that has no row reaches the error log.
    // HasCharacter and Lookup come through here too.
    if (identifier.empty() || !IdentifierUtil::IsCharacterId(identifier)) return nullptr;
    const DataCharacter* c = Find(identifier);
    if (!c) eng::Log::Errorf("DataCharacterModel", "Unable to find character with identifier '{}'!", identifier);
    return c;
}

std::string DataCharacterModel::GetLocalizedNameForCharacter(std::string_view identifier) const {
    return LocalizedName(identifier);
}

std::vector<const DataCharacter*> DataCharacterModel::GetCharactersByIAP(std::string_view iap) const {
    return ByIAP(iap);
}
const DataCharacter* DataCharacterModel::GetFirstCharacterByIAP(std::string_view iap) const {
    return FirstByIAP(iap);
}
int DataCharacterModel::GetCharacterIndexById(std::string_view identifier) const {
    return IndexOf(identifier);
}
std::optional<std::string> DataCharacterModel::GetCharacterIdByIndex(int index) const {
    return IdentifierAt(index);
}

bool DataCharacterModel::CheckRecommendedStats(std::string_view identifier, int levelIndex, bool allEnough) const {
    DataLinks& links = DataLinks::Get();
    std::string id(identifier);
    // Stats 1, 2 and 3 pair by position with balance, boost and special in rec, so both arrays
    // must keep the same order.
    int stats[3] = {links.characterStatLevel(id, 1), links.characterStatLevel(id, 2), links.characterStatLevel(id, 3)};
    // The zeros stay in force when there is no sheet, no Levels table or no level with this id.
    int rec[3] = {0, 0, 0};
    auto sheet = DataManager::DataSheet();
    if (sheet && sheet->Levels)
        if (const DataLevel* l = sheet->Levels->GetLevelById(levelIndex))
            rec[0] = l->characterBalance, rec[1] = l->characterBoost, rec[2] = l->characterSpecial;
    return selectable_detail::StatsMeet(stats, rec, allEnough);
}

std::optional<std::string> DataCharacterModel::GetNextLockedCharacterIdentifierForChest() const {
    DataLinks& links = DataLinks::Get();
    // Read once before the search, so all candidates are judged against the same gender.
    Sex gender = DataLinks::SelectedGender();
    return NextLockedForChest([&](const std::string& id) { return links.hasUnlockedCharacter(id); },
                              [gender](const DataCharacter& c) { return c.sex == gender; });
}

const DataCharacter* DataCharacterModel::GetRecommendedCharacterForDailyChallenge(
    std::string_view currentIdentifier) const {
    DataLinks& links = DataLinks::Get();
    // Unlike the chest pick, this passes no gender condition.
    return RecommendedForDailyChallenge(currentIdentifier,
                                        [&](const std::string& id) { return links.hasUnlockedCharacter(id); });
}

bool DataCharacterModel::CharacterIsExcludedFromReward(std::string_view characterIdentifier) const {
    // An id of another kind counts as excluded, and the base is asked only about character ids.
    return !IdentifierUtil::IsCharacterId(characterIdentifier) || ExcludedFromReward(characterIdentifier);
}
