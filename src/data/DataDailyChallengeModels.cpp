/*
 * Turns a league, a player level or a rank into league settings and payouts. League rows are
 * sorted once by falling unlock level, and the level look-ups then take the first row the player
 * has reached. Rows carry the league as text, so enum arguments pass through GetLeagueString
 * before rows are compared. Payout rows keep their given order and the first one whose rank range
 * fits wins. The prize text for the selected gender is written into the matched row when its
 * reward is asked for.
 */
#include "data/DataDailyChallengeModels.h"

#include <algorithm>

#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/ParsedDataSheet.h"
#include "data/RawDataSheet.h"
#include "engine/core/Log.h"

DataDailyChallengeLeaguesModel::DataDailyChallengeLeaguesModel(std::vector<DataDailyChallengeLeagues> rows)
    : collection(std::move(rows)) {
    // The falling order lets the level look-ups stop at their first hit: with unlock levels 20, 10
    // and 1, a player at level 12 fails 20 and stops at 10. The stable sort keeps rows with equal
    // levels in their given order, so the earlier one wins. Code that fills collection without
    // this constructor must supply the same order.
    std::stable_sort(collection.begin(), collection.end(),
                     [](const auto& a, const auto& b) { return a.unlockedAtLevel > b.unlockedAtLevel; });
}

std::string DataDailyChallengeLeaguesModel::GetLeagueString(DailyChallengeLeague leagueEnum) {
    switch (leagueEnum) {
        case DailyChallengeLeague::Bronze: return "Bronze";
        case DailyChallengeLeague::Silver: return "Silver";
        case DailyChallengeLeague::Gold: return "Gold";
        case DailyChallengeLeague::Diamond: return "Diamond";
        case DailyChallengeLeague::Expert: return "Expert";
    }
    // Reached only by a value outside the enum, and equal to none of the five league names.
    return "NONE";
}

// Matching is exact and case-sensitive. Unknown or empty text becomes Bronze, so this is no strict
// inverse of GetLeagueString: "NONE" comes back as Bronze.
DailyChallengeLeague DataDailyChallengeLeaguesModel::GetLeagueEnum(std::string_view s) {
    if (s == "Silver") return DailyChallengeLeague::Silver;
    if (s == "Gold") return DailyChallengeLeague::Gold;
    if (s == "Diamond") return DailyChallengeLeague::Diamond;
    if (s == "Expert") return DailyChallengeLeague::Expert;
    return DailyChallengeLeague::Bronze;
}

// The first row with the league's name wins. The pointer leads into collection and holds only
// while that vector is unchanged.
const DataDailyChallengeLeagues* DataDailyChallengeLeaguesModel::Find(DailyChallengeLeague league) const {
    std::string name = GetLeagueString(league);
    for (const auto& row : collection)
        if (row.league == name) return &row;
    return nullptr;
}

int32_t DataDailyChallengeLeaguesModel::GetAnteAmountForLeague(DailyChallengeLeague league) const {
    const auto* row = Find(league);
    // An amount of 0 is reported as -1, just like a missing row, because the feature checks in the
    // header read -1 as switched off.
    return row && row->anteAmount != 0 ? row->anteAmount : -1;
}
int32_t DataDailyChallengeLeaguesModel::GetJackpotAmountForLeague(DailyChallengeLeague league) const {
    const auto* row = Find(league);
    return row && row->jackpotAmount != 0 ? row->jackpotAmount : -1;
}
int32_t DataDailyChallengeLeaguesModel::GetXPForLeague(bool didWin, DailyChallengeLeague league) const {
    const auto* row = Find(league);
    // A missing row gives 0 here, not the -1 of the amount and distance getters.
    return row ? (didWin ? row->xpForWinning : row->xpForLosing) : 0;
}
int32_t DataDailyChallengeLeaguesModel::GetTargetDistanceForLeague(DailyChallengeLeague league) const {
    const auto* row = Find(league);
    // Only a missing row gives -1; a distance of 0 in the sheet is passed on as it is.
    return row ? row->targetDistance : -1;
}
int32_t DataDailyChallengeLeaguesModel::GetLevelRequiredForLeague(DailyChallengeLeague league) const {
    const auto* row = Find(league);
    return row ? row->unlockedAtLevel : -1;
}
std::string DataDailyChallengeLeaguesModel::GetLocalizationStringForLeague(DailyChallengeLeague league) const {
    const auto* row = Find(league);
    return row ? row->localizationIdentifier : std::string();
}
bool DataDailyChallengeLeaguesModel::IsAnteFeatureEnabled() const {
    return IsAnteFeatureEnabledForLeague(DataLinks::Get().dailyChallengeLeague());
}
bool DataDailyChallengeLeaguesModel::IsJackpotFeatureEnabled() const {
    return IsJackpotFeatureEnabledForLeague(DataLinks::Get().dailyChallengeLeague());
}

bool DataDailyChallengeLeaguesModel::LeagueIsUnlockedForLevel(std::string_view leagueString, int playerLevel) const {
    // The first row with this name decides, and reaching the unlock level exactly is enough: level
    // 10 opens a league set to 10.
    for (const auto& row : collection)
        if (row.league == leagueString) return playerLevel >= row.unlockedAtLevel;
    // An unknown name is logged and then treated as locked.
    eng::Log::Errorf("DataDailyChallengeLeaguesModel",
                     "Can't seem to find league {} , make sure the datasheet values are correctly set!", leagueString);
    return false;
}
bool DataDailyChallengeLeaguesModel::LeagueIsUnlockedForCurrentLevel(DailyChallengeLeague league) const {
    return LeagueIsUnlockedForLevel(league, DataLinks::Get().playerLevel());
}
bool DataDailyChallengeLeaguesModel::LeagueIsUnlockedForCurrentLevel(std::string_view leagueString) const {
    return LeagueIsUnlockedForLevel(leagueString, DataLinks::Get().playerLevel());
}

bool DataDailyChallengeLeaguesModel::ExpertOnly() {
    auto sheet = DataManager::DataSheet();
    // Without a sheet or a Settings table the answer is false, so the leagues then follow the
    // player's level.
    return sheet && sheet->Settings && sheet->Settings->GetBool("dailychallenge_only_expert_mode");
}

DailyChallengeLeague DataDailyChallengeLeaguesModel::GetHighestUnlockedLeague() const {
    // The setting overrides the level, even where the Expert row asks for a higher one.
    if (ExpertOnly()) return DailyChallengeLeague::Expert;
    // The check looks the row up again by its league text, so a league that has several rows is
    // judged by the first of them.
    for (const auto& row : collection)
        if (LeagueIsUnlockedForCurrentLevel(std::string_view(row.league))) return GetLeagueEnum(row.league);
    return DailyChallengeLeague::Bronze;
}

DailyChallengeLeague DataDailyChallengeLeaguesModel::GetLeagueUnlockedForLevel(int playerLevel) const {
    if (ExpertOnly()) return DailyChallengeLeague::Expert;
    // Rows without a league text are skipped, since GetLeagueEnum would turn them into Bronze.
    for (const auto& row : collection)
        if (!row.league.empty() && playerLevel >= row.unlockedAtLevel) return GetLeagueEnum(row.league);
    return DailyChallengeLeague::Bronze;
}

// Gives the row's identifier, not its league text, and does not consult the expert-only setting.
// The result is empty when the player's level is below all unlock levels.
std::string DataDailyChallengeLeaguesModel::GetIdentifierForPlayerLevel(int playerLevel) const {
    for (const auto& row : collection)
        if (playerLevel >= row.unlockedAtLevel) return row.identifier;
    return "";
}

std::string DataDailyChallengeLeaguesModel::GetLeagueStringForPlayerLevel(int playerLevel) const {
    for (const auto& row : collection)
        if (!row.league.empty() && playerLevel >= row.unlockedAtLevel) return row.league;
    return "";
}

DataReward DataDailyChallengeLeaguesModel::CheckAndRewardLeagueIfAvailable(int playerLevel,
                                                                           const DataReward& levelUpRewards) const {
    std::string id = GetIdentifierForPlayerLevel(playerLevel);
    // With no league open, the reward goes back unchanged and nothing is recorded in DataLinks.
    if (id.empty()) return levelUpRewards;
    // A copy: the sheet's own level-up bundle must not grow with every level-up.
    DataReward answer = levelUpRewards;
    // The league's identifier joins the prize text as one more entry: "A" and id "B" become "A,
    // B".
    answer.otherPrizes = levelUpRewards.otherPrizes + ", " + id;
    DataLinks& links = DataLinks::Get();
    // What is recorded is the league text for the level held before this level-up, not the one
    // just added to the prizes.
    links.addPreviousDailyChallengeLeagueUnlockedToday(GetLeagueStringForPlayerLevel(links.previousLevel()));
    return answer;
}

// The amounts go both into the row's own fields and into RewardObject. Its other prizes start
// empty, because they depend on the gender and are filled in by GetRewardObjectBasedOnGender.
DataDailyChallengeReward::DataDailyChallengeReward(const RawDailyChallengeRewardData& raw)
    : league(raw.league),
      minimumRank(raw.minimumRank),
      maximumRank(raw.maximumRank),
      diamondAmount(raw.diamondAmount),
      goldAmount(raw.goldAmount),
      xpAmount(raw.xpAmount),
      maleRewards(raw.maleRewards),
      femaleRewards(raw.femaleRewards),
      RewardObject(raw.diamondAmount, raw.goldAmount, raw.xpAmount, 0, "") {}

DataDailyChallengeReward* DataDailyChallengeRewardModel::FindRow(int rank, DailyChallengeLeague league) const {
    std::string name = DataDailyChallengeLeaguesModel::GetLeagueString(league);
    for (const auto& row : collection) {
        if (row.league != name) continue;
        // Both bounds are inclusive and -1 leaves a side open: a row from 4 to 10 takes rank 10,
        // and one from 11 to -1 takes rank 11 and all later ones. The cast below drops const so
        // that the reward getter can write into the row.
        if ((row.minimumRank == -1 || row.minimumRank <= rank) && (row.maximumRank == -1 || row.maximumRank >= rank))
            return const_cast<DataDailyChallengeReward*>(&row);
    }
    return nullptr;
}

DataReward* DataDailyChallengeRewardModel::GetRewardObjectBasedOnGender(DataDailyChallengeReward& dcReward) const {
    // This overwrites the text in the row itself, so a pointer returned earlier for the same row
    // shows the new text too. The choice is made again at each call and thus follows a change of
    // gender.
    dcReward.RewardObject.otherPrizes =
        DataLinks::SelectedGender() == Sex::Male ? dcReward.maleRewards : dcReward.femaleRewards;
    return &dcReward.RewardObject;
}

DataReward* DataDailyChallengeRewardModel::GetRewardByRankAndLeague(int rank, DailyChallengeLeague league) const {
    DataDailyChallengeReward* row = FindRow(rank, league);
    return row ? GetRewardObjectBasedOnGender(*row) : nullptr;
}

int32_t DataDailyChallengeRewardModel::GetDiamondsByRankAndLeague(int rank, DailyChallengeLeague league) const {
    DataDailyChallengeReward* row = FindRow(rank, league);
    // Here -1 means that no row matched, while 0 is a real row without diamonds. The reward object
    // is left untouched.
    return row ? row->diamondAmount : -1;
}
