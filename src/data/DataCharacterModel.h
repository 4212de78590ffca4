#pragma once
// The Characters table: look-ups over the available riders, default unlocks, chest and
// daily-challenge picks and the recommended-stats test.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataSelectable.h"
#include "data/SelectableModel.h"
#include "engine/data/JsonRecord.h"

class DataCharacterModel : public SelectableModel<DataCharacterModel, DataCharacter> {
public:
    std::vector<DataCharacter> characters;

    DataCharacterModel() = default;
    explicit DataCharacterModel(std::vector<DataCharacter> rows);  // throws on a repeated available identifier

    std::vector<const DataCharacter*> AvailableCharacters() const;
    // Absent without a message for "" or an id without "CH_"; logs a miss.
    const DataCharacter* GetCharacterByIdentifier(std::string_view identifier) const;
    bool HasCharacter(std::string_view identifier) const { return GetCharacterByIdentifier(identifier) != nullptr; }
    std::string GetLocalizedNameForCharacter(std::string_view identifier) const;
    std::vector<const DataCharacter*> GetCharactersByIAP(std::string_view iap) const;
    const DataCharacter* GetFirstCharacterByIAP(std::string_view iap) const;
    int GetCharacterIndexById(std::string_view identifier) const;
    std::optional<std::string> GetCharacterIdByIndex(int index) const;
    bool CheckRecommendedStats(std::string_view identifier, int levelIndex, bool allEnough) const;
    std::optional<std::string> GetNextLockedCharacterIdentifierForChest() const;
    const DataCharacter* GetRecommendedCharacterForDailyChallenge(std::string_view currentIdentifier) const;
    bool CharacterIsExcludedFromReward(std::string_view characterIdentifier) const;

    const std::vector<DataCharacter>& Rows() const { return characters; }
    const DataCharacter* Lookup(std::string_view identifier) const { return GetCharacterByIdentifier(identifier); }
};

SP_JSON_FIELDS(DataCharacterModel, characters)
