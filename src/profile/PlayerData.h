#pragma once
// The player's whole saved profile: scalar settings and flags plus one model per area of the profile.
// The field order is the key order of the profile file and of the server copy.

#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "profile/NavigateToType.h"
#include "profile/PlayerAchievementModel.h"
#include "profile/PlayerCooldownTimesModel.h"
#include "profile/PlayerCurrencyModel.h"
#include "profile/PlayerDailyLoginModel.h"
#include "profile/PlayerExperienceModel.h"
#include "profile/PlayerLevelScoreModel.h"
#include "profile/PlayerPackDataModel.h"
#include "profile/PlayerPowerupModel.h"
#include "profile/PlayerSkinSelectionModel.h"
#include "profile/PlayerTryOutModel.h"
#include "profile/PlayerUnlockModels.h"
#include "profile/PlayerWorldmapUnlocksModel.h"
#include "profile/QuestSaveData.h"

enum class PlayerControlType { Buttons = 0, Tilt = 1 };

class PlayerData {
public:
    // A new profile: every model new, scalar defaults, and the running app's version.
    PlayerData();

    std::string PlayerDataGameVersion;
    std::string LoginToken;
    PlayerControlType activeControlType = PlayerControlType::Buttons;
    PlayerTryOutModel TryOuts;
    PlayerCharacterUnlockModel CharacterUnlocks;
    PlayerSkinSelectionModel CharacterSkinSelections;
    PlayerRideUnlockModel RideUnlocks;
    PlayerSkinSelectionModel RideSkinSelections;
    PlayerLevelScoreModel LevelScores;
    PlayerExperienceModel Experience;
    PlayerCurrencyModel Currencies;
    PlayerCooldownTimesModel CooldownTimes;
    PlayerDailyLoginModel DailyLogins;
    PlayerAchievementModel Achievements;
    PlayerWorldmapUnlocksModel WorldmapUnlocks;
    PlayerPackDataModel Packs;
    VLQuestManagerSaveData QuestManagerSaveData;
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
    int selectedLevelIndex = 0;
    int selectedWorldIndex = 1;
    std::string selectedPowerupIdentifier;
    int selectedPowerupCount = 0;
    PlayerPowerupModel Powerups;
    std::string previousRandomPowerupIdentifier;
    bool didPlayTutorial = false;
    bool didAttemptAuthentication = false;
    std::string starterPackGameVersion;
    bool purchasedAnyIAP = false;
    int normalFreeStartCounter = 0;
    int DaynumberDailyChallenge = -1;
    std::vector<std::string> PreviousDailyChallengeLeaguesRanksUnlockedToday;
    bool CanShowPopups = false;
    int PromotypeToShowIndex = 0;
    int PreviewPackToShowIndex = -1;
    bool HasSeenUserRateAppToday = false;
    bool DidUserRateApp = false;
    bool DidUserHasSeenKelpieApp = false;
    bool DidUserSeeZindaraApp = false;
    int NumberOfTimesStartedAnyRace = 0;
    int NumberOfTimesStartedDailyChallenge = 0;
    int NumberOfTimesStartedNormalRace = 0;
    bool HasUsedForcedTryoutToday = false;
    bool HasUsedFreeTurboThisGameversion = false;
    std::vector<std::string> lastBoughtOffersPerGameVersion;
    bool didShareAnyLevel = false;
    // Store transactions whose goods this profile holds, oldest first and at most
    // kMaxSettledPurchaseTransactions: a purchase the store delivers again is confirmed, not granted again.
    std::vector<std::string> settledPurchaseTransactions;
    static constexpr size_t kMaxSettledPurchaseTransactions = 256;

    // Not stored: the user level chosen for the next race and the menu routing tokens.
    std::string selectedLocalTrackName;
    std::string selectedLocalTrackCreatorId;
    int selectedLocalTrackRating = 0;
    NavigateToType navigateToToken = NavigateToType::None;
    NavigateToType navigateToTokenTwo = NavigateToType::None;
    NavigateToType userCreatedSource = NavigateToType::None;

    // The services SDK's ids, asked once and cached; an empty answer is asked again next time.
    std::string NubraUserId();
    std::string DeviceId();

    // Stores the server's login token and saves locally (never online).
    void SetLoginToken(const std::string& newToken);

    // The device's profile (primary) merged with the server's copy (secondary), model by model.
    static PlayerData Merge(const PlayerData& primary, const PlayerData& secondary);

    // Where the SDK ids come from; the services layer installs these at start-up.
    static inline std::string (*nubraUserIdProvider)() = nullptr;
    static inline std::string (*deviceIdProvider)() = nullptr;

private:
    std::string cachedNubraUserId;
    std::string cachedDeviceId;
};
SP_JSON_FIELDS(PlayerData, PlayerDataGameVersion, LoginToken, activeControlType, TryOuts, CharacterUnlocks,
               CharacterSkinSelections, RideUnlocks, RideSkinSelections, LevelScores, Experience, Currencies,
               CooldownTimes, DailyLogins, Achievements, WorldmapUnlocks, Packs, QuestManagerSaveData, musicVolume,
               sfxVolume, selectedLevelIndex, selectedWorldIndex, selectedPowerupIdentifier, selectedPowerupCount,
               Powerups, previousRandomPowerupIdentifier, didPlayTutorial, didAttemptAuthentication,
               starterPackGameVersion, purchasedAnyIAP, normalFreeStartCounter, DaynumberDailyChallenge,
               PreviousDailyChallengeLeaguesRanksUnlockedToday, CanShowPopups, PromotypeToShowIndex,
               PreviewPackToShowIndex, HasSeenUserRateAppToday, DidUserRateApp, DidUserHasSeenKelpieApp,
               DidUserSeeZindaraApp, NumberOfTimesStartedAnyRace, NumberOfTimesStartedDailyChallenge,
               NumberOfTimesStartedNormalRace, HasUsedForcedTryoutToday, HasUsedFreeTurboThisGameversion,
               lastBoughtOffersPerGameVersion, didShareAnyLevel, settledPurchaseTransactions)
