// PlayerData::Merge: the device's profile (primary) and the server's copy (secondary) made into one,
// scalar by scalar and model by model. The server's copy is outside data: its amounts are clamped by the
// models' merges, and what the device owns is never lost.

#include <algorithm>

#include "engine/data/Application.h"
#include "profile/PlayerData.h"
#include "services/NubraWalletUtil.h"

// The result starts as a new profile, so a field that no line below copies falls back to its
// default: a field added to PlayerData needs a rule here too. The sides can't be swapped, because
// most ties and all settings go to primary.
PlayerData PlayerData::Merge(const PlayerData& primary, const PlayerData& secondary) {
    PlayerData merged;

    // Never stored: the running app keeps them.
    merged.selectedLocalTrackName = primary.selectedLocalTrackName;
    merged.selectedLocalTrackCreatorId = primary.selectedLocalTrackCreatorId;
    merged.selectedLocalTrackRating = primary.selectedLocalTrackRating;
    merged.navigateToToken = primary.navigateToToken;
    merged.navigateToTokenTwo = primary.navigateToTokenTwo;
    merged.userCreatedSource = primary.userCreatedSource;
    // The ids are carried over so that the merged profile needn't ask the providers again.
    merged.cachedNubraUserId = primary.cachedNubraUserId;
    merged.cachedDeviceId = primary.cachedDeviceId;

    // From here down to the challenge day the device's value is taken without looking at the
    // server's. Counters are not summed: 12 races started on the device and 10 in the server's
    // copy give 12.
    merged.PreviewPackToShowIndex = primary.PreviewPackToShowIndex;
    merged.PromotypeToShowIndex = primary.PromotypeToShowIndex;
    merged.starterPackGameVersion = primary.starterPackGameVersion;
    merged.normalFreeStartCounter = primary.normalFreeStartCounter;
    // PlayerDataSyncLedger compares the profile's token with the one its accepted uploads were
    // made under, so the device's token has to survive the merge.
    merged.LoginToken = primary.LoginToken;
    merged.activeControlType = primary.activeControlType;
    merged.musicVolume = primary.musicVolume;
    merged.sfxVolume = primary.sfxVolume;
    merged.selectedLevelIndex = primary.selectedLevelIndex;
    merged.selectedWorldIndex = primary.selectedWorldIndex;
    merged.didAttemptAuthentication = primary.didAttemptAuthentication;
    merged.NumberOfTimesStartedAnyRace = primary.NumberOfTimesStartedAnyRace;
    merged.NumberOfTimesStartedDailyChallenge = primary.NumberOfTimesStartedDailyChallenge;
    merged.NumberOfTimesStartedNormalRace = primary.NumberOfTimesStartedNormalRace;
    merged.HasUsedFreeTurboThisGameversion = primary.HasUsedFreeTurboThisGameversion;
    merged.lastBoughtOffersPerGameVersion = primary.lastBoughtOffersPerGameVersion;
    merged.PreviousDailyChallengeLeaguesRanksUnlockedToday = primary.PreviousDailyChallengeLeaguesRanksUnlockedToday;
    // Quest progress is taken whole from the device; nothing from the server's copy is mixed in.
    merged.QuestManagerSaveData = primary.QuestManagerSaveData;
    // The device's day: a merge must not hand back today's free try-out, rating request or challenge day.
    merged.HasSeenUserRateAppToday = primary.HasSeenUserRateAppToday;
    merged.HasUsedForcedTryoutToday = primary.HasUsedForcedTryoutToday;
    merged.DaynumberDailyChallenge = primary.DaynumberDailyChallenge;

    // These flags are true when either side has them true. Clearing one on the device alone
    // therefore doesn't last: a merge with a copy that still has it set brings it back.
    merged.DidUserRateApp = primary.DidUserRateApp || secondary.DidUserRateApp;
    merged.DidUserHasSeenKelpieApp = primary.DidUserHasSeenKelpieApp || secondary.DidUserHasSeenKelpieApp;
    merged.DidUserSeeZindaraApp = primary.DidUserSeeZindaraApp || secondary.DidUserSeeZindaraApp;
    merged.didShareAnyLevel = primary.didShareAnyLevel || secondary.didShareAnyLevel;
    merged.purchasedAnyIAP = primary.purchasedAnyIAP || secondary.purchasedAnyIAP;
    merged.CanShowPopups = primary.CanShowPopups || secondary.CanShowPopups;
    // A purchase settled on either side stays settled. Past the bound the server's own entries go
    // first, then the device's oldest.
    const auto& theirs = secondary.settledPurchaseTransactions;
    // Only the server's newest entries are looked at: of 300, the first 44 are skipped. The size
    // test also keeps the unsigned subtraction from wrapping when the list is short.
    size_t from = theirs.size() > kMaxSettledPurchaseTransactions ? theirs.size() - kMaxSettledPurchaseTransactions : 0;
    for (size_t i = from; i < theirs.size(); ++i) {
        const std::string& id = theirs[i];
        // Here 256 limits the length of one id, not the number of entries. The device's own ids
        // are not put through this test.
        if (id.empty() || id.size() > 256) continue;
        const auto& mine = primary.settledPurchaseTransactions;
        const auto& taken = merged.settledPurchaseTransactions;
        // An id the device also holds is left to the device's list, and a repeat within the
        // server's list is taken once. Server A, B, C with device B, D gives A, C, B, D.
        if (std::find(mine.begin(), mine.end(), id) == mine.end() && std::find(taken.begin(), taken.end(), id) == taken.end())
            merged.settledPurchaseTransactions.push_back(id);
    }
    // The device's entries go in behind the server's, so the trim below, which cuts from the
    // front, reaches them last.
    merged.settledPurchaseTransactions.insert(merged.settledPurchaseTransactions.end(),
                                              primary.settledPurchaseTransactions.begin(),
                                              primary.settledPurchaseTransactions.end());
    // With 200 entries only the server has and 100 from the device, the first 44 go, leaving 156
    // and 100. A device list of 256 leaves no room for the server's.
    if (merged.settledPurchaseTransactions.size() > kMaxSettledPurchaseTransactions)
        merged.settledPurchaseTransactions.erase(
            merged.settledPurchaseTransactions.begin(),
            merged.settledPurchaseTransactions.end() - kMaxSettledPurchaseTransactions);
    merged.didPlayTutorial = primary.didPlayTutorial || secondary.didPlayTutorial;

    // The older powerup fields: the device's when it has one, else the server's, with its count.
    bool olderFromDevice = !primary.selectedPowerupIdentifier.empty();
    // Name and count come from the same side, so one side's name is never paired with the other's
    // count. A device count without a name is ignored.
    const PlayerData& olderSide = olderFromDevice ? primary : secondary;
    std::string olderIdentifier = olderSide.selectedPowerupIdentifier;
    int olderCount = olderSide.selectedPowerupCount;
    merged.previousRandomPowerupIdentifier = !primary.previousRandomPowerupIdentifier.empty()
                                                 ? primary.previousRandomPowerupIdentifier
                                                 : secondary.previousRandomPowerupIdentifier;
    merged.PlayerDataGameVersion = eng::Application::version();
    // The older identifier also stays empty in the merged profile. Its units move into Powerups
    // below, so the device's older fields can't add them a second time at the next merge.
    merged.selectedPowerupCount = 0;

    // Each model has its own rule for combining the sides, and the device's model is passed first
    // throughout.
    merged.TryOuts = PlayerTryOutModel::Merge(primary.TryOuts, secondary.TryOuts);
    merged.CharacterSkinSelections =
        PlayerSkinSelectionModel::Merge(primary.CharacterSkinSelections, secondary.CharacterSkinSelections);
    merged.RideSkinSelections = PlayerSkinSelectionModel::Merge(primary.RideSkinSelections, secondary.RideSkinSelections);
    merged.CharacterUnlocks = PlayerCharacterUnlockModel::Merge(primary.CharacterUnlocks, secondary.CharacterUnlocks);
    merged.RideUnlocks = PlayerRideUnlockModel::Merge(primary.RideUnlocks, secondary.RideUnlocks);
    // With 1000 gold on the server and 50 earned on the device since, the result is 1050 with 50
    // still counted as a change. Changes the server already holds must have been taken off the
    // device's count beforehand, or they would be added twice.
    merged.Currencies = PlayerCurrencyModel::Merge(primary.Currencies, secondary.Currencies);
    merged.Experience = PlayerExperienceModel::Merge(primary.Experience, secondary.Experience);
    merged.LevelScores = PlayerLevelScoreModel::Merge(primary.LevelScores, secondary.LevelScores);
    merged.CooldownTimes = PlayerCooldownTimesModel::Merge(primary.CooldownTimes, secondary.CooldownTimes);
    merged.DailyLogins = PlayerDailyLoginModel::Merge(primary.DailyLogins, secondary.DailyLogins);
    merged.Achievements = PlayerAchievementModel::Merge(primary.Achievements, secondary.Achievements);
    merged.WorldmapUnlocks = PlayerWorldmapUnlocksModel::Merge(primary.WorldmapUnlocks, secondary.WorldmapUnlocks);
    merged.Packs = PlayerPackDataModel::Merge(primary.Packs, secondary.Packs);
    // This has to come before the selection and the older units are set below, since assigning the
    // merged model afterwards would overwrite both.
    merged.Powerups = PlayerPowerupModel::Merge(primary.Powerups, secondary.Powerups);

    // An older selection wins; without one the device keeps the powerup it selected.
    merged.Powerups.selectedPowerupIdentifier =
        !olderIdentifier.empty() ? olderIdentifier : primary.Powerups.selectedPowerupIdentifier;
    // A name with a count of zero or less still becomes the selection but adds no units.
    if (!olderIdentifier.empty() && olderCount > 0) {
        // Units from the device's older fields are the device's change until the server holds them.
        merged.Powerups.AddPowerupCount(olderIdentifier, olderCount, NubraWalletUtil::Reason_Merge,
                                        NubraWalletUtil::Location_Merge, olderFromDevice, false);
    }
    // Sent on every merge, whether or not older units were added, and after the wallet and
    // powerups have been merged.
    NubraWalletUtil::SendWalletEvent(NubraWalletUtil::Reason_Merge);
    return merged;
}
