// The selection screen's preview stage, stat upgrades and try-outs: what the menu rider wears, the
// fixed partners of characters and rides, the stat-upgrade popup, the recommended try-out before a
// race and the offer to keep a tried item after it.

#include <algorithm>

#include "app/Constants.h"
#include "app/IdentifierUtil.h"
#include "app/ResourceLoader.h"
#include "app/SceneHelpers.h"
#include "data/DataCharacterModel.h"
#include "data/DataLevelModel.h"
#include "data/DataRideModel.h"
#include "data/DataSelectable.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/SelectionBoostView.h"
#include "economy/offers/TryOutOfferPopup.h"
#include "economy/offers/TryOutRecommandedRideOrCharacterPopup.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "menus/main/MainMenuBackgroundCamera.h"
#include "menus/selection/SelectableTableViewHandler.h"
#include "menus/selection/SelectionStartController.h"
#include "menus/selection/SelectionViewController.h"
#include "online/AchievementUtil.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/rider/CharacterScriptable.h"
#include "race/rider/Player.h"
#include "race/tutorial/Tutorial.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "SelectionViewController";
constexpr const char* kOwnTryOutLocation = "CharacterRide Right Panel";
constexpr const char* kRecommendedLocation = "Recommended Popup";
constexpr const char* kOwnTryOutVideoReason = "Try-out Button ( Selection Screen )";

// A missing sheet row still yields a name, so the tracking event is sent with this fixed text
// instead of being dropped.
std::string SheetName(const DataSelectable* row) { return row ? row->name : std::string("UNKOWN"); }

}  // namespace

// Searches the stage for the camera on the first call only. The flag is set before the search, so
// a failed search is not repeated either; the stage has to exist by the time this is first called.
MainMenuBackgroundCamera* SelectionViewController::BackgroundCamera() {
    if (!backgroundCameraLooked_) {
        backgroundCameraLooked_ = true;
        if (eng::SceneObject* stage = SceneContainerObject::GetReference("CharacterRideInMenu"))
            mainmenuBackgroundCameraCache = stage->GetComponentInChildren<MainMenuBackgroundCamera>(true);
    }
    return mainmenuBackgroundCameraCache.Get();
}

// Puts an item on the stage and records it as the viewed one. The rider changes only in the load
// callback, while the viewed ids are set at once, so for a moment they can be ahead of what is
// shown. The id already viewed, or a missing loader, changes nothing. None stands for the screen's
// own type; a type other than Ride or Character loads nothing but still becomes the viewed id.
void SelectionViewController::UpdatePreviewSkin(const std::string& identifier, ::SelectionType type) {
    if (identifier == currentViewingSkinIdentifier || !ResourceLoader::Exists()) return;
    ResourceLoader* loader = ResourceLoader::Instance();
    if (type == ::SelectionType::None) type = selectionType_;
    // Taken before the viewed id is overwritten at the end. It is empty when nothing has been
    // viewed yet, and then there is nothing to unload.
    std::string previous = currentViewingSkinIdentifier;
    if (type == ::SelectionType::Ride) {
        std::string path = Constants::C_PATH_PLAYER_RIDES + identifier;
        auto onLoaded = [](const std::shared_ptr<eng::TemplateAsset>& ride) {
            // A ride that failed to load leaves the stage as it was.
            if (!ride) return;
            if (Player* rider = Player::PlayerReference.Get()) rider->Init(nullptr, ride);
        };
        if (!previous.empty())
            loader->UnloadAndLoad<eng::TemplateAsset>(Constants::C_PATH_PLAYER_RIDES + previous, path, onLoaded);
        else
            loader->Load<eng::TemplateAsset>(path, onLoaded);
        currentViewingRideSkinIdentifier = identifier;
        if (MainMenuBackgroundCamera* camera = BackgroundCamera()) {
            auto sheet = GameController::DataSheet();
            // Only rides with the NEON override material get the world 2 background; without a
            // sheet the normal one is used. The choice is made on every ride change, so going from
            // a neon ride to a plain one fades back again.
            bool neon = sheet && sheet->Rides &&
                        sheet->Rides->GetOverrideMaterialForIdentfier(identifier) == MaterialOverrideType::NEON;
            if (neon)
                camera->FadeToWorld2Background();
            else
                camera->FadeToNormalBackground();
        }
    } else if (type == ::SelectionType::Character) {
        std::string path = Constants::C_PATH_PLAYER_CHARACTERS + identifier;
        auto onLoaded = [identifier](const std::shared_ptr<CharacterScriptable>& data) {
            if (!data) return;
            // The rider puts on a character by id; the load has it cached.
            if (Player* rider = Player::PlayerReference.Get()) rider->InitByIds(identifier, "");
        };
        if (!previous.empty())
            loader->UnloadAndLoad<CharacterScriptable>(Constants::C_PATH_PLAYER_CHARACTERS + previous, path, onLoaded);
        else
            loader->Load<CharacterScriptable>(path, onLoaded);
        currentViewingCharacterSkinIdentifier = identifier;
    }
    currentViewingSkinIdentifier = identifier;
}

// Returns the stage to what the profile has selected. The ride goes last, so with a loader present
// currentViewingSkinIdentifier ends up as the ride's id.
void SelectionViewController::ResetPreviewSkinToMainSelectedSkin() {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    UpdatePreviewSkin(p->CharacterSkinSelections.GetSelectedIdentifier(), ::SelectionType::Character);
    UpdatePreviewSkin(p->RideSkinSelections.GetSelectedIdentifier(), ::SelectionType::Ride);
    // Without a loader nothing was put on the stage; the viewed ids still follow the profile.
    currentViewingCharacterSkinIdentifier = p->CharacterSkinSelections.GetSelectedIdentifier();
    currentViewingRideSkinIdentifier = p->RideSkinSelections.GetSelectedIdentifier();
}

// Keeps character and ride on the stage compatible after one of them was picked. An item with a
// fixed partner brings that partner along. An item without one may not stay beside a partner that
// is fixed to something else, so the sheet's first row takes that place. The two halves mirror
// each other, and a change to one usually belongs in the other as well.
void SelectionViewController::HandleFixedRidesOrCharactersForSelectable(const DataSelectable* selectable,
                                                                        bool isLocked) {
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    if (!selectable || !sheet || !p || !sheet->Characters || !sheet->Rides) return;
    if (dynamic_cast<const DataCharacter*>(selectable)) {
        const DataCharacter* character = sheet->Characters->GetCharacterByIdentifier(selectable->identifier);
        if (!character) return;
        if (!character->fixedRide.empty()) {
            UpdatePreviewSkin(character->fixedRide, ::SelectionType::Ride);
            // For a locked character the fixed ride is only previewed, and the ride selected in
            // the profile stays as it is.
            if (!isLocked) p->RideSkinSelections.SelectSkin(character->fixedRide);
            return;
        }
        const DataRide* shownRide = sheet->Rides->GetRideByIdentifier(currentViewingRideSkinIdentifier);
        // Say character A is fixed to ride R and the player moves on to B, which has no fixed
        // ride. R is still on the stage but belongs to A, so the first ride of the sheet replaces
        // it.
        if (shownRide && !shownRide->fixedCharacter.empty())
            if (const DataRide* first = sheet->Rides->First()) {
                UpdatePreviewSkin(first->identifier, ::SelectionType::Ride);
                p->RideSkinSelections.SelectSkin(first->identifier);
            }
    } else if (dynamic_cast<const DataRide*>(selectable)) {
        const DataRide* ride = sheet->Rides->GetRideByIdentifier(selectable->identifier);
        if (!ride) return;
        if (!ride->fixedCharacter.empty()) {
            UpdatePreviewSkin(ride->fixedCharacter, ::SelectionType::Character);
            // As with characters, a locked ride shows its partner without selecting it.
            if (!isLocked) p->CharacterSkinSelections.SelectSkin(ride->fixedCharacter);
            return;
        }
        // The same check the other way round: a character that is fixed to a ride makes way when
        // the picked ride has no fixed character.
        const DataCharacter* shown = sheet->Characters->GetCharacterByIdentifier(currentViewingCharacterSkinIdentifier);
        if (shown && !shown->fixedRide.empty())
            if (const DataCharacter* first = sheet->Characters->First()) {
                UpdatePreviewSkin(first->identifier, ::SelectionType::Character);
                p->CharacterSkinSelections.SelectSkin(first->identifier);
            }
    }
}

// Brings the list and the stage back to the main selection. An empty id or one without a row
// leaves both as they are, and an id that is already viewed is clicked in the list but not loaded
// again.
void SelectionViewController::OnSkinShouldReload() {
    std::string identifier = GetMainSelectedSkinIdentifier();
    if (identifier.empty()) return;
    const DataSelectable* row = GetDataSelectable(identifier);
    if (!row) return;
    if (SelectableTableViewHandler* list = tableView.Get()) list->OnCellClicked(row);
    UpdatePreviewSkin(identifier, ::SelectionType::None);
}

// Zero also stands for "no answer": no viewed row, no profile, or a screen that shows neither
// rides nor characters.
int SelectionViewController::GetStatLevel(int statNumber) const {
    ::PlayerData* p = GameController::PlayerData();
    if (!currentVisualData || !p) return 0;
    if (selectionType_ == ::SelectionType::Ride)
        return p->RideUnlocks.RetrieveStatLevelForRide(currentVisualData->identifier, statNumber);
    if (selectionType_ == ::SelectionType::Character)
        return p->CharacterUnlocks.RetrieveStatLevelForCharacter(currentVisualData->identifier, statNumber);
    return 0;
}

// All three levels have to be above or below zero, so a single 0, as in 4, 2 and 0, is enough for
// false.
bool SelectionViewController::HasAnyStatsToShow() const {
    return GetStatOneLevel() != 0 && GetStatTwoLevel() != 0 && GetStatThreeLevel() != 0;
}

void SelectionViewController::CheckStatUpgradeAchievement() {
    // The test is on the sum: 10, 10 and 10 pass, while 10, 10 and 9 stop here. The sheet's
    // maximum of each stat is not consulted.
    if (GetStatOneLevel() + GetStatTwoLevel() + GetStatThreeLevel() != 30) return;
    if (selectionType_ == ::SelectionType::Ride)
        AchievementUtil::SetAchievementProgress(VeloraAchievement::VL_PimpedMyRide, 100.0, false, nullptr);
    else if (selectionType_ == ::SelectionType::Character)
        AchievementUtil::SetAchievementProgress(VeloraAchievement::VL_BetterThanEver, 100.0, false, nullptr);
}

void SelectionViewController::UpdateTryOutButton() {
    // Hidden whatever the item or the video state, just as SetIsVideoAvailable does.
    if (eng::SceneObject* o = objectTryOutVideoSkin.Get()) o->SetActive(false);
}

// Runs twice for one try-out. The first call, with false, needs an available video and shows it;
// when the video has finished, its callback calls again with true, and that pass books the try-out
// and starts the race. Both passes check that the item has not been tried yet, so the second can
// still end early.
void SelectionViewController::OnTryOutButtonClick(bool didWatchVideo) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p || p->TryOuts.DidTryOutId(currentViewingSkinIdentifier)) return;
    if (!didWatchVideo) {
        if (!IsVideoAvailable()) return;
        CrashReporterEvents::LogShowVideoAdEvent(kOwnTryOutVideoReason);
        VLEvents::TrackShowVideoAdEvent(kOwnTryOutVideoReason);
        eng::Ref<SelectionViewController> self(this);
        NubraAds::Show(enumAdType::RewardVideo, [self](bool success) {
            SelectionViewController* s = self.Get();
            if (!s) return;
            if (success) s->OnTryOutButtonClick(true);
            // Follows on success and failure alike, since the video is used up either way.
            // Clearing comes before RequestAd, because the other way round it could wipe out an
            // answer that arrives at once.
            s->SetIsVideoAvailable(false);
            s->UpdateUserValues(false);
            s->RequestAd();
        });
        return;
    }
    if (selectionType_ != ::SelectionType::Character && selectionType_ != ::SelectionType::Ride) return;
    // A copy, because the steps below may change the viewed id while the tried one is needed down
    // to the tracking calls.
    std::string tried = currentViewingSkinIdentifier;
    // Receives the main selection as it stands before the try-out, so it has to run before
    // SaveSkinSelection.
    if (!p->TryOuts.TryOutIdentifier(GetMainSelectedSkinIdentifier(), tried)) {
        eng::Log::Info(kSrc, "No try-out left today for " + tried);
        return;
    }
    SaveSkinSelection(true);
    currentVisualData = GetDataSelectable(tried);
    currentPlayerSelectableUnlock = GetUnlockSelectable(tried);
    UpdateUserValues(false);
    GameController::SavePlayerData(false, nullptr);
    auto sheet = GameController::DataSheet();
    // An index of 0 cannot be raced here, so it is replaced by the last unlocked level, but by at
    // least 1: a result of 7 stays 7, and 0 becomes 1. The world index is then taken from the
    // sheet to match the new level; a level that was already chosen keeps both.
    if (p->selectedLevelIndex == 0) {
        p->selectedLevelIndex = std::max(1, p->LevelScores.GetLastUnlockedLevelBasedOnPlayerLevelAndScores());
        if (sheet && sheet->Levels) p->selectedWorldIndex = sheet->Levels->GetWorldIndexForLevelIndex(p->selectedLevelIndex);
    }
    std::string name = SheetName(GetDataSelectable(tried));
    if (selectionType_ == ::SelectionType::Ride) {
        CrashReporterEvents::LogTryoutRide(name);
        VLEvents::TrackTryoutRide(name, kOwnTryOutLocation);
    } else {
        CrashReporterEvents::LogTryoutCharacter(name);
        VLEvents::TrackTryoutCharacter(name, kOwnTryOutLocation);
    }
    StartRaceWithoutCheck();
}

// The last step of every try-out path here. Without a start controller the call does nothing.
void SelectionViewController::StartRaceWithoutCheck() {
    if (SelectionStartController* start = selectionStartController.Get()) start->OnStartLevelButtonClicked(true);
}

// The decline callback of both recommendation popups: the race starts with the player's own
// selection.
void SelectionViewController::HideTryOutRecommendedAndStart() {
    if (auto* popup = tryOutRecommandedRideOrCharacterPopup.Get()) popup->Hide();
    StartRaceWithoutCheck();
}

// True means that the start has been dealt with, by an open popup or by a race started here.
// False, for a missing popup or an active tutorial, means that neither happened and the caller
// still has to act.
bool SelectionViewController::ShowTryOutRecommendedRide(const DataRide& ride, bool showForcedRecommendedRide) {
    auto* popup = tryOutRecommandedRideOrCharacterPopup.Get();
    if (!popup || Tutorial::IsActive()) return false;
    // An empty id means that nothing is recommended, so there is no question to ask and the race
    // starts at once.
    if (ride.identifier.empty()) {
        StartRaceWithoutCheck();
        return true;
    }
    // The callbacks run when the player presses a button, when the ride reference may no longer be
    // valid, so they hold a copy of the id.
    std::string id = ride.identifier;
    popup->ShowRide(id, showForcedRecommendedRide, [this, id] { StartTryoutWithRecommendedRide(id); },
                    [this] { HideTryOutRecommendedAndStart(); });
    return true;
}

// The character form of ShowTryOutRecommendedRide, with the same meaning of the result. It also
// carries the selected character into the callback, whereas the ride form reads the selected ride
// from the profile when the button is pressed.
bool SelectionViewController::ShowTryOutRecommendedCharacter(const DataCharacter& character,
                                                             const std::string& selectedCharacter,
                                                             bool showForcedRecommendedCharacter) {
    auto* popup = tryOutRecommandedRideOrCharacterPopup.Get();
    if (!popup || Tutorial::IsActive()) return false;
    if (character.identifier.empty()) {
        StartRaceWithoutCheck();
        return true;
    }
    std::string id = character.identifier;
    popup->ShowCharacter(id, showForcedRecommendedCharacter,
                         [this, selectedCharacter, id] { OnStartTryoutRecommendedCharacter(selectedCharacter, id); },
                         [this] { HideTryOutRecommendedAndStart(); });
    return true;
}

// Starts a try-out without a popup, using the ride the sheet recommends for the selected level. A
// level without a recommendation does nothing.
void SelectionViewController::OnStartTryoutRecommendedRide() {
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet || !sheet->Levels) return;
    if (auto ride = sheet->Levels->GetRecommendedRideById(p->selectedLevelIndex))
        StartTryoutWithRecommendedRide(*ride);
}

// TryOutIdentifier is the gate: if it refuses, nothing is selected, saved or started. It is given
// the selected ride, so it has to be called before SelectSkin replaces that selection. The save is
// requested before the race starts, so that it covers both the try-out and the new selection.
void SelectionViewController::StartTryoutWithRecommendedRide(const std::string& rideIdentifier) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    if (!p->TryOuts.TryOutIdentifier(p->RideSkinSelections.GetSelectedIdentifier(), rideIdentifier)) {
        eng::Log::Info(kSrc, "No try-out left today for " + rideIdentifier);
        return;
    }
    p->RideSkinSelections.SelectSkin(rideIdentifier);
    auto sheet = GameController::DataSheet();
    std::string name = SheetName(sheet && sheet->Rides ? sheet->Rides->GetRideByIdentifier(rideIdentifier) : nullptr);
    VLEvents::TrackTryoutRide(name, kRecommendedLocation);
    CrashReporterEvents::LogTryoutRide(name);
    GameController::SavePlayerData(false, nullptr);
    StartRaceWithoutCheck();
}

// Takes the same steps for a character, but the one being replaced comes in as an argument and not
// from the profile.
void SelectionViewController::OnStartTryoutRecommendedCharacter(const std::string& selectedCharacterIdentifier,
                                                                 const std::string& recommendedCharacterIdentifier) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    if (!p->TryOuts.TryOutIdentifier(selectedCharacterIdentifier, recommendedCharacterIdentifier)) {
        eng::Log::Info(kSrc, "No try-out left today for " + recommendedCharacterIdentifier);
        return;
    }
    p->CharacterSkinSelections.SelectSkin(recommendedCharacterIdentifier);
    auto sheet = GameController::DataSheet();
    std::string name = SheetName(
        sheet && sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(recommendedCharacterIdentifier) : nullptr);
    VLEvents::TrackTryoutCharacter(name, kRecommendedLocation);
    CrashReporterEvents::LogTryoutCharacter(name);
    GameController::SavePlayerData(false, nullptr);
    StartRaceWithoutCheck();
}

// Offers the item tried last for purchase and returns true only if the popup was shown. This
// screen must be on top of the navigation stack, so that the offer does not open underneath
// another view.
bool SelectionViewController::CheckTryOutBuy() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!nav || nav->TopViewController() != this) return false;
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet) return false;
    const std::string& id = p->TryOuts.LatestTryingOutIdentifier;
    if (id.empty()) return false;
    // The kind of id decides which table is asked. An id of neither kind, a missing table, or an
    // item excluded from rewards leads to no offer.
    bool offered = (IdentifierUtil::IsCharacterId(id) && sheet->Characters &&
                    !sheet->Characters->CharacterIsExcludedFromReward(id)) ||
                   (IdentifierUtil::IsRideId(id) && sheet->Rides && !sheet->Rides->RideIsExcludedFromReward(id));
    TryOutOfferPopup* popup = tryOutOfferPopup.Get();
    if (!offered || !popup) return false;
    // The first callback follows a purchase; the second receives a price and opens the diamond
    // popup for it.
    popup->Show([this] { OnTryoutPurchaseSuccess(); }, [this](int price) { OnShowBuyDiamondPopup(price); });
    return true;
}

// The main id is read after SwitchSelectionView, so the click goes to the row that is selected by
// then.
void SelectionViewController::OnTryoutPurchaseSuccess() {
    SwitchSelectionView();
    std::string identifier = GetMainSelectedSkinIdentifier();
    if (const DataSelectable* row = GetDataSelectable(identifier))
        if (SelectableTableViewHandler* list = tableView.Get()) list->OnCellClicked(row);
}

void SelectionViewController::Update() {
    TryOutOfferPopup* popup = tryOutOfferPopup.Get();
    if (!popup) return;
    // Read from the popup on every update, so neither opening nor closing it has to report here. A
    // value written elsewhere lasts only until the next update.
    ignoreButtonsTryOut = popup->IsShowing();
}
