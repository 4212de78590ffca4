/*
 * Offers a try-out of a recommended ride or character, to be had for diamonds, for watching a
 * video or for free. ShowRide and ShowCharacter both go through Open, which stores the item and
 * the two callbacks, then fills in picture, buttons and stat gains. The button choice depends on
 * settings, network and ad state, and is made again whenever an answer about ad availability comes
 * in. The diamond, video and free handlers all end in the same accept callback when they succeed;
 * granting the try-out itself is left to whoever opened the popup.
 */
#include "economy/offers/TryOutRecommandedRideOrCharacterPopup.h"

#include <climits>

#include "app/PopupUtil.h"
#include "app/ResourceLoader.h"
#include "app/UIExtensions.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/DataSelectable.h"
#include "data/DataSettingsModel.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"

namespace {

constexpr const char* kSrc = "TryOutRecommandedRideOrCharacterPopup";
// Setting keys. The first price applies unless it is 0; then a video takes its place, or the
// second price when no video can be offered.
constexpr const char* kCost = "tryoutpopup_diamonds_cost";
constexpr const char* kCostOffline = "tryoutpopup_diamonds_cost_no_internet";
constexpr const char* kForcedFree = "forced_recommended_tryout_for_free";

void SetActive(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(on);
}
void SetLabel(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* p = t.Get()) p->SetText(s);
}
bool Online() { return eng::Application::internetReachability() != eng::NetworkReachability::NotReachable; }

// Gives the smallest int when there is no sheet or settings table. That value is neither 0 nor
// positive, so it passes neither for the video case nor for a real price.
int Setting(const char* key) {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->Settings ? sheet->Settings->GetInt(key) : INT_MIN;
}

}  // namespace

// The two Selected methods name what the player uses now, which UpdateLevelValues takes as the
// base of its comparison. Without player data the id is empty.
std::string TryOutRecommandedRideOrCharacterPopup::SelectedCharacterId() {
    ::PlayerData* p = GameController::PlayerData();
    return p ? p->CharacterSkinSelections.GetSelectedIdentifier() : std::string();
}

std::string TryOutRecommandedRideOrCharacterPopup::SelectedRideId() {
    ::PlayerData* p = GameController::PlayerData();
    return p ? p->RideSkinSelections.GetSelectedIdentifier() : std::string();
}

void TryOutRecommandedRideOrCharacterPopup::ShowRide(const std::string& rideId, bool forced,
                                                     std::function<void()> accept, std::function<void()> close) {
    Open(true, rideId, forced, std::move(accept), std::move(close));
}

void TryOutRecommandedRideOrCharacterPopup::ShowCharacter(const std::string& characterId, bool forced,
                                                          std::function<void()> accept, std::function<void()> close) {
    Open(false, characterId, forced, std::move(accept), std::move(close));
}

// Just one of the two ids is filled and the other is emptied, so nothing of an earlier item of the
// other kind remains. The kind flag and the ids must be set before the update calls, which read
// them.
void TryOutRecommandedRideOrCharacterPopup::Open(bool ride, const std::string& identifier, bool forced,
                                                 std::function<void()> accept, std::function<void()> close) {
    hasRideIdentifier = ride;
    rideIdentifier = ride ? identifier : std::string();
    characterIdentifier = ride ? std::string() : identifier;
    showForcedTryoutPopup = forced;
    hasWatchedAdOrHasPurchasedTryout = std::move(accept);
    hasClickedClose = std::move(close);
    UpdatePictureAndSubtitle();
    // The first pass uses the ad state left from earlier, so the popup has a button choice before
    // any fresh answer about ads.
    UpdateButtonsAndCalculateDiamondsCost();
    gameObject()->SetActive(true);
    StartRoutine(ShowRoutine());
    isShowing_ = true;
    SetActive(rideParentObject, ride);
    SetActive(characterParentObject, !ride);
    UpdateLevelValues();
    // With an ad already known the buttons are worked out once more; otherwise one is requested,
    // and its answer updates them through UpdateAdAvailability.
    if (GameController::ShouldShowRewardAds()) {
        if (isAdAvailable)
            UpdateButtonsAndCalculateDiamondsCost();
        else
            AskForAd();
    }
}

// The answer may come after the popup is gone, so the lambda holds a checked reference instead of
// a bare pointer.
void TryOutRecommandedRideOrCharacterPopup::AskForAd() {
    eng::Ref<TryOutRecommandedRideOrCharacterPopup> self(this);
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
        if (auto* p = self.Get()) p->UpdateAdAvailability(available);
    });
}

void TryOutRecommandedRideOrCharacterPopup::Hide() {
    BoostView::Hide();
    isShowing_ = false;
}

// Entry point for a changed ad state: the price depends on it too, so the whole button choice is
// redone and not just the video button.
void TryOutRecommandedRideOrCharacterPopup::UpdateAdAvailability(bool value) {
    isAdAvailable = value;
    UpdateButtonsAndCalculateDiamondsCost();
}

void TryOutRecommandedRideOrCharacterPopup::UpdatePictureAndSubtitle() {
    if (!rideImage || !characterImage) return;
    // Hidden until the new sprite arrives, so that the picture of an earlier item is not shown
    // during the load.
    rideImage->gameObject()->SetActive(false);
    characterImage->gameObject()->SetActive(false);
    auto sheet = GameController::DataSheet();
    if (!sheet) return;
    const DataSelectable* row = nullptr;
    eng::Ref<eng::Image> target;
    if (hasRideIdentifier) {
        if (rideIdentifier.empty() || !sheet->Rides) return;
        row = sheet->Rides->GetRideByIdentifier(rideIdentifier);
        target = rideImage;
    } else {
        if (characterIdentifier.empty() || !sheet->Characters) return;
        row = sheet->Characters->GetCharacterByIdentifier(characterIdentifier);
        target = characterImage;
    }
    if (!row) return;
    std::string path = row->GetLargeImagePath().value_or("");
    // A ride without a picture path stops here and keeps the old subtitle; a character without one
    // goes on and still gets its text.
    if (hasRideIdentifier && path.empty()) return;
    if (!path.empty() && ResourceLoader::Exists()) {
        bool neon = row->materialOverride == MaterialOverrideType::NEON;
        ResourceLoader::Instance()->LoadSprite(path, [target, neon](const std::shared_ptr<eng::Sprite>& sprite) {
            eng::Image* img = target.Get();
            if (!img || !sprite) return;
            UIExtensions::UpdateMaterialOnImage(img, neon);
            img->SetSprite(sprite);
            img->gameObject()->SetActive(true);
        });
    }
    // Rides share one fixed subtitle, while a character is given the text of its own translation
    // key. An empty key leaves the label as it was.
    if (hasRideIdentifier) {
        SetLabel(subTitleText, MGLocalization::GetTranslation("recommended_subtitle_txt"));
    } else {
        std::string key = row->GetTranslationKey().value_or("");
        if (!key.empty()) SetLabel(subTitleText, MGLocalization::GetTranslation(key));
    }
}

// Switches all three buttons off and then at most one on. The order of precedence is free, video,
// diamonds. If one of the three references is not set, nothing changes.
void TryOutRecommandedRideOrCharacterPopup::UpdateButtonsAndCalculateDiamondsCost() {
    if (!buyUsingDiamondsButton || !buyUsingVideoAdButton || !buyForFreeButton) return;
    SetActive(buyUsingDiamondsButton, false);
    SetActive(buyUsingVideoAdButton, false);
    SetActive(buyForFreeButton, false);
    auto sheet = GameController::DataSheet();
    int c = Setting(kCost);
    int n = Setting(kCostOffline);
    bool f = sheet && sheet->Settings && sheet->Settings->GetBool(kForcedFree);
    bool online = Online(), ad = isAdAvailable, ads = GameController::ShouldShowRewardAds();
    bool video = c == 0 && online && ad && ads;
    // Say the normal price is 0 and the offline one 20. Online, with an ad ready and reward ads
    // on, video is true and the cost 0; if one of these fails, the cost is 20. A normal price of
    // 30 stays 30 in either case and rules the video out.
    diamondsCost = c != 0 ? c : video ? 0 : n;
    // Free needs both the caller's forced flag and the setting; a forced popup without the setting
    // goes through the usual choice below.
    if (showForcedTryoutPopup && f) {
        SetActive(buyForFreeButton, true);
        return;
    }
    if (video) {
        SetActive(buyUsingVideoAdButton, true);
        return;
    }
    // A missing setting reads as the smallest int: such a price is not offered at all.
    if (diamondsCost < 0) {
        eng::Log::Error(kSrc, "The try-out price setting is missing or negative; no diamond price offered");
        return;
    }
    SetActive(buyUsingDiamondsButton, true);
    SetLabel(diamondsCostText, std::to_string(diamondsCost));
}

// Shows what the item's starting stats would add to the levels of the ride or character now
// selected. Only the blocks of the current kind are touched; Open hides the parent object of the
// other kind.
void TryOutRecommandedRideOrCharacterPopup::UpdateLevelValues() {
    StatUpgradeDescription* blocks[3] = {hasRideIdentifier ? &statOneRide : &statOneCharacter,
                                         hasRideIdentifier ? &statTwoRide : &statTwoCharacter,
                                         hasRideIdentifier ? &statThreeRide : &statThreeCharacter};
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    const DataSelectable* row = nullptr;
    if (sheet && hasRideIdentifier && sheet->Rides) row = sheet->Rides->GetRideByIdentifier(rideIdentifier);
    if (sheet && !hasRideIdentifier && sheet->Characters)
        row = sheet->Characters->GetCharacterByIdentifier(characterIdentifier);
    // Without a row the values are 0, and the loop then leaves each gain at 0, which hides all
    // three blocks.
    const int starting[3] = {row ? row->startingStatOne : 0, row ? row->startingStatTwo : 0,
                             row ? row->startingStatThree : 0};
    for (int k = 1; k <= 3; ++k) {
        StatUpgradeDescription& block = *blocks[k - 1];
        int gain = 0, current = 0;
        if (row && p) {
            // Stats are numbered from 1 in the profile, but the arrays here start at 0, hence k in
            // the calls and k - 1 in the indexing.
            current = hasRideIdentifier ? p->RideUnlocks.RetrieveStatLevelForRide(SelectedRideId(), k)
                                        : p->CharacterUnlocks.RetrieveStatLevelForCharacter(SelectedCharacterId(), k);
            // A starting stat of 5 against a current level of 3 gives a gain of 2, and the block
            // shows 3 and 2. A starting stat of 3 against 5 gives -2, and the block is hidden.
            gain = starting[k - 1] - current;
        }
        if (gain > 0) block.SetValues(static_cast<float>(current), static_cast<float>(gain));
        if (eng::SceneObject* o = block.container.Get()) o->SetActive(gain > 0);
    }
}

// Both paid handlers ask this before taking their price. Without player data the answer is no.
bool TryOutRecommandedRideOrCharacterPopup::TryOutLeftToday() {
    ::PlayerData* p = GameController::PlayerData();
    return p && p->TryOuts.IsTryOutAvailable();
}

void TryOutRecommandedRideOrCharacterPopup::OnTryOutWithDiamondsClicked() {
    // The cost is 0 while the video is on offer, so a diamond tap at that time does nothing.
    if (diamondsCost == 0) return;
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    // Negating the smallest int (a missing setting) would overflow.
    if (diamondsCost < 0) {
        eng::Log::Error(kSrc, "The try-out price setting is missing or negative (" + std::to_string(diamondsCost) +
                                  "); not sold");
        return;
    }
    // Has to come before the payment, so that no diamonds are spent once the day's try-outs are
    // used up.
    if (!TryOutLeftToday()) {
        eng::Log::Warn(kSrc, "No try-out left today; no diamonds taken");
        return;
    }
    // Paying is adding a negative amount: a cost of 30 adds -30. The result decides the rest: only
    // on true are the wallet event sent and the accept callback run.
    if (p->Currencies.AddDiamonds(-diamondsCost, kReason, "Menu", "", true, true, true)) {
        NubraWalletUtil::SendWalletEvent(kReason);
        if (hasWatchedAdOrHasPurchasedTryout) hasWatchedAdOrHasPurchasedTryout();
        return;
    }
    // The payment was refused, so the player is offered diamonds for the cost, or gets a plain
    // notice if no purchase popup is attached.
    if (IAPInstantBuyCurrencyPopupView* popup = instantBuyCurrencyPopup.Get())
        popup->ShowBuyDiamondsPopup(diamondsCost, nullptr);
    else
        PopupUtil::Show("purchase_notenoughdiamonds", true, [] {});
}

void TryOutRecommandedRideOrCharacterPopup::OnTryOutWithAdClicked() {
    // The video is the price: none is shown for a try-out that could not be granted.
    if (!TryOutLeftToday()) {
        eng::Log::Warn(kSrc, "No try-out left today; no video shown");
        return;
    }
    CrashReporterEvents::LogShowVideoAdEvent(kReason);
    VLEvents::TrackShowVideoAdEvent(kReason);
    eng::Ref<TryOutRecommandedRideOrCharacterPopup> self(this);
    NubraAds::Show(enumAdType::RewardVideo, [self](bool success) {
        TryOutRecommandedRideOrCharacterPopup* popup = self.Get();
        // The video ends some time later, when the popup, the level manager or the player data may
        // no longer exist; the accept callback is then not run.
        if (!popup || !LevelManager::Exists() || !GameController::PlayerData()) return;
        if (success) {
            if (popup->hasWatchedAdOrHasPurchasedTryout) popup->hasWatchedAdOrHasPurchasedTryout();
        } else if (GameController::ShouldShowRewardAds()) {
            // After a failed video the availability is asked again, and the answer sets the
            // buttons anew.
            popup->AskForAd();
        }
    });
}

// Runs the same accept callback as the paid ways, with no payment step of its own.
void TryOutRecommandedRideOrCharacterPopup::OnTryOutButtonClicked() {
    if (hasWatchedAdOrHasPurchasedTryout) hasWatchedAdOrHasPurchasedTryout();
}

// Does not hide the popup itself; that is left to the opener's callback.
void TryOutRecommandedRideOrCharacterPopup::OnClosedButtonClicked() {
    if (hasClickedClose) hasClickedClose();
}

// Registers BoostView as the base type, and the click handlers by name next to the fields.
ENG_REFLECT {
    using P = TryOutRecommandedRideOrCharacterPopup;
    eng::Reflect<P>("TryOutRecommandedRideOrCharacterPopup")
        .Base<BoostView>()
        .Field("subTitleText", &P::subTitleText)
        .Field("diamondsCostText", &P::diamondsCostText)
        .Field("buyUsingDiamondsButton", &P::buyUsingDiamondsButton)
        .Field("buyUsingVideoAdButton", &P::buyUsingVideoAdButton)
        .Field("buyForFreeButton", &P::buyForFreeButton)
        .Field("rideImage", &P::rideImage)
        .Field("rideParentObject", &P::rideParentObject)
        .Field("statOneRide", &P::statOneRide)
        .Field("statTwoRide", &P::statTwoRide)
        .Field("statThreeRide", &P::statThreeRide)
        .Field("characterImage", &P::characterImage)
        .Field("characterParentObject", &P::characterParentObject)
        .Field("statOneCharacter", &P::statOneCharacter)
        .Field("statTwoCharacter", &P::statTwoCharacter)
        .Field("statThreeCharacter", &P::statThreeCharacter)
        .Field("instantBuyCurrencyPopup", &P::instantBuyCurrencyPopup)
        .Method("OnTryOutWithDiamondsClicked", &P::OnTryOutWithDiamondsClicked)
        .Method("OnTryOutWithAdClicked", &P::OnTryOutWithAdClicked)
        .Method("OnTryOutButtonClicked", &P::OnTryOutButtonClicked)
        .Method("OnClosedButtonClicked", &P::OnClosedButtonClicked);
}
