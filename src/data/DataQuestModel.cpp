/*
 * Converts raw quest rows into typed quests and answers lookups on quests and grand prizes.
 * Constructing a quest parses its enum texts and draws its target number straight away, so the
 * target is fixed from then on. The lookups scan their tables in order and return pointers into
 * them, the first match winning.
 */
#include "data/DataQuestModel.h"

#include "data/DataRandom.h"
#include "data/DataSettingsModel.h"
#include "data/RawDataSheet.h"
#include "engine/core/Log.h"

namespace {
// Unknown text gives the value-initialized enumerator, so whatever the parser left in value is
// dropped.
template <typename E>
E ParseOrNone(const std::string& text) {
    E value{};
    if (!EnumExtensions::TryParseIdentifierEnum(text, value)) return E{};
    return value;
}
int32_t IntOrZero(std::string_view text) {
    int32_t v = 0;
    return DataSettingsModel::TryParseInt(text, v) ? v : 0;
}
}  // namespace

DataQuest::DataQuest(const RawDataQuest& raw)
    : identifier(raw.identifier),
      type(ParseOrNone<QuestType>(raw.type)),
      typeString(raw.type),
      conditionIdentifier(raw.conditionIdentifier),
      requiredRank(raw.requiredRank),
      duration(ParseOrNone<QuestDuration>(raw.duration)),
      rewardQuantity(raw.rewardQuantity),
      rewardType(ParseOrNone<QuestRewardType>(raw.rewardType)) {
    // Runs after the member initializers, so the identifier is already set for the error message.
    ParseQuantityValue(raw.quantity);
}

void DataQuest::ParseQuantityValue(std::string_view value) {
    // This default survives when the text splits into more than two pieces, as in "3-5-7".
    quantity = 1;
    if (value.find(C_SEPARATOR) == std::string_view::npos) {
        quantity = IntOrZero(value);
        return;
    }
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // Splits at every separator and keeps empty pieces, so the count is one more than the number
    // of separators.
    while (true) {
        size_t at = value.find(C_SEPARATOR, start);
        pieces.push_back(value.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    if (pieces.size() != 2) {
        eng::Log::Errorf("DataQuest", "Unable to parse quantity value for quest {} , please check the datasheet!",
                         identifier);
        return;
    }
    int32_t min = IntOrZero(pieces[0]);
    int32_t max = IntOrZero(pieces[1]);
    // An inverted range gives its lower end; the end is included, so guard the step past the largest int.
    if (max < min || max == INT32_MAX) {
        quantity = max < min ? min : DataRandom::Range(min, max);
        return;
    }
    // Range excludes its upper bound, hence the + 1: "5-10" becomes Range(5, 11) and can draw 5 to
    // 10.
    quantity = DataRandom::Range(min, max + 1);
}

const DataQuest* DataQuestModel::GetQuestById(std::string_view identifier) const {
    for (const auto& q : data)
        if (q.identifier == identifier) return &q;
    return nullptr;
}

const DataQuest* DataQuestModel::GetQuestByType(QuestType type) const {
    for (const auto& q : data)
        if (q.type == type) return &q;
    return nullptr;
}

const DataDailyQuestGrandPrize* DataDailyQuestGrandPrizeModel::GetGrandPrize(int grandPrizeIndex) const {
    if (data.empty()) return nullptr;
    if (grandPrizeIndex >= 0 && static_cast<size_t>(grandPrizeIndex) < data.size())
        return &data[static_cast<size_t>(grandPrizeIndex)];
    return &data.back();
}

// Compares the table's text with the type's name, case included. A type without a name becomes
// empty text, which matches a row whose chestType is empty.
const DataReward* DataDailyQuestGrandPrizeModel::GetRewardForChest(DailyQuestGrandPrizeChestType type) const {
    std::string text = GetStringFromDailyQuestGrandprizeType(type);
    for (const auto& p : data)
        if (p.chestType == text) return &p.rewardData;
    return nullptr;
}

std::string DataDailyQuestGrandPrizeModel::GetStringFromDailyQuestGrandprizeType(DailyQuestGrandPrizeChestType type) {
    switch (type) {
        case DailyQuestGrandPrizeChestType::BRONZE: return "BRONZE";
        case DailyQuestGrandPrizeChestType::SILVER: return "SILVER";
        case DailyQuestGrandPrizeChestType::GOLD: return "GOLD";
        case DailyQuestGrandPrizeChestType::PLATINUM: return "PLATINUM";
        default: return "";
    }
}

// Must stay the inverse of GetStringFromDailyQuestGrandprizeType; a new chest type needs a line in
// both.
DailyQuestGrandPrizeChestType DataDailyQuestGrandPrizeModel::GetGrandPrizeChestTypeFromString(
    std::string_view chestTypeString) {
    if (chestTypeString == "BRONZE") return DailyQuestGrandPrizeChestType::BRONZE;
    if (chestTypeString == "SILVER") return DailyQuestGrandPrizeChestType::SILVER;
    if (chestTypeString == "GOLD") return DailyQuestGrandPrizeChestType::GOLD;
    if (chestTypeString == "PLATINUM") return DailyQuestGrandPrizeChestType::PLATINUM;
    return DailyQuestGrandPrizeChestType::None;
}
