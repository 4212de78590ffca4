#include "data/DataCharacterModel.h"

#include "app/IdentifierUtil.h"
#include "data/DataLevelModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataRandom.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"

DataCharacterModel::DataCharacterModel(std::vector<DataCharacter> rows) : characters(std::move(rows)) {
    table_.Build(characters, "Characters");
}

std::vector<const DataCharacter*> DataCharacterModel::AvailableCharacters() const {
    std::vector<const DataCharacter*> out;
    for (size_t i : table_.Available(characters)) out.push_back(&characters[i]);
    return out;
}

const DataCharacter* DataCharacterModel::First() const {
    const auto& a = table_.Available(characters);
    return a.empty() ? nullptr : &characters[a.front()];
}

const DataCharacter* DataCharacterModel::GetCharacterByIdentifier(std::string_view identifier) const {
    if (identifier.empty() || !IdentifierUtil::IsCharacterId(identifier)) return nullptr;
    const DataCharacter* c = table_.Find(characters, identifier);
    if (!c) eng::Log::Errorf("DataCharacterModel", "Unable to find character with identifier '{}'!", identifier);
    return c;
}

int32_t DataCharacterModel::GetDiamondCost(std::string_view identifier) const {
    const DataCharacter* c = GetCharacterByIdentifier(identifier);
    return c ? c->diamondCost : 0;
}
std::string DataCharacterModel::GetSmallImagePath(std::string_view identifier) const {
    const DataCharacter* c = GetCharacterByIdentifier(identifier);
    return c ? *c->GetSmallImagePath() : std::string();
}
std::string DataCharacterModel::GetLargeImagePath(std::string_view identifier) const {
    const DataCharacter* c = GetCharacterByIdentifier(identifier);
    return c ? *c->GetLargeImagePath() : std::string();
}
MaterialOverrideType DataCharacterModel::GetOverrideMaterialForIdentfier(std::string_view identifier) const {
    const DataCharacter* c = GetCharacterByIdentifier(identifier);
    return c ? c->materialOverride : MaterialOverrideType::None;
}
bool DataCharacterModel::IsCompatibleWithGhostShader(std::string_view identifier) const {
    const DataCharacter* c = GetCharacterByIdentifier(identifier);
    return c && !c->incompatibleGhost;
}
std::string DataCharacterModel::GetLocalizedNameForCharacter(std::string_view identifier) const {
    const DataCharacter* c = GetCharacterByIdentifier(identifier);
    return c ? MGLocalization::GetTranslation(*c->GetTranslationKey()) : std::string();
}

std::vector<const DataCharacter*> DataCharacterModel::GetCharactersByIAP(std::string_view iap) const {
    std::vector<const DataCharacter*> out;
    for (size_t i : table_.Available(characters))
        if (characters[i].iap == iap) out.push_back(&characters[i]);
    return out;
}
const DataCharacter* DataCharacterModel::GetFirstCharacterByIAP(std::string_view iap) const {
    auto list = GetCharactersByIAP(iap);
    return list.empty() ? nullptr : list.front();
}
std::vector<const DataCharacter*> DataCharacterModel::GetUnlockedByDefault() const {
    std::vector<const DataCharacter*> out;
    for (size_t i : table_.Available(characters))
        if (characters[i].goldUnlockLevel == 0) out.push_back(&characters[i]);
    return out;
}
int DataCharacterModel::GetCharacterIndexById(std::string_view identifier) const {
    return table_.IndexOf(characters, identifier);
}
std::optional<std::string> DataCharacterModel::GetCharacterIdByIndex(int index) const {
    const auto& a = table_.Available(characters);
    if (index < 0 || static_cast<size_t>(index) >= a.size()) return std::nullopt;
    return characters[a[static_cast<size_t>(index)]].identifier;
}

bool DataCharacterModel::CheckRecommendedStats(std::string_view identifier, int levelIndex, bool allEnough) const {
    DataLinks& links = DataLinks::Get();
    std::string id(identifier);
    int stats[3] = {links.characterStatLevel(id, 1), links.characterStatLevel(id, 2), links.characterStatLevel(id, 3)};
    int rec[3] = {0, 0, 0};
    auto sheet = DataManager::DataSheet();
    if (sheet && sheet->Levels)
        if (const DataLevel* l = sheet->Levels->GetLevelById(levelIndex))
            rec[0] = l->characterBalance, rec[1] = l->characterBoost, rec[2] = l->characterSpecial;
    return selectable_detail::StatsMeet(stats, rec, allEnough);
}

bool DataCharacterModel::HasEnough(int rideValue, int recommendedValue) {
    return recommendedValue <= 0 || rideValue >= std::min(recommendedValue, 20);
}

std::optional<std::string> DataCharacterModel::GetNextLockedCharacterIdentifierForChest() const {
    DataLinks& links = DataLinks::Get();
    Sex gender = DataLinks::SelectedGender();
    for (size_t i : table_.Available(characters)) {
        const DataCharacter& c = characters[i];
        if (c.excludeReward || !c.iap.empty() || c.cellPackIndex != -1 || c.sex != gender) continue;
        if (links.hasUnlockedCharacter(c.identifier)) continue;
        return c.identifier;
    }
    return std::nullopt;
}

const DataCharacter* DataCharacterModel::GetRecommendedCharacterForDailyChallenge(
    std::string_view currentIdentifier) const {
    DataLinks& links = DataLinks::Get();
    std::vector<const DataCharacter*> candidates;
    for (size_t i : table_.Available(characters)) {
        const DataCharacter& c = characters[i];
        if ((!c.excludeReward && !links.hasUnlockedCharacter(c.identifier)) || c.identifier == currentIdentifier)
            candidates.push_back(&c);
    }
    if (candidates.empty()) return nullptr;
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (candidates[k]->identifier != currentIdentifier) continue;
        int drawn = DataRandom::Range(static_cast<int>(k) + 1, static_cast<int>(candidates.size()));
        return static_cast<size_t>(drawn) < candidates.size() ? candidates[static_cast<size_t>(drawn)] : candidates[k];
    }
    return candidates.back();
}

bool DataCharacterModel::CharacterIsExcludedFromReward(std::string_view characterIdentifier) const {
    if (!IdentifierUtil::IsCharacterId(characterIdentifier)) return true;
    const DataCharacter* c = GetCharacterByIdentifier(characterIdentifier);
    // An identifier without a row is never given away.
    if (!c) return true;
    return c->excludeReward || !c->iap.empty();
}
