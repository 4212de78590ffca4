/*
 * Shows one store pack, either for buying or as a preview, and carries the purchase through.
 * ShowPurchaseButton and ShowPreviewButton store their callbacks and meet in Show, which records
 * the pack id, fills the widgets and starts the effects. Update then counts down a limited offer.
 * The buy click hands the product to TesselIAP, and OnIAPPurchaseCallback presents the reward and
 * hides the view. The pack is looked up again by cellpackIndex when it is needed, so no pointer
 * into the data sheet is kept between calls.
 */
#include "economy/offers/IAPPackView.h"

#include <fmt/format.h>

#include "app/PopupUtil.h"
#include "app/TimeToStringUtil.h"
#include "data/DataStoreModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/PackIcons.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/VLEvents.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

constexpr const char* kSrc = "IAPPackView";

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

void PlayAll(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (const auto& g : groups)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}

const DataIAPPack* PackById(int id) {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->IAPPacks ? sheet->IAPPacks->GetById(id) : nullptr;
}

bool OfferRuns(const std::string& key) {
    ::PlayerData* p = GameController::PlayerData();
    // An empty key never counts as running here, so a pack without a limited offer keeps its
    // normal pricing.
    return !key.empty() && p && p->CooldownTimes.IsOnCooldown(key);
}

}  // namespace

void IAPPackView::PurchaseButton::SetTexts(const std::string& currentPriceText, const std::string& oldPriceText) {
    if (eng::Text* t = currentPrice.Get()) t->SetText(currentPriceText);
    if (eng::Text* t = oldPrice.Get()) t->SetText(oldPriceText);
}

void IAPPackView::PurchaseButton::SetActive(bool active) const {
    if (eng::SceneObject* o = button.Get()) o->SetActive(active);
}

PackIcons* IAPPackView::Icons() {
    if (!packIcons_) packIcons_ = PackIcons::GetInstance();
    return packIcons_;
}

void IAPPackView::ShowPurchaseButton(int packId, const std::string& location, const std::string& clickedIdentifier,
                                     std::function<void()> onPurchase, std::function<void()> onClosed) {
    onPurchaseCallback = std::move(onPurchase);
    onClose = std::move(onClosed);
    // Show has to come before TrackClick, which reads the pack id, origin and identifier that Show
    // stores. popupType is kept for the event sent after a purchase.
    Show(packId, location, clickedIdentifier, false);
    popupType = PopupEventType::InstantBuyPopup;
    TrackClick("OpenBuy");
}

void IAPPackView::ShowPreviewButton(int packId, const std::string& location, const std::string& clickedIdentifier,
                                    std::function<void()> onPreview, std::function<void()> onClosed) {
    onClickedPreview = std::move(onPreview);
    onClose = std::move(onClosed);
    Show(packId, location, clickedIdentifier, true);
    popupType = PopupEventType::PreviewPopup;
    TrackClick("OpenPreview");
}

void IAPPackView::Show(int packId, const std::string& location, const std::string& clickedIdentifier, bool preview) {
    cellpackIndex = packId;
    originLocation = location;
    clickedCharacterOrRideIdentifier = clickedIdentifier;
    shouldShowPreviewButton = preview;
    UpdateValues();
    eng::SceneObject* o = gameObject();
    if (o && !o->activeSelf()) o->SetActive(true);
    // Under an inactive parent the values are filled in but no routine starts, so this call does
    // not raise isShowing_.
    if (o && o->activeInHierarchy()) {
        if (showRoutine_) StopRoutine(showRoutine_);
        showRoutine_ = StartRoutine(ShowRoutine());
    }
}

eng::Routine IAPPackView::ShowRoutine() {
    // A view already on screen skips the wait and its in effects, so showing a second pack only
    // changes the contents and, below, the offer effect.
    if (!isShowing_) {
        co_await eng::NextFrame{};
        isShowing_ = true;
        PlayAll(inEffects);
    }
    // Offer effects play only when the state changes: going from a pack with a running offer to
    // one without plays the out effect once, while a second offer pack in a row plays nothing.
    bool runs = OfferRuns(currentPackLimitedOfferKey);
    if (runs && !isShowingLimitedOffer) {
        if (MGGUI::MGEffectsGroup* e = limitedOfferInEffect.Get()) e->PlayForward();
        isShowingLimitedOffer = true;
    } else if (!runs && isShowingLimitedOffer) {
        if (MGGUI::MGEffectsGroup* e = limitedOfferOutEffect.Get()) e->PlayForward();
        isShowingLimitedOffer = false;
    }
}

void IAPPackView::Hide() {
    if (isShowing_) {
        isShowing_ = false;
        PlayAll(outEffects);
        if (isShowingLimitedOffer)
            if (MGGUI::MGEffectsGroup* e = limitedOfferOutEffect.Get()) e->PlayForward();
    }
    // Cleared even if the view was not showing, which stops the countdown in Update. Hide does not
    // call onClose; OnCloseRequest does.
    isShowingLimitedOffer = false;
}

void IAPPackView::DeactivateView() {
    isShowing_ = false;
    if (eng::SceneObject* o = gameObject()) o->SetActive(false);
}

void IAPPackView::OnCloseRequest() {
    TrackClick("Close");
    Hide();
    // Called through a copy: the callback may show the view again, which assigns onClose, and a
    // std::function must not be replaced while it runs.
    if (auto callback = onClose) callback();
}

void IAPPackView::OnPreviewPackButtonClick() {
    const DataIAPPack* pack = PackById(cellpackIndex);
    if (!pack || pack->iap.empty()) {
        if (TesselIAP::Exists()) TesselIAP::Instance()->ReInitialize();
        PopupUtil::Show("error_nointernet", true, nullptr);
        return;
    }
    if (auto callback = onClickedPreview) callback();
}

IAPPackView::Pricing IAPPackView::ProductsOf(const DataIAPPack& pack) {
    // While the offer runs, its product is sold and the regular one supplies the old price;
    // otherwise the regular product is sold against iapOldPrice. With iap "a", limitedOfferIap "b"
    // and no iapOldPrice, a running offer gives {b, a} and an ended one {a, ""}, which shows no
    // discount.
    if (!pack.limitedOfferIap.empty() && OfferRuns(pack.limitedOfferKey)) return {pack.limitedOfferIap, pack.iap};
    return {pack.iap, pack.iapOldPrice};
}

std::string IAPPackView::TimeLeftText(int seconds) {
    float s = static_cast<float>(seconds < 0 ? 0 : seconds);
    // 3599 seconds still use the minutes form and 3600 the hours form; a negative count is shown
    // as zero.
    return seconds >= 3600 ? TimeToStringUtil::SecondsToStringHHMMSS(s) : TimeToStringUtil::SecondsToStringMMSS(s);
}

std::string IAPPackView::FlavorText(const std::string& translation) {
    std::string out;
    out.reserve(translation.size());
    for (size_t i = 0; i < translation.size(); ++i) {
        // Turns a backslash followed by n into one line break, so the nine characters of Fast\nFun
        // become eight. Any other backslash is copied as it is, including one at the very end.
        if (translation[i] == '\\' && i + 1 < translation.size() && translation[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += translation[i];
        }
    }
    return out;
}

void IAPPackView::UpdateValues() {
    const DataIAPPack* pack = PackById(cellpackIndex);
    if (!pack) {
        eng::Log::Error(kSrc, "No pack with id " + std::to_string(cellpackIndex));
        return;
    }
    if (eng::Image* image = imagePack.Get()) {
        if (PackIcons* icons = Icons()) {
            auto sprite = useThumbnailImages ? icons->GetSpriteThumbByPack(*pack) : icons->GetSpriteBannerByPackId(*pack);
            if (sprite) image->SetSprite(sprite);
        }
        PackIcons::UpdateMaterialOfImageWithPack(image, *pack);
    }
    // Kept as a copy because ShowRoutine, Update and the purchase callback need the key after this
    // call has ended.
    currentPackLimitedOfferKey = pack->limitedOfferKey;
    if (eng::Text* t = textPackTitle.Get()) t->SetText(MGLocalization::GetTranslation(pack->titleKey));
    UpdatePricing(*pack);

    SetActive(imageAmountBanner, pack->shouldShowBanner);
    if (pack->shouldShowBanner)
        if (eng::Text* t = textAmountBannerValue.Get()) {
            auto sheet = GameController::DataSheet();
            int count = sheet && sheet->IAPPacks ? sheet->IAPPacks->GetPackContentCount(pack->id) : 0;
            t->SetText(std::to_string(count) + "\u00d7");
        }
    // A pack tied to an offer is highlighted only while that offer runs; one without a key follows
    // highlightCell alone.
    SetActive(objectHighlightEffectsContainer,
              pack->highlightCell && (pack->limitedOfferKey.empty() || OfferRuns(pack->limitedOfferKey)));
    SetActive(objectRibbonContainer, !pack->ribbonTextKey.empty());
    if (!pack->ribbonTextKey.empty())
        if (eng::Text* t = textRibbon.Get()) t->SetText(MGLocalization::GetTranslation(pack->ribbonTextKey));
    SetActive(objectFlavorText, !pack->flavorTextKey.empty());
    if (eng::Text* t = textPackFlavorPartOne.Get())
        t->SetText(pack->flavorTextKey.empty() ? std::string()
                                               : FlavorText(MGLocalization::GetTranslation(pack->flavorTextKey, true)));
    ::PlayerData* p = GameController::PlayerData();
    // Shown until the player has bought something, and hidden while there is no player data.
    SetActive(objectAlsoRemovesAds, p && !p->purchasedAnyIAP);
}

void IAPPackView::UpdatePricing(const DataIAPPack& pack) {
    Pricing products = ProductsOf(pack);
    std::string current = MGLocalization::GetTranslation("common_buy_btn");
    if (auto product = TesselIAP::GetProductByIAPId(products.sell)) current = product->metadata.localizedPriceString;
    std::string old;
    // The old price appears only if the store knows that product; otherwise it stays empty and no
    // discount is shown. It is the bare number, such as 9.99, whereas the current price is the
    // store's own localized text.
    if (!products.old.empty())
        if (auto product = TesselIAP::GetProductByIAPId(products.old)) old = fmt::format("{}", product->metadata.localizedPrice);
    SetActive(objectDiscount, !old.empty());
    // Exactly one of the three buttons is on: preview if asked for, else sale when there is an old
    // price, else normal.
    SetActive(buttonPreview, shouldShowPreviewButton);
    purchaseButtonNormal.SetActive(old.empty() && !shouldShowPreviewButton);
    purchaseButtonSale.SetActive(!old.empty() && !shouldShowPreviewButton);
    purchaseButtonNormal.SetTexts(current, old);
    purchaseButtonSale.SetTexts(current, old);
}

void IAPPackView::Update() {
    eng::Text* label = textLimitedOfferTimeValue.Get();
    if (!label || !isShowingLimitedOffer) return;
    if (updateTextVisualsRefreshCooldown > 0.0f) updateTextVisualsRefreshCooldown -= eng::Time::unscaledDeltaTime();
    if (updateTextVisualsRefreshCooldown > 0.0f) return;
    ::PlayerData* p = GameController::PlayerData();
    int left = p ? p->CooldownTimes.GetTimeLeftInSecondsOnCooldown(currentPackLimitedOfferKey) : 0;
    // Hide clears isShowingLimitedOffer, so this is the last pass: the zero is still written below
    // and the next Update returns at the top.
    if (left <= 0 && disableWhenTimerIsOver) Hide();
    std::string text = TimeLeftText(left);
    // The refresh wait starts only after the text has changed. Until then the text is compared
    // again on each frame, so a new second is picked up as soon as it appears.
    if (text == lastTimeStringSet) return;
    label->SetText(text);
    updateTextVisualsRefreshCooldown = kTimerRefreshSeconds;
    lastTimeStringSet = text;
}

// Gives the pack's regular id even during an offer, so the click events of a pack share one id;
// TrackIAPPurchase gets the id really sold.
std::string IAPPackView::ShownIap() const {
    const DataIAPPack* pack = PackById(cellpackIndex);
    return pack ? pack->iap : std::string();
}

void IAPPackView::TrackClick(const std::string& action) const {
    VLEvents::TrackBuyPackPopupClick(ShownIap(), action, clickedCharacterOrRideIdentifier, originLocation);
}

void IAPPackView::OnPurchaseButtonClick() {
    eng::SceneObject* o = gameObject();
    if (!o || !o->activeInHierarchy()) return;
    const DataIAPPack* pack = PackById(cellpackIndex);
    std::string iap = pack ? ProductsOf(*pack).sell : std::string();
    // Pack id and product are copied into the callback, as the view may show another pack before
    // the store answers.
    int packId = cellpackIndex;
    eng::Ref<IAPPackView> self(this);
    auto overlay = [self](bool show) {
        if (IAPPackView* v = self.Get()) SetActive(v->objectPurchasingOverlay, show);
    };
    // The facade refuses a second purchase, restarts the store on an empty id and shows any failure.
    TesselIAP::PurchaseFromScreen(iap, overlay, [self, packId, iap](const std::optional<std::string>& msg) {
        if (IAPPackView* v = self.Get()) v->OnIAPPurchaseCallback(msg, packId, iap);
    });
}

void IAPPackView::OnIAPPurchaseCallback(const std::optional<std::string>& msg, int packId, const std::string& iap) {
    // The facade has cleared its purchase flag (and leaves another screen's running purchase alone).
    SetActive(objectPurchasingOverlay, false);
    // A failed purchase is tracked with its message and leaves the view open for another try.
    if (!TesselIAP::IsSuccess(msg)) {
        TrackClick("Purchase Error : " + msg.value_or(""));
        return;
    }
    // The facade has delivered the pack and recorded it: the reward engine only presents it.
    DataReward bundle(0, 0, 0, 0, DataIAPPackModel::GetPackRewardString(packId));
    if (RewardManager::Exists())
        RewardManager::Instance()->Reward(RewardSource::IAP, bundle, "Store", "", nullptr, 0);
    if (!currentPackLimitedOfferKey.empty())
        if (::PlayerData* p = GameController::PlayerData())
            p->CooldownTimes.SetCooldown(currentPackLimitedOfferKey, eng::DateTime::MinValue());
    TrackClick("Purchase Succes");
    VLEvents::TrackIAPPurchase(iap, originLocation, "IAP Pack Popup");
    VLEvents::TrackBoughtItemInPopup(ShownIap(), originLocation, popupType);
    // Hidden before the callback, so that the callback can show another pack; hiding afterwards
    // would take that one down. onClose is not called after a purchase.
    Hide();
    if (auto callback = onPurchaseCallback) callback();
}

// The nested button type is registered first because two fields of the view have that type.
ENG_REFLECT {
    using V = IAPPackView;
    using B = V::PurchaseButton;
    eng::Reflect<B>("IAPPackView.PurchaseButton")
        .Field("button", &B::button)
        .Field("currentPrice", &B::currentPrice)
        .Field("oldPrice", &B::oldPrice);
    eng::Reflect<V>("IAPPackView")
        .Field("disableWhenTimerIsOver", &V::disableWhenTimerIsOver)
        .Field("useThumbnailImages", &V::useThumbnailImages)
        .Field("inEffects", &V::inEffects)
        .Field("outEffects", &V::outEffects)
        .Field("imagePack", &V::imagePack)
        .Field("textPackTitle", &V::textPackTitle)
        .Field("objectDiscount", &V::objectDiscount)
        .Field("purchaseButtonNormal", &V::purchaseButtonNormal)
        .Field("purchaseButtonSale", &V::purchaseButtonSale)
        .Field("buttonPreview", &V::buttonPreview)
        .Field("objectPurchasingOverlay", &V::objectPurchasingOverlay)
        .Field("imageAmountBanner", &V::imageAmountBanner)
        .Field("textAmountBannerValue", &V::textAmountBannerValue)
        .Field("limitedOfferInEffect", &V::limitedOfferInEffect)
        .Field("limitedOfferOutEffect", &V::limitedOfferOutEffect)
        .Field("textLimitedOfferTimeValue", &V::textLimitedOfferTimeValue)
        .Field("objectHighlightEffectsContainer", &V::objectHighlightEffectsContainer)
        .Field("objectRibbonContainer", &V::objectRibbonContainer)
        .Field("textRibbon", &V::textRibbon)
        .Field("objectFlavorText", &V::objectFlavorText)
        .Field("textPackFlavorPartOne", &V::textPackFlavorPartOne)
        .Field("objectAlsoRemovesAds", &V::objectAlsoRemovesAds)
        .Method("Hide", &V::Hide)
        .Method("DeactivateView", &V::DeactivateView)
        .Method("OnCloseRequest", &V::OnCloseRequest)
        .Method("OnPreviewPackButtonClick", &V::OnPreviewPackButtonClick)
        .Method("OnPurchaseButtonClick", &V::OnPurchaseButtonClick);
}
