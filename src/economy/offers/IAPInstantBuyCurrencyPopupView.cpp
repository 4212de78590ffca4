/*
 * Sells the currency a player lacks for a price: gold against diamonds or a rewarded video,
 * diamonds against a store purchase. A show call stores its callbacks, fills the widgets and goes
 * through StartShow, whose routine plays the in effects a frame later. isBuyingGold picks the
 * layout. Store and video answers come back through callbacks that hold an eng::Ref, so a view
 * destroyed in the meantime is skipped. Hide ends a shown popup; Close also covers one that is
 * still opening.
 */
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"

#include <cstdint>

#include "app/PopupUtil.h"
#include "data/DataReward.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/StoreIcons.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/NumberParse.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/NubraAds.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

constexpr const char* kSrc = "IAPInstantBuyCurrencyPopupView";
constexpr const char* kLocation = NubraWalletUtil::Location_AddCurrencyViaPopup;

void PlayAll(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (const auto& g : groups)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}
void Show(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(on);
}
void Label(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* p = t.Get()) p->SetText(s);
}
RewardManager* Rewards() { return SingleSceneSingleton<RewardManager>::Exists() ? RewardManager::Instance() : nullptr; }

}  // namespace

int IAPInstantBuyCurrencyPopupView::DiamondsForGold(int gold) {
    // Whole numbers: a single-precision ceiling loses whole gold above 2^24.
    if (gold <= 0) return 0;
    // Adding 99 before the whole-number division rounds up: 250 gold gives 349 / 100 = 3 diamonds,
    // 200 gives 299 / 100 = 2. The sum is done in 64 bits so that a gold amount near the int limit
    // does not overflow.
    return static_cast<int>((static_cast<int64_t>(gold) + kGoldPerDiamond - 1) / kGoldPerDiamond);
}

const DataStoreItem* IAPInstantBuyCurrencyPopupView::GetNearestDiamondPack(int diamonds) {
    auto sheet = GameController::DataSheet();
    if (!sheet || !sheet->StoreItems) return nullptr;
    // Takes the first match, not the smallest, so the result is the nearest pack only if the sheet
    // lists its packs in rising order: with 100, 500 and 1200, a price of 300 gives 500.
    for (const DataStoreItem& item : sheet->StoreItems->data)
        if (item.category == StoreProductData::kDiamonds && item.value >= diamonds) return &item;
    return nullptr;
}

void IAPInstantBuyCurrencyPopupView::ShowBuyGoldPopup(int costOfProduct, bool needsToShowAds,
                                                      std::function<void(int)> notEnoughDiamonds,
                                                      std::function<void()> onRewardAdCompleted,
                                                      std::function<void()> closed) {
    shownCost_ = costOfProduct;
    ::PlayerData* p = GameController::PlayerData();
    // Widened before the subtraction so that it cannot overflow. Without player data the whole
    // price counts as missing. A price of 1250 against 1000 gold leaves 250, which costs 3
    // diamonds.
    int64_t missing = static_cast<int64_t>(costOfProduct) - (p ? p->Currencies.currencyData.goldAmount : 0);
    if (missing <= 0) {
        // Paying diamonds for nothing, or for a negative amount that would turn into a grant.
        eng::Log::Error(kSrc, "No gold is missing for a price of " + std::to_string(costOfProduct) +
                                  "; the gold popup is not shown");
        // Close runs onPopupClosed, so the new callback goes in first; otherwise the caller of an
        // earlier request would be told instead.
        onPopupClosed = std::move(closed);
        Close();
        return;
    }
    // Set before the ad request below, because SetIsAdsAvailable shows the video button only in
    // gold mode and needs the new mode when the answer comes.
    isBuyingGold = true;
    onNotEnoughDiamonds = std::move(notEnoughDiamonds);
    onAdRewardReceived = std::move(onRewardAdCompleted);
    onPopupClosed = std::move(closed);
    if (eng::SceneObject* o = gameObject()) o->SetActive(true);
    if (needsToShowAds) {
        eng::Ref<IAPInstantBuyCurrencyPopupView> self(this);
        NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
            if (IAPInstantBuyCurrencyPopupView* v = self.Get()) v->SetIsAdsAvailable(available);
        });
    }
    amountOfGoldToBuy = static_cast<int>(missing);
    amountOfDiamondsToBuyGold = DiamondsForGold(amountOfGoldToBuy);
    UpdateTextAndImages();
    StartShow();
}

void IAPInstantBuyCurrencyPopupView::ShowBuyDiamondsPopup(int costOfProduct, std::function<void()> closed) {
    isBuyingGold = false;
    shownCost_ = costOfProduct;
    onPopupClosed = std::move(closed);
    if (eng::SceneObject* o = gameObject()) o->SetActive(true);
    // A load for an earlier price could otherwise finish late and put the wrong pack into
    // diamondProduct.
    if (loadRoutine_) StopRoutine(loadRoutine_);
    // Cleared before the routine starts, since the load can reach Close before StartRoutine
    // returns. The flag is tested beside activeSelf because Close can leave the object active
    // while out effects play.
    closed_ = false;
    loadRoutine_ = StartRoutine(LoadDiamondProductForCost(costOfProduct));
    if (closed_ || !gameObject()->activeSelf()) return;  // nothing to sell: closed at once
    StartShow();
}

void IAPInstantBuyCurrencyPopupView::StartShow() {
    // A popup already on screen only has its contents changed, without playing the in effects
    // again. A start still waiting for its frame is replaced, so only one ShowRoutine is pending.
    if (isShowing_) return;
    if (showRoutine_) StopRoutine(showRoutine_);
    showRoutine_ = StartRoutine(ShowRoutine());
}

eng::Routine IAPInstantBuyCurrencyPopupView::ShowRoutine() {
    if (isShowing_) co_return;
    // Until this frame has passed isShowing_ is false and Hide does nothing; Close recognises the
    // opening popup by showRoutine_ instead.
    co_await eng::NextFrame{};
    isShowing_ = true;
    PlayAll(inEffects);
}

eng::Routine IAPInstantBuyCurrencyPopupView::LoadDiamondProductForCost(int diamondCostOfProduct) {
    while (!GameController::DataSheet() || !GameController::PlayerData()) co_await eng::NextFrame{};
    const DataStoreItem* item = GetNearestDiamondPack(diamondCostOfProduct);
    if (!item) {
        diamondProduct.reset();
        eng::Log::Error(kSrc, "No diamond product found to purchase!");
        Close();
        co_return;
    }
    // Copies: the sheet may be replaced while this waits for the store.
    const DataStoreItem chosen = *item;
    diamondProduct = StoreProductData(chosen, StoreProductData::ImagePathForItem(chosen));
    diamondProduct->moneyCost = MGLocalization::GetTranslation("common_buy_btn");
    // A pack without a store id cannot be priced, so the store is restarted if it exists, the
    // player gets a message and the wait for prices is skipped.
    if (!diamondProduct->iap) {
        if (TesselIAP* f = TesselIAP::Exists() ? TesselIAP::Instance() : nullptr) f->ReInitialize();
        PopupUtil::Show("error_nointernet", true, nullptr);
        co_return;
    }
    UpdateTextAndImages();
    while (!TesselIAP::IsInitialized()) co_await eng::NextFrame{};
    std::vector<platform::Product> products = TesselIAP::GetStoreProducts(false);
    if (!diamondProduct) co_return;
    if (!products.empty()) {
        std::optional<platform::Product> regular, sale;
        for (const platform::Product& product : products) {
            if (product.definition.id == chosen.iap) regular = product;
            if (!chosen.limitedOfferIap.empty() && product.definition.id == chosen.limitedOfferIap) sale = product;
        }
        ::PlayerData* p = GameController::PlayerData();
        // A sale product without an offer key counts as always running; one with a key needs its
        // cooldown to be running still. Otherwise the sale is dropped and the regular price stands
        // alone.
        bool saleRuns = chosen.limitedOfferKey.empty() || (p && p->CooldownTimes.IsOnCooldown(chosen.limitedOfferKey));
        if (!saleRuns) sale.reset();
        // A sale is applied only together with the regular product. If the store does not list the
        // regular id, the buy label set above stays.
        if (regular) diamondProduct->ApplyIAPData(regular, sale);
    } else {
        diamondProduct->ApplyIAPData(std::nullopt, std::nullopt);
    }
    UpdateTextAndImages();
}

void IAPInstantBuyCurrencyPopupView::UpdateTextAndImages() {
    Show(containerBuyWithMoney, !isBuyingGold);
    Show(containerBuyWithDiamonds, isBuyingGold);
    if (isBuyingGold) {
        Label(titleText, MGLocalization::GetTranslation("goldpopup_title"));
        Label(descriptionText, MGLocalization::GetTranslation("goldpopup_message"));
        if (eng::Image* i = mainImage.Get()) i->SetSprite(goldSprite);
        Label(diamondAmountInButtonText, std::to_string(amountOfDiamondsToBuyGold));
        Label(goldAmountSubText, std::to_string(amountOfGoldToBuy));
        return;
    }
    // Before the load has picked a pack only the containers can be switched. The load calls this
    // again once it has one, and once more after the prices arrive.
    if (!diamondProduct) return;
    const StoreProductData& d = *diamondProduct;
    bool discount = d.HasOldMoneyCost();
    buttonBuyWithDiscount.SetShown(discount);
    buttonBuyWithMoney.SetShown(!discount);
    Label(titleText, MGLocalization::GetTranslation("diamondpopup_title"));
    Label(descriptionText, MGLocalization::GetTranslation("diamondpopup_message"));
    if (eng::Image* i = mainImage.Get())
        i->SetSprite(storeIcons ? storeIcons->GetIconSpriteByImagePath(d.productImagePath) : nullptr);
    std::string price = d.moneyCost.value_or("");
    if (discount)
        buttonBuyWithDiscount.SetTexts(price, d.oldMoneyCost.value_or(""));
    else
        buttonBuyWithMoney.SetTexts(price, "");
    Label(diamondAmountSubText, d.title);
}

void IAPInstantBuyCurrencyPopupView::Hide() {
    // With this guard a second Hide does nothing, so the out effects and onPopupClosed run once
    // per showing. The object itself stays active until DeactivateView.
    if (!isShowing_) return;
    isShowing_ = false;
    PlayAll(outEffects);
    if (onPopupClosed) onPopupClosed();
}

void IAPInstantBuyCurrencyPopupView::Close() {
    closed_ = true;
    // Also while opening: a popup with nothing to sell does not stay open.
    bool wasShown = isShowing_ || (showRoutine_ && gameObject() && gameObject()->activeSelf());
    if (showRoutine_) StopRoutine(showRoutine_);
    // Hide plays the effects and calls onPopupClosed itself; going on from here would call it
    // twice.
    if (isShowing_) {
        Hide();
        return;
    }
    if (wasShown) PlayAll(outEffects);
    // With no out effects, or nothing on screen yet, the object is switched off at once; otherwise
    // it stays active so that the effects can be seen.
    if (outEffects.empty() || !wasShown) DeactivateView();
    if (onPopupClosed) onPopupClosed();
}

void IAPInstantBuyCurrencyPopupView::DeactivateView() {
    isShowing_ = false;
    if (eng::SceneObject* o = gameObject()) o->SetActive(false);
}

void IAPInstantBuyCurrencyPopupView::SetIsAdsAvailable(bool value) { Show(buyWithAdsButton, value && isBuyingGold); }

void IAPInstantBuyCurrencyPopupView::ShowPurchaseOverlay() { Show(objectPurchasingOverlay, true); }
void IAPInstantBuyCurrencyPopupView::HidePurchaseOverlay() { Show(objectPurchasingOverlay, false); }

void IAPInstantBuyCurrencyPopupView::OnPurchaseGoldButtonClick() {
    ::PlayerData* p = GameController::PlayerData();
    if (!p || amountOfGoldToBuy <= 0) return;
    // The view is put away before the callback so that the callback can show it again for
    // diamonds: StartShow returns early while isShowing_ is set. onPopupClosed is not called on
    // this path, and the callback gets the full diamond price, not the shortfall.
    if (!p->Currencies.HasEnoughDiamondsForValue(amountOfDiamondsToBuyGold)) {
        DeactivateView();
        if (onNotEnoughDiamonds) onNotEnoughDiamonds(amountOfDiamondsToBuyGold);
        return;
    }
    RewardManager* rewards = Rewards();
    if (!rewards) {
        // The gold is granted by the scene's reward engine; without one nothing is taken.
        eng::Log::Error(kSrc, "No reward engine to grant the gold; nothing is bought");
        return;
    }
    // The amount is negative because this pays. It comes before the grant, so a refused payment
    // ends with no gold given.
    if (!p->Currencies.AddDiamonds(-amountOfDiamondsToBuyGold, NubraWalletUtil::Reason_ItemBought, kLocation, "", true,
                                   false, true)) {
        eng::Log::Error(kSrc, "The wallet refused to pay " + std::to_string(amountOfDiamondsToBuyGold) + " diamonds");
        return;
    }
    rewards->Reward(RewardSource::Purchase, DataReward(0, amountOfGoldToBuy, 0, 0, ""), kLocation, "", nullptr, 0);
    Hide();
}

void IAPInstantBuyCurrencyPopupView::OnPurchaseDiamondsButtonClick() {
    if (TesselIAP::IsPurchasing) {
        eng::Log::Error(kSrc, "Already purchasing!");
        return;
    }
    if (!diamondProduct) {
        eng::Log::Error(kSrc, "No diamond product found to purchase!");
        return;
    }
    // Copied into the callback below, which therefore reports the product that was bought even if
    // diamondProduct has changed by then.
    std::string iap = diamondProduct->iap.value_or("");
    eng::Ref<IAPInstantBuyCurrencyPopupView> self(this);
    TesselIAP::PurchaseFromScreen(
        iap,
        [self](bool show) {
            if (IAPInstantBuyCurrencyPopupView* v = self.Get()) show ? v->ShowPurchaseOverlay() : v->HidePurchaseOverlay();
        },
        [self, iap](const std::optional<std::string>& msg) {
            if (IAPInstantBuyCurrencyPopupView* v = self.Get()) v->OnIAPPurchaseCallback(iap, msg);
        });
}

void IAPInstantBuyCurrencyPopupView::OnIAPPurchaseCallback(const std::string& iap,
                                                           const std::optional<std::string>& msg) {
    // The facade has cleared its flag, hidden the overlay and shown any failure's popup.
    HidePurchaseOverlay();
    int32_t diamonds = 0;
    // Success arrives as a number, the diamonds bought: "500" becomes DataReward(500, 0, 0, 0,
    // ""). A missing or non-numeric message grants and tracks nothing, but the popup is hidden in
    // both cases.
    if (msg && eng::Str::TryParseInt(*msg, diamonds)) {
        VLEvents::TrackIAPPurchase(iap, kLocation, kLocation);
        if (RewardManager* rewards = Rewards())
            rewards->Reward(RewardSource::IAP, DataReward(diamonds, 0, 0, 0, ""), kLocation, "", nullptr, 0);
    }
    Hide();
}

void IAPInstantBuyCurrencyPopupView::OnWatchAdForGold() {
    eng::Ref<IAPInstantBuyCurrencyPopupView> self(this);
    NubraAds::Show(enumAdType::RewardVideo, [self](bool success) {
        IAPInstantBuyCurrencyPopupView* v = self.Get();
        if (!v) return;
        if (success) {
            if (RewardManager* rewards = Rewards())
                rewards->Reward(RewardSource::Purchase, DataReward(0, v->amountOfGoldToBuy, 0, 0, ""), kLocation, "",
                                nullptr, 0);
            // Moved out and cleared before the call, so it runs at most once for the request that
            // set it, and the callback can store a new one.
            auto received = std::move(v->onAdRewardReceived);
            v->onAdRewardReceived = nullptr;
            if (received) received();
            v->Hide();
        }
        NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
            if (IAPInstantBuyCurrencyPopupView* w = self.Get()) w->SetIsAdsAvailable(available);
        });
    });
}

ENG_REFLECT {
    using V = IAPInstantBuyCurrencyPopupView;
    eng::Reflect<V>("IAPInstantBuyCurrencyPopupView")
        .Field("inEffects", &V::inEffects)
        .Field("outEffects", &V::outEffects)
        .Field("titleText", &V::titleText)
        .Field("descriptionText", &V::descriptionText)
        .Field("containerBuyWithMoney", &V::containerBuyWithMoney)
        .Field("buttonBuyWithMoney", &V::buttonBuyWithMoney)
        .Field("buttonBuyWithDiscount", &V::buttonBuyWithDiscount)
        .Field("diamondAmountSubText", &V::diamondAmountSubText)
        .Field("containerBuyWithDiamonds", &V::containerBuyWithDiamonds)
        .Field("goldAmountSubText", &V::goldAmountSubText)
        .Field("diamondAmountInButtonText", &V::diamondAmountInButtonText)
        .Field("buyWithAdsButton", &V::buyWithAdsButton)
        .Field("objectPurchasingOverlay", &V::objectPurchasingOverlay)
        .Field("mainImage", &V::mainImage)
        .Field("goldSprite", &V::goldSprite)
        .Field("storeIcons", &V::storeIcons)
        .Method("Hide", &V::Hide)
        .Method("DeactivateView", &V::DeactivateView)
        .Method("OnPurchaseGoldButtonClick", &V::OnPurchaseGoldButtonClick)
        .Method("OnPurchaseDiamondsButtonClick", &V::OnPurchaseDiamondsButtonClick)
        .Method("OnWatchAdForGold", &V::OnWatchAdForGold);
}
