/*
 * Runs the popup that offers to race or watch a listed player's ghost for free, for an ad or for
 * diamonds. SetStatData and SetButtonCallbacks prepare it, ViewWillAppear reads the prices and
 * asks for an ad, and ViewDidAppear fills in pictures and stats. A tap ends in one of the two
 * callbacks, whose bool says whether the choice may go ahead. Diamonds are only checked at the
 * tap; the amount waits in pendingPayment_ until TakePendingPayment charges it. Back drops the
 * cell data, so the next opening needs SetStatData again.
 */
#include "online/screens/PopupReplayViewController.h"

#include "app/ResourceLoader.h"
#include "app/UIExtensions.h"
#include "data/DataCharacterModel.h"
#include "data/DataLevelModel.h"
#include "data/DataRideModel.h"
#include "data/DataSettingsModel.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/dailychallenge/DailyChallengeLinks.h"
#include "online/screens/DailyChallengeScreenLinks.h"
#include "online/screens/ReplayPrice.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/RaceLinks.h"
#include "services/NubraAds.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "PopupReplayViewController";

// A missing sheet, settings table or key gives an empty text, so callers need no check of their
// own.
std::string Setting(const char* key) {
    auto sheet = GameController::DataSheet();
    if (!sheet || !sheet->Settings) return "";
    return sheet->Settings->Get(key).value_or("");
}

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* s = o.Get()) s->SetActive(active);
}

// The economy's instant-buy popup, found among the object's components.
void ShowBuyDiamonds(eng::SceneObject* popup, int price) {
    if (!popup) return;
    // The components are tried in turn until one call returns true; if none does, nothing opens.
    for (eng::Component* c : popup->GetComponents<eng::Component>())
        if (RaceLinks::Get().economy.ShowBuyDiamondsPopup(c, price, nullptr)) return;
}

// Guards the button handlers: a tap counts only while this popup is on top and no transition runs,
// so a tap during the opening or closing movement starts nothing.
bool IsTopScreen(MGGUI::MGViewController* screen) {
    MGGUI::MGNavigationController* nav = screen->NavigationController();
    return nav && !nav->IsInTransition() && nav->TopViewController() == screen;
}
}  // namespace

void PopupReplayViewController::SetButtonCallbacks(std::function<void(bool)> race, std::function<void(bool)> observe) {
    onWillRace = std::move(race);
    onWillObserve = std::move(observe);
}

void PopupReplayViewController::SetStatData(const DailyChallengeCellData& data) { cellData = data; }

// Swaps the ad and diamonds buttons separately for each choice. With an ad ready and ads allowed
// only for racing, the race side shows its ad button while the watch side keeps diamonds. The
// HasAds flags come from UpdateValues, which has to run first. An unchanged value returns early
// and leaves the buttons as they are.
void PopupReplayViewController::setIsAdAvailable(bool value) {
    if (value == _isAdAvailable) return;
    _isAdAvailable = value;
    bool raceAd = value && raceHasAdsSetting, observeAd = value && observeHasAdsSetting;
    SetActive(raceWithAdsButtonObj, raceAd);
    SetActive(raceWithDiamondsButtonObj, !raceAd);
    SetActive(observeWithAdsButtonObj, observeAd);
    SetActive(observeWithDiamondsButtonObj, !observeAd);
}

void PopupReplayViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Built only when no action was set from outside, and kept for later openings.
    if (!externalBackButtonAction) {
        eng::Ref<PopupReplayViewController> self(this);
        externalBackButtonAction = [self] {
            if (self) self->Back();
        };
    }
    // The address of the member is registered, not a copy, so it must be withdrawn before this
    // object goes away; ViewWillDisappear does that.
    DailyChallengeLinks::Get().SetCurrentBackAction(&externalBackButtonAction);
    // Must come before the ad check below, which reads the flags set here.
    UpdateValues();
    if (!_isAdAvailable && (raceHasAdsSetting || observeHasAdsSetting) && GameController::ShouldShowRewardAds()) {
        eng::Ref<PopupReplayViewController> self(this);
        NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
            // The answer may arrive after the popup is gone, hence the test of self.
            if (self) self->setIsAdAvailable(available);
        });
    }
}

// Reads both price settings through one table of pointers, so racing and watching go through the
// same steps. A further choice needs only another row.
void PopupReplayViewController::UpdateValues() {
    struct Choice {
        const char* key;
        eng::Ref<eng::SceneObject>* freeButton;
        int32_t* cost;
        bool* hasAds;
        bool* refused;
        eng::Ref<eng::Text>* label;
    };
    Choice choices[] = {
        {kRaceSetting, &raceFreeButtonObj, &raceDiamondsCost, &raceHasAdsSetting, &raceDiamondsRefused_,
         &raceDiamondsCostText},
        {kObserveSetting, &observeFreeButtonObj, &observeDiamondsCost, &observeHasAdsSetting, &observeDiamondsRefused_,
         &observeDiamondsCostText},
    };
    for (Choice& c : choices) {
        std::string text = Setting(c.key);
        ReplayPrice price = ReplayPrice::Parse(text);
        SetActive(*c.freeButton, price.free);
        *c.hasAds = price.hasAds;
        *c.refused = price.refused;
        if (price.refused) eng::Log::Error(kSrc, std::string("A negative price \"") + text + "\" for " + c.key + " is refused");
        // The flags above are written for every price, but a price that doesn't change diamonds
        // leaves the earlier cost and label in place.
        if (!price.changesDiamonds) continue;
        *c.cost = price.diamonds;
        if (eng::Text* t = c.label->Get()) t->SetText(price.label);
    }
}

void PopupReplayViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    if (!cellData) return;
    UpdateCellDataVisuals();
    VLEvents::SetCurrentScreen("Replay Popup");
}

// Looks up the character and ride named by the cell data and requests their pictures, which appear
// when the loader calls back. Name, layout and stats are set at once and don't wait for them. An
// identifier the sheet doesn't know gives null, and that part's picture and stat rows are left
// alone.
void PopupReplayViewController::UpdateCellDataVisuals() {
    if (!cellData) return;
    auto sheet = GameController::DataSheet();
    const DataCharacter* character =
        sheet && sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(cellData->CharacterIdentifier) : nullptr;
    const DataRide* ride = sheet && sheet->Rides ? sheet->Rides->GetRideByIdentifier(cellData->RideIdentifier) : nullptr;
    eng::Ref<PopupReplayViewController> self(this);
    if (character) {
        std::string path = character->GetLargeImagePath().value_or("");
        MaterialOverrideType material = character->materialOverride;
        ResourceLoader::Instance()->LoadSprite(path, [self, path, material](const std::shared_ptr<eng::Sprite>& sprite) {
            PopupReplayViewController* me = self.Get();
            if (!me || !sprite) return;
            for (auto& ref : me->characterImages) {
                if (eng::Image* img = ref.Get()) {
                    UIExtensions::UpdateMaterialOnImage(img, material);
                    img->SetSprite(sprite);
                    img->gameObject()->SetActive(true);
                }
            }
            // Remembered only once a sprite has arrived; Back uses this path to unload it.
            me->loadedCharacterImageName = path;
        });
    }
    if (ride) {
        std::string path = ride->GetLargeImagePath().value_or("");
        MaterialOverrideType material = ride->materialOverride;
        ResourceLoader::Instance()->LoadSprite(path, [self, path, material](const std::shared_ptr<eng::Sprite>& sprite) {
            PopupReplayViewController* me = self.Get();
            if (!me || !sprite) return;
            if (eng::Image* img = me->rideImage.Get()) {
                UIExtensions::UpdateMaterialOnImage(img, material);
                img->SetSprite(sprite);
                img->gameObject()->SetActive(true);
            }
            me->loadedRideImageName = path;
        });
    }
    // A ride with its own character icon switches to the character-only layout. An unknown ride
    // counts as not single and gets the layout with both.
    bool single = ride && !ride->characterIconOverride.empty();
    SetActive(characterOnlyParentObj, single);
    SetActive(characterAndRideParentObj, !single);
    if (eng::Text* t = playerNameText.Get()) t->SetText(cellData->Name);
    UpdateStatVisuals(character, ride);
}

// Reads cellData without a check, so the caller must make sure it is set. The values come from the
// listed player's entry, the maximums from the sheet's character and ride, and the recommended
// values from the level the local player has selected. Without player data level index 0 is used,
// and without level data the recommendation is 0.
void PopupReplayViewController::UpdateStatVisuals(const DataCharacter* character, const DataRide* ride) {
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    const DataLevelModel* levels = sheet ? sheet->Levels.get() : nullptr;
    int level = p ? p->selectedLevelIndex : 0;
    auto& update = DailyChallengeScreenLinks::Get().UpdateStatBlocks;
    auto rows = [&](std::vector<eng::Ref<eng::SceneObject>>& list, const char* name, int stat, int recommended, int max) {
        for (auto& ref : list)
            if (eng::SceneObject* o = ref.Get()) update(o, MGLocalization::GetTranslation(name), stat, recommended, true, max);
    };
    const DailyChallengeCellData& d = *cellData;
    if (character) {
        rows(balanceStats, "menu_charselect_balancing_txt", d.StatBalance,
             levels ? levels->GetRecommendedBalanceById(level) : 0, character->maxStatOne);
        rows(boostStats, "menu_charselect_boost_txt", d.StatBoost, levels ? levels->GetRecommendedBoostById(level) : 0,
             character->maxStatTwo);
        rows(specialStats, "menu_charselect_special_txt", d.StatSpecial,
             levels ? levels->GetRecommendedSpecialById(level) : 0, character->maxStatThree);
    }
    if (ride) {
        rows(accelerationStats, "menu_rideselect_acceleration_txt", d.StatAcceleration,
             levels ? levels->GetRecommendedAccelerationById(level) : 0, ride->maxStatOne);
        rows(speedStats, "menu_rideselect_speed_txt", d.StatSpeed, levels ? levels->GetRecommendedSpeedById(level) : 0,
             ride->maxStatTwo);
        rows(strengthStats, "menu_rideselect_strength_txt", d.StatStrength,
             levels ? levels->GetRecommendedStrengthById(level) : 0, ride->maxStatThree);
    }
}

void PopupReplayViewController::OnClickedRaceForFree() {
    if (!IsTopScreen(this)) return;
    // Nothing is stored as a payment here; the choice goes ahead at once.
    if (onWillRace) onWillRace(true);
}

void PopupReplayViewController::OnClickedObserveForFree() {
    if (!IsTopScreen(this)) return;
    if (onWillObserve) onWillObserve(true);
}

void PopupReplayViewController::OnClickedRaceForAd() {
    if (!IsTopScreen(this)) return;
    // The callback itself is handed over, so the ad service's result decides whether the race goes
    // ahead.
    NubraAds::Show(enumAdType::RewardVideo, onWillRace);
}

void PopupReplayViewController::OnClickedObserveForAd() {
    if (!IsTopScreen(this)) return;
    NubraAds::Show(enumAdType::RewardVideo, onWillObserve);
}

void PopupReplayViewController::OnClickedRaceForDiamonds() {
    if (IsTopScreen(this)) PayWithDiamonds(true);
}

void PopupReplayViewController::OnClickedObserveForDiamonds() {
    if (IsTopScreen(this)) PayWithDiamonds(false);
}

// Checks the balance without charging it. With a price of 20 and 50 diamonds, a payment of 20 is
// stored and the handler gets true, while the balance stays at 50. With 10 diamonds the buy popup
// opens, nothing is stored and the handler gets false. A price of -1 ends the call before any of
// this.
void PopupReplayViewController::PayWithDiamonds(bool race) {
    int32_t price = race ? raceDiamondsCost : observeDiamondsCost;
    if (price == -1) return;
    ::PlayerData* p = GameController::PlayerData();
    bool enough = p && p->Currencies.HasEnoughDiamondsForValue(price);
    if (!enough) ShowBuyDiamonds(instantBuyCurrencyScreen.Get(), price);
    std::function<void(bool)>& handler = race ? onWillRace : onWillObserve;
    if (!handler) return;
    // Clears what an earlier choice left behind. The new payment is stored before the handler
    // runs, because the handler may lead to TakePendingPayment.
    pendingPayment_.reset();
    if (enough) pendingPayment_ = Payment{price, race ? kRaceReason : kObserveReason};
    handler(enough);
}

// Charges the stored diamonds and reports whether the choice may continue. With nothing stored it
// returns true, which lets free and ad choices pass through the same call.
bool PopupReplayViewController::TakePendingPayment() {
    if (!pendingPayment_) return true;
    Payment payment = *pendingPayment_;
    // Cleared before the charge, so a second call can't take the same payment twice, even when the
    // charge fails.
    pendingPayment_.reset();
    ::PlayerData* p = GameController::PlayerData();
    // The charge is a negative addition: a price of 20 adds -20. The balance may have dropped
    // since the tap, so a failure here opens the buy popup again, and the wallet event is sent
    // only after success.
    if (!p || !p->Currencies.AddDiamonds(-payment.diamonds, payment.reason, "DailyChallenge", "", true, true, true)) {
        ShowBuyDiamonds(instantBuyCurrencyScreen.Get(), payment.diamonds);
        return false;
    }
    NubraWalletUtil::SendWalletEvent(payment.reason);
    return true;
}

void PopupReplayViewController::Back() {
    if (cellData) {
        // Hidden so that the next opening doesn't show this player's pictures while new ones load,
        // and done before their sprites are unloaded.
        for (auto& ref : characterImages)
            if (eng::Image* img = ref.Get()) img->gameObject()->SetActive(false);
        if (eng::Image* img = rideImage.Get()) img->gameObject()->SetActive(false);
        ResourceLoader* loader = ResourceLoader::Instance();
        if (!loadedCharacterImageName.empty()) loader->Unload(loadedCharacterImageName, false);
        if (!loadedRideImageName.empty()) loader->Unload(loadedRideImageName, false);
    }
    // Comes after the cleanup, which runs only while cell data is set; a repeated Back therefore
    // skips it.
    cellData.reset();
    MGViewController::Back();
}

void PopupReplayViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    DailyChallengeLinks& links = DailyChallengeLinks::Get();
    // Another screen may have registered its own action by now, so only this popup's entry is
    // removed.
    if (links.GetCurrentBackAction() == &externalBackButtonAction) links.SetCurrentBackAction(nullptr);
}

// Callbacks, cell data and the pending payment are not registered; they are filled at run time
// through the methods above.
ENG_REFLECT {
    using P = PopupReplayViewController;
    eng::Reflect<P>("PopupReplayViewController")
        .Base<MGGUI::MGViewController>()
        .Field("raceWithDiamondsButtonObj", &P::raceWithDiamondsButtonObj)
        .Field("raceWithAdsButtonObj", &P::raceWithAdsButtonObj)
        .Field("raceFreeButtonObj", &P::raceFreeButtonObj)
        .Field("observeWithDiamondsButtonObj", &P::observeWithDiamondsButtonObj)
        .Field("observeWithAdsButtonObj", &P::observeWithAdsButtonObj)
        .Field("observeFreeButtonObj", &P::observeFreeButtonObj)
        .Field("characterAndRideParentObj", &P::characterAndRideParentObj)
        .Field("characterOnlyParentObj", &P::characterOnlyParentObj)
        .Field("playerNameText", &P::playerNameText)
        .Field("raceDiamondsCostText", &P::raceDiamondsCostText)
        .Field("observeDiamondsCostText", &P::observeDiamondsCostText)
        .Field("characterImages", &P::characterImages)
        .Field("rideImage", &P::rideImage)
        .Field("balanceStats", &P::balanceStats)
        .Field("boostStats", &P::boostStats)
        .Field("specialStats", &P::specialStats)
        .Field("accelerationStats", &P::accelerationStats)
        .Field("speedStats", &P::speedStats)
        .Field("strengthStats", &P::strengthStats)
        .Field("instantBuyCurrencyScreen", &P::instantBuyCurrencyScreen)
        .Method("OnClickedRaceForAd", &P::OnClickedRaceForAd)
        .Method("OnClickedRaceForDiamonds", &P::OnClickedRaceForDiamonds)
        .Method("OnClickedRaceForFree", &P::OnClickedRaceForFree)
        .Method("OnClickedObserveForAd", &P::OnClickedObserveForAd)
        .Method("OnClickedObserveForDiamonds", &P::OnClickedObserveForDiamonds)
        .Method("OnClickedObserveForFree", &P::OnClickedObserveForFree)
        .Method("Back", &P::Back);
}
