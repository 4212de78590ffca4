/*
 * Connects the player's profile to the lower layers by filling their hook tables with small
 * lambdas. Install runs the four registration steps. The lambdas look the profile up again on each
 * call instead of capturing it, so Install can run before a profile is loaded and a profile
 * replaced later is picked up. While there is no profile they answer with neutral defaults, and
 * the setters do nothing.
 */
#include "profile/ProfileServices.h"

#include <limits>
#include <string>

#include "app/AppServices.h"
#include "data/DataCharacterModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "profile/DataManagerSync.h"
#include "profile/PlayerData.h"
#include "services/Nubra.h"
#include "services/ServicesHooks.h"

namespace {

::PlayerData* Profile() { return DataManager::PlayerData().get(); }

// Resolves the selected identifier through the data sheet. Null means that the sheet, its
// character table or the profile is absent, or that the lookup found nothing, so callers must
// check. The pointer is not owned by the caller.
const DataCharacter* SelectedCharacter() {
    auto sheet = DataManager::DataSheet();
    ::PlayerData* p = Profile();
    if (!sheet || !sheet->Characters || !p) return nullptr;
    return sheet->Characters->GetCharacterByIdentifier(p->CharacterSkinSelections.GetSelectedIdentifier());
}

const DataRide* SelectedRide() {
    auto sheet = DataManager::DataSheet();
    ::PlayerData* p = Profile();
    if (!sheet || !sheet->Rides || !p) return nullptr;
    return sheet->Rides->GetRideByIdentifier(p->RideSkinSelections.GetSelectedIdentifier());
}

// Read by the app shell, and by both the services and the data sheet.
void InstallAppFacts() {
    AppServices& app = AppServices::Get();
    app.playerDataLoaded = [] { return Profile() != nullptr; };
    // No value means no profile is loaded, while an empty string is a loaded profile without a
    // token. Callers can tell the two apart.
    app.loginToken = []() -> std::optional<std::string> {
        if (!Profile()) return std::nullopt;
        return Profile()->LoginToken;
    };
    // Without a social subsystem a login is only the stored token: logging out of a network clears it,
    // so a token the server rejected ("invalid_access_token") is not sent again.
    app.logoutOfNetwork = [](AppSocialNetwork) {
        // An already empty token is left alone, so SetLoginToken is called just when there is
        // something to clear.
        if (Profile() && !Profile()->LoginToken.empty()) Profile()->SetLoginToken("");
    };
    // Before a profile is loaded the defaults are world 1 and level 0.
    app.selectedWorldIndex = [] { return Profile() ? Profile()->selectedWorldIndex : 1; };
    app.selectedLevelIndex = [] { return Profile() ? Profile()->selectedLevelIndex : 0; };
    app.selectedCharacterIsMale = [] {
        const DataCharacter* c = SelectedCharacter();
        // A character that can't be resolved counts as male, so this answers true before the
        // profile or sheet is ready.
        return !c || c->sex == Sex::Male;
    };
}

// Gives the data sheet its view of the profile. Missing-profile answers are chosen per fact:
// unlock and purchase questions give false, stat levels 0, and player level and last unlocked
// level 1.
void InstallDataLinks() {
    DataLinks& links = DataLinks::Get();
    links.hasUnlockedCharacter = [](const std::string& id) { return Profile() && Profile()->CharacterUnlocks.HasUnlocked(id); };
    links.hasUnlockedRide = [](const std::string& id) { return Profile() && Profile()->RideUnlocks.HasUnlocked(id); };
    links.mainSelectedCharacter = [] {
        return Profile() ? Profile()->CharacterSkinSelections.GetSelectedIdentifier() : std::string();
    };
    links.mainSelectedRide = [] { return Profile() ? Profile()->RideSkinSelections.GetSelectedIdentifier() : std::string(); };
    links.characterStatLevel = [](const std::string& id, int stat) {
        return Profile() ? Profile()->CharacterUnlocks.RetrieveStatLevelForCharacter(id, stat) : 0;
    };
    links.rideStatLevel = [](const std::string& id, int stat) {
        return Profile() ? Profile()->RideUnlocks.RetrieveStatLevelForRide(id, stat) : 0;
    };
    links.levelFastestTime = [](int levelId) {
        // The largest float stands for no time at all, so a finite time compared against it counts
        // as faster. A 0 here would beat every positive time.
        return Profile() ? Profile()->LevelScores.GetLevelFastestTimeById(levelId) : std::numeric_limits<float>::max();
    };
    links.worldmapLevelUnlocked = [](int levelId) { return Profile() && Profile()->WorldmapUnlocks.GetIsUnlocked(levelId); };
    links.lastUnlockedLevel = [] {
        return Profile() ? Profile()->LevelScores.GetLastUnlockedLevelBasedOnPlayerLevelAndScores() : 1;
    };
    links.isOnCooldown = [](const std::string& key) { return Profile() && Profile()->CooldownTimes.IsOnCooldown(key); };
    links.cooldownSecondsLeft = [](const std::string& key) {
        // The cast gives both branches of the conditional the type double, which also fixes the
        // lambda's return type.
        return Profile() ? static_cast<double>(Profile()->CooldownTimes.GetTimeLeftInSecondsOnCooldown(key)) : 0.0;
    };
    links.setCooldownUtcNow = [](const std::string& key) {
        if (Profile()) Profile()->CooldownTimes.SetCooldownUtcNow(key);
    };
    links.didBuyPackContents = [](int packId) { return Profile() && Profile()->Packs.DidPlayerBuyPackContents(packId); };
    links.boughtOfferInThisGameVersion = [](const std::string& iap) {
        if (!Profile()) return false;
        // Compares against each stored purchase identifier in turn; an empty list gives false.
        for (const auto& bought : Profile()->lastBoughtOffersPerGameVersion)
            if (bought == iap) return true;
        return false;
    };
    links.resetRateAppState = [] {
        if (Profile()) Profile()->DidUserRateApp = false;
    };
    links.playerLevel = [] { return Profile() ? Profile()->Experience.PlayerLevel() : 1; };
    links.previousLevel = [] { return Profile() ? Profile()->Experience.PreviousLevel : 1; };
    links.addPreviousDailyChallengeLeagueUnlockedToday = [](const std::string& league) {
        if (Profile()) Profile()->PreviousDailyChallengeLeaguesRanksUnlockedToday.push_back(league);
    };
    // When focus returns, the pending load is restarted before the pending sync.
    DataManager::onFocusRegained = [](DataManager& manager) {
        manager.RestartPendingPlayerDataLoad();
        manager.RestartPendingPlayerDataSync();
    };
}

// Supplies the values the services read about the current selection. Text falls back to an empty
// string and the rating to 0, so a caller gets a usable value without a profile, but can't
// distinguish it from a genuinely empty one.
void InstallServicesHooks() {
    ServicesHooks& h = ServicesHooks::Get();
    h.selectedLocalTrackName = [] { return Profile() ? Profile()->selectedLocalTrackName : std::string(); };
    h.selectedLocalTrackCreatorId = [] { return Profile() ? Profile()->selectedLocalTrackCreatorId : std::string(); };
    h.selectedLocalTrackRating = [] { return Profile() ? Profile()->selectedLocalTrackRating : 0; };
    h.nubraUserId = [] { return Profile() ? Profile()->NubraUserId() : std::string(); };
    h.selectedCharacterName = [] {
        const DataCharacter* c = SelectedCharacter();
        // The character and ride names come from the data sheet, not from the profile, so they are
        // empty until both are available.
        return c ? c->name : std::string();
    };
    h.selectedRideName = [] {
        const DataRide* r = SelectedRide();
        return r ? r->name : std::string();
    };
    // The profile asks the services SDK for the ids it caches.
    if (!::PlayerData::nubraUserIdProvider)
        ::PlayerData::nubraUserIdProvider = [] { return Nubra::Instance().GetNubraUserId().value_or(std::string()); };
    // A provider that is already set is kept, so one installed earlier survives this call and a
    // repeated Install does not replace it. An id the SDK can't give becomes an empty string.
    if (!::PlayerData::deviceIdProvider)
        ::PlayerData::deviceIdProvider = [] { return Nubra::Instance().GetDeviceId().value_or(std::string()); };
}

}  // namespace

// Run once at start-up. The steps mostly store callbacks, so the profile and data sheet need not
// exist yet.
void ProfileServices::Install() {
    InstallAppFacts();
    InstallDataLinks();
    InstallServicesHooks();
    InstallPlayerDataSyncHooks();
}
