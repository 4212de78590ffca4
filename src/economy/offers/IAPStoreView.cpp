/*
 * Sells one store item for money and carries the purchase through from button press to reward.
 * ShowPurchaseButton stores the product, fills picture, title and prices through UpdateValues and
 * UpdatePricing, then starts a routine that plays the entrance effects. While a limited offer is
 * shown, Update rewrites the countdown and can hide the view at zero. A press hands the product to
 * TesselIAP, whose answer comes back in OnIAPPurchaseCallback to grant diamonds and record the
 * purchase. The press may switch iap to the sale product, so originalIap keeps the one the view
 * was opened with.
 */
#include "economy/offers/IAPStoreView.h"

#include <algorithm>
#include <cstdint>

#include "app/TimeToStringUtil.h"
#include "data/DataReward.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/StoreIcons.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/DateTime.h"
#include "engine/data/Format.h"
#include "engine/data/NumberParse.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

constexpr const char* kSrc = "IAPStoreView";

void PlayAll(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (const auto& g : groups)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}

}  // namespace

IAPStoreView::IAPStoreView() { SetFrameCallbacks(eng::kUpdate); }

// An empty key or an absent player counts as not running, so an item without a limited offer is
// priced normally.
bool IAPStoreView::KeyRuns(const std::string& key) const {
    ::PlayerData* p = GameController::PlayerData();
    return p && !key.empty() && p->CooldownTimes.IsOnCooldown(key);
}

// The limit is inclusive: 3599 seconds gives minutes and seconds, 3600 switches to the form with
// hours. A negative value is clamped to zero for the text and falls on the short side.
std::string IAPStoreView::FormatTimeLeft(int seconds) {
    float s = static_cast<float>(std::max(seconds, 0));
    return seconds >= 3600 ? TimeToStringUtil::SecondsToStringHHMMSS(s) : TimeToStringUtil::SecondsToStringMMSS(s);
}

void IAPStoreView::ShowPurchaseButton(const std::string& product, const std::string& location, bool closeOnClick,
                                      std::function<void()> closed) {
    ::PlayerData* p = GameController::PlayerData();
    // A product already recorded as bought is refused before any state changes, so the view keeps
    // what it had and the new close callback is not stored.
    if (buyOnlyOncePerGameversion && p &&
        std::find(p->lastBoughtOffersPerGameVersion.begin(), p->lastBoughtOffersPerGameVersion.end(), product) !=
            p->lastBoughtOffersPerGameVersion.end())
        return;
    originLocation = location;
    iap = product;
    // This is the id recorded after a purchase, and so the one the check above finds on the next
    // show, even if the sale product was the one paid for.
    originalIap = product;
    closeOnButtonClicked = closeOnClick;
    onClose = std::move(closed);
    UpdateValues();
    if (eng::SceneObject* o = gameObject(); o && !o->activeSelf()) o->SetActive(true);
    // isShowing_ turns true only a frame after the start, so two quick shows would leave two
    // routines waiting, and both would play the entrance effects.
    if (showRoutine_) StopRoutine(showRoutine_);
    showRoutine_ = StartRoutine(ShowRoutine());
}

eng::Routine IAPStoreView::ShowRoutine() {
    // A view already on screen skips the wait and the entrance effects and only adjusts its
    // countdown below.
    if (!isShowing_) {
        co_await eng::NextFrame{};
        isShowing_ = true;
        PlayAll(inEffects);
    }
    // Having a key is enough to bring the countdown in; whether the offer still runs is left to
    // Update, which reads the time left.
    bool hasKey = !currentPackLimitedOfferKey.empty();
    if (hasKey && !isShowingLimitedOffer) {
        if (MGGUI::MGEffectsGroup* e = limitedOfferInEffect.Get()) e->PlayForward();
        isShowingLimitedOffer = true;
        // With zero here the next Update writes the time at once instead of waiting out an old
        // interval.
        updateTextValuesRefreshCooldown = 0.0f;
    } else if (!hasKey && isShowingLimitedOffer) {
        if (MGGUI::MGEffectsGroup* e = limitedOfferOutEffect.Get()) e->PlayForward();
        isShowingLimitedOffer = false;
    }
}

void IAPStoreView::UpdateValues() {
    auto sheet = GameController::DataSheet();
    const DataStoreItem* item = nullptr;
    if (sheet && sheet->StoreItems) item = sheet->StoreItems->GetStoreItemByIAP(iap);
    if (!item) {
        eng::Log::Error(kSrc, eng::Str::Format("Unable to find iap identifier '{0}' , unable to show IAP store popup!",
                                               iap));
        return;
    }
    // The press reads the offer's key and sale product from this data, and refuses to buy while it
    // is unset.
    storeProductData = StoreProductData(*item, StoreProductData::ImagePathForItem(*item));
    if (eng::Image* i = mainImage.Get()) {
        if (auto sprite = storeIcons ? storeIcons->GetIconSpriteByImagePath(storeProductData->productImagePath) : nullptr)
            i->SetSprite(sprite);
    }
    currentPackLimitedOfferKey = item->limitedOfferKey;
    if (eng::Text* t = titleText.Get()) t->SetText(storeProductData->title);
    UpdatePricing(*item);
}

// A sale needs a key, a sale product and a running cooldown. With regular product A and sale
// product B it sells B and crosses out A; if one condition fails it sells A with no old price.
void IAPStoreView::UpdatePricing(const DataStoreItem& item) {
    std::string sell = item.iap, old;
    if (!item.limitedOfferKey.empty() && !item.limitedOfferIap.empty() && KeyRuns(item.limitedOfferKey)) {
        sell = item.limitedOfferIap;
        old = item.iap;
    }
    auto product = TesselIAP::GetProductByIAPId(sell);
    // Without store data for the product there is no price to show, so the button carries the
    // translated buy text.
    std::string current = product ? product->metadata.localizedPriceString : MGLocalization::GetTranslation("common_buy_btn");
    std::string oldText;
    if (!old.empty())
        if (auto oldProduct = TesselIAP::GetProductByIAPId(old))
            oldText = StoreProductData::PlainPrice(oldProduct->metadata.localizedPrice);
    // The old price's text, not the sale itself, picks the button: if the old product has no store
    // data, the normal button shows the sale product's price without a discount mark.
    if (eng::SceneObject* d = discountObject.Get()) d->SetActive(!oldText.empty());
    purchaseButtonNormal.SetShown(oldText.empty());
    purchaseButtonSale.SetShown(!oldText.empty());
    purchaseButtonNormal.SetTexts(current, oldText);
    purchaseButtonSale.SetTexts(current, oldText);
}

void IAPStoreView::Update() {
    if (!isShowingLimitedOffer) return;
    // Unscaled time keeps the countdown refreshing while game time is slowed or stopped. At 60
    // frames a second the text is rewritten about every twelfth frame.
    if (updateTextValuesRefreshCooldown > 0.0f) {
        updateTextValuesRefreshCooldown -= eng::Time::unscaledDeltaTime();
        if (updateTextValuesRefreshCooldown > 0.0f) return;
    }
    ::PlayerData* p = GameController::PlayerData();
    int left = p && !currentPackLimitedOfferKey.empty()
                   ? p->CooldownTimes.GetTimeLeftInSecondsOnCooldown(currentPackLimitedOfferKey)
                   : 0;
    if (eng::Text* t = textLimitedOfferTimeValue.Get()) t->SetText(FormatTimeLeft(left));
    updateTextValuesRefreshCooldown = kRefreshSeconds;
    // Hide clears isShowingLimitedOffer, so the next Update returns at its first line and the view
    // is hidden once.
    if (left <= 0 && disableWhenTimerIsOver) Hide();
}

// Plays the exit effects but leaves the object active; DeactivateView is what switches it off.
// Clearing the offer flag lets the next show play the countdown's entrance again.
void IAPStoreView::Hide() {
    if (isShowing_) {
        isShowing_ = false;
        PlayAll(outEffects);
        if (isShowingLimitedOffer)
            if (MGGUI::MGEffectsGroup* e = limitedOfferOutEffect.Get()) e->PlayForward();
    }
    isShowingLimitedOffer = false;
}

void IAPStoreView::DeactivateView() {
    isShowing_ = false;
    if (eng::SceneObject* o = gameObject()) o->SetActive(false);
}

// The host is told of the request even when the view does not close itself, so it can decide what
// happens.
void IAPStoreView::OnCloseRequest() {
    if (closeOnButtonClicked) Hide();
    if (onClose) onClose();
}

void IAPStoreView::OnPurchaseButtonClick() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    if (TesselIAP::IsPurchasing) {
        eng::Log::Error(kSrc, "Already purchasing!");
        return;
    }
    if (!storeProductData) {
        eng::Log::Error(kSrc, "No store product data has been set, View is not correctly intialized!");
        return;
    }
    // The offer is checked again because it can run out between the writing of the prices and the
    // press.
    if (!storeProductData->limitedOfferKey.empty() && !storeProductData->limitedOfferIap.empty() &&
        KeyRuns(storeProductData->limitedOfferKey))
        iap = storeProductData->limitedOfferIap;
    // The answers can come after the view is gone, so both callbacks go through a reference that
    // is tested on each call.
    eng::Ref<IAPStoreView> self(this);
    TesselIAP::PurchaseFromScreen(
        iap,
        [self](bool show) {
            if (IAPStoreView* v = self.Get())
                if (eng::SceneObject* o = v->objectPurchasingOverlay.Get()) o->SetActive(show);
        },
        [self](const std::optional<std::string>& msg) {
            if (IAPStoreView* v = self.Get()) v->OnIAPPurchaseCallback(msg);
        });
}

void IAPStoreView::OnIAPPurchaseCallback(const std::optional<std::string>& msg) {
    // The facade has cleared its flag and shown any failure's popup.
    if (eng::SceneObject* o = objectPurchasingOverlay.Get()) o->SetActive(false);
    int32_t diamonds = 0;
    // The message is the number of diamonds as text. No message, or one that is not a number, ends
    // here with the view still open and nothing tracked; "0" goes on and is tracked and recorded
    // without a reward.
    if (!msg || !eng::Str::TryParseInt(*msg, diamonds)) return;
    VLEvents::TrackIAPPurchase(iap, originLocation, NubraWalletUtil::Location_IAPStoreView);
    // A product without diamonds answers "0": there is nothing to present.
    if (diamonds > 0 && SingleSceneSingleton<RewardManager>::Exists())
        RewardManager::Instance()->Reward(RewardSource::IAP, DataReward(diamonds, 0, 0, 0, ""),
                                          NubraWalletUtil::Location_LimitedTimeOfferOneHour, "", nullptr, 0);
    // Recording the product makes ShowPurchaseButton refuse it from now on, and the earliest
    // possible date ends its limited offer. Saving right away keeps both.
    if (buyOnlyOncePerGameversion) {
        if (::PlayerData* p = GameController::PlayerData()) {
            p->lastBoughtOffersPerGameVersion.push_back(originalIap);
            if (!currentPackLimitedOfferKey.empty())
                p->CooldownTimes.SetCooldown(currentPackLimitedOfferKey, eng::DateTime::MinValue());
        }
        GameController::SavePlayerData(true, nullptr);
    }
    if (closeOnButtonClicked) Hide();
}

ENG_REFLECT {
    using V = IAPStoreView;
    eng::Reflect<V>("IAPStoreView")
        .Field("disableWhenTimerIsOver", &V::disableWhenTimerIsOver)
        .Field("buyOnlyOncePerGameversion", &V::buyOnlyOncePerGameversion)
        .Field("inEffects", &V::inEffects)
        .Field("outEffects", &V::outEffects)
        .Field("discountObject", &V::discountObject)
        .Field("purchaseButtonNormal", &V::purchaseButtonNormal)
        .Field("purchaseButtonSale", &V::purchaseButtonSale)
        .Field("limitedOfferInEffect", &V::limitedOfferInEffect)
        .Field("limitedOfferOutEffect", &V::limitedOfferOutEffect)
        .Field("textLimitedOfferTimeValue", &V::textLimitedOfferTimeValue)
        .Field("mainImage", &V::mainImage)
        .Field("titleText", &V::titleText)
        .Field("objectPurchasingOverlay", &V::objectPurchasingOverlay)
        .Field("storeIcons", &V::storeIcons)
        .Method("Hide", &V::Hide)
        .Method("DeactivateView", &V::DeactivateView)
        .Method("OnCloseRequest", &V::OnCloseRequest)
        .Method("OnPurchaseButtonClick", &V::OnPurchaseButtonClick);
}
