/*
 * Runs the screen where the player takes powerups for diamonds, or one for a watched video, before
 * starting a level. ViewWillAppear resets the state, an availability request asks NubraAds for a
 * video, and SetAdAvailable draws the slot that gets the video button. A purchase and a watched
 * video both end in ApplyPowerupForIndex, which books the powerup and marks its slot ready.
 * Powerups that are not consumable wait in a list until OnStartLevelButtonClicked activates them,
 * saves and leaves. randomFreePowerup is both state and index: not drawn yet, offer off, or the
 * drawn slot.
 */
#include "economy/offers/PowerupViewController.h"

#include <cfloat>

#include <fmt/format.h>

#include "app/Constants.h"
#include "app/TimeToStringUtil.h"
#include "data/DataCatalogueModels.h"
#include "data/DataSettingsModel.h"
#include "data/DataStoreModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/offers/SpriteCollectionSO.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/data/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/tutorial/Tutorial.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "PowerupViewController";
constexpr const char* kLocation = "Powerup";

// Callers must expect null, since the sheet or its powerup table may be absent.
// ApplyPowerupForIndex keeps the pointer until the level starts, so the row has to live at least
// that long.
const DataPowerup* Row(const std::string& identifier) {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->Powerups ? sheet->Powerups->GetPowerupByIdentifier(identifier) : nullptr;
}

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

}  // namespace

// The slots' own identifiers are remembered before SetPowerUps can overwrite them; ViewWillAppear
// restores them from this list.
void PowerupViewController::Awake() {
    MGViewController::Awake();
    defaultPowerups.clear();
    for (const auto& slot : powerupContainers) defaultPowerups.push_back(slot.powerupIdentifier);
}

void PowerupViewController::SetPowerUps(const std::vector<std::string>& powerupIDs) {
    // The shorter list sets the limit, and an unknown id changes nothing: with three slots and two
    // ids the third slot keeps its powerup.
    for (size_t i = 0; i < powerupContainers.size() && i < powerupIDs.size(); ++i)
        if (const DataPowerup* row = Row(powerupIDs[i])) powerupContainers[i].powerupIdentifier = row->identifier;
    // Lets this choice survive the next ViewWillAppear, which sets the flag again, so a custom set
    // lasts for one appearance.
    shouldRevertPowerupsToDefault = false;
    UpdateValues();
}

void PowerupViewController::SetAdAvailable(bool adAvailable) {
    // An answer that arrives after a powerup was taken is dropped, so no video button turns up
    // late.
    if (userHasAlreadyBoughtAPowerup) return;
    isVideoAvailable = adAvailable;
    // The slot is drawn once per appearance. Later answers keep it, so the video button does not
    // jump between slots, and with the offer off there is no draw.
    if (randomFreePowerup == kNotDrawn) DetermineRandomFreePowerup();
    UpdateValues();
}

// Leaves the state at not drawn when it returns early, so a later answer with a video can still
// draw.
void PowerupViewController::DetermineRandomFreePowerup() {
    if (Tutorial::Step() == 14 || !isVideoAvailable || powerupContainers.empty()) return;
    randomFreePowerup = eng::Random::Range(0, static_cast<int32_t>(powerupContainers.size()));
}

void PowerupViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // SetPowerUps clears the revert flag, so the flag must be set after this call and not before
    // it.
    if (shouldRevertPowerupsToDefault) SetPowerUps(defaultPowerups);
    shouldRevertPowerupsToDefault = true;
    auto sheet = GameController::DataSheet();
    bool offer = sheet && sheet->Settings && sheet->Settings->GetBool("powerups_activate_random_rewarding_video");
    // The sheet's setting decides for the whole appearance: the not-drawn state permits a draw,
    // while the off state also stops availability requests.
    randomFreePowerup = offer ? kNotDrawn : kOfferOff;
    isVideoAvailable = false;
    userHasAlreadyBoughtAPowerup = false;
    ignoreInput = false;
    SetActive(inputblockingBlackOverlay, false);
    // The tutorial moves on before UpdateValues below, because the prices depend on the step: in
    // step 14 the slots show 0.
    if (Tutorial::Step() == 13)
        if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_14", 14);
    UpdateValues();
}

void PowerupViewController::OnEnable() {
    MGViewController::OnEnable();
    // With a video already on offer, enabling the screen again leaves the waiting powerups and the
    // ready marks untouched.
    if (isVideoAvailable) return;
    powerupsNeededToActivateOnStart.clear();
    if (!userHasAlreadyBoughtAPowerup && !OfferOff()) StartRoutine(AvailabilityRoutine());
    for (const auto& slot : powerupContainers) {
        SetActive(slot.buttonContainer, true);
        SetActive(slot.readyTextContainer, false);
    }
}

// Coming back to the app is another chance to find a video. Nothing is asked while one is on
// offer, after a powerup was taken or with the offer off.
void PowerupViewController::OnApplicationFocus(bool focused) {
    if (!focused) return;
    eng::SceneObject* o = gameObject();
    if (!o || !o->activeInHierarchy()) return;
    if (!isVideoAvailable && !OfferOff() && GameController::ShouldShowRewardAds() && !userHasAlreadyBoughtAPowerup)
        StartRoutine(AvailabilityRoutine());
}

// The answer may come after the screen is gone, so the callback tests its reference before using
// it.
void PowerupViewController::RequestAvailability() {
    eng::Ref<PowerupViewController> self(this);
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
        if (PowerupViewController* v = self.Get()) v->SetAdAvailable(available);
    });
}

eng::Routine PowerupViewController::AvailabilityRoutine() {
    if (!GameController::ShouldShowRewardAds()) co_return;
    co_await eng::WaitRealSeconds{kAvailabilityDelaySeconds};
    // The offer is tested after the wait because ViewWillAppear can have switched it off in the
    // meantime.
    if (!OfferOff()) RequestAvailability();
}

void PowerupViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Powerups");
}

// A cost of -1 in the sheet stands for the default price, whereas 0 is a real price and means
// free.
int PowerupViewController::SheetPriceOf(const DataPowerup& row) {
    return row.diamondCost == -1 ? C_defaultDiamondCost : row.diamondCost;
}

// The slot's text and the purchase both take the price from here, so what is shown is what is
// charged. Step 14 of the tutorial makes it 0 for each slot.
int PowerupViewController::PriceOf(const DataPowerup& row) const {
    if (Tutorial::Step() == 14) return 0;
    return SheetPriceOf(row);
}

std::string PowerupViewController::BestTimeText(float seconds) {
    // The exact comparison works only for a time that was set from this same constant, not for one
    // computed to be near it.
    if (seconds == Constants::C_MAX_FASTESTTIME_FOR_UNLOCK) return "00:00.00";
    return TimeToStringUtil::SecondsToStringMMSSZZ(seconds);
}

void PowerupViewController::UpdateValues() {
    ::PlayerData* p = GameController::PlayerData();
    if (textPlayerDiamondsValue && p) textPlayerDiamondsValue->SetText(std::to_string(p->Currencies.currencyData.diamondAmount));
    for (size_t i = 0; i < powerupContainers.size(); ++i) {
        PowerupContainer& slot = powerupContainers[i];
        const DataPowerup* row = Row(slot.powerupIdentifier);
        // A slot without a row is hidden and skipped, so the lines below can rely on the row.
        SetActive(slot.root, row != nullptr);
        if (!row) continue;
        bool free = static_cast<int>(i) == randomFreePowerup;
        // Refreshing also writes to the player: the drawn powerup is remembered once a video for
        // it is available.
        if (free && isVideoAvailable && p) p->previousRandomPowerupIdentifier = row->identifier;
        if (eng::Image* image = slot.mainImage.Get(); image && spriteCollectionSO)
            if (auto sprite = spriteCollectionSO->GetSpriteLargeByIdentifier(row->identifier)) image->SetSprite(sprite);
        if (slot.titleText) slot.titleText->SetText(MGLocalization::GetTranslation(row->nameTranslationKey, false));
        // The video button needs the drawn slot, an available video and no active tutorial, while
        // the diamond price is written for each slot.
        SetActive(slot.buttonWatchVideo, free && isVideoAvailable && !Tutorial::IsActive());
        // The tutorial's step 14 tells the player the powerup is free: the slot shows what a buy charges.
        if (slot.diamondCostText) slot.diamondCostText->SetText(std::to_string(PriceOf(*row)));
    }
    eng::SceneObject* best = highscoreRootObj.Get();
    if (!best || !p) return;
    float fastest = p->LevelScores.GetLevelFastestTimeById(p->selectedLevelIndex);
    // Only read: asking Instance() would make a controller where there is none, and a new one loads the
    // local profile over the one in use (granting its free super turbo).
    GameController* gc = GameController::Exists() ? GameController::Instance() : nullptr;
    bool daily = gc && gc->GameMode == ::GameMode::DailyChallenge;
    // FLT_MAX marks a level without a recorded time, which has no best time to show; the daily
    // challenge hides it as well.
    bool show = fastest != FLT_MAX && !daily;
    best->SetActive(show);
    if (show && textHighscore) textHighscore->SetText(BestTimeText(fastest));
}

void PowerupViewController::OnBuyDiamondsButtonClicked(int index) {
    if (ignoreInput || index < 0 || index >= static_cast<int>(powerupContainers.size())) return;
    const DataPowerup* row = Row(powerupContainers[static_cast<size_t>(index)].powerupIdentifier);
    ::PlayerData* p = GameController::PlayerData();
    if (!row || !p) return;
    int price = PriceOf(*row);
    // Read before the purchase, so that the decision below rests on the step in which the button
    // was pressed.
    bool tutorial = Tutorial::Step() == 14;
    if (p->Currencies.HasEnoughDiamondsForValue(price)) {
        // The price is booked as a negative amount, so a cost of 50 adds -50. The powerup is
        // handed out only if the booking succeeds.
        if (p->Currencies.AddDiamonds(-price, "Item Bought", kLocation, row->identifier, true, false, true)) {
            ApplyPowerupForIndex(index, false);
            NubraWalletUtil::SendWalletEvent("Item Bought");
        } else {
            eng::Log::Error(kSrc, "Unable to purchase powerup " + row->type + " cost: " + std::to_string(price));
        }
        // In the tutorial one press both takes the powerup and starts the level, with the step's
        // hint hidden first.
        if (tutorial) {
            if (Tutorial* t = Tutorial::Instance()) t->HideStep("step_14");
            OnStartLevelButtonClicked();
        }
        return;
    }
    IAPStoreView* store = storeIAPPopupView.Get();
    // With too few diamonds, a running diamond offer takes precedence over the instant purchase
    // popup.
    if (store && p->CooldownTimes.IsOnCooldown(Constants::C_DIAMONDS_LIMITED_OFFER_KEY)) {
        auto sheet = GameController::DataSheet();
        std::string iap = sheet && sheet->StoreItems
                              ? sheet->StoreItems->GetStoreIAPByLimitedOffeyKey(Constants::C_DIAMONDS_LIMITED_OFFER_KEY)
                              : std::string();
        store->ShowPurchaseButton(iap, kLocation, true, nullptr);
        return;
    }
    // The popup gets the full price, not the shortfall: with 10 diamonds and a cost of 30 it is
    // given 30.
    if (IAPInstantBuyCurrencyPopupView* popup = instantBuyDiamondsView.Get()) popup->ShowBuyDiamondsPopup(price, nullptr);
}

void PowerupViewController::ApplyPowerupForIndex(int index, bool hasWatchedAd) {
    // Set before anything else, so that later video answers and returns to the app no longer bring
    // up a free powerup.
    userHasAlreadyBoughtAPowerup = true;
    if (index < 0 || index >= static_cast<int>(powerupContainers.size())) {
        eng::Log::Error(kSrc, "No powerup found at index " + std::to_string(index));
        return;
    }
    PowerupContainer& slot = powerupContainers[static_cast<size_t>(index)];
    ::PlayerData* p = GameController::PlayerData();
    if (const DataPowerup* row = Row(slot.powerupIdentifier); row && p) {
        // A consumable is selected on the player at once. Others are queued and take effect when
        // the level starts.
        if (row->isConsumable)
            p->Powerups.SelectPowerup(row->type);
        else
            powerupsNeededToActivateOnStart.push_back(row);
        // A watched video is booked under a reason built from its parts: for a type "shield" it
        // reads "Reward Ads - Free Powerup shield - Powerup".
        std::string reason =
            hasWatchedAd ? fmt::format("{0} - Free Powerup {1} - {2}", "Reward Ads", row->type, kLocation) : "Item Bought";
        p->Powerups.AddPowerupCount(row->type, 1, reason, kLocation, true, true);
        // Only the video's wallet event is sent here, because OnBuyDiamondsButtonClicked sends the
        // one for a purchase.
        if (hasWatchedAd) NubraWalletUtil::SendWalletEvent(reason);
    }
    UpdateValues();
    // The ready mark replaces the slot's buttons, so the same slot cannot be taken twice; OnEnable
    // brings the buttons back.
    SetActive(slot.buttonContainer, false);
    SetActive(slot.readyTextContainer, true);
}

// Flag, timer and overlay change together here, so a block comes with an end time and a release
// leaves no timer running.
void PowerupViewController::SetInputBlocked(bool blocked) {
    ignoreInput = blocked;
    currentCooldownIgnoreInput = blocked ? kVideoInputBlockSeconds : 0.0f;
    SetActive(inputblockingBlackOverlay, blocked);
}

void PowerupViewController::OnWatchVideoButtonClicked(int index) {
    if (ignoreInput) return;
    // Blocked before the video is requested, so a second press cannot ask for another while the
    // answer is pending.
    SetInputBlocked(true);
    CrashReporterEvents::LogShowVideoAdEvent(kLocation);
    VLEvents::TrackShowVideoAdEvent(kLocation);
    eng::Ref<PowerupViewController> self(this);
    NubraAds::Show(enumAdType::RewardVideo, [self, index](bool success) {
        if (PowerupViewController* v = self.Get()) v->OnVideoAnswer(success, index);
    });
}

void PowerupViewController::OnVideoAnswer(bool success, int index) {
    if (success) {
        // The timer may keep a remainder, which does no harm: Update ignores it while input is
        // open, and the next block sets it anew.
        ignoreInput = false;
        SetActive(inputblockingBlackOverlay, false);
        ApplyPowerupForIndex(index, true);
        return;
    }
    // Nothing for a video not watched to the end; the block runs out by its timer.
    isVideoAvailable = false;
    // The new answer goes through SetAdAvailable, which keeps the slot already drawn, so the
    // player can try again for the same powerup.
    if (GameController::ShouldShowRewardAds()) RequestAvailability();
}

// Ends the block even if the video gives no answer at all. Unscaled time lets it run out while
// game time is stopped.
void PowerupViewController::Update() {
    if (!ignoreInput) return;
    if (currentCooldownIgnoreInput > 0.0f) currentCooldownIgnoreInput -= eng::Time::unscaledDeltaTime();
    if (currentCooldownIgnoreInput <= 0.0f) SetInputBlocked(false);
}

void PowerupViewController::OnStartLevelButtonClicked() {
    if (ignoreInput) return;
    // Activation needs the level manager. The list is emptied below in either case, so a second
    // press cannot activate the same powerups again.
    if (LevelManager::Exists())
        for (const DataPowerup* row : powerupsNeededToActivateOnStart)
            if (row && !row->isConsumable) LevelManager::Instance()->OnPowerupUsed(row->identifier, false);
    powerupsNeededToActivateOnStart.clear();
    GameController::SavePlayerData(false, nullptr);
    // The callback is called through a local copy, which stays valid if the call replaces the
    // member. The screen is popped only after it returns.
    if (auto callback = onPowerupSelectedCallback) callback();
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

// Going back does not cancel: after closing an open purchase popup first, it does the same as the
// start button, so powerups already taken are activated and saved. During the tutorial it does
// nothing.
void PowerupViewController::Back() {
    if (Tutorial::IsActive()) return;
    if (IAPInstantBuyCurrencyPopupView* popup = instantBuyDiamondsView.Get(); popup && popup->IsShowing()) {
        popup->Hide();
        return;
    }
    OnStartLevelButtonClicked();
}

// Each slot has its own pair of numbered handlers, 0 to 2, so a fourth slot would need another
// pair registered here. The slot type is registered on its own because powerupContainers holds its
// values.
ENG_REFLECT {
    using P = PowerupViewController;
    using C = P::PowerupContainer;
    eng::Reflect<C>("PowerupViewController.PowerupContainer")
        .Field("powerupIdentifier", &C::powerupIdentifier)
        .Field("root", &C::root)
        .Field("titleText", &C::titleText)
        .Field("diamondCostText", &C::diamondCostText)
        .Field("buttonWatchVideo", &C::buttonWatchVideo)
        .Field("mainImage", &C::mainImage)
        .Field("buttonContainer", &C::buttonContainer)
        .Field("readyTextContainer", &C::readyTextContainer);
    eng::Reflect<P>("PowerupViewController")
        .Base<MGGUI::MGViewController>()
        .Field("powerupContainers", &P::powerupContainers)
        .Field("textPlayerDiamondsValue", &P::textPlayerDiamondsValue)
        .Field("textHighscore", &P::textHighscore)
        .Field("inputblockingBlackOverlay", &P::inputblockingBlackOverlay)
        .Field("highscoreRootObj", &P::highscoreRootObj)
        .Field("instantBuyDiamondsView", &P::instantBuyDiamondsView)
        .Field("storeIAPPopupView", &P::storeIAPPopupView)
        .Field("spriteCollectionSO", &P::spriteCollectionSO)
        .Method("OnBuyDiamondsButtonClicked0", &P::OnBuyDiamondsButtonClicked0)
        .Method("OnBuyDiamondsButtonClicked1", &P::OnBuyDiamondsButtonClicked1)
        .Method("OnBuyDiamondsButtonClicked2", &P::OnBuyDiamondsButtonClicked2)
        .Method("OnWatchVideoButtonClicked0", &P::OnWatchVideoButtonClicked0)
        .Method("OnWatchVideoButtonClicked1", &P::OnWatchVideoButtonClicked1)
        .Method("OnWatchVideoButtonClicked2", &P::OnWatchVideoButtonClicked2)
        .Method("OnStartLevelButtonClicked", &P::OnStartLevelButtonClicked);
}
