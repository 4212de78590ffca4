#pragma once
// The one reward bundle of the game (amounts and other prizes), its single items, prices, and the
// sheet's Rewards table with the star rewards of a finished race.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/AppServices.h"
#include "data/DataEnums.h"
#include "engine/data/JsonRecord.h"

struct PrizeWheelOptionData;
struct DataSpecialOfferRow;

// A price: "gold", "diamond" or "xp" and an amount.
struct Currency {
    std::string Type;
    int32_t Amount = 0;
    Currency() = default;
    Currency(std::string type, int32_t amount) : Type(std::move(type)), Amount(amount) {}
    CurrencyType TypeEnum() const;
};

// One presented item: a type word and its value (an amount as decimal text, or an identifier).
// Both empty for an other prize that no known prefix matches.
struct SingleReward {
    std::string rewardType;
    std::string rewardValue;
    SingleReward() = default;
    SingleReward(std::string type, std::string value) : rewardType(std::move(type)), rewardValue(std::move(value)) {}
    bool operator==(const SingleReward&) const = default;
};

class DataReward {
public:
    int32_t diamondAmount = 0;
    int32_t goldAmount = 0;
    int32_t xpAmount = 0;
    int32_t scoreAmount = 0;
    std::string otherPrizes;  // identifiers joined by ", "

    DataReward() = default;
    DataReward(int32_t diamond, int32_t gold, int32_t xp, int32_t score, std::string other)
        : diamondAmount(diamond), goldAmount(gold), xpAmount(xp), scoreAmount(score), otherPrizes(std::move(other)) {}
    DataReward(std::string_view type, int32_t amount);
    explicit DataReward(const PrizeWheelOptionData& option);
    explicit DataReward(const DataSpecialOfferRow& option);
    explicit DataReward(const std::vector<DataSpecialOfferRow>& options);
    // An amount item (the reward doubler's second grant); a value that is no decimal int gives 0.
    explicit DataReward(const SingleReward& singleReward);
    // A quest's reward: its quantity as diamonds, gold or xp; other types log and give nothing.
    static DataReward FromQuest(std::string_view questIdentifier, QuestRewardType rewardType, int32_t rewardQuantity);

    void SetTypeAndAmounts(std::string_view type, int32_t amount, bool cumulative);
    bool HasOtherPrize() const { return !otherPrizes.empty(); }
    bool HasOtherPrize(std::string_view identifier) const;
    std::string GetOtherPrizeType() const;
    std::string GetSingleRewardType() const;
    bool IsSingleReward() const;
    bool TryGetSingleReward(SingleReward& singleReward) const;
    // The first non-zero amount; "N0"/"N" group thousands with ","; none when all are 0.
    std::optional<std::string> GetSingleRewardAsString(std::string_view optionalFormat = {}) const;
    std::vector<SingleReward> CreateRewardCollection() const;

    static std::vector<SingleReward> GetAllSingleRewardsFromOtherPrizeString(std::string_view otherPrizes);
    static SingleReward GetSingleRewardFromOtherPrizeString(std::string_view otherPrize);
    static std::string GetRewardIconPathByType(SpriteSize size, std::string_view type, std::string_view param);
};

// One Rewards row.
struct DataRewards {
    std::string identifier;
    DataReward rewardData;
};

class DataRewardsModel {
public:
    std::vector<DataRewards> collection;

    DataRewardsModel() = default;
    explicit DataRewardsModel(std::vector<DataRewards> rows);  // throws DataSheetBuildError on a repeated id

    const DataRewards* GetById(std::string_view identifier) const;
    // Built once per identifier and shared; empty for a missing row; none (logged) for "".
    const std::vector<SingleReward>* GetSingleRewardCollectionById(std::string_view identifier) const;
    bool RewardIsInRewardKey(std::string_view rewardKey, std::string_view identifier) const;

    static std::string GetLevelTypeStringFormat(AppGameMode levelType);
    int GetStarsRewarded(AppGameMode levelType, float value) const;
    static bool CheckStarAwarded(AppGameMode levelType, float value, int64_t requirement);
    int32_t GetSingleXPRewardForStar(int starNumber, AppGameMode levelType) const;
    int32_t GetTotalXPRewardForStars(int starCount, AppGameMode levelType) const;
    int32_t GetTotalGoldRewardForStars(int starCount, AppGameMode levelType) const;

private:
    mutable std::unordered_map<std::string, size_t> cachedCollection;
    mutable std::unordered_map<std::string, std::shared_ptr<std::vector<SingleReward>>> cachedSingleRewardCollection;
};

SP_JSON_FIELDS(Currency, Type, Amount)
SP_JSON_FIELDS(DataReward, diamondAmount, goldAmount, xpAmount, scoreAmount, otherPrizes)
SP_JSON_FIELDS(DataRewards, identifier, rewardData)
SP_JSON_FIELDS(DataRewardsModel, collection)
