/*
 * Turns a reward source and its bundles into changes to the player's profile, then saves it. The
 * public overloads narrow down to the private one that takes a list: a parameter or level is first
 * resolved to a bundle, and a bundle is wrapped in a list. That one applies the list through
 * GivePlayerRewardsInternal, raises the profile events and starts the save, whose callback
 * finishes the grant. Other layers reach the manager through hooks in ProfileLinks, which look up
 * the scene's instance at the time of the call.
 */
#include "economy/RewardManager.h"

#include <climits>

#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "services/NubraWalletUtil.h"

namespace {

constexpr const char* kSource = "RewardManager";

// Amounts are added up as long long and narrowed only here, so two bundles of 2,000,000,000 give
// 2,147,483,647 instead of wrapping to a negative amount.
int ClampSum(long long sum) { return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)); }

// Fetches the profile on each call instead of keeping a pointer, as it also runs from the save
// callback.
void RaiseProfileEvents() {
    if (PlayerData* p = ProfileLinks::Profile()) {
        p->Currencies.RaiseUpdateCurrencyEventManually();
        p->Experience.RaiseUpdateUserLevelEventManually();
    }
}

}  // namespace

void RewardManager::Awake() {
    SetInstance(this);
    InstallProfileHooks();
}

void RewardManager::OnDestroy() {
    isDestroyed = true;
    SingleSceneSingleton<RewardManager>::OnDestroy();
}

// The lambdas capture no manager, so they can outlive the one that installed them; a later
// manager's Awake simply assigns them again. With no manager in the scene, a grant is logged and
// dropped.
void RewardManager::InstallProfileHooks() {
    ProfileLinks& links = ProfileLinks::Get();
    links.rewardManagerExists = [] { return SingleSceneSingleton<RewardManager>::Exists(); };
    links.rewardLevelUp = [](const std::string& location) {
        if (!SingleSceneSingleton<RewardManager>::Exists()) {
            eng::Log::Warn(kSource, "No reward manager in this scene; the level-up reward is not granted");
            return;
        }
        RewardManager::Instance()->Reward(RewardSource::LevelUp, location, "", "", nullptr, 0);
    };
    links.rewardBundle = [](RewardSource source, const DataReward& data, const std::string& location) {
        if (!SingleSceneSingleton<RewardManager>::Exists()) {
            eng::Log::Warn(kSource, "No reward manager in this scene; the reward is not granted");
            return;
        }
        RewardManager::Instance()->Reward(source, data, location, "", nullptr, 0);
    };
}

// The result is the first argument to SavePlayerData. A source missing from the list gets true, so
// a new one that must not save online has to be added here.
bool RewardManager::SavesOnline(RewardSource source) {
    switch (source) {
        case RewardSource::Purchase:
        case RewardSource::Achievement:
        case RewardSource::Chest:
        case RewardSource::DailyQuest:
        case RewardSource::DailyQuestGrandPrizeChest: return false;
        default: return true;
    }
}

void RewardManager::Reward(RewardSource source, const std::string& location, const std::string& param,
                           const std::string& callbackParam, std::function<void()> callback, int depth) {
    auto sheet = ProfileLinks::Sheet();
    // These two parameters decide the grant before the source is looked at; the source is still
    // passed on and shapes the reason text and the save.
    if (param == "ad_watchToEarn_MainMenu" || param == "ad_watchToEarn_Selection") {
        const char* row = param == "ad_watchToEarn_MainMenu" ? "advertisement_watchvideo"
                                                             : "advertisement_watchvideo_selection";
        const DataRewards* rewards = sheet && sheet->Rewards ? sheet->Rewards->GetById(row) : nullptr;
        if (rewards) Reward(source, rewards->rewardData, location, "", nullptr, depth);
        return;
    }
    if (source == RewardSource::LevelUp) {
        PlayerData* profile = ProfileLinks::Profile();
        // The level is read now, so experience must already be in the profile when this is called.
        // Without a profile, level 1 is assumed.
        int level = profile ? profile->Experience.PlayerLevel() : 1;
        const DataReward* levelReward = sheet && sheet->UserLevels ? sheet->UserLevels->GetRewardsForLevel(level) : nullptr;
        if (!levelReward) {
            eng::Log::Error(kSource, "Unable to retrieve level up rewards!");
            return;
        }
        // The sheet needs no further null check: a level reward can only have come from it.
        DataReward bundle = sheet->DailyChallengeLeagues
                                ? sheet->DailyChallengeLeagues->CheckAndRewardLeagueIfAvailable(level, *levelReward)
                                : *levelReward;
        Reward(source, bundle, location, "", nullptr, depth);
        return;
    }
    eng::Log::Warn(kSource, fmt::format("Rewards of source {} by parameter are not granted yet", static_cast<int>(source)));
}

void RewardManager::Reward(RewardSource source, const DataReward& data, const std::string& location,
                           const std::string& callbackParam, std::function<void()> callback, int depth) {
    // No reward screens are queued yet, so nothing to wait for.
    Reward(source, std::vector<DataReward>{data}, location, callbackParam, std::move(callback), depth);
}

void RewardManager::Reward(RewardSource source, const std::vector<DataReward>& data, const std::string& location,
                           const std::string& callbackParam, std::function<void()> callback, int depth) {
    // Leaves before anything is granted or saved; going on would add the purchased goods a second
    // time.
    if (source == RewardSource::IAP) {
        // The purchase has put the goods into the profile and saved it: only shown.
        if (PlayerData* p = ProfileLinks::Profile()) p->Currencies.RaiseUpdateCurrencyEventManually();
        if (callback && !callbackParam.empty()) callback();
        return;
    }
    // Set before the grant, so the flag already covers the profile changes and not just the save.
    isWaitingForSave = true;
    GivePlayerRewardsInternal(source, data, location, depth);
    RaiseProfileEvents();
    // The save may answer after the scene has gone, so the callback tests this reference before
    // touching the manager. The rest of the callback uses no member.
    eng::Ref<RewardManager> self(this);
    ProfileLinks::SavePlayerData(SavesOnline(source), [self, source, callbackParam, callback](bool) {
        if (self) self->isWaitingForSave = false;
        RaiseProfileEvents();
        // These two sources call back even with an empty callbackParam, and they skip the level-up
        // check.
        if (source == RewardSource::FacebookConnect || source == RewardSource::Achievement) {
            if (callback) callback();
            return;
        }
        if (PlayerData* p = ProfileLinks::Profile()) p->Experience.CheckLevelUpManually(false);
        // With no screens to wait for, the grant is done when its save is.
        if (callback && !callbackParam.empty()) callback();
        // SavesOnline gave false for a purchase, so its first save was not online; this second one
        // is, and it starts only once the first has answered.
        if (source == RewardSource::Purchase) {
            ProfileLinks::SavePlayerData(true, [](bool) {
                if (PlayerData* p = ProfileLinks::Profile()) p->Currencies.RaiseUpdateCurrencyEventManually();
            });
        }
    });
}

void RewardManager::GivePlayerRewardsInternal(RewardSource source, const std::vector<DataReward>& data,
                                              const std::string& location, int) {
    PlayerData* profile = ProfileLinks::Profile();
    if (!profile) {
        eng::Log::Error(kSource, "No player data is installed; the reward is not granted");
        return;
    }
    if (source == RewardSource::Achievement) profile->Achievements.completedNewAchievement = true;
    // Currencies and experience are summed over all bundles first, so three bundles of 100 gold
    // make one AddGold of 300 and not three wallet changes.
    long long diamonds = 0, gold = 0, xp = 0;
    std::vector<std::string> prizes;
    // For these sources otherPrizes is a comma-separated list; for others the whole string is
    // taken as one identifier.
    bool split = source == RewardSource::LevelUp || source == RewardSource::DailyChallenge ||
                 source == RewardSource::Chest || source == RewardSource::DailyQuestGrandPrizeChest;
    for (const DataReward& bundle : data) {
        diamonds += bundle.diamondAmount;
        gold += bundle.goldAmount;
        xp += bundle.xpAmount;
        if (!bundle.HasOtherPrize()) continue;
        if (!split) {
            prizes.push_back(bundle.otherPrizes);
            continue;
        }
        std::string text;
        for (char c : bundle.otherPrizes)
            if (c != ' ') text += c;
        size_t start = 0;
        // The "<=" lets start equal the length after a trailing comma, where substr gives an empty
        // piece. "a, b," becomes "a,b,": the pieces are "a", "b" and an empty one, which is
        // dropped.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!piece.empty()) prizes.push_back(piece);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    // One text serves the currency calls, the unlocks and the closing wallet event. A replacement
    // made below therefore carries on into the steps after it.
    std::string reason = NubraWalletUtil::GetRewardReasonString(source, location);
    // Bought currency is not counted as earned.
    bool trackEarned = source != RewardSource::IAP && source != RewardSource::Purchase;
    // Only a sum of zero is skipped, here and for gold and experience.
    if (diamonds != 0) {
        if (source == RewardSource::Video)
            reason = fmt::format("{0} - {1}x Free Diamonds - {2}", NubraWalletUtil::Reason_RewardAds, diamonds, location);
        profile->Currencies.AddDiamonds(ClampSum(diamonds), reason, location, "", true, false, trackEarned);
    }
    if (gold != 0) {
        if (source == RewardSource::CoinDoublerResultsScreen)
            reason = fmt::format("{0} - Coin Doubler - {1}", NubraWalletUtil::Reason_RewardAds, location);
        else if (source == RewardSource::Video)
            reason = fmt::format("{0} - {1}x Free Gold - {2}", NubraWalletUtil::Reason_RewardAds, gold, location);
        profile->Currencies.AddGold(ClampSum(gold), reason, location, "", true, false, trackEarned);
    }
    if (xp != 0) profile->Experience.AddExperience(ClampSum(xp), false, true);
    auto sheet = ProfileLinks::Sheet();
    for (const std::string& prize : prizes) {
        // A throwaway reward holding just this prize lets GetOtherPrizeType classify a single
        // identifier.
        std::string type = DataReward(0, 0, 0, 0, prize).GetOtherPrizeType();
        if (type == "character") {
            // The sheet must know the identifier before it is unlocked, so a mistyped prize is
            // logged and never enters the profile.
            if (sheet && sheet->Characters && sheet->Characters->GetCharacterByIdentifier(prize))
                profile->CharacterUnlocks.UnlockCharacter(prize, reason, location);
            else
                eng::Log::Warn(kSource, "Unable to find character with id: " + prize);
        } else if (type == "ride") {
            if (sheet && sheet->Rides && sheet->Rides->GetRideByIdentifier(prize))
                profile->RideUnlocks.UnlockRide(prize, reason, location);
            else
                eng::Log::Warn(kSource, "Unable to find ride with id: " + prize);
        } else if (type == "prizewheel") {
            eng::Log::Warn(kSource, "Prize wheels are not granted yet: " + prize);
        }
    }
    NubraWalletUtil::SendWalletEvent(reason);
}

ENG_REFLECT { eng::Reflect<RewardManager>("RewardManager"); }
