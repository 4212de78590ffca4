/*
 * Drives one pack offer from SetData until Back. SetData copies the pack and has the preview stage
 * load it, because the item counts come from there. ViewWillAppear then fills in texts and prices
 * and shows the stage, and ViewDidAppear unlocks the back button. A purchase goes through
 * TesselIAP to OnIAPPurchaseCallback, which hands out the contents and raises hasPurchased. The
 * closing routine waits until ViewDidAppear lowers that flag, then leaves through Back.
 */
#include "economy/preview/PackPreviewViewController.h"

#include <fmt/format.h>

#include "app/SceneHelpers.h"
#include "app/TimeToStringUtil.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/preview/PackPreviewLinks.h"
#include "economy/preview/PreviewModeHandler.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/StoreScreenLinks.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

constexpr const char* kSrc = "PackPreviewViewController";

// Switches the whole object that holds the component, not just the component. An unassigned
// reference is skipped, so a layout may leave parts out.
template <typename T>
void Show(const eng::Ref<T>& ref, bool active) {
    if (T* c = ref.Get()) c->gameObject()->SetActive(active);
}

// A scene object has no owner to go through, so it needs its own overload. As a non-template it
// wins over the template above for the same argument.
void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (eng::SceneObject* o = ref.Get()) o->SetActive(active);
}

void SetText(const eng::Ref<eng::Text>& ref, const std::string& text) {
    if (eng::Text* t = ref.Get()) t->SetText(text);
}

void PlayAll(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (const auto& g : groups)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}

// Asks Exists before Instance and gives null when there is no stage, so callers must test the
// result.
PreviewModeHandler* Stage() { return PreviewModeHandler::Exists() ? PreviewModeHandler::Instance() : nullptr; }

// The offer's remaining time is kept as a cooldown in the profile: the offer runs while that
// cooldown does. A pack lacking either the key or the offer's product id has no offer, nor does a
// missing profile.
bool LimitedOfferRuns(const DataIAPPack& pack) {
    ::PlayerData* p = GameController::PlayerData();
    return !pack.limitedOfferKey.empty() && !pack.limitedOfferIap.empty() && p &&
           p->CooldownTimes.IsOnCooldown(pack.limitedOfferKey);
}

}  // namespace

void PackPreviewViewController::Awake() {
    StartRoutine(FindBackgroundCameraRoutine());
}

// Polls once a frame because the menu container may register later than this screen wakes. Until
// the camera is found, or if no finder was linked, mainMenuBackgroundCamera stays empty and the
// fades are skipped.
eng::Routine PackPreviewViewController::FindBackgroundCameraRoutine() {
    while (!SceneContainerObject::GetReference("CharacterRideInMenu")) co_await eng::NextFrame{};
    eng::SceneObject* container = SceneContainerObject::GetReference("CharacterRideInMenu");
    if (auto& find = PackPreviewLinks::Get().findBackgroundCamera; find && container)
        mainMenuBackgroundCamera = find(container);
}

// Must run before the view appears: ViewWillAppear reads the pack and the counts set here.
void PackPreviewViewController::SetData(const DataIAPPack* newPack, const std::string& origin,
                                        const std::string& identifier) {
    // A null pack clears the one from the last showing, so the screen cannot sell a stale offer.
    if (newPack)
        pack = *newPack;
    else
        pack.reset();
    originLocation = origin;
    selectedIdentifier = identifier;
    didComeFromGameplay = origin == kFromGameplay;
    inputIsBlocked = false;
    isShowing_ = true;
    // Back does nothing until ViewDidAppear lowers this, so the screen cannot be closed halfway
    // through its appearance.
    backButtonIsBlocked = true;
    PreviewModeHandler* stage = Stage();
    // With no stage or no pack the counts are zero, which makes UpdateValues hide the characters,
    // rides and diamonds. Only a missing pack is logged.
    if (!stage || !pack) {
        numberOfCharacters = numberOfRides = numberOfDiamonds = 0;
        if (!pack) eng::Log::Error(kSrc, "The pack preview was given no pack");
        return;
    }
    // Loading comes first, since the three counts below are read from what it stored in the stage.
    stage->LoadPackData(*pack);
    numberOfCharacters = stage->GetNumberOfCharactersInPack();
    numberOfRides = stage->GetNumberOfRidesInPack();
    numberOfDiamonds = stage->GetNumberOfDiamondsInPack();
}

void PackPreviewViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Built once and kept as a member, because its address is what is registered here and what
    // ViewWillDisappear hands back to clear it.
    if (!externalBackButtonAction) externalBackButtonAction = [this] { Back(); };
    if (auto& set = StoreScreenLinks::Get().setBackAction) set(&externalBackButtonAction);
    // After a purchase the screen only reappears in order to close. Going on would show the stage
    // again, which the purchase callback has already hidden.
    if (hasPurchased) return;
    auto sheet = GameController::DataSheet();
    // Taken once per appearance. The sale effects in ViewDidAppear and the countdown in Update go
    // by this value.
    shouldShowLimitedOffer = pack && sheet && sheet->IAPPacks && sheet->IAPPacks->PackIsOnCooldown(*pack);
    PackPreviewLinks& links = PackPreviewLinks::Get();
    // Transitions are switched off before the top bar is sent out; Back switches them on again.
    if (links.setTopBarCanPlayTransition) links.setTopBarCanPlayTransition(false);
    if (MGGUI::MGViewController* topBar = playerStatsViewController.Get()) {
        topBar->StartTransitionOut(true);
        // Coming from a race the bar is hidden completely and the continue button is offered. From
        // the menus the bar gets its back button.
        if (didComeFromGameplay)
            topBar->gameObject()->SetActive(false);
        else if (links.showTopBarBackButton)
            links.showTopBarBackButton(topBar);
    }
    Show(buttonContinue, didComeFromGameplay);
    UpdateValues();
    UpdatePricing();
    ShowPreviewMode();
}

void PackPreviewViewController::UpdateValues() {
    ::PlayerData* p = GameController::PlayerData();
    // The note is meant for players who have bought nothing yet, and a missing profile hides it
    // too.
    Show(textAlsoRemovesAds, p && !p->purchasedAnyIAP);
    if (pack) SetText(textPackName, MGLocalization::GetTranslation(pack->titleKey));
    bool characters = numberOfCharacters > 0, rides = numberOfRides > 0, diamonds = numberOfDiamonds > 0;
    Show(textCharacters, characters);
    Show(textCharactersValue, characters);
    if (characters) SetText(textCharactersValue, std::to_string(numberOfCharacters));
    Show(textRides, rides);
    Show(textRidesValue, rides);
    if (rides) SetText(textRidesValue, std::to_string(numberOfRides));
    Show(imageDiamond, diamonds);
    Show(textDiamondsValue, diamonds);
    if (diamonds) SetText(textDiamondsValue, std::to_string(numberOfDiamonds));
    // A plus stands between two neighbouring amounts and needs both. With 2 characters, 3 rides
    // and no diamonds the first plus shows and the second does not.
    Show(textCharactersPlus, characters && rides);
    Show(textRidesPlus, rides && diamonds);
}

void PackPreviewViewController::UpdatePricing() {
    if (!pack) return;
    std::string current = pack->iap, reference = pack->iapOldPrice;
    // While the offer runs, its product gives the price and the regular product becomes the old
    // price. For a pack with iap A, iapOldPrice B and limitedOfferIap C, that is C against A
    // during the offer and A against B otherwise.
    if (LimitedOfferRuns(*pack)) {
        current = pack->limitedOfferIap;
        reference = pack->iap;
    }
    // The plain buy label stands in until the store knows the product and can give a price.
    std::string currentText = MGLocalization::GetTranslation("common_buy_btn");
    if (auto product = TesselIAP::GetProductByIAPId(current)) currentText = product->metadata.localizedPriceString;
    std::string oldText;
    // The old price is the bare number, unlike the current price, which is the store's own
    // formatted string. An unknown product leaves the text empty.
    if (!reference.empty())
        if (auto product = TesselIAP::GetProductByIAPId(reference)) oldText = fmt::format("{}", product->metadata.localizedPrice);
    // Exactly one of the two buttons is active. The sale button needs an old price that was really
    // found, so a pack whose old product is unknown to the store sells through the normal one.
    buttonPurchaseNormal.SetActive(oldText.empty());
    buttonPurchaseSale.SetActive(!oldText.empty());
    buttonPurchaseNormal.SetTexts(currentText, oldText);
    buttonPurchaseSale.SetTexts(currentText, oldText);
}

// Matches anywhere in the product id, so a prefix or suffix around these words makes no
// difference. The second word needs its leading dot.
bool PackPreviewViewController::IsRampPack(const DataIAPPack& p) {
    return p.iap.find("alloutfits") != std::string::npos || p.iap.find(".allvehiclepack") != std::string::npos;
}

// The stage builds its riders from the lists that SetData loaded. The open event is sent even when
// there is no stage.
void PackPreviewViewController::ShowPreviewMode() {
    if (PreviewModeHandler* stage = Stage()) stage->Show(pack && IsRampPack(*pack));
    TrackPreviewPopupClickEvent("Open");
}

void PackPreviewViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    if (GameController::Exists()) GameController::Instance()->HideWorldmapView();
    auto sheet = GameController::DataSheet();
    // True only when the pack's first ride has the neon material. It picks the background variant,
    // and ViewWillDisappear fades back with false.
    bool neon = pack && sheet && sheet->IAPPacks &&
                sheet->IAPPacks->GetOverrideMaterialTypeForFirstRideInPack(pack->id) == MaterialOverrideType::NEON;
    if (auto& fade = PackPreviewLinks::Get().fadeBackground; fade && mainMenuBackgroundCamera)
        fade(mainMenuBackgroundCamera.Get(), neon);
    // This is the second appearance, after the purchase: lowering the flag releases
    // CloseAfterPurchaseRoutine.
    if (hasPurchased) {
        hasPurchased = false;
    } else {
        Show(statsPanelObject, false);
        if (shouldShowLimitedOffer) PlayAll(saleEffectsOnShow);
    }
    VLEvents::SetCurrentScreen(VLScreenNames::PackPreview);
    backButtonIsBlocked = false;
}

void PackPreviewViewController::ViewWillDisappear(bool animated) {
    if (auto& clear = StoreScreenLinks::Get().clearBackAction) clear(&externalBackButtonAction);
    if (auto& fade = PackPreviewLinks::Get().fadeBackground; fade && mainMenuBackgroundCamera)
        fade(mainMenuBackgroundCamera.Get(), false);
    MGViewController::ViewWillDisappear(animated);
}

// The limit is one full hour: 3599 seconds use the short form, 3600 the long one.
std::string PackPreviewViewController::CountdownText(int seconds) {
    float s = static_cast<float>(seconds);
    return seconds < 3600 ? TimeToStringUtil::SecondsToStringMMSS(s) : TimeToStringUtil::SecondsToStringHHMMSS(s);
}

void PackPreviewViewController::Update() {
    if (!limitedOfferTimeText || !shouldShowLimitedOffer || !pack) return;
    // Counts in unscaled time, because the ramp preview changes the time scale. The counter starts
    // at zero, so the first frame refreshes at once and later ones every 0.2 seconds.
    updateTextVisualsRefreshCooldown -= eng::Time::unscaledDeltaTime();
    if (updateTextVisualsRefreshCooldown > 0.0f) return;
    RefreshCountdown();
    updateTextVisualsRefreshCooldown = kCountdownRefreshSeconds;
}

// The pack is read without a test here; Update calls this only when there is one.
void PackPreviewViewController::RefreshCountdown() {
    ::PlayerData* p = GameController::PlayerData();
    int left = p ? p->CooldownTimes.GetTimeLeftInSecondsOnCooldown(pack->limitedOfferKey) : 0;
    if (left <= 0) PlayAll(saleEffectsOnHide);
    // Written only while the offer runs, so the text keeps its last value once the time is up.
    if (p && p->CooldownTimes.IsOnCooldown(pack->limitedOfferKey)) SetText(limitedOfferTimeText, CountdownText(left));
}

void PackPreviewViewController::PlayHideEffects() {
    if (pack && LimitedOfferRuns(*pack)) PlayAll(saleEffectsOnHide);
}

void PackPreviewViewController::OnPurchasePack() {
    if (!pack) {
        eng::Log::Error(kSrc, "No pack to buy");
        return;
    }
    // The same test as in UpdatePricing, so the product bought follows the same rule as the price
    // shown.
    std::string iap = LimitedOfferRuns(*pack) ? pack->limitedOfferIap : pack->iap;
    // The store answers later, when the screen may be gone. Both callbacks look it up again
    // through this reference and do nothing if it is empty.
    eng::Ref<PackPreviewViewController> self(this);
    auto overlay = [self](bool show) {
        if (PackPreviewViewController* s = self.Get()) Show(s->objectPurchasingOverlay, show);
    };
    // The facade refuses a second purchase, restarts the store on an empty id and shows any failure popup.
    TesselIAP::PurchaseFromScreen(iap, overlay, [self](const std::optional<std::string>& msg) {
        if (PackPreviewViewController* s = self.Get()) s->OnIAPPurchaseCallback(msg);
    });
}

void PackPreviewViewController::OnIAPPurchaseCallback(const std::optional<std::string>& msg) {
    // Lowered before the result is looked at, so a failed purchase does not leave the screen
    // covered.
    Show(objectPurchasingOverlay, false);
    if (!TesselIAP::IsSuccess(msg)) {
        TrackPreviewPopupClickEvent("Purchase Error : " + msg.value_or(""));
        return;
    }
    if (!pack) return;
    std::string rewardString = DataIAPPackModel::GetPackRewardString(pack->id);
    // The plain amounts are zero: everything the pack gives is in the reward string.
    DataReward bundle(0, 0, 0, 0, rewardString);
    eng::Ref<PackPreviewViewController> self(this);
    if (RewardManager::Exists())
        RewardManager::Instance()->Reward(RewardSource::IAP, bundle, "Store", rewardString,
                                          [self] {
                                              if (PackPreviewViewController* s = self.Get())
                                                  s->StartRoutine(s->CloseAfterPurchaseRoutine());
                                          },
                                          0);
    // The purchase ends the pack's limited offer, as every selling view does.
    if (!pack->limitedOfferKey.empty())
        if (::PlayerData* p = GameController::PlayerData())
            p->CooldownTimes.SetCooldown(pack->limitedOfferKey, eng::DateTime::MinValue());
    // Made invisible but left active, since the closing routine still has to run on this screen.
    if (eng::CanvasGroup* g = canvasGroup.Get()) g->SetAlpha(0.0f);
    TrackPreviewPopupClickEvent("Purchase Succes");
    VLEvents::TrackBoughtItemInPopup(pack->iap, originLocation, PopupEventType::PreviewPopup);
    VLEvents::TrackIAPPurchase(pack->iap, originLocation, "Pack Preview");
    if (PreviewModeHandler* stage = Stage()) stage->Hide();
    // Makes the next ViewWillAppear skip the setup and holds the closing routine until
    // ViewDidAppear.
    hasPurchased = true;
}

eng::Routine PackPreviewViewController::CloseAfterPurchaseRoutine() {
    while (hasPurchased) co_await eng::NextFrame{};
    Back();
}

void PackPreviewViewController::OnNoThanksClicked() {
    if (inputIsBlocked) return;
    // A press before the screen has appeared is used up; blocking the input for it would leave the
    // button dead once the screen is up.
    if (backButtonIsBlocked) return;
    TrackPreviewPopupClickEvent("Close");
    // Stays set until the next SetData, so repeated presses close the screen and report it only
    // once.
    inputIsBlocked = true;
    Back();
}

void PackPreviewViewController::Back() {
    if (backButtonIsBlocked) return;
    isShowing_ = false;
    hasPurchased = false;
    if (PreviewModeHandler* stage = Stage()) stage->Hide();
    if (MGGUI::MGViewController* topBar = playerStatsViewController.Get()) {
        // The bar is off while transitions are allowed again, so it comes back on with them
        // already enabled. This also restores a bar that was hidden for a player coming from
        // gameplay.
        topBar->gameObject()->SetActive(false);
        if (auto& set = PackPreviewLinks::Get().setTopBarCanPlayTransition) set(true);
        topBar->gameObject()->SetActive(true);
        if (auto& show = PackPreviewLinks::Get().showTopBarBackButton) show(topBar);
    }
    MGViewController::Back();
}

void PackPreviewViewController::TrackPreviewPopupClickEvent(const std::string& action) const {
    VLEvents::TrackPreviewPackPopupClick(pack ? pack->iap : std::string(), action, selectedIdentifier, originLocation);
}

// Lists the scene references and the callable methods. The pack, the flags and the background
// camera are set at run time and are left out.
ENG_REFLECT {
    using V = PackPreviewViewController;
    eng::Reflect<V>("PackPreviewViewController")
        .Base<MGGUI::MGViewController>()
        .Field("canvasGroup", &V::canvasGroup)
        .Field("textAlsoRemovesAds", &V::textAlsoRemovesAds)
        .Field("textPackName", &V::textPackName)
        .Field("textCharacters", &V::textCharacters)
        .Field("textCharactersPlus", &V::textCharactersPlus)
        .Field("textCharactersValue", &V::textCharactersValue)
        .Field("textRides", &V::textRides)
        .Field("textRidesPlus", &V::textRidesPlus)
        .Field("textRidesValue", &V::textRidesValue)
        .Field("textDiamondsValue", &V::textDiamondsValue)
        .Field("limitedOfferTimeText", &V::limitedOfferTimeText)
        .Field("imageDiamond", &V::imageDiamond)
        .Field("buttonPurchaseNormal", &V::buttonPurchaseNormal)
        .Field("buttonPurchaseSale", &V::buttonPurchaseSale)
        .Field("buttonContinue", &V::buttonContinue)
        .Field("saleEffectsOnShow", &V::saleEffectsOnShow)
        .Field("saleEffectsOnHide", &V::saleEffectsOnHide)
        .Field("objectPurchasingOverlay", &V::objectPurchasingOverlay)
        .Field("statsPanelObject", &V::statsPanelObject)
        .Field("playerStatsViewController", &V::playerStatsViewController)
        .Method("OnPurchasePack", &V::OnPurchasePack)
        .Method("OnNoThanksClicked", &V::OnNoThanksClicked)
        .Method("Back", &V::Back)
        .Method("PlayHideEffects", &V::PlayHideEffects);
}
