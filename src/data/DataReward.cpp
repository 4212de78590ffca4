/*
 * Turns typed amounts and prize identifiers into rewards, and rewards back into lists, texts and
 * icon paths. Most constructors go through SetTypeAndAmounts, which also swaps an already owned
 * character or ride for gold. The rewards table then finds rows by identifier and caches both row
 * positions and expanded reward lists. The star methods build row names from the game mode and
 * star number and read experience or gold from the rows found.
 */
#include "data/DataReward.h"

#include <cctype>

#include "app/Constants.h"
#include "app/IdentifierUtil.h"
#include "app/StringUtil.h"
#include "data/DataCharacterModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataPrizeWheelModel.h"
#include "data/DataRideModel.h"
#include "data/DataSheetBuildError.h"
#include "data/DataOfferModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"

// Compares exact lower-case text; unknown or empty text gives None.
CurrencyType Currency::TypeEnum() const {
    if (Type == "gold") return CurrencyType::Gold;
    if (Type == "diamond") return CurrencyType::Diamonds;
    if (Type == "xp") return CurrencyType::XP;
    return CurrencyType::None;
}

DataReward::DataReward(std::string_view type, int32_t amount) { SetTypeAndAmounts(type, amount, false); }
DataReward::DataReward(const PrizeWheelOptionData& option) { SetTypeAndAmounts(option.type, option.amount, false); }
DataReward::DataReward(const DataSpecialOfferRow& option) { SetTypeAndAmounts(option.type, option.amount, false); }
// Cumulative mode adds up the currency amounts: gold 100 and gold 50 make 150. There is one field
// for other prizes, so a later identifier replaces an earlier one.
DataReward::DataReward(const std::vector<DataSpecialOfferRow>& options) {
    for (const auto& row : options) SetTypeAndAmounts(row.type, row.amount, true);
}
DataReward::DataReward(const SingleReward& singleReward) {
    int32_t amount = 0;
    // Text that is no number is logged, and the reward is still built. For a character or ride the
    // amount has no effect, since the identifier alone is stored.
    if (!DataSettingsModel::TryParseInt(singleReward.rewardValue, amount))
        eng::Log::Errorf("DataReward", "Reward value '{}' is not an amount", singleReward.rewardValue);
    SetTypeAndAmounts(singleReward.rewardType, amount, false);
}

// Fills one amount directly, without the ownership check. An unhandled type is logged and gives
// back a default reward.
DataReward DataReward::FromQuest(std::string_view questIdentifier, QuestRewardType rewardType,
                                 int32_t rewardQuantity) {
    DataReward r;
    switch (rewardType) {
        case QuestRewardType::DIAMONDS: r.diamondAmount = rewardQuantity; break;
        case QuestRewardType::GOLD: r.goldAmount = rewardQuantity; break;
        case QuestRewardType::XP: r.xpAmount = rewardQuantity; break;
        default: eng::Log::Errorf("DataReward", "No rewardtype was being set for quest {} ", questIdentifier);
    }
    return r;
}

// The four currency names set or add to their own field; everything else is a prize identifier
// kept in otherPrizes, without its amount. Ownership is asked of DataLinks at this moment, so the
// same input can build different rewards before and after an unlock. An empty type changes
// nothing.
void DataReward::SetTypeAndAmounts(std::string_view type, int32_t amount, bool cumulative) {
    if (type.empty()) return;
    bool duplicate = false;
    auto setAmount = [&](int32_t& field) { field = cumulative ? field + amount : amount; };
    if (type == "diamond") {
        setAmount(diamondAmount);
    } else if (type == "gold") {
        setAmount(goldAmount);
    } else if (type == "xp") {
        setAmount(xpAmount);
    } else if (type == "score") {
        setAmount(scoreAmount);
    } else if (IdentifierUtil::IsCharacterId(type)) {
        duplicate = DataLinks::Get().hasUnlockedCharacter(std::string(type));
        if (!duplicate) otherPrizes = std::string(type);
    } else if (IdentifierUtil::IsRideId(type)) {
        duplicate = DataLinks::Get().hasUnlockedRide(std::string(type));
        if (!duplicate) otherPrizes = std::string(type);
    } else {
        // Unrecognized text is stored whole; its kind is worked out later from its prefix.
        otherPrizes = std::string(type);
    }
    if (!duplicate) return;
    auto sheet = DataManager::DataSheet();
    if (!sheet || !sheet->Settings) return;
    auto value = sheet->Settings->Get("chest_duplicate_gold_compensation");
    int32_t compensation = 0;
    // The compensation is added to the gold already present, even when cumulative is false. A
    // setting that is missing, not a number or below 1 pays nothing, and the duplicate is then
    // simply dropped.
    if (value && DataSettingsModel::TryParseInt(*value, compensation) && compensation >= 1) goldAmount += compensation;
}

// Searches for a substring because otherPrizes may hold a comma-separated list. The "all rides"
// and "all characters" entries count as holding every identifier of their kind.
bool DataReward::HasOtherPrize(std::string_view identifier) const {
    if (otherPrizes.empty()) return false;
    if (otherPrizes.find(identifier) != std::string::npos) return true;
    if (IdentifierUtil::IsRideId(identifier) && otherPrizes.find(Constants::C_REWARD_ALLRIDES) != std::string::npos)
        return true;
    if (IdentifierUtil::IsCharacterId(identifier) &&
        otherPrizes.find(Constants::C_REWARD_ALLCHARACTERS) != std::string::npos)
        return true;
    return false;
}

// Looks at the start of the text alone, so a list is classified by its first entry.
std::string DataReward::GetOtherPrizeType() const {
    if (otherPrizes.empty()) return Constants::C_OTHER;
    std::string_view p = otherPrizes;
    if (StringUtil::StartsWithFast(p, Constants::C_REWARD_CHARACTER_PREFIX)) return Constants::C_CHARACTER;
    if (StringUtil::StartsWithFast(p, Constants::C_REWARD_RIDE_PREFIX)) return Constants::C_RIDE;
    if (StringUtil::StartsWithFast(p, Constants::C_REWARD_PRIZEWHEEL_PREFIX)) return Constants::C_PRIZEWHEEL;
    if (StringUtil::StartsWithFast(p, Constants::C_REWARD_PACK_PREFIX)) return Constants::C_PACK;
    if (StringUtil::StartsWithFast(p, Constants::C_REWARD_DAILYCHALLENGELEAGUE_PREFIX))
        return Constants::C_DAILYCHALLENGELEAGUE;
    return Constants::C_OTHER;
}

// When several amounts are set, the order of these tests decides: diamonds, gold, experience,
// score, then other prizes. The amount picks further down use the same order, so type and number
// belong together.
std::string DataReward::GetSingleRewardType() const {
    if (diamondAmount != 0) return Constants::C_DIAMOND;
    if (goldAmount != 0) return Constants::C_GOLD;
    if (xpAmount != 0) return Constants::C_XP;
    if (scoreAmount != 0) return Constants::C_SCORE;
    return GetOtherPrizeType();
}

bool DataReward::IsSingleReward() const {
    // Each test adds 1 when true. The whole otherPrizes text counts as one part, even when it
    // lists several prizes.
    int parts = (diamondAmount != 0) + (goldAmount != 0) + (xpAmount != 0) + (scoreAmount != 0) + !otherPrizes.empty();
    return parts == 1;
}

bool DataReward::TryGetSingleReward(SingleReward& singleReward) const {
    // Resets the output first, so a false result leaves a default reward there rather than the
    // caller's old value.
    singleReward = SingleReward();
    if (!IsSingleReward() || !otherPrizes.empty()) return false;
    std::string type = GetSingleRewardType();
    int32_t amount = diamondAmount != 0 ? diamondAmount : goldAmount != 0 ? goldAmount : xpAmount != 0 ? xpAmount
                                                                                                        : scoreAmount;
    singleReward = SingleReward(type, std::to_string(amount));
    return true;
}

// Gives nothing when all four amounts are 0, even if there are other prizes. Just the first letter
// of the format counts: N or n asks for thousands separators, and other formats give plain digits.
std::optional<std::string> DataReward::GetSingleRewardAsString(std::string_view optionalFormat) const {
    int32_t amount = diamondAmount != 0 ? diamondAmount : goldAmount != 0 ? goldAmount : xpAmount != 0 ? xpAmount
                                                                                                        : scoreAmount;
    if (amount == 0) return std::nullopt;
    std::string digits = std::to_string(amount);
    if (optionalFormat.empty() || (optionalFormat[0] != 'N' && optionalFormat[0] != 'n')) return digits;
    // Group thousands; the sign stays in front.
    std::string sign;
    // The sign has to come off before counting: with it, "-123" would have three characters left
    // after the minus and become "-,123".
    if (digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the number of digits left is a multiple of three: for 1234567
        // that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return sign + out;
}

// The order of the entries is fixed: diamonds, gold, experience, score, then other prizes as
// listed. Zero amounts are left out, so a reward without content gives an empty list.
std::vector<SingleReward> DataReward::CreateRewardCollection() const {
    std::vector<SingleReward> items;
    if (diamondAmount != 0) items.emplace_back(Constants::C_DIAMOND, std::to_string(diamondAmount));
    if (goldAmount != 0) items.emplace_back(Constants::C_GOLD, std::to_string(goldAmount));
    if (xpAmount != 0) items.emplace_back(Constants::C_XP, std::to_string(xpAmount));
    if (scoreAmount != 0) items.emplace_back(Constants::C_SCORE, std::to_string(scoreAmount));
    for (auto& item : GetAllSingleRewardsFromOtherPrizeString(otherPrizes)) items.push_back(std::move(item));
    return items;
}

std::vector<SingleReward> DataReward::GetAllSingleRewardsFromOtherPrizeString(std::string_view otherPrizes) {
    std::vector<SingleReward> items;
    if (otherPrizes.empty()) return items;
    // Splitting starts only if a comma followed by a space occurs; a text such as "a,b" is treated
    // as one identifier.
    if (otherPrizes.find(", ") == std::string_view::npos) {
        items.push_back(GetSingleRewardFromOtherPrizeString(otherPrizes));
        return items;
    }
    size_t start = 0;
    // The bound includes size() so that a trailing comma ends on an empty piece, which is skipped,
    // rather than on an out-of-range substr.
    while (start <= otherPrizes.size()) {
        size_t comma = otherPrizes.find(',', start);
        std::string_view piece =
            otherPrizes.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!piece.empty()) {
            while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
            while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
            items.push_back(GetSingleRewardFromOtherPrizeString(piece));
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return items;
}

// The prefix decides the type and the full identifier becomes the value. Unknown prefixes give a
// default SingleReward, which still takes up an entry in the lists built above.
SingleReward DataReward::GetSingleRewardFromOtherPrizeString(std::string_view otherPrize) {
    std::string id(otherPrize);
    if (otherPrize.empty()) return {};
    if (StringUtil::StartsWithFast(otherPrize, Constants::C_REWARD_CHARACTER_PREFIX)) return {Constants::C_CHARACTER, id};
    if (StringUtil::StartsWithFast(otherPrize, Constants::C_REWARD_RIDE_PREFIX)) return {Constants::C_RIDE, id};
    if (StringUtil::StartsWithFast(otherPrize, Constants::C_REWARD_PRIZEWHEEL_PREFIX))
        return {Constants::C_PRIZEWHEEL, id};
    if (StringUtil::StartsWithFast(otherPrize, Constants::C_REWARD_PACK_PREFIX)) return {Constants::C_PACK, id};
    if (StringUtil::StartsWithFast(otherPrize, Constants::C_REWARD_DAILYCHALLENGELEAGUE_PREFIX))
        return {Constants::C_DAILYCHALLENGELEAGUE, id};
    return {};
}

// Prefers the image path of the character or ride row. Without a sheet or a matching row it builds
// a path from the size word and the identifier, so a missing row still gives a path.
std::string DataReward::GetRewardIconPathByType(SpriteSize size, std::string_view type, std::string_view param) {
    const std::string sizeWord = size == SpriteSize::Small ? "Small" : "Large";
    auto sheet = DataManager::DataSheet();
    if (type == Constants::C_CHARACTER) {
        const DataCharacter* row = sheet && sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(param)
                                                              : nullptr;
        if (row) return "IPSpecific/" + *(size == SpriteSize::Small ? row->GetSmallImagePath() : row->GetLargeImagePath());
        return "IPSpecific/GUI/Characters/" + sizeWord + "/" + std::string(param);
    }
    if (type == Constants::C_RIDE) {
        const DataRide* row = sheet && sheet->Rides ? sheet->Rides->GetRideByIdentifier(param) : nullptr;
        if (row) return "IPSpecific/" + *(size == SpriteSize::Small ? row->GetSmallImagePath() : row->GetLargeImagePath());
        return "IPSpecific/GUI/Rides/" + sizeWord + "/" + std::string(param);
    }
    // Prize wheels share one icon per size, whatever their identifier; other types use param as
    // the last path element.
    std::string last = type == Constants::C_PRIZEWHEEL ? std::string(Constants::C_PRIZEWHEEL) : std::string(param);
    return "CommonResources/GUI/General/" + sizeWord + "/" + last;
}

// ---------------------------------------------------------------- Rewards table

DataRewardsModel::DataRewardsModel(std::vector<DataRewards> rows) : collection(std::move(rows)) {
    for (size_t i = 0; i < collection.size(); ++i) {
        const std::string& id = collection[i].identifier;
        if (id.empty()) continue;
        if (!cachedCollection.emplace(id, i).second)
            throw DataSheetBuildError("Rewards: the identifier '" + id + "' occurs twice");
    }
}

const DataRewards* DataRewardsModel::GetById(std::string_view identifier) const {
    std::string key(identifier);
    auto it = cachedCollection.find(key);
    if (it != cachedCollection.end()) return &collection[it->second];
    // Reached when the cache has no entry, for example when collection was filled after default
    // construction. A hit is remembered, a miss is not, so an unknown identifier costs a full scan
    // each time. Since the cache holds positions, reordering collection would make its entries
    // point at wrong rows.
    for (size_t i = 0; i < collection.size(); ++i) {
        if (collection[i].identifier == identifier) {
            cachedCollection.emplace(key, i);
            return &collection[i];
        }
    }
    return nullptr;
}

// Null is returned for an empty identifier alone; an unknown one gives an empty list, which is
// cached too, so a row added later under that name isn't seen here. The cache shares ownership of
// the list, which keeps the returned pointer valid while the entry exists.
const std::vector<SingleReward>* DataRewardsModel::GetSingleRewardCollectionById(std::string_view identifier) const {
    if (identifier.empty()) {
        eng::Log::Error("DataRewardsModel", "No identifier has been set, we can't find any rewards!");
        return nullptr;
    }
    std::string key(identifier);
    auto it = cachedSingleRewardCollection.find(key);
    if (it != cachedSingleRewardCollection.end()) return it->second.get();
    const DataRewards* row = GetById(identifier);
    auto list = std::make_shared<std::vector<SingleReward>>(row ? row->rewardData.CreateRewardCollection()
                                                                : std::vector<SingleReward>{});
    cachedSingleRewardCollection.emplace(key, list);
    return list.get();
}

// Compares whole values, unlike the substring search in HasOtherPrize.
bool DataRewardsModel::RewardIsInRewardKey(std::string_view rewardKey, std::string_view identifier) const {
    const auto* items = GetSingleRewardCollectionById(rewardKey);
    if (!items) return false;
    for (const auto& item : *items)
        if (item.rewardValue == identifier) return true;
    return false;
}

// Every pattern must contain "{0}": StarRowName replaces it without checking that it was found,
// and std::string::replace throws on a position past the end.
std::string DataRewardsModel::GetLevelTypeStringFormat(AppGameMode levelType) {
    switch (levelType) {
        case AppGameMode::Bonus: return "bonus_star{0}_reward";
        case AppGameMode::UserCreated: return "ugc_level_star{0}_reward";
        default: return "level_star{0}_reward";
    }
}

namespace {
// Bonus with star 2 gives "bonus_star2_reward"; modes without a pattern of their own share the
// "level_star" rows.
std::string StarRowName(AppGameMode mode, int star) {
    std::string pattern = DataRewardsModel::GetLevelTypeStringFormat(mode);
    return pattern.replace(pattern.find("{0}"), 3, std::to_string(star));
}
}  // namespace

// In Normal and UserCreated modes a lower value is better and must not exceed the requirement; in
// the other modes the value has to reach it. Equality earns the star either way.
bool DataRewardsModel::CheckStarAwarded(AppGameMode levelType, float value, int64_t requirement) {
    if (levelType == AppGameMode::Normal || levelType == AppGameMode::UserCreated)
        return static_cast<float>(requirement) >= value;
    return value >= static_cast<float>(requirement);
}

// Normal mode takes its thresholds from the currently selected level, UserCreated from the
// settings. Without the needed table the result is 0 stars.
int DataRewardsModel::GetStarsRewarded(AppGameMode levelType, float value) const {
    int64_t thresholds[3] = {0, 0, 0};
    auto sheet = DataManager::DataSheet();
    if (levelType == AppGameMode::Normal) {
        if (!sheet || !sheet->Levels) return 0;
        auto req = sheet->Levels->GetStarScoreRequirements(DataLinks::SelectedLevelIndex());
        thresholds[0] = req.star1, thresholds[1] = req.star2, thresholds[2] = req.star3;
    } else if (levelType == AppGameMode::UserCreated) {
        if (!sheet || !sheet->Settings) return 0;
        auto req = sheet->Settings->GetUCLStarRequirements();
        thresholds[0] = req.star1, thresholds[1] = req.star2, thresholds[2] = req.star3;
    } else {
        return 0;  // no thresholds exist for the other modes
    }
    int stars = 0;
    for (int64_t t : thresholds) {
        // Stars are earned in order, and the first miss ends the count: thresholds 60, 45 and 30
        // with a value of 40 pass twice and give 2 stars. The negated form also stops at a NaN
        // value, which then earns none.
        if (!(static_cast<float>(t) >= value)) break;
        ++stars;
    }
    return stars;
}

// Gives one star's own experience, not the sum up to it. A missing row counts as 0 without a
// warning, unlike in the totals below.
int32_t DataRewardsModel::GetSingleXPRewardForStar(int starNumber, AppGameMode levelType) const {
    if (starNumber < 1 || starNumber > 3) return 0;
    const DataRewards* row = GetById(StarRowName(levelType, starNumber));
    return row ? row->rewardData.xpAmount : 0;
}

int32_t DataRewardsModel::GetTotalXPRewardForStars(int starCount, AppGameMode levelType) const {
    if (levelType == AppGameMode::DailyChallenge || starCount <= 0) return 0;
    int32_t sum = 0;
    // Adds the rows of stars 1 up to starCount, capped at 3: rows worth 10, 20 and 30 give 30 for
    // two stars and 60 for five. A missing row is logged and adds nothing, while the others still
    // count.
    for (int s = 1; s <= std::min(starCount, 3); ++s) {
        const DataRewards* row = GetById(StarRowName(levelType, s));
        if (row) sum += row->rewardData.xpAmount;
        else eng::Log::Warnf("DataRewardsModel", "Missing star reward row '{}'", StarRowName(levelType, s));
    }
    return sum;
}

// Sums like the experience total but has no exception for DailyChallenge, which here reads the
// shared "level_star" rows.
int32_t DataRewardsModel::GetTotalGoldRewardForStars(int starCount, AppGameMode levelType) const {
    if (starCount <= 0) return 0;
    int32_t sum = 0;
    for (int s = 1; s <= std::min(starCount, 3); ++s) {
        const DataRewards* row = GetById(StarRowName(levelType, s));
        if (row) sum += row->rewardData.goldAmount;
        else eng::Log::Warnf("DataRewardsModel", "Missing star reward row '{}'", StarRowName(levelType, s));
    }
    return sum;
}
