#include "profile/ProfileServices.h"

#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "profile/PlayerData.h"

void ProfileServices::Install() {
    DataLinks& links = DataLinks::Get();
    links.hasUnlockedCharacter = [](const std::string& id) {
        auto p = DataManager::PlayerData();
        return p && p->CharacterUnlocks.HasUnlocked(id);
    };
    links.hasUnlockedRide = [](const std::string& id) {
        auto p = DataManager::PlayerData();
        return p && p->RideUnlocks.HasUnlocked(id);
    };
    links.mainSelectedCharacter = [] {
        auto p = DataManager::PlayerData();
        return p ? p->CharacterSkinSelections.GetSelectedIdentifier() : std::string();
    };
    links.mainSelectedRide = [] {
        auto p = DataManager::PlayerData();
        return p ? p->RideSkinSelections.GetSelectedIdentifier() : std::string();
    };
    links.selectedLevelIndex = [] {
        auto p = DataManager::PlayerData();
        return p ? p->selectedLevelIndex : 0;
    };
    links.addPreviousDailyChallengeLeagueUnlockedToday = [](const std::string& league) {
        if (auto p = DataManager::PlayerData()) p->PreviousDailyChallengeLeaguesRanksUnlockedToday.push_back(league);
    };
    DataManager::onFocusRegained = [](DataManager& manager) { manager.RestartPendingPlayerDataLoad(); };
}
