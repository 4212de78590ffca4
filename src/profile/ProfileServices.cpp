#include "profile/ProfileServices.h"

#include <limits>

#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "profile/DataManagerSync.h"
#include "profile/PlayerData.h"

namespace {
PlayerData* Profile() { return DataManager::PlayerData().get(); }
}  // namespace

void ProfileServices::Install() {
    DataLinks& links = DataLinks::Get();
    links.hasUnlockedCharacter = [](const std::string& id) {
        PlayerData* p = Profile();
        return p && p->CharacterUnlocks.HasUnlocked(id);
    };
    links.hasUnlockedRide = [](const std::string& id) {
        PlayerData* p = Profile();
        return p && p->RideUnlocks.HasUnlocked(id);
    };
    links.characterStatLevel = [](const std::string& id, int stat) {
        PlayerData* p = Profile();
        return p ? p->CharacterUnlocks.RetrieveStatLevelForCharacter(id, stat) : 0;
    };
    links.rideStatLevel = [](const std::string& id, int stat) {
        PlayerData* p = Profile();
        return p ? p->RideUnlocks.RetrieveStatLevelForRide(id, stat) : 0;
    };
    links.selectedGender = [] {
        PlayerData* p = Profile();
        return p ? p->CharacterSkinSelections.GetSelectedGender() : Sex::Male;
    };
    links.mainSelectedCharacter = [] {
        PlayerData* p = Profile();
        return p ? p->CharacterSkinSelections.GetSelectedIdentifier() : std::string();
    };
    links.mainSelectedRide = [] {
        PlayerData* p = Profile();
        return p ? p->RideSkinSelections.GetSelectedIdentifier() : std::string();
    };
    links.levelFastestTime = [](int levelId) {
        PlayerData* p = Profile();
        return p ? p->LevelScores.GetLevelFastestTimeById(levelId) : std::numeric_limits<float>::max();
    };
    links.worldmapLevelUnlocked = [](int levelId) {
        PlayerData* p = Profile();
        return p && p->WorldmapUnlocks.GetIsUnlocked(levelId);
    };
    links.selectedLevelIndex = [] {
        PlayerData* p = Profile();
        return p ? p->selectedLevelIndex : 0;
    };
    links.lastUnlockedLevel = [] {
        PlayerData* p = Profile();
        return p ? p->LevelScores.GetLastUnlockedLevelBasedOnPlayerLevelAndScores() : 1;
    };
    links.isOnCooldown = [](const std::string& key) {
        PlayerData* p = Profile();
        return p && p->CooldownTimes.IsOnCooldown(key);
    };
    links.cooldownSecondsLeft = [](const std::string& key) {
        PlayerData* p = Profile();
        return p ? static_cast<double>(p->CooldownTimes.GetTimeLeftInSecondsOnCooldown(key)) : 0.0;
    };
    links.setCooldownUtcNow = [](const std::string& key) {
        if (PlayerData* p = Profile()) p->CooldownTimes.SetCooldownUtcNow(key);
    };
    links.didBuyPackContents = [](int packId) {
        PlayerData* p = Profile();
        return p && p->Packs.DidPlayerBuyPackContents(packId);
    };
    links.boughtOfferInThisGameVersion = [](const std::string& iap) {
        PlayerData* p = Profile();
        if (!p) return false;
        for (const auto& bought : p->lastBoughtOffersPerGameVersion)
            if (bought == iap) return true;
        return false;
    };
    links.resetRateAppState = [] {
        if (PlayerData* p = Profile()) p->DidUserRateApp = false;
    };
    links.playerLevel = [] {
        PlayerData* p = Profile();
        return p ? p->Experience.PlayerLevel() : 1;
    };
    links.previousLevel = [] {
        PlayerData* p = Profile();
        return p ? p->Experience.PreviousLevel : 1;
    };
    links.addPreviousDailyChallengeLeagueUnlockedToday = [](const std::string& league) {
        if (PlayerData* p = Profile()) p->PreviousDailyChallengeLeaguesRanksUnlockedToday.push_back(league);
    };
    DataManager::onFocusRegained = [](DataManager& manager) {
        manager.RestartPendingPlayerDataLoad();
        manager.RestartPendingPlayerDataSync();
    };
    InstallPlayerDataSyncHooks();
}
