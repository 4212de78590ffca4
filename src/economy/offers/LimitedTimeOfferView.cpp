/*
 * Decides which offers the bar shows and opens the matching popup when a button is pressed. Start
 * switches the buttons off and looks up the packs and the store product by their limited offer
 * keys, while OnEnable picks the fallback pack. ShowButtons then starts a routine that takes the
 * first pack, the second pack and the diamond offer in turn, showing those whose key runs and
 * hiding the rest. The fallback gets its turn only if none of the three runs. The routine and the
 * popup handlers share the ids found by Start and OnEnable, so those must have run first.
 */
#include "economy/offers/LimitedTimeOfferView.h"

#include "app/Constants.h"
#include "data/DataSettingsModel.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPPackView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"

namespace {

constexpr const char* kSrc = "LimitedTimeOfferView";
constexpr const char* kNoIap =
    "No iapToShow has been set, Please verify that het STOREITEMS tab in the datasheet has been set up correctly. ";
constexpr const char* kNoPack1 =
    "No packid 1 has been set, Please verify that het IAPPACKS tab in the datasheet has been set up correctly. ";
constexpr const char* kNoPack2 =
    "No packid 2 has been set, Please verify that het IAPPACKS tab in the datasheet has been set up correctly. ";

// A key on cooldown means here that its offer is still running, not that it is blocked. Without a
// player no offer runs.
bool OnCooldown(const char* key) {
    ::PlayerData* p = GameController::PlayerData();
    return p && p->CooldownTimes.IsOnCooldown(key);
}

bool Bought(int packId) {
    ::PlayerData* p = GameController::PlayerData();
    return p && p->Packs.DidBuyPack(packId);
}

// Switches the object off directly, so no exit effects play as they would with Hide.
template <typename V>
void DeactivateObject(const eng::Ref<V>& view) {
    if (V* v = view.Get())
        if (eng::SceneObject* o = v->gameObject()) o->SetActive(false);
}

template <typename V>
bool Shows(const eng::Ref<V>& view) {
    V* v = view.Get();
    return v && v->IsShowing();
}

}  // namespace

void LimitedTimeOfferView::Start() {
    DeactivateObject(packButtonView1);
    DeactivateObject(packButtonView2);
    DeactivateObject(storeButtonView);
    DeactivateObject(fallbackPackbuttonView);
    auto sheet = GameController::DataSheet();
    // Without a sheet the ids keep their defaults of -1 and the empty product, which the checks
    // below report in the same way as a failed lookup.
    if (sheet && sheet->IAPPacks) {
        packId1 = sheet->IAPPacks->GetPackIdByLimitedOfferKey(Constants::C_PACK_LIMITED_OFFER_KEY_1);
        packId2 = sheet->IAPPacks->GetPackIdByLimitedOfferKey(Constants::C_PACK_LIMITED_OFFER_KEY_2);
    }
    if (sheet && sheet->StoreItems)
        iapToShow = sheet->StoreItems->GetStoreIAPByLimitedOffeyKey(Constants::C_DIAMONDS_LIMITED_OFFER_KEY);
    // These are only early reports. The routine tests the same values again and stops at a missing
    // one when its offer runs.
    if (iapToShow.empty()) eng::Log::Error(kSrc, kNoIap);
    if (packId1 == -1) eng::Log::Error(kSrc, kNoPack1);
    if (packId2 == -1) eng::Log::Error(kSrc, kNoPack2);
}

void LimitedTimeOfferView::OnEnable() {
    // Reset first, so that a missing player, missing settings or another gender value leaves no
    // fallback instead of the one from an earlier enabling. The choice is made anew each time
    // because the selected gender can change in between.
    packIdFallback = kNoFallback;
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    if (!p || !sheet || !sheet->Settings) return;
    switch (p->CharacterSkinSelections.GetSelectedGender()) {
        case Sex::Male: packIdFallback = sheet->Settings->GetInt(Constants::C_LIMITED_TIME_OFFER_IS_OVER_BOYS); break;
        case Sex::Female: packIdFallback = sheet->Settings->GetInt(Constants::C_LIMITED_TIME_OFFER_IS_OVER_GIRLS); break;
        default: break;
    }
}

void LimitedTimeOfferView::ShowButtons() {
    if (Tutorial::IsActive()) return;
    PackHighlightEffect::SetHighlightEffect(true);
    eng::SceneObject* o = gameObject();
    // The bar has to be switched on before the hierarchy check below, which then fails only if a
    // parent is inactive.
    if (o && !o->activeSelf()) o->SetActive(true);
    // There is nothing left to do only when all three buttons show; with one of them missing the
    // routine runs again and re-evaluates each offer.
    if (Shows(packButtonView1) && Shows(packButtonView2) && Shows(storeButtonView)) return;
    if (!o || !o->activeInHierarchy()) return;
    // A routine still waiting for its frame is replaced, so that quick repeated calls end in one
    // pass over the offers.
    if (showRoutine_) StopRoutine(showRoutine_);
    showRoutine_ = StartRoutine(ShowRoutine());
}

// Switching off the bar's object alone would not reset the views: IAPStoreView, for one, clears
// its showing state in Hide or DeactivateView. A state left behind would make ShowButtons take the
// button for visible.
void LimitedTimeOfferView::Hide() {
    if (IAPPackView* v = packButtonView1.Get(); v && v->IsShowing()) v->Hide();
    if (IAPPackView* v = packButtonView2.Get(); v && v->IsShowing()) v->Hide();
    if (IAPStoreView* v = storeButtonView.Get(); v && v->IsShowing()) v->Hide();
    if (eng::SceneObject* o = gameObject()) o->SetActive(false);
}

bool LimitedTimeOfferView::IsShowing() const { return Shows(packButtonView1) || Shows(storeButtonView); }

void LimitedTimeOfferView::OpenPackPopup(int packId) {
    if (IAPPackView* popup = packItemPopup.Get()) popup->ShowPurchaseButton(packId, kLocation, "", nullptr, nullptr);
}

void LimitedTimeOfferView::OnOpenStorePopupClicked() {
    if (IAPStoreView* popup = storeItemPopup.Get()) popup->ShowPurchaseButton(iapToShow, kLocation, true, nullptr);
}

// The running flag is set even when the pack is already bought. For example, with pack 7 bought
// and its key running, the button is hidden but running becomes true, so the fallback stays away
// until the offer's time is over. The flag is not cleared here, so one running offer is enough for
// the whole pass.
bool LimitedTimeOfferView::ShowPackOffer(bool enabled, const char* key, int packId, const char* missing,
                                         IAPPackView* button, bool& running) {
    if (enabled && OnCooldown(key)) {
        if (packId == -1) {
            eng::Log::Error(kSrc, missing);
            return false;
        }
        if (!Bought(packId)) {
            if (button) button->ShowPurchaseButton(packId, kLocation, "", nullptr, nullptr);
        } else if (button && button->IsShowing()) {
            button->Hide();
        }
        running = true;
    } else if (button && button->IsShowing()) {
        button->Hide();
    }
    return true;
}

eng::Routine LimitedTimeOfferView::ShowRoutine() {
    // Start must have run by the time this continues: it supplies the ids, and it would switch off
    // buttons that were shown before it.
    co_await eng::NextFrame{};
    bool running = false;
    if (!ShowPackOffer(showPackOffer1, Constants::C_PACK_LIMITED_OFFER_KEY_1, packId1, kNoPack1,
                       packButtonView1.Get(), running))
        co_return;
    if (!ShowPackOffer(showPackOffer2, Constants::C_PACK_LIMITED_OFFER_KEY_2, packId2, kNoPack2,
                       packButtonView2.Get(), running))
        co_return;
    IAPStoreView* store = storeButtonView.Get();
    // Unlike the packs, the diamond offer has no purchase check here; IAPStoreView itself refuses
    // a product it may sell only once. The offer counts as running either way.
    if (showStore && OnCooldown(Constants::C_DIAMONDS_LIMITED_OFFER_KEY)) {
        if (iapToShow.empty()) {
            eng::Log::Error(kSrc, kNoIap);
            co_return;
        }
        if (store) store->ShowPurchaseButton(iapToShow, kLocation, true, nullptr);
        running = true;
    } else if (store && store->IsShowing()) {
        store->Hide();
    }
    if (running) co_return;
    IAPPackView* fallback = fallbackPackbuttonView.Get();
    // Tested before the purchase lookup, so the placeholder is not passed on as a pack id.
    if (packIdFallback == kNoFallback) co_return;
    // A fallback pack already bought is hidden and nothing takes its place.
    if (Bought(packIdFallback)) {
        if (fallback) fallback->Hide();
        co_return;
    }
    if (fallback) fallback->ShowPurchaseButton(packIdFallback, kLocation, "", nullptr, nullptr);
}

// The looked-up ids are not registered, as Start and OnEnable supply them; the three show flags
// are, so each bar can leave out offers.
ENG_REFLECT {
    using V = LimitedTimeOfferView;
    eng::Reflect<V>("LimitedTimeOfferView")
        .Field("showPackOffer1", &V::showPackOffer1)
        .Field("showPackOffer2", &V::showPackOffer2)
        .Field("showStore", &V::showStore)
        .Field("packButtonView1", &V::packButtonView1)
        .Field("packButtonView2", &V::packButtonView2)
        .Field("storeButtonView", &V::storeButtonView)
        .Field("fallbackPackbuttonView", &V::fallbackPackbuttonView)
        .Field("packItemPopup", &V::packItemPopup)
        .Field("storeItemPopup", &V::storeItemPopup)
        .Method("ShowButtons", &V::ShowButtons)
        .Method("Hide", &V::Hide)
        .Method("OnOpenPack1PopupClicked", &V::OnOpenPack1PopupClicked)
        .Method("OnOpenPack2PopupClicked", &V::OnOpenPack2PopupClicked)
        .Method("OnOpenFallbackPackPopupClicked", &V::OnOpenFallbackPackPopupClicked)
        .Method("OnOpenStorePopupClicked", &V::OnOpenStorePopupClicked);
}
