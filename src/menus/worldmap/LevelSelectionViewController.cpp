/*
 * Runs the map screen between the navigation stack, the player's profile and the WorldController.
 * A chosen node arrives in OnLevelNodeSelected, is written to the profile and leads, at once or
 * after a delay, to the ride selection. Two flags hold the screen still meanwhile: IsShowingPopup,
 * cleared when the view is about to appear, and ignoreButtons, cleared once it has appeared. Each
 * appearance also starts TeaseRoutine, which handles offers first and then the move to the next
 * level.
 */
#include "menus/worldmap/LevelSelectionViewController.h"

#include <limits>

#include "app/Constants.h"
#include "data/DataLevelModel.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPPackView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/offers/LimitedTimeOfferView.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/RemoteSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/worldmap/WorldController.h"
#include "menus/worldmap/WorldLevelNode.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "economy/preview/PreviewModeHandler.h"
#include "race/tutorial/Tutorial.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "LevelSelectionViewController";
constexpr const char* kRemotePackPopups = "DisablePackPopupsWhenComingBackToMenu";

// The existence test comes before Instance() is used, and callers may use Instance() as soon as
// this returns true.
bool MapReady() {
    return WorldController::HasWorldLevelselectionsLoaded() && WorldController::Exists() &&
           WorldController::Instance()->IsInitialised;
}

// A missing navigation controller counts as not free, so callers can use the pointer after a true
// result.
bool NavigationFree(MGGUI::MGNavigationController* nav) { return nav && !nav->IsInTransition(); }
}  // namespace

void LevelSelectionViewController::OnLevelNodeSelected(WorldLevelNode* levelNode, bool instant, bool showPopup) {
    if (!levelNode) return;
    int id = levelNode->Identifier();
    if (!WorldController::Exists() || !WorldController::Instance()->IsInitialised) return;
    // At tutorial step 7 the only node accepted is kTutorialLevel.
    if (Tutorial::Step() == 7 && id != kTutorialLevel) return;
    ::PlayerData* p = GameController::PlayerData();
    // The lock refuses a choice only while the profile has no level selected (index 0).
    if (ignoreButtons && p && p->selectedLevelIndex == 0) return;
    // A choice made while a transition runs is kept and carried out once it ends (below).
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!nav) return;
    if (id == kTutorialLevel && Tutorial::Step() == 7) {
        if (Tutorial* t = Tutorial::Instance()) {
            t->HideStep("step_7");
            t->ShowStep("step_9", 9);
        }
    }
    // A locked node ends here, so the profile keeps its previous level and world.
    if (levelNode->Locked()) return;
    if (p) {
        p->selectedLevelIndex = id;
        // The world index follows from the level through the data sheet; without level data the
        // old world index stays.
        if (auto sheet = GameController::DataSheet(); sheet && sheet->Levels)
            p->selectedWorldIndex = sheet->Levels->GetWorldIndexForLevelIndex(id);
    }
    // Without the popup the call only records the selection, as when WorldController places the
    // player at start-up.
    if (!showPopup) return;
    // Both flags are set before anything opens. While IsShowingPopup is true
    // WorldController::Select turns away further nodes, so every path that fails to open the ride
    // selection has to clear them again.
    ignoreButtons = true;
    IsShowingPopup = true;
    if (instant && !nav->IsInTransition()) {
        NavigateToRideSelectForNormalLevel();
        return;
    }
    // At most one opening is pending; a newer choice replaces the one still waiting.
    StopRoutine(openRoutine);
    // A tap waits kOpenDelay, 0.5 seconds. An instant choice gets here only during a transition
    // and then waits for nothing but its end.
    openRoutine = StartRoutine(OpenRideSelectionAfterDelay(instant ? 0.0f : kOpenDelay));
}

eng::Routine LevelSelectionViewController::OpenRideSelectionAfterDelay(float delay) {
    if (delay > 0.0f) co_await eng::WaitSeconds{delay};
    // A transition still running is waited out: the chosen level is not dropped while the map
    // refuses every tap.
    while (NavigationController() && NavigationController()->IsInTransition()) co_await eng::NextFrame{};
    // The navigation can disappear during the wait. Without this release the map would go on
    // refusing nodes for an opening that cannot happen.
    if (!NavigationController()) {
        IsShowingPopup = false;
        ignoreButtons = false;
        co_return;
    }
    NavigateToRideSelectForNormalLevel();
}

void LevelSelectionViewController::NavigateToRideSelectForNormalLevel() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!NavigationFree(nav)) return;
    SelectionViewController* selection = selectionViewController.Get();
    if (!selection) {
        eng::Log::Error(kSrc, "No selection screen to open for the chosen level");
        IsShowingPopup = false;
        ignoreButtons = false;
        return;
    }
    // Hidden here because ViewWillDisappear leaves the map view alone while IsShowingPopup is set.
    if (GameController::Exists()) GameController::Instance()->HideWorldmapView();
    // The screen is told what to select before it is pushed, so it already knows its mode when it
    // appears.
    selection->SetSelection(LevelSelectionType::Normal, SelectionType::Ride);
    nav->PushViewController(selection, true);
    HideOfferBar();
}

// Opens the ride selection with no level type. Unlike the method above it does not hide the map
// view itself; ViewWillDisappear does that.
void LevelSelectionViewController::NavigateToRideSelect() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!NavigationFree(nav)) return;
    SelectionViewController* selection = selectionViewController.Get();
    if (!selection) return;
    selection->SetSelection(LevelSelectionType::None, SelectionType::Ride);
    nav->PushViewController(selection, true);
    HideOfferBar();
}

// Takes one of two routes: with a diamond popup bound, the purchase is offered on top of the map;
// without one, the whole store screen is pushed.
void LevelSelectionViewController::OnGoToStoreDiamonds(int diamondCost) {
    if (IAPInstantBuyCurrencyPopupView* instant = buyDiamondPopupView.Get()) {
        auto sheet = GameController::DataSheet();
        std::string iap = sheet && sheet->StoreItems
                              ? sheet->StoreItems->GetStoreIAPByLimitedOffeyKey(Constants::C_DIAMONDS_LIMITED_OFFER_KEY)
                              : std::string();
        ::PlayerData* p = GameController::PlayerData();
        IAPStoreView* single = storeIAPPopupView.Get();
        // While the limited offer key is on cooldown the single store item is shown. Otherwise, or
        // when that view or the profile is missing, the popup is opened with the diamond cost.
        if (single && p && p->CooldownTimes.IsOnCooldown(Constants::C_DIAMONDS_LIMITED_OFFER_KEY))
            single->ShowPurchaseButton(iap, kLocation, true, nullptr);
        else
            instant->ShowBuyDiamondsPopup(diamondCost, nullptr);
        return;
    }
    MGGUI::MGNavigationController* nav = NavigationController();
    MGGUI::MGViewController* store = storeViewController.Get();
    if (ignoreButtons || !NavigationFree(nav) || !store) return;
    nav->PushViewController(store, true);
}

// More than a test: a true result has already locked the buttons and marked the departure, so call
// it only when leaving follows at once. The mark makes ViewWillDisappear leave the offer bar as it
// is.
bool LevelSelectionViewController::BackAllowed() {
    if (Tutorial::IsActive() || ignoreButtons) return false;
    // A back that cannot leave now (no navigation, a transition running) is refused whole, so the
    // screen does not lock itself for a departure that never comes.
    if (!NavigationFree(NavigationController())) return false;
    ignoreButtons = true;
    isNavigatingToMainMenu = true;
    return true;
}

void LevelSelectionViewController::OnExternalBackButtonClick() {
    if (!BackAllowed()) return;
    // The pointer needs no test here, as BackAllowed refuses when there is no navigation
    // controller.
    NavigationController()->PopViewController(true);
}

void LevelSelectionViewController::Back() {
    if (!BackAllowed()) return;
    MGViewController::Back();
}

void LevelSelectionViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    if (!externalBackButtonAction) externalBackButtonAction = [this] { OnExternalBackButtonClick(); };
    // Only the address of the member is handed out, so it must be taken back before this object
    // goes; ViewWillDisappear does so.
    PlayerStatsViewController::CurrentBackAction = &externalBackButtonAction;
    // From here WorldController::Select accepts nodes again.
    IsShowingPopup = false;
}

void LevelSelectionViewController::OnEnable() {
    ::PlayerData* p = GameController::PlayerData();
    // The bottom bar comes in only when the profile holds no pending destination. The flag keeps
    // the effect from playing twice and lets ViewWillDisappear play the closing effect only after
    // an opening one.
    if (isShowingBottomUI || !p || p->navigateToToken != NavigateToType::None ||
        p->navigateToTokenTwo != NavigateToType::None)
        return;
    if (MGGUI::MGEffectsGroup* in = effectIn.Get()) in->PlayForward();
    isShowingBottomUI = true;
}

void LevelSelectionViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    // Released only now, so the buttons stay locked through the whole transition back to the map.
    ignoreButtons = false;
    if (GameController::Exists()) GameController::Instance()->ShowWorldmapView();
    ::PlayerData* p = GameController::PlayerData();
    if (Tutorial::Step() == 6) {
        if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_7", 7);
        StartRoutine(TutorialUnlockRoutine());
        // TeaseRoutine reads this token after its delay; clearing it keeps the map from also
        // moving on to the next node during this tutorial step.
        if (p) p->navigateToTokenTwo = NavigateToType::None;
    }
    if (p && p->navigateToToken == NavigateToType::Store) {
        // The token is used up before the push, so coming back from the store does not open it
        // again.
        p->navigateToToken = NavigateToType::None;
        MGGUI::MGNavigationController* nav = NavigationController();
        if (MGGUI::MGViewController* store = storeViewController.Get(); nav && store) nav->PushViewController(store, true);
        HideOfferBar();
        StartRoutine(TeaseRoutine());
        if (eng::CanvasGroup* panel = ViewControllerPanel()) panel->SetAlpha(1.0f);
    } else {
        StartRoutine(TeaseRoutine());
    }
    VLEvents::SetCurrentScreen(VLScreenNames::LevelSelection);
}

void LevelSelectionViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    // Cleared only while it is still this screen's action; another screen may have installed its
    // own by now.
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
    if (isShowingBottomUI) {
        if (MGGUI::MGEffectsGroup* out = effectOut.Get()) out->PlayForward();
        isShowingBottomUI = false;
    }
    // With IsShowingPopup set, NavigateToRideSelectForNormalLevel has the task of hiding the map.
    if (!IsShowingPopup && GameController::Exists()) GameController::Instance()->HideWorldmapView();
    if (!isNavigatingToMainMenu) HideOfferBar();
}

void LevelSelectionViewController::HideOfferBar() {
    if (LimitedTimeOfferView* bar = timedPackView.Get()) bar->Hide();
}

void LevelSelectionViewController::ShowTimeOffer() {
    LimitedTimeOfferView* bar = timedPackView.Get();
    if (!bar || bar->IsShowing() || IsShowingPopup) return;
    ::PlayerData* p = GameController::PlayerData();
    // A missing profile counts as having nowhere to go, so the bar may still show.
    NavigateToType token = p ? p->navigateToToken : NavigateToType::None;
    if (token != NavigateToType::None && token != NavigateToType::Worldmap) return;
    bar->ShowButtons();
}

// Runs through its conditions from general to specific and leaves at the first that fails. The
// cooldown is touched only after the last one, so a tease that is not shown costs nothing.
void LevelSelectionViewController::CheckToShowWorldmapTease() {
    IAPPackView* popup = packIAPPopupView.Get();
    if (!popup || !GameController::Exists() || !GameController::Instance()->MayShowPromosOrPopups()) return;
    if (!TesselIAP::IsInitialized() || Tutorial::IsActive() || popupsAreDisabledForThisRegion) return;
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet || !sheet->Settings) return;
    if (p->CooldownTimes.GetTimeLeftInSecondsOnCooldown(Constants::C_COOLDOWN_WORLDMAP_PACK_TEASE) > 0) return;
    const char* key = p->CharacterSkinSelections.GetSelectedGender() == Sex::Male
                          ? Constants::C_WORLDMAP_PACK_IDENTIFIER_BOYS
                          : Constants::C_WORLDMAP_PACK_IDENTIFIER_GIRLS;
    int packId = sheet->Settings->GetInt(key);
    // The lowest 32-bit integer and -1 both count as no pack, and a pack already bought is not
    // offered again.
    if (packId == std::numeric_limits<int32_t>::min() || packId == -1 || p->Packs.DidBuyPack(packId)) return;
    // A setting naming no pack would open an empty offer and spend the cooldown on it.
    if (!sheet->IAPPacks || !sheet->IAPPacks->GetById(packId)) {
        eng::Log::Errorf(kSrc, "\"{}\" names pack {}, which the data sheet lacks; no tease", key, packId);
        return;
    }
    // The cooldown is set and the save requested before the popup opens, so the tease counts as
    // shown however the player leaves it.
    p->CooldownTimes.SetCooldownUtcNow(Constants::C_COOLDOWN_WORLDMAP_PACK_TEASE);
    GameController::SavePlayerData(false, nullptr);
    popup->ShowPurchaseButton(packId, kLocation, "", nullptr, nullptr);
}

// The screen can appear before the map is numbered, and until then no node carries the identifier
// to unlock.
eng::Routine LevelSelectionViewController::TutorialUnlockRoutine() {
    while (!MapReady()) co_await eng::NextFrame{};
    WorldController::Instance()->UnlockLevel(kTutorialLevel);
}

eng::Routine LevelSelectionViewController::TeaseRoutine() {
    co_await eng::WaitSeconds{kTeaseDelay};
    // The preview screen holds back the offers only; the move to the next level below still
    // happens.
    if (!PreviewModeHandler::IsShowingPreviewScreen) {
        CheckToShowWorldmapTease();
        ShowTimeOffer();
    }
    ::PlayerData* p = GameController::PlayerData();
    if (!p || p->navigateToTokenTwo != NavigateToType::Worldmap_From_Game) co_return;
    // Cleared before the wait: each appearance starts its own TeaseRoutine, and a second one
    // finding the token would move the map on twice.
    p->navigateToTokenTwo = NavigateToType::None;
    while (!MapReady()) co_await eng::NextFrame{};
    WorldController::Instance()->SelectAndUnlockNextNode(true);
}

void LevelSelectionViewController::Start() {
    // The handler captures this, so the id is kept for OnDestroy to end the subscription.
    remoteSubscription = eng::RemoteSettings::Updated().Subscribe([this] { ReadRemoteSettings(); }, this);
    remoteSubscribed = true;
    // Read once directly as well, so the flag does not have to wait for the next update event.
    ReadRemoteSettings();
}

void LevelSelectionViewController::ReadRemoteSettings() {
    // The present value is passed as the default, so a missing key leaves the flag unchanged.
    popupsAreDisabledForThisRegion = eng::RemoteSettings::GetBool(kRemotePackPopups, popupsAreDisabledForThisRegion);
    if (GameController::debugMessagesActive)
        eng::Log::Info(kSrc, std::string("Remote settings have been updated! DisablePackPopupsWhenComingBackToMenu : ") +
                                 (popupsAreDisabledForThisRegion ? "True" : "False"));
}

void LevelSelectionViewController::OnDestroy() {
    // The flag covers an object destroyed before Start ran, which has no subscription to end.
    if (remoteSubscribed) eng::RemoteSettings::Updated().Unsubscribe(remoteSubscription);
    remoteSubscribed = false;
    MGViewController::OnDestroy();
}

ENG_REFLECT {
    using L = LevelSelectionViewController;
    eng::Reflect<L>("LevelSelectionViewController")
        .Base<MGGUI::MGViewController>()
        .Field("effectIn", &L::effectIn)
        .Field("effectOut", &L::effectOut)
        .Field("storeViewController", &L::storeViewController)
        .Field("selectionViewController", &L::selectionViewController)
        .Field("storeIAPPopupView", &L::storeIAPPopupView)
        .Field("packIAPPopupView", &L::packIAPPopupView)
        .Field("timedPackView", &L::timedPackView)
        .Field("buyDiamondPopupView", &L::buyDiamondPopupView)
        .Method("OnPlayButtonClick", &L::OnPlayButtonClick)
        .Method("NavigateToRideSelect", &L::NavigateToRideSelect)
        .Method("OnGoToStoreDiamonds", &L::OnGoToStoreDiamonds)
        .Method("OnExternalBackButtonClick", &L::OnExternalBackButtonClick);
}
