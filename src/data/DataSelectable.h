#pragma once
// A character or ride row: three stats (start and maximum level), prices, unlock level, store
// product and pack cell, with the icon paths and translation key of each kind.

#include <cstdint>
#include <optional>
#include <string>

#include "data/DataEnums.h"
#include "engine/data/JsonRecord.h"

struct RawDataCharacter;
struct RawDataRide;

class DataSelectable {
public:
    int32_t id = 0;
    std::string identifier;
    std::string name;
    int32_t startingStatOne = 0, maxStatOne = 0;
    int32_t startingStatTwo = 0, maxStatTwo = 0;
    int32_t startingStatThree = 0, maxStatThree = 0;
    int32_t diamondCost = 0;
    int32_t goldCost = 0;
    int32_t goldUnlockLevel = 0;  // 0 owned from the start, -1 never sold for gold
    bool available = false;
    std::string iap;
    int32_t cellPackIndex = -1;  // pack whose cell shows it; -1 none
    bool excludeReward = false;
    bool highlightEffect = false;
    bool incompatibleGhost = false;
    MaterialOverrideType materialOverride = MaterialOverrideType::None;

    DataSelectable() = default;
    // A placeholder for a pack cell in the selection list.
    explicit DataSelectable(int32_t packId) : identifier("pack" + std::to_string(packId)), cellPackIndex(packId) {}
    virtual ~DataSelectable() = default;
    DataSelectable(const DataSelectable&) = default;
    DataSelectable& operator=(const DataSelectable&) = default;

    // Absent for the base.
    virtual std::optional<std::string> GetTranslationKey() const { return std::nullopt; }
    virtual std::optional<std::string> GetLargeImagePath() const { return std::nullopt; }
    virtual std::optional<std::string> GetSmallImagePath() const { return std::nullopt; }
};

class DataCharacter final : public DataSelectable {
public:
    static constexpr const char* cFemaleIdentifier = "female";
    static constexpr const char* cMaleIdentifier = "male";
    Sex sex = Sex::Male;
    std::string fixedRide;

    DataCharacter() = default;
    explicit DataCharacter(int32_t packId) : DataSelectable(packId) {}
    // Throws DataSheetBuildError for a sex text that names no value.
    explicit DataCharacter(const RawDataCharacter& raw);

    std::optional<std::string> GetTranslationKey() const override;
    std::optional<std::string> GetLargeImagePath() const override;
    std::optional<std::string> GetSmallImagePath() const override;
};

class DataRide final : public DataSelectable {
public:
    std::string fixedCharacter;
    std::string characterIconOverride;

    DataRide() = default;
    explicit DataRide(int32_t packId) : DataSelectable(packId) {}
    explicit DataRide(const RawDataRide& raw);

    std::optional<std::string> GetTranslationKey() const override;
    std::optional<std::string> GetLargeImagePath() const override;
    std::optional<std::string> GetSmallImagePath() const override;
};

SP_JSON_FIELDS(DataSelectable, id, identifier, name, startingStatOne, maxStatOne, startingStatTwo, maxStatTwo,
               startingStatThree, maxStatThree, diamondCost, goldCost, goldUnlockLevel, available, iap, cellPackIndex,
               excludeReward, highlightEffect, incompatibleGhost, materialOverride)
SP_JSON_FIELDS_DERIVED(DataCharacter, DataSelectable, sex, fixedRide)
SP_JSON_FIELDS_DERIVED(DataRide, DataSelectable, fixedCharacter, characterIconOverride)
