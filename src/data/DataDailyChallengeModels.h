/*
 * Holds the league settings and the rank payouts of the daily challenge and the queries on both.
 * Callers name a league by enum or by text, while the rows store text, and the leagues model's
 * static conversions link the two for both tables. Payouts start as raw rows, become
 * DataDailyChallengeReward objects and are handed out as pointers to the DataReward inside the
 * matching row. Queries about the current player take the level or league from DataLinks.
 */
#pragma once
// Daily-challenge leagues (ordered from the highest unlock level down) and the payouts by rank.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataEnums.h"
#include "data/DataReward.h"
#include "engine/data/JsonRecord.h"

// A forward declaration is enough, as the header only takes the raw row by reference.
struct RawDailyChallengeRewardData;

struct DataDailyChallengeLeagues {
    // league must match a GetLeagueString text exactly, or look-ups by enum miss the row.
    std::string identifier, league, localizationIdentifier;
    // For anteAmount and jackpotAmount, 0 means that the league lacks the feature.
    int32_t unlockedAtLevel = 0, xpForWinning = 0, xpForLosing = 0, anteAmount = 0, jackpotAmount = 0,
            targetDistance = 0;
};

class DataDailyChallengeLeaguesModel {
public:
    std::vector<DataDailyChallengeLeagues> collection;  // highest unlock level first

    DataDailyChallengeLeaguesModel() = default;
    // The rows may come in any order, as the constructor sorts its own copy.
    explicit DataDailyChallengeLeaguesModel(std::vector<DataDailyChallengeLeagues> rows);

    // Static, so the reward model can convert a league without holding a leagues model.
    static std::string GetLeagueString(DailyChallengeLeague leagueEnum);
    static DailyChallengeLeague GetLeagueEnum(std::string_view leagueString);

    // Returns -1 both for a league without a row and for an amount of 0; the jackpot getter does
    // the same.
    int32_t GetAnteAmountForLeague(DailyChallengeLeague league) const;
    int32_t GetJackpotAmountForLeague(DailyChallengeLeague league) const;
    int32_t GetXPForLeague(bool didWin, DailyChallengeLeague league) const;
    int32_t GetTargetDistanceForLeague(DailyChallengeLeague league) const;
    int32_t GetLevelRequiredForLeague(DailyChallengeLeague league) const;
    std::string GetLocalizationStringForLeague(DailyChallengeLeague league) const;
    bool IsAnteFeatureEnabledForLeague(DailyChallengeLeague league) const { return GetAnteAmountForLeague(league) != -1; }
    bool IsJackpotFeatureEnabledForLeague(DailyChallengeLeague league) const {
        return GetJackpotAmountForLeague(league) != -1;
    }
    // Asks about the league that DataLinks reports for the player.
    bool IsAnteFeatureEnabled() const;
    bool IsJackpotFeatureEnabled() const;

    bool LeagueIsUnlockedForLevel(std::string_view leagueString, int playerLevel) const;
    // The enum is turned into text first, so a missing row is logged in the same way as for the
    // text form.
    bool LeagueIsUnlockedForLevel(DailyChallengeLeague league, int playerLevel) const {
        return LeagueIsUnlockedForLevel(GetLeagueString(league), playerLevel);
    }
    bool LeagueIsUnlockedForCurrentLevel(DailyChallengeLeague league) const;
    bool LeagueIsUnlockedForCurrentLevel(std::string_view leagueString) const;

    // Works from the player's level in DataLinks, while the next method takes a level from the
    // caller. Both answer Expert when the expert-only setting is on, and Bronze when no row is
    // reached.
    DailyChallengeLeague GetHighestUnlockedLeague() const;
    DailyChallengeLeague GetLeagueUnlockedForLevel(int playerLevel) const;
    std::string GetIdentifierForPlayerLevel(int playerLevel) const;
    std::string GetLeagueStringForPlayerLevel(int playerLevel) const;
    // A copy of the level-up reward with the highest open league added to its other prizes.
    DataReward CheckAndRewardLeagueIfAvailable(int playerLevel, const DataReward& levelUpRewards) const;

private:
    const DataDailyChallengeLeagues* Find(DailyChallengeLeague league) const;
    static bool ExpertOnly();
};

class DataDailyChallengeReward {
public:
    std::string league;
    int32_t minimumRank = 0, maximumRank = 0;  // -1 leaves a bound open
    int32_t diamondAmount = 0, goldAmount = 0, xpAmount = 0;
    // Alternatives, not a sum: one of the two is copied into RewardObject.otherPrizes, depending
    // on the selected gender.
    std::string maleRewards, femaleRewards;
    // Its otherPrizes hold the right text only after GetRewardObjectBasedOnGender has run on the
    // row.
    DataReward RewardObject;

    DataDailyChallengeReward() = default;
    explicit DataDailyChallengeReward(const RawDailyChallengeRewardData& raw);
};

class DataDailyChallengeRewardModel {
public:
    // The order matters where rank ranges of one league overlap, because the first match wins.
    std::vector<DataDailyChallengeReward> collection;

    DataDailyChallengeRewardModel() = default;
    explicit DataDailyChallengeRewardModel(std::vector<DataDailyChallengeReward> rows) : collection(std::move(rows)) {}

    // The row's own bundle, its other prizes set for the player's gender; none when no row matches.
    DataReward* GetRewardByRankAndLeague(int rank, DailyChallengeLeague league) const;
    // Changes the row passed in and returns a pointer into it, so the row must outlive the use of
    // the result.
    DataReward* GetRewardObjectBasedOnGender(DataDailyChallengeReward& dcReward) const;
    int32_t GetDiamondsByRankAndLeague(int rank, DailyChallengeLeague league) const;

private:
    DataDailyChallengeReward* FindRow(int rank, DailyChallengeLeague league) const;
};

// These lists name all data members of the four types; a new member has to be added here to be
// part of the JSON record.
SP_JSON_FIELDS(DataDailyChallengeLeagues, identifier, league, localizationIdentifier, unlockedAtLevel, xpForWinning,
               xpForLosing, anteAmount, jackpotAmount, targetDistance)
SP_JSON_FIELDS(DataDailyChallengeLeaguesModel, collection)
SP_JSON_FIELDS(DataDailyChallengeReward, league, minimumRank, maximumRank, diamondAmount, goldAmount, xpAmount,
               maleRewards, femaleRewards, RewardObject)
SP_JSON_FIELDS(DataDailyChallengeRewardModel, collection)
