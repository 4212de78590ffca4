#include "menus/selection/SelectionViewController.h"

#include "app/IdentifierUtil.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "menus/selection/SelectionCell.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/Tutorial.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "SelectionViewController";

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

// A free item (no price, sold from the first level) is the player's for the asking.
bool IsFree(const DataSelectable& row) { return row.goldCost == 0 && row.diamondCost == 0 && row.goldUnlockLevel <= 1; }

bool Owns(::PlayerData& p, const std::string& id) {
    return IdentifierUtil::IsRideId(id) ? p.RideUnlocks.HasUnlocked(id) : p.CharacterUnlocks.HasUnlocked(id);
}

}  // namespace

void SelectionViewController::SetSelection(LevelSelectionType levelType, SelectionType kind) {
    selectedLevelType = levelType;
    type = kind;
}

void SelectionViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    didStart = false;
    ShowTab(type == SelectionType::Ride ? SelectionType::Ride : SelectionType::Character);
}

void SelectionViewController::ShowTab(SelectionType tab) {
    type = tab;
    SetActive(characterPanel, tab == SelectionType::Character);
    SetActive(characterTabMark, tab == SelectionType::Character);
    SetActive(ridePanel, tab == SelectionType::Ride);
    SetActive(rideTabMark, tab == SelectionType::Ride);
    RefreshCells();
}

void SelectionViewController::OnCharacterTabClick() { ShowTab(SelectionType::Character); }

void SelectionViewController::OnRideTabClick() {
    ShowTab(SelectionType::Ride);
    if (Tutorial::Step() == 8)
        if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_9", 9);
}

void SelectionViewController::RefreshCells() {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    for (const auto& ref : cells) {
        SelectionCell* cell = ref.Get();
        if (!cell) continue;
        bool ride = IdentifierUtil::IsRideId(cell->identifier);
        const std::string& selected =
            ride ? p->RideSkinSelections.GetSelectedIdentifier() : p->CharacterSkinSelections.GetSelectedIdentifier();
        cell->Refresh(selected == cell->identifier, Owns(*p, cell->identifier));
    }
}

void SelectionViewController::OnCellSelected(const std::string& identifier) {
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet) return;
    bool ride = IdentifierUtil::IsRideId(identifier);
    const DataSelectable* row = ride ? static_cast<const DataSelectable*>(sheet->Rides ? sheet->Rides->GetRideByIdentifier(identifier) : nullptr)
                                     : sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(identifier) : nullptr;
    if (!row) return;
    if (!Owns(*p, identifier)) {
        if (!IsFree(*row)) {
            eng::Log::Info(kSrc, identifier + " is not the player's; buying it comes with the store");
            return;
        }
        if (ride)
            p->RideUnlocks.UnlockRide(identifier, "Free Ride", "Selection");
        else
            p->CharacterUnlocks.UnlockCharacter(identifier, "Free Character", "Selection");
    }
    (ride ? p->RideSkinSelections : p->CharacterSkinSelections).SelectSkin(identifier);
    GameController::SavePlayerData(false, nullptr);
    RefreshCells();
    if (ride && identifier == kTutorialRide && Tutorial::Step() == 9) {
        if (Tutorial* t = Tutorial::Instance()) {
            t->HideStep("step_9");
            t->ShowStep("step_10", 10);
        }
    }
}

void SelectionViewController::OnBoostButtonClick() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!nav || nav->IsInTransition() || !boostView) return;
    if (Tutorial::Step() == 11)
        if (Tutorial* t = Tutorial::Instance()) t->HideStep("step_11");
    nav->PushViewController(boostView.Get(), true);
}

void SelectionViewController::OnStartButtonClick() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (didStart || !nav || nav->IsInTransition() || nav->TopViewController() != this) return;
    GameController* gc = GameController::Instance();
    if (!gc) return;
    didStart = true;
    gc->InitializeNormalGameMode();
    gc->StartCampaignGameFromMenu();
}

void SelectionViewController::Back() {
    if (Tutorial::IsActive()) {
        if (Tutorial::Step() != 13) return;
        if (Tutorial* t = Tutorial::Instance()) t->HideStep("step_13");
    }
    MGViewController::Back();
}

ENG_REFLECT {
    using S = SelectionViewController;
    eng::Reflect<S>("SelectionViewController")
        .Base<MGGUI::MGViewController>()
        .Field("characterPanel", &S::characterPanel)
        .Field("ridePanel", &S::ridePanel)
        .Field("characterTabMark", &S::characterTabMark)
        .Field("rideTabMark", &S::rideTabMark)
        .Field("cells", &S::cells)
        .Field("boostView", &S::boostView)
        .Method("OnCharacterTabClick", &S::OnCharacterTabClick)
        .Method("OnRideTabClick", &S::OnRideTabClick)
        .Method("OnBoostButtonClick", &S::OnBoostButtonClick)
        .Method("OnStartButtonClick", &S::OnStartButtonClick)
        .Method("Back", &S::Back);
}
