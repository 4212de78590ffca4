#include "race/ServicesWiring.h"

// Fills the services layer's hooks (tracking, analytics, wallet log) from the profile, the data sheet
// and the game flow, which that layer may not include. Called from GameController::Install().

#include <string>

#include "app/AppServices.h"
#include "data/DataCharacterModel.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Component.h"
#include "platform/DesktopAnalytics.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/Nubra.h"
#include "services/NubraWalletUtil.h"
#include "services/ServicesHooks.h"

namespace {

::PlayerData* Profile() { return DataManager::PlayerData().get(); }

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

}  // namespace

void InstallServicesWiring() {
    ServicesHooks& h = ServicesHooks::Get();
    h.selectedLevelIndex = [] { return Profile() ? Profile()->selectedLevelIndex : 0; };
    h.selectedLocalTrackName = [] { return Profile() ? Profile()->selectedLocalTrackName : std::string(); };
    h.selectedLocalTrackCreatorId = [] { return Profile() ? Profile()->selectedLocalTrackCreatorId : std::string(); };
    h.selectedLocalTrackRating = [] { return Profile() ? Profile()->selectedLocalTrackRating : 0; };
    h.nubraUserId = [] { return Profile() ? Profile()->NubraUserId() : std::string(); };
    h.selectedCharacterName = [] {
        const DataCharacter* c = SelectedCharacter();
        return c ? c->name : std::string();
    };
    h.selectedRideName = [] {
        const DataRide* r = SelectedRide();
        return r ? r->name : std::string();
    };
    h.selectedCharacterIsMale = [] {
        const DataCharacter* c = SelectedCharacter();
        return !c || c->sex == Sex::Male;
    };
    // The level run and the rider's positions are registered by the race director (LevelManager).

    if (!::PlayerData::nubraUserIdProvider)
        ::PlayerData::nubraUserIdProvider = [] { return Nubra::Instance().GetNubraUserId().value_or(std::string()); };
    if (!::PlayerData::deviceIdProvider)
        ::PlayerData::deviceIdProvider = [] { return Nubra::Instance().GetDeviceId().value_or(std::string()); };

    AppServices& app = AppServices::Get();
    app.enableAnalytics = [] { platform::AppAnalyticsClient::SetAnalyticsCollectionEnabled(true); };
}
