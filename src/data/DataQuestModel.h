/*
 * Two independent tables, each a vector of rows wrapped in a model with lookups. A quest row is
 * converted once from its raw form and afterwards holds typed values, while a grand-prize row
 * keeps its chest type as text that is compared by name. Lookups return pointers into the vectors,
 * so changing a table invalidates them.
 */
#pragma once
// The daily-quest definitions with their drawn targets, and the grand prizes of the quest tickets.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataEnums.h"
#include "data/DataReward.h"
#include "engine/data/JsonRecord.h"

struct RawDataQuest;

struct DataQuest {
    // Splits a range such as "5-10". A minus sign is the same character, so quantity texts can't
    // express negative numbers.
    static constexpr char C_SEPARATOR = '-';
    std::string identifier;
    QuestType type = QuestType::None;
    // Keeps the sheet's wording, which type loses when the text matches no enumerator.
    std::string typeString;
    std::string conditionIdentifier;
    int32_t requiredRank = 0;
    // The drawn target, not the range; the JSON field list carries this number, so the range can't
    // be recovered from it.
    int32_t quantity = 1;
    QuestDuration duration = QuestDuration::None;
    int32_t rewardQuantity = 0;
    QuestRewardType rewardType = QuestRewardType::None;

    DataQuest() = default;
    // Draws the target from the quantity text.
    explicit DataQuest(const RawDataQuest& raw);
    // Sets quantity anew at each call, so repeating it with a range may give another target.
    void ParseQuantityValue(std::string_view value);
};

class DataQuestModel {
public:
    std::vector<DataQuest> data;
    DataQuestModel() = default;
    explicit DataQuestModel(std::vector<DataQuest> rows) : data(std::move(rows)) {}
    const DataQuest* GetQuestById(std::string_view identifier) const;
    const DataQuest* GetQuestByType(QuestType type) const;
};

struct DataDailyQuestGrandPrize {
    std::string chestType;
    DataReward rewardData;
};

class DataDailyQuestGrandPrizeModel {
public:
    std::vector<DataDailyQuestGrandPrize> data;
    DataDailyQuestGrandPrizeModel() = default;
    explicit DataDailyQuestGrandPrizeModel(std::vector<DataDailyQuestGrandPrize> rows) : data(std::move(rows)) {}
    int PrizesCount() const { return static_cast<int>(data.size()); }
    // The row at the index; the last row past either end; none for an empty table.
    const DataDailyQuestGrandPrize* GetGrandPrize(int grandPrizeIndex) const;
    // Null when no row has that chest type; otherwise it points into data.
    const DataReward* GetRewardForChest(DailyQuestGrandPrizeChestType type) const;
    static std::string GetStringFromDailyQuestGrandprizeType(DailyQuestGrandPrizeChestType type);
    static DailyQuestGrandPrizeChestType GetGrandPrizeChestTypeFromString(std::string_view chestTypeString);
};

SP_JSON_FIELDS(DataQuest, identifier, type, typeString, conditionIdentifier, requiredRank, quantity, duration,
               rewardQuantity, rewardType)
SP_JSON_FIELDS(DataQuestModel, data)
SP_JSON_FIELDS(DataDailyQuestGrandPrize, chestType, rewardData)
SP_JSON_FIELDS(DataDailyQuestGrandPrizeModel, data)
