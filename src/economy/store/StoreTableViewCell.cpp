/*
 * Draws one store row and carries out its purchase. SetData copies the row and fills the labels,
 * pictures and markers from it; after that Update only keeps the sale countdown current. A click
 * enters OnPurchaseClicked: a row with a money price goes to TesselIAP and ends in
 * OnIAPPurchaseCallback, and any other row is paid from the wallet in PurchaseNonIAPProduct.
 * isPurchasing is set at the click and turns further clicks away until the path taken clears it. A
 * running cooldown on an offer's key means that the offer is still on.
 */
#include "economy/store/StoreTableViewCell.h"

#include "app/Constants.h"
#include "app/PopupUtil.h"
#include "app/TimeToStringUtil.h"
#include "app/VLResources.h"
#include "data/DataReward.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/PackIcons.h"
#include "economy/store/StoreTableViewHandler.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/DateTime.h"
#include "engine/data/NumberParse.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"

namespace {

constexpr const char* kSrc = "StoreTableViewCell";
constexpr const char* kStore = NubraWalletUtil::Location_Store;

void Show(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(on);
}
void Label(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* p = t.Get()) p->SetText(s);
}
// True while the limited offer behind the key runs; false without a profile or for an empty key.
bool OnCooldown(const std::string& key) {
    ::PlayerData* p = GameController::PlayerData();
    return p && !key.empty() && p->CooldownTimes.IsOnCooldown(key);
}
std::shared_ptr<eng::Sprite> Shared(const char* path) { return VLResources::Load<eng::Sprite>(ResourceType::SHARED, path); }
// Tests Exists first, so callers get null when there is no manager and must handle that.
RewardManager* Rewards() { return SingleSceneSingleton<RewardManager>::Exists() ? RewardManager::Instance() : nullptr; }

}  // namespace

StoreTableViewCell::StoreTableViewCell() { SetFrameCallbacks(eng::kUpdate); }

// Cells are handed from row to row, so whatever one kind of row shows, the other branch has to
// hide or reset; a state set in one branch only would linger on the next row.
void StoreTableViewCell::SetData(StoreTableViewHandler* handler, const StoreProductData& data) {
    owner = handler;
    // A copy, because the handler clears and rebuilds its rows in ReloadData while the cell still
    // needs its own for a running purchase.
    cachedData = data;
    const StoreProductData& d = *cachedData;
    bool diamondsRow = d.category == StoreProductData::kDiamonds;
    if (eng::Image* i = imageProductType.Get()) {
        if (diamondsRow) i->SetSprite(Shared(kDiamondIcon));
        else if (d.category == StoreProductData::kGold) i->SetSprite(Shared(kGoldIcon));
    }
    Label(textProductTitle, d.title);
    ::PlayerData* p = GameController::PlayerData();
    bool boughtAnything = p && p->purchasedAnyIAP;
    // Shown on packs and other money rows except diamonds, and only until the profile records a
    // first money purchase.
    Show(objectDisablesAds, !diamondsRow && !boughtAnything && (d.pack || d.HasMoneyPrice()));

    std::string current, old;
    // Money comes first, then diamonds, then gold; the first that applies decides the label and
    // the currency icon. Money prices carry their currency in the text, so the icon is hidden.
    if (d.pack || d.HasMoneyPrice()) {
        current = d.moneyCost.value_or("");
        old = d.oldMoneyCost.value_or("");
        if (eng::Image* i = imagePurchaseWith.Get()) i->gameObject()->SetActive(false);
    } else if (d.diamondCost >= 1) {
        current = std::to_string(d.diamondCost);
        if (eng::Image* i = imagePurchaseWith.Get()) {
            i->gameObject()->SetActive(true);
            i->SetSprite(Shared(kDiamondIcon));
        }
    } else if (d.goldCost >= 1) {
        current = std::to_string(d.goldCost);
        if (eng::Image* i = imagePurchaseWith.Get()) {
            i->gameObject()->SetActive(true);
            i->SetSprite(Shared(kGoldIcon));
        }
    }

    bool highlight = false;
    if (d.pack) {
        const DataIAPPack& pack = *d.pack;
        if (eng::Image* i = imageProduct.Get()) {
            // Fetched on the first pack row this cell shows and kept; while it is still null, the
            // next pack row tries again.
            if (!packIcons_) packIcons_ = PackIcons::GetInstance();
            i->SetSprite(packIcons_ ? packIcons_->GetSpriteThumbByPack(pack) : nullptr);
            PackIcons::UpdateMaterialOfImageWithPack(i, pack);
        }
        if (eng::Image* i = imageProductType.Get()) i->gameObject()->SetActive(false);
        // A keyed pack shows the countdown even if its offer is over; the next Update finds no
        // time left and hides it.
        Show(objectPackTimeLeft, !pack.limitedOfferKey.empty());
        Show(imageAmountBanner, pack.shouldShowBanner);
        if (pack.shouldShowBanner) {
            auto sheet = GameController::DataSheet();
            // The banner shows the number of things in the pack, so a count of 12 reads "12×";
            // without a data sheet it is 0.
            int count = sheet && sheet->IAPPacks ? sheet->IAPPacks->GetPackContentCount(pack.id) : 0;
            Label(textAmountBannerValue, std::to_string(count) + "\u00d7");
        }
        // A pack without an offer key is highlighted by its flag alone; one with a key also needs
        // its offer to be running.
        highlight = pack.highlightCell && (pack.limitedOfferKey.empty() || OnCooldown(pack.limitedOfferKey));
        Show(objectDescriptionContainer, !pack.flavorTextKey.empty());
        currentPackLimitedOfferKey = pack.limitedOfferKey;
    } else {
        if (eng::Image* i = imageProduct.Get()) i->SetSprite(owner ? owner->GetIconSprite(d.productImagePath) : nullptr);
        if (eng::Image* i = imageProductType.Get()) i->gameObject()->SetActive(true);
        Show(objectPackTimeLeft, d.HasOldMoneyCost());
        Show(imageAmountBanner, false);
        highlight = OnCooldown(d.limitedOfferKey);
        Show(objectDescriptionContainer, false);
        // A store item counts down only while it has a crossed-out price. The key is emptied
        // otherwise, so that a purchase of the regular product does not touch the offer's
        // cooldown.
        currentPackLimitedOfferKey = d.HasOldMoneyCost() ? d.limitedOfferKey : std::string();
    }
    for (auto& o : specialHighlightObjects) Show(o, highlight);
    // Zero makes the next Update write the countdown at once, so a reused cell does not keep
    // showing the previous row's time.
    updateTextValuesRefreshCooldown = 0.0f;

    Show(buttonDiscount, !d.discount.empty());
    Label(textDiscount, d.discount);
    // Exactly one of the two buttons is visible, chosen by the old price. Both get the same texts,
    // so the choice affects nothing else.
    purchaseButtonNormal.SetShown(!d.HasOldMoneyCost());
    purchaseButtonSale.SetShown(d.HasOldMoneyCost());
    purchaseButtonNormal.SetTexts(current, old);
    purchaseButtonSale.SetTexts(current, old);
}

// Counts down in unscaled time, so a changed time scale does not slow it. With frames of 0.06 s,
// the 0.2 s wait goes 0.14, 0.08, 0.02, -0.04 and the label is rewritten on the fourth frame.
void StoreTableViewCell::Update() {
    eng::SceneObject* countdown = objectPackTimeLeft.Get();
    if (!countdown || !countdown->activeInHierarchy()) return;
    updateTextValuesRefreshCooldown -= eng::Time::unscaledDeltaTime();
    if (updateTextValuesRefreshCooldown > 0.0f) return;
    Label(textPackLimitedTimeValue, GetPackOfferTimeLeft());
    updateTextValuesRefreshCooldown = kRefreshSeconds;
}

// Also hides the countdown once nothing is left. That stops the work in Update, which returns
// early for an inactive object until SetData shows it again.
std::string StoreTableViewCell::GetPackOfferTimeLeft() {
    ::PlayerData* p = GameController::PlayerData();
    int left = p && !currentPackLimitedOfferKey.empty()
                   ? p->CooldownTimes.GetTimeLeftInSecondsOnCooldown(currentPackLimitedOfferKey)
                   : 0;
    if (left <= 0) Show(objectPackTimeLeft, false);
    return TimeToStringUtil::SecondsToStringHHMMSS(static_cast<float>(left));
}

void StoreTableViewCell::OnPurchaseClicked() {
    if (isPurchasing) {
        eng::Log::Error(kSrc, "Already purchasing!");
        return;
    }
    if (!cachedData) return;
    isPurchasing = true;
    // A wallet purchase finishes within this call, and PurchaseNonIAPProduct clears isPurchasing
    // on each of its exits. A new early return there must do the same, or the button stays
    // blocked.
    if (!cachedData->HasMoneyPrice()) {
        PurchaseNonIAPProduct();
        return;
    }
    // A price text without a product is the closed-store row built by ApplyIAPData. The click asks
    // the store to initialize again and shows the connection message instead of buying.
    if (!cachedData->HasIap()) {
        if (TesselIAP* f = TesselIAP::Exists() ? TesselIAP::Instance() : nullptr) f->ReInitialize();
        PopupUtil::Show("error_nointernet", true, nullptr);
        isPurchasing = false;
        return;
    }
    // The answer can arrive after this cell is gone, so the callbacks hold a reference and test it
    // instead of capturing this.
    eng::Ref<StoreTableViewCell> self(this);
    // Shared with the callback, which may outlive this call. It tells an answer given during the
    // call from a purchase that never started.
    auto answered = std::make_shared<bool>(false);
    TesselIAP::PurchaseFromScreen(
        *cachedData->iap,
        [self](bool show) {
            StoreTableViewCell* c = self.Get();
            if (!c || !c->owner) return;
            show ? c->owner->ShowPurchasingOverlay() : c->owner->HidePurchasingOverlay();
        },
        [self, answered](const std::optional<std::string>& msg) {
            *answered = true;
            if (StoreTableViewCell* c = self.Get()) c->OnIAPPurchaseCallback(msg);
        });
    // Refused before it started (another purchase runs, or the store is not ready): no answer comes.
    if (!*answered && !TesselIAP::IsPurchasing) isPurchasing = false;
}

// Pays from the wallet in a fixed order: check both balances, check that the reward can be given,
// take the diamonds, take the gold, then grant. Everything that can fail without cost comes before
// the first charge.
void StoreTableViewCell::PurchaseNonIAPProduct() {
    // A copy, so that the charge, a refund and the grant use the same row even if the cell is
    // given other data meanwhile.
    const StoreProductData d = *cachedData;
    ::PlayerData* p = GameController::PlayerData();
    if (!p) {
        isPurchasing = false;
        return;
    }
    StoreTableViewHandler* handler = owner;
    // Both prices are checked before either is taken.
    if (d.diamondCost > 0 && !p->Currencies.HasEnoughDiamondsForValue(d.diamondCost)) {
        isPurchasing = false;
        // Too few diamonds leads to a purchase popup if the handler has one; otherwise a message
        // whose action scrolls the list to the diamond rows, type 0.
        if (handler && handler->instantBuyDiamondsPopupView) {
            ShowInstantBuyDiamondsPopup(d.diamondCost);
        } else {
            eng::Ref<StoreTableViewHandler> h(handler);
            PopupUtil::Show("purchase_notenoughdiamonds", true, [h] {
                if (StoreTableViewHandler* x = h.Get()) x->SnapToCellType(0, false);
            }, nullptr);
        }
        return;
    }
    if (d.goldCost > 0 && !p->Currencies.HasEnoughGoldForValue(d.goldCost)) {
        if (IAPInstantBuyCurrencyPopupView* popup = handler ? handler->instantBuyDiamondsPopupView.Get() : nullptr) {
            eng::Ref<StoreTableViewCell> self(this);
            // The gold popup may answer with a number of diamonds, which is passed on to the
            // diamond popup; the cell is looked up again because it may be gone by then.
            popup->ShowBuyGoldPopup(d.goldCost, false, [self](int diamonds) {
                if (StoreTableViewCell* c = self.Get()) c->ShowInstantBuyDiamondsPopup(diamonds);
            }, nullptr, nullptr);
        } else {
            eng::Ref<StoreTableViewHandler> h(handler);
            PopupUtil::Show("purchase_notenoughgold", true, [h] {
                if (StoreTableViewHandler* x = h.Get()) x->SnapToCellType(1, false);
            }, nullptr);
        }
        isPurchasing = false;
        return;
    }
    bool grantsGold = d.category == StoreProductData::kGold;
    RewardManager* rewards = Rewards();
    // Tested before any payment, since gold that cannot be granted must not be charged for.
    if (grantsGold && !rewards) {
        eng::Log::Error(kSrc, "No reward engine to grant the gold; nothing is bought");
        isPurchasing = false;
        return;
    }
    const std::string& reason = NubraWalletUtil::Reason_ItemBought;
    // Paying is adding a negative amount; false means nothing was taken, so the purchase can
    // simply stop.
    if (d.diamondCost > 0 && !p->Currencies.AddDiamonds(-d.diamondCost, reason, kStore, d.category, true, false, true)) {
        eng::Log::Error(kSrc, "The wallet refused to pay " + std::to_string(d.diamondCost) + " diamonds");
        isPurchasing = false;
        return;
    }
    if (d.goldCost > 0 && !p->Currencies.AddGold(-d.goldCost, reason, kStore, d.category, true, false, true)) {
        eng::Log::Error(kSrc, "The wallet refused to pay " + std::to_string(d.goldCost) + " gold");
        // The diamonds were already taken in the step above. For a row costing 5 diamonds and 10
        // gold, a refused gold payment gives the 5 diamonds back.
        if (d.diamondCost > 0) p->Currencies.AddDiamonds(d.diamondCost, reason, kStore, d.category, true, false, true);
        isPurchasing = false;
        return;
    }
    // The second number of DataReward is the gold; the first, used in OnIAPPurchaseCallback, is
    // the diamonds.
    if (grantsGold) rewards->Reward(RewardSource::Purchase, DataReward(0, d.value, 0, 0, ""), kStore, "", nullptr, 0);
    isPurchasing = false;
}

// While the limited diamond offer runs and its view exists, that offer is shown and nrOfDiamonds
// is not used. Otherwise the instant-buy popup gets the amount, and without a popup nothing
// happens.
void StoreTableViewCell::ShowInstantBuyDiamondsPopup(int nrOfDiamonds) {
    IAPStoreView* offer = owner ? owner->storeIAPPopupView.Get() : nullptr;
    if (offer && OnCooldown(Constants::C_DIAMONDS_LIMITED_OFFER_KEY)) {
        auto sheet = GameController::DataSheet();
        std::string iap = sheet && sheet->StoreItems
                              ? sheet->StoreItems->GetStoreIAPByLimitedOffeyKey(Constants::C_DIAMONDS_LIMITED_OFFER_KEY)
                              : std::string();
        offer->ShowPurchaseButton(iap, kStore, true, nullptr);
        return;
    }
    if (IAPInstantBuyCurrencyPopupView* popup = owner ? owner->instantBuyDiamondsPopupView.Get() : nullptr)
        popup->ShowBuyDiamondsPopup(nrOfDiamonds, nullptr);
}

void StoreTableViewCell::OnIAPPurchaseCallback(const std::optional<std::string>& msg) {
    // The facade has hidden the overlay, cleared its flag, and logged and shown any failure.
    if (owner) owner->HidePurchasingOverlay();
    isPurchasing = false;
    int32_t diamonds = 0;
    // No message means no purchase. On success the message is the number of diamonds as text, so
    // "500" gives a reward of 500 diamonds and "0" leaves the reward to the row's pack.
    if (!msg || !eng::Str::TryParseInt(*msg, diamonds) || !cachedData) return;
    const StoreProductData d = *cachedData;
    std::optional<DataReward> reward;
    if (diamonds != 0)
        reward = DataReward(diamonds, 0, 0, 0, "");
    else if (d.pack)
        reward = DataReward(0, 0, 0, 0, DataIAPPackModel::GetPackRewardString(d.pack->id));
    else
        eng::Log::Error(kSrc, "The purchase of " + d.iap.value_or("") + " granted nothing to present");
    ::PlayerData* p = GameController::PlayerData();
    // Reset before the save, so the change is stored, and before ReloadData, which reads this
    // cooldown to choose between the sale and the regular product.
    if (p && !currentPackLimitedOfferKey.empty())
        p->CooldownTimes.SetCooldown(currentPackLimitedOfferKey, eng::DateTime::MinValue());
    GameController::SavePlayerData(false, nullptr);
    VLEvents::TrackIAPPurchase(d.iap.value_or(""), kStore, kStore);
    if (reward)
        if (RewardManager* rewards = Rewards()) rewards->Reward(RewardSource::IAP, *reward, kStore, "", nullptr, 0);
    // Last: the rebuild may hand this cell another row.
    if (StoreTableViewHandler* h = owner) h->ReloadData();
}

// OnPurchaseClicked is the one method registered, which makes it reachable by name. The strings do
// not follow a rename of the C++ members.
ENG_REFLECT {
    using C = StoreTableViewCell;
    eng::Reflect<C>("StoreTableViewCell")
        .Field("cellIdentifier", &C::cellIdentifier)
        .Field("textProductTitle", &C::textProductTitle)
        .Field("textDiscount", &C::textDiscount)
        .Field("textAmountBannerValue", &C::textAmountBannerValue)
        .Field("textPackLimitedTimeValue", &C::textPackLimitedTimeValue)
        .Field("imageProductType", &C::imageProductType)
        .Field("imageProduct", &C::imageProduct)
        .Field("imagePurchaseWith", &C::imagePurchaseWith)
        .Field("imageAmountBanner", &C::imageAmountBanner)
        .Field("objectPackTimeLeft", &C::objectPackTimeLeft)
        .Field("objectDescriptionContainer", &C::objectDescriptionContainer)
        .Field("buttonDiscount", &C::buttonDiscount)
        .Field("objectDisablesAds", &C::objectDisablesAds)
        .Field("specialHighlightObjects", &C::specialHighlightObjects)
        .Field("purchaseButtonNormal", &C::purchaseButtonNormal)
        .Field("purchaseButtonSale", &C::purchaseButtonSale)
        .Method("OnPurchaseClicked", &C::OnPurchaseClicked);
}
