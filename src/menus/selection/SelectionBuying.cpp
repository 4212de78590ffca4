// The selection screen's buying: the buy face's handlers, the shortfall popups, the store shortcuts,
// the in-app purchase of the viewed row and the pack offer of a pack cell.

#include "app/Constants.h"
#include "app/PopupUtil.h"
#include "data/DataReward.h"
#include "data/DataSelectable.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPPackView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/preview/PackPreviewLinks.h"
#include "economy/preview/PackPreviewViewController.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/PackHighlightEffect.h"
#include "economy/store/StoreViewController.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/NumberParse.h"
#include "menus/main/MainMenuBackgroundCamera.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/selection/SelectableTableViewHandler.h"
#include "menus/selection/SelectionViewController.h"
#include "online/AchievementUtil.h"
#include "data/DataSettingsModel.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "SelectionViewController";
}

// Names the screen for the diamond offer and for purchase tracking. Every type except Ride and
// IAPPack counts as the character screen here.
std::string SelectionViewController::GetReasonString() const {
    switch (SelectionType()) {
        case ::SelectionType::Ride: return "Ride Selection";
        case ::SelectionType::IAPPack: return "Pack Selection";
        default: return "Character Selection";
    }
}

// The location that UnlockViewedRow hands to the profile with an unlock or a purchase. Types other
// than Character and Ride get an empty string, and UnlockViewedRow unlocks nothing for them.
std::string SelectionViewController::GetWalletLocation() const {
    switch (SelectionType()) {
        case ::SelectionType::Character: return "Character Selection";
        case ::SelectionType::Ride: return "Ride Selection";
        default: return "";
    }
}

// Sorts a buy press by its method. A gold or diamond shortfall opens the matching popup and ends
// there, a video defers the unlock to the ad's callback, and what remains goes straight to
// UnlockViewedRow. The funds are tested here so that the player gets a popup; the profile can
// still refuse the purchase later.
void SelectionViewController::OnPurchaseSkinButtonClick(const std::string& buyMethod) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p || !currentVisualData) return;
    const DataSelectable& row = *currentVisualData;
    if (buyMethod == "gold" && !p->Currencies.HasEnoughGoldForValue(row.goldCost)) {
        OnShowBuyGoldPopup(row.goldCost);
        return;
    }
    if (buyMethod == "diamonds" && !p->Currencies.HasEnoughDiamondsForValue(row.diamondCost)) {
        OnShowBuyDiamondPopup(row.diamondCost);
        return;
    }
    if (buyMethod == "videowatched") {
        // The unlock is the video's reward: nothing before the video has really finished.
        if (SelectionType() != ::SelectionType::Character && SelectionType() != ::SelectionType::Ride) return;
        // The ad may outlast this screen, so the callback holds a Ref and asks it again when it
        // runs; null ends the callback.
        eng::Ref<SelectionViewController> self(this);
        std::string identifier = currentViewingSkinIdentifier;
        NubraAds::Show(enumAdType::RewardVideo, [self, identifier](bool success) {
            SelectionViewController* s = self.Get();
            if (!s) return;
            if (!success) {
                eng::Log::Info(kSrc, "The video for " + identifier + " did not finish; nothing is unlocked");
                return;
            }
            // UnlockViewedRow works on whatever is viewed at that moment. If the video was started
            // for A and B is viewed when it ends, going on would unlock B, so the callback stops
            // instead.
            if (s->currentViewingSkinIdentifier != identifier) return;
            s->UnlockViewedRow("videowatched");
        });
        return;
    }
    UnlockViewedRow(buyMethod);
}

// Unlocks the viewed item in the character or ride part of the profile, chosen by the screen's
// type. For any other type the result stays false, and the method returns before AfterUnlock, with
// nothing saved.
void SelectionViewController::UnlockViewedRow(const std::string& buyMethod) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    const std::string& reason = NubraWalletUtil::Reason_ItemBought;
    const std::string location = GetWalletLocation();
    const std::string identifier = currentViewingSkinIdentifier;
    bool character = SelectionType() == ::SelectionType::Character;
    bool ride = SelectionType() == ::SelectionType::Ride;
    if (buyMethod == "videowatched") {
        bool unlocked = character ? p->CharacterUnlocks.UnlockCharacter(identifier, reason, location)
                        : ride    ? p->RideUnlocks.UnlockRide(identifier, reason, location)
                                  : false;
        if (!unlocked) {
            // The unlock was given the same reason string. If it is refused, the queue under that
            // reason is reset, so that nothing from this attempt is left to go out with a later
            // event.
            NubraWalletUtil::ResetWalletQueue(reason);
            return;
        }
        NubraWalletUtil::SendWalletEvent(reason);
    } else {
        // Only the exact string "gold" pays with gold; any other method that gets this far passes
        // false.
        bool withGold = buyMethod == "gold";
        bool bought = character ? p->CharacterUnlocks.PurchaseCharacter(identifier, withGold, reason, location)
                      : ride    ? p->RideUnlocks.PurchaseRide(identifier, withGold, reason, location)
                                : false;
        // A purchase the profile refuses (already owned, the price not payable) changes nothing here.
        if (!bought) return;
    }
    AfterUnlock(character);
}

// The common end of video unlocks and purchases. The unlock record is fetched again because the
// one held dates from before the unlock, and the cells and values are refreshed after that. The
// profile is saved last, so that the save comes after every step that may change it.
void SelectionViewController::AfterUnlock(bool character) {
    // The progress is set in full at each unlock and not counted up: a second character reports
    // 100.0 again.
    AchievementUtil::SetAchievementProgress(character ? VeloraAchievement::VL_BFF : VeloraAchievement::VL_FirstRide,
                                            100.0, false, nullptr);
    SaveSkinSelection(true);
    currentPlayerSelectableUnlock = GetUnlockSelectable(currentViewingSkinIdentifier);
    if (SelectableTableViewHandler* list = tableView.Get())
        if (eng::VirtualList* l = list->list.Get()) l->RefreshActiveCellViews();
    UpdateUserValues(false);
    GameController::SavePlayerData(false, nullptr);
}

// Opens the popup for a gold shortfall. Its first callback passes a diamond amount on to
// OnShowBuyDiamondPopup, so a player who is short of both currencies is led from one popup to the
// next without leaving the screen.
void SelectionViewController::OnShowBuyGoldPopup(int goldItemCost) {
    IAPInstantBuyCurrencyPopupView* popup = instantBuyCurrencyPopupView.Get();
    if (!popup) {
        eng::Log::Error(kSrc, "No gold popup in this scene");
        return;
    }
    eng::Ref<SelectionViewController> self(this);
    popup->ShowBuyGoldPopup(goldItemCost, false, [self](int diamonds) {
        if (SelectionViewController* s = self.Get()) s->OnShowBuyDiamondPopup(diamonds);
    }, nullptr, nullptr);
}

// Chooses between the limited diamond offer and the ordinary diamond popup. The limited offer
// needs a product and a store row in the sheet, its own popup in the scene, a value above the
// amount asked for, and a running cooldown under its key. If one of these is lacking, the ordinary
// popup opens with the same amount.
void SelectionViewController::OnShowBuyDiamondPopup(int diamondItemCost) {
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    std::string productId = sheet && sheet->StoreItems
                                ? sheet->StoreItems->GetStoreIAPByLimitedOffeyKey(Constants::C_DIAMONDS_LIMITED_OFFER_KEY)
                                : std::string();
    // An empty product id, which is also what a missing store sheet leaves, skips the lookup and
    // means no offer.
    const DataStoreItem* offer = sheet && sheet->StoreItems && !productId.empty()
                                     ? sheet->StoreItems->GetStoreItemByIAP(productId)
                                     : nullptr;
    IAPStoreView* single = storeIAPPopupView.Get();
    // The comparison is strict: for a need of 100 diamonds an offer worth 101 qualifies, while one
    // worth 100 leads to the ordinary popup.
    if (offer && single && offer->value > diamondItemCost && p &&
        p->CooldownTimes.IsOnCooldown(Constants::C_DIAMONDS_LIMITED_OFFER_KEY)) {
        single->ShowPurchaseButton(productId, GetReasonString(), true, nullptr);
        return;
    }
    if (IAPInstantBuyCurrencyPopupView* popup = instantBuyCurrencyPopupView.Get())
        popup->ShowBuyDiamondsPopup(diamondItemCost, nullptr);
    else
        eng::Log::Error(kSrc, "No diamond popup in this scene");
}

// Pushes the store with the section it should open at, 1 from the gold shortcut and 0 from the
// diamond one. The section is set before the push so that the store has it when it appears. A
// press during a running transition is dropped, which keeps a quick second press from pushing
// again.
void SelectionViewController::GoToStore(int type) {
    MGGUI::MGNavigationController* nav = NavigationController();
    StoreViewController* store = storeViewController.Get();
    if (!nav || nav->IsInTransition() || !store) return;
    // Update writes this flag again from the try-out offer's state wherever that popup exists.
    ignoreButtonsTryOut = false;
    store->SetAutoNavigateTo(type);
    nav->PushViewController(store, true);
}

void SelectionViewController::OnGoToStoreGold() { GoToStore(1); }
void SelectionViewController::OnGoToStoreDiamonds() { GoToStore(0); }

void SelectionViewController::OnIAPPurchaseButtonClick() {
    // The flag belongs to the class TesselIAP and not to this screen, so a purchase begun
    // elsewhere blocks this one too.
    if (TesselIAP::IsPurchasing) {
        eng::Log::Error(kSrc, "Already purchasing!");
        return;
    }
    if (!currentVisualData) return;
    // Both strings are copied before the purchase starts. currentVisualData may point to another
    // row by the time the store answers, and the callback has to deal with the item that was paid
    // for.
    const std::string productId = currentVisualData->iap;
    const std::string identifier = currentVisualData->identifier;
    eng::Ref<SelectionViewController> self(this);
    TesselIAP::PurchaseFromScreen(
        productId,
        [self](bool show) {
            // The overlay follows the purchase facade, which calls this with true or false; the
            // screen may be gone by then, hence the check of the Ref.
            if (SelectionViewController* s = self.Get())
                if (eng::SceneObject* o = s->objectPurchasingOverlay.Get()) o->SetActive(show);
        },
        [self, identifier](const std::optional<std::string>& msg) {
            if (SelectionViewController* s = self.Get()) s->OnIAPPurchaseCallback(msg, identifier);
        });
}

void SelectionViewController::OnIAPPurchaseCallback(const std::optional<std::string>& msg,
                                                    const std::string& identifier) {
    // The facade has hidden the overlay, cleared its flag, and logged and shown any failure.
    if (eng::SceneObject* o = objectPurchasingOverlay.Get()) o->SetActive(false);
    // The parse is the test of success, and its number is not used any further. A message of "1"
    // goes on to the reward, while no message, or text that is not a number, ends here without a
    // grant.
    int32_t granted = 0;
    if (!msg || !eng::Str::TryParseInt(*msg, granted)) return;
    if (SingleSceneSingleton<RewardManager>::Exists()) {
        DataReward reward;
        // The reward carries the bought item by its identifier in otherPrizes, not as an amount of
        // currency.
        reward.otherPrizes = identifier;
        RewardManager::Instance()->Reward(RewardSource::IAP, reward, "Ride Selection", "", nullptr, 0);
    }
    VLEvents::TrackIAPPurchase(identifier, GetReasonString(), "Character Selection");
    // Comes after the reward, so that the unlock record read here already reflects it. The bought
    // item becomes the viewed one again, even if the player moved to another row during the
    // purchase, and only then is the selection saved and the view switched.
    if (const DataSelectable* row = GetDataSelectable(identifier)) {
        currentVisualData = row;
        currentPlayerSelectableUnlock = GetUnlockSelectable(identifier);
    }
    currentViewingSkinIdentifier = identifier;
    SaveSkinSelection(true);
    SwitchSelectionView();
}

// Tells the pack offer and the pack preview where they were opened from. Unlike GetWalletLocation
// it has a name for the pack screen too.
std::string SelectionViewController::GetPackOriginLocation() const {
    switch (SelectionType()) {
        case ::SelectionType::Character: return "Character Selection";
        case ::SelectionType::Ride: return "Ride Selection";
        case ::SelectionType::IAPPack: return "Pack Selection";
        default: return "";
    }
}

// Opens the offer for a pack cell, or fills an open offer with another pack. The sheet row decides
// its form: a pack with an animated preview gets a button that leads to the preview, any other a
// button that buys directly. Nothing opens at tutorial steps 11 and 12, the same steps at which
// the boost view refuses to go back.
void SelectionViewController::ShowPackView(int cellPackIndex, const std::string& selectedIdentifier) {
    if (Tutorial::Step() == 11 || Tutorial::Step() == 12) return;
    IAPPackView* view = iapPackView.Get();
    if (!view) {
        eng::Log::Error(kSrc, "No pack offer to show pack " + std::to_string(cellPackIndex));
        return;
    }
    // The side panels leave only when the offer first opens. Their two flags keep a panel that is
    // already out from playing its exit again.
    if (!view->IsShowing()) {
        // Two passes, so that all groups are reset before the first one plays. In a single loop a
        // later group would be reset while an earlier one was already running.
        auto out = [](const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
            for (auto& g : groups)
                if (MGGUI::MGEffectsGroup* e = g.Get()) e->ResetTweensManual();
            for (auto& g : groups)
                if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
        };
        if (isShowingPanelLeft) {
            out(panelLeftOutEffectGroups);
            isShowingPanelLeft = false;
        }
        if (isShowingPanelRight) {
            out(panelRightOutEffectGroups);
            isShowingPanelRight = false;
        }
    }
    auto sheet = GameController::DataSheet();
    const DataIAPPack* pack = sheet && sheet->IAPPacks ? sheet->IAPPacks->GetById(cellPackIndex) : nullptr;
    // A pack without a sheet row takes the preview form. Pressing its button then ends in
    // OnClickedPackPreviewButton, which logs the missing id and opens nothing.
    bool preview = !pack || pack->showAnimatedPreview;
    PackHighlightEffect::SetHighlightEffect(false);
    const std::string location = GetPackOriginLocation();
    eng::Ref<SelectionViewController> self(this);
    auto onClose = [self] {
        if (SelectionViewController* s = self.Get()) s->OnPackViewCloseRequest();
    };
    if (preview) {
        // The callbacks run long after this method has returned, so they keep the id and the
        // strings by value.
        view->ShowPreviewButton(cellPackIndex, location, selectedIdentifier,
                                [self, cellPackIndex, selectedIdentifier, location] {
                                    if (SelectionViewController* s = self.Get())
                                        s->OnClickedPackPreviewButton(cellPackIndex, selectedIdentifier, location);
                                },
                                onClose);
    } else {
        view->ShowPurchaseButton(cellPackIndex, location, selectedIdentifier,
                                 [self] {
                                     if (SelectionViewController* s = self.Get()) s->SwitchSelectionView();
                                 },
                                 onClose);
    }
}

// The close callback of both forms of the offer. It switches the pack highlight back on, which
// ShowPackView switched off.
void SelectionViewController::OnPackViewCloseRequest() {
    PlayPanelEffects();
    PackHighlightEffect::SetHighlightEffect(true);
}

// Goes to the preview straight from the viewed row, without an offer in between.
void SelectionViewController::OnPackPreviewButtonClick() {
    if (!currentVisualData) return;
    OnClickedPackPreviewButton(currentVisualData->cellPackIndex, currentVisualData->identifier, GetPackOriginLocation());
}

// Moves from the offer or the viewed row to the pack's preview screen. Callers pass an id and not
// a row, so the pack is looked up anew, and an unknown id stops before anything on the screen has
// changed. The preview receives its data before the push, so that it has a pack to show when it
// appears.
void SelectionViewController::OnClickedPackPreviewButton(int packId, const std::string& selectedIdentifier,
                                                         const std::string& location) {
    auto sheet = GameController::DataSheet();
    const DataIAPPack* pack = sheet && sheet->IAPPacks ? sheet->IAPPacks->GetById(packId) : nullptr;
    if (!pack) {
        eng::Log::Error(kSrc, "No pack was found with the pack id " + std::to_string(packId));
        return;
    }
    if (SelectableTableViewHandler* list = tableView.Get()) list->PlayOutEffect();
    if (!packPreviewView) return;
    // The pack offer makes way for the preview it opened, which would otherwise show under it.
    if (IAPPackView* offer = iapPackView.Get(); offer && offer->IsShowing()) offer->Hide();
    // Has to be set before the push, since the push is what takes this screen out of view.
    shouldIgnoreResettingOfSkinOnDisable = true;
    if (auto* preview = dynamic_cast<PackPreviewViewController*>(packPreviewView.Get()))
        preview->SetData(pack, location, selectedIdentifier);
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PushViewController(packPreviewView.Get(), true);
}

// Asks whether a reward video is ready; the answer comes through a callback and ends in
// SetIsVideoAvailable. With reward ads turned off nothing is asked, and the last known answer
// stays.
void SelectionViewController::RequestAd() {
    if (!GameController::ShouldShowRewardAds()) return;
    eng::Ref<SelectionViewController> self(this);
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
        if (SelectionViewController* s = self.Get()) s->RequestAvailableResponse(available);
    });
}

void SelectionViewController::RequestAvailableResponse(bool available) { SetIsVideoAvailable(available); }

// Stores the answer and works out the reward button from it. The button needs a video, no open
// pack preview and the sheet's setting, and a missing sheet counts as the setting being off. The
// stored flag can therefore be true while the button is hidden, for instance during a preview.
void SelectionViewController::SetIsVideoAvailable(bool available) {
    isVideoAvailable_ = available;
    if (eng::SceneObject* o = objectTryOutVideoSkin.Get()) o->SetActive(false);
    eng::SceneObject* button = objectWatchVideoForReward.Get();
    if (!button) return;
    auto sheet = GameController::DataSheet();
    bool setting = sheet && sheet->Settings &&
                   sheet->Settings->GetBool("show_watch_ad_for_free_diamonds_button_mainmenu_and_shop");
    bool previewShowing = packPreviewView && packPreviewView->gameObject()->activeInHierarchy();
    bool show = available && !previewShowing && setting;
    // Answers can repeat, so the object is touched only when its state really changes.
    if (button->activeSelf() != show) button->SetActive(show);
}

void SelectionViewController::OnWatchVideoForRewardButtonClick() {
    if (!isVideoAvailable_) return;
    const std::string where = "Diamonds Button ( Selection Screen )";
    CrashReporterEvents::LogShowVideoAdEvent(where);
    VLEvents::TrackShowVideoAdEvent(where);
    eng::Ref<SelectionViewController> self(this);
    NubraAds::Show(enumAdType::RewardVideo, [self](bool success) {
        if (SelectionViewController* s = self.Get()) s->OnWatchedVideoAd(success);
    });
}

// Availability is cleared first because the video has been used, finished or not. The reward
// depends on success, but the request for a next video does not; its answer can bring the button
// back.
void SelectionViewController::OnWatchedVideoAd(bool success) {
    SetIsVideoAvailable(false);
    if (success && SingleSceneSingleton<RewardManager>::Exists()) {
        std::string location = SelectionType() == ::SelectionType::Character ? "Character Selection"
                               : SelectionType() == ::SelectionType::Ride    ? "Ride Selection"
                                                                             : "Pack Selection";
        RewardManager::Instance()->Reward(RewardSource::Video, location, "ad_watchToEarn_Selection", "", nullptr, 0);
    }
    UpdateUserValues(false);
    RequestAd();
}

// Coming back to the app starts a new search for a video, but only if none is known, the player
// has bought nothing so far, and this screen is active without a preview over it.
void SelectionViewController::OnApplicationFocus(bool focused) {
    if (!focused || isVideoAvailable_) return;
    ::PlayerData* p = GameController::PlayerData();
    if (!p || p->purchasedAnyIAP) return;
    if (packPreviewView && packPreviewView->gameObject()->activeInHierarchy()) return;
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    StartRoutine(RequestAdAfterFocusRoutine());
}

eng::Routine SelectionViewController::RequestAdAfterFocusRoutine() {
    ::PlayerData* p = GameController::PlayerData();
    if (!p || p->purchasedAnyIAP) co_return;
    co_await eng::WaitSeconds{0.5f};
    // Checked a second time because the preview can be opened during the half second of waiting.
    if (packPreviewView && packPreviewView->gameObject()->activeInHierarchy()) co_return;
    RequestAd();
}

// The pack preview sits below the menus: it reaches the top bar's switch and back button and the menu
// background camera through these.
ENG_REFLECT {
    PackPreviewLinks& links = PackPreviewLinks::Get();
    links.setTopBarCanPlayTransition = [](bool canPlay) { PlayerStatsViewController::CanPlayTransition = canPlay; };
    links.showTopBarBackButton = [](MGGUI::MGViewController* topBar) {
        if (auto* bar = dynamic_cast<PlayerStatsViewController*>(topBar)) bar->ShowBackButton();
    };
    links.findBackgroundCamera = [](eng::SceneObject* container) -> eng::Component* {
        return container->GetComponentInChildren<MainMenuBackgroundCamera>(true);
    };
    links.fadeBackground = [](eng::Component* camera, bool world2) {
        // The links pass only base types, so the camera arrives as a plain component and has to be
        // cast back. A component of another type gives null and is left alone.
        auto* background = dynamic_cast<MainMenuBackgroundCamera*>(camera);
        if (!background) return;
        if (world2)
            background->FadeToWorld2Background();
        else
            background->FadeToNormalBackground();
    };
}
