/*
 * Offers the item of the last try-out for sale and, once it is bought, puts it on the player. Show
 * fills the panel through UpdateValues, which picks one of two ways to sell: a discounted diamond
 * price, or a store purchase when the item's row names a product. Each way has its own click
 * handler, and a successful purchase by either ends in OnPurchaseSuccess, which selects the item,
 * saves, hides the panel and tells the opener. The handlers work from the id, kind flags, product
 * and price that UpdateValues stored, so it has to run first.
 */
#include "economy/offers/TryOutOfferPopup.h"

#include <cmath>

#include "app/Constants.h"
#include "app/IdentifierUtil.h"
#include "app/PopupUtil.h"
#include "app/ResourceLoader.h"
#include "app/UIExtensions.h"
#include "data/DataCharacterModel.h"
#include "data/DataReward.h"
#include "data/DataRideModel.h"
#include "data/DataSelectable.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/rider/CharacterScriptable.h"
#include "race/rider/Player.h"
#include "services/VLEvents.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

constexpr const char* kSrc = "TryOutOfferPopup";
// Names the place of sale alike in the unlock purchases, the reward and the tracking event.
constexpr const char* kLocation = "Try Out Offer";

void SetActive(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(on);
}
void SetLabel(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* p = t.Get()) p->SetText(s);
}
void PlayAll(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (const auto& g : groups)
        if (MGGUI::MGEffectsGroup* e = g.Get()) e->PlayForward();
}

}  // namespace

// At a discount of 0.5, a price of 25 gives 12.5 and so 12, while 75 gives 37.5 and so 38.
int TryOutOfferPopup::DiscountedPrice(int fullPrice, float discount) {
    float full = static_cast<float>(fullPrice);
    float value = full - full * discount;
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    return static_cast<int>(std::nearbyint(value));
}

// Ties the end of each out group to OnHideFinished, so with several groups the first to finish
// switches the object off. The handler goes through a reference it checks on each call, because
// the popup may be gone by then.
void TryOutOfferPopup::Awake() {
    for (const auto& g : outEffects)
        if (MGGUI::MGEffectsGroup* e = g.Get()) {
            eng::Ref<TryOutOfferPopup> self(this);
            e->onFinished.Subscribe([self] {
                if (TryOutOfferPopup* p = self.Get()) p->OnHideFinished();
            }, this);
        }
}

void TryOutOfferPopup::Show(std::function<void()> onPurchaseSuccess, std::function<void(int)> notEnoughDiamonds) {
    onPurchaseSuccessCallback = std::move(onPurchaseSuccess);
    notEnoughDiamondsCallback = std::move(notEnoughDiamonds);
    // Filled in before the object is activated, so that the panel comes up with the new offer's
    // texts.
    UpdateValues();
    gameObject()->SetActive(true);
    StartRoutine(ShowRoutine());
}

// Starts the in effects one frame after Show has activated the object. The check at the top keeps
// a second Show from replaying them while the panel is already up.
eng::Routine TryOutOfferPopup::ShowRoutine() {
    if (isShowing_) co_return;
    eng::NextFrame frame;
    co_await frame;
    isShowing_ = true;
    PlayAll(inEffects);
}

// Only starts the out effects; the object stays active until the first of them to end calls
// OnHideFinished.
void TryOutOfferPopup::Hide() {
    if (!isShowing_) return;
    isShowing_ = false;
    PlayAll(outEffects);
}

void TryOutOfferPopup::OnHideFinished() {
    // Hide has normally cleared this already; the line covers an out group that finishes without
    // Hide having run.
    isShowing_ = false;
    // The out group also finishes when the popup itself goes inactive.
    if (eng::SceneObject* o = gameObject(); o && o->activeSelf()) o->SetActive(false);
}

// The sprite arrives through a callback, perhaps after the image is gone, hence the reference
// checked inside it. The image is made visible only there, after its material and sprite are set,
// so a failed load leaves it hidden.
void TryOutOfferPopup::LoadImage(const eng::Ref<eng::Image>& target, const std::string& path, bool neon) {
    if (!target || path.empty() || !ResourceLoader::Exists()) return;
    eng::Ref<eng::Image> image = target;
    ResourceLoader::Instance()->LoadSprite(path, [image, neon](const std::shared_ptr<eng::Sprite>& sprite) {
        eng::Image* img = image.Get();
        if (!img || !sprite) return;
        UIExtensions::UpdateMaterialOnImage(img, neon);
        img->SetSprite(sprite);
        img->gameObject()->SetActive(true);
    });
}

void TryOutOfferPopup::UpdateValues() {
    ::PlayerData* p = GameController::PlayerData();
    // This copy outlives the profile's own entry, which is cleared at the end of the method. With
    // no id the method stops here and leaves the panel untouched.
    latestTryingOutIdentifier = p ? p->TryOuts.LatestTryingOutIdentifier : std::string();
    if (latestTryingOutIdentifier.empty()) return;
    wasTryingCharacter = IdentifierUtil::IsCharacterId(latestTryingOutIdentifier);
    wasTryingRide = IdentifierUtil::IsRideId(latestTryingOutIdentifier);
    // Both pictures go off first, because the load below turns on just the one for the item's
    // kind.
    if (eng::Image* i = characterImage.Get()) i->gameObject()->SetActive(false);
    if (eng::Image* i = rideImage.Get()) i->gameObject()->SetActive(false);
    auto sheet = GameController::DataSheet();
    const DataSelectable* row = nullptr;
    if (sheet && wasTryingCharacter && sheet->Characters)
        row = sheet->Characters->GetCharacterByIdentifier(latestTryingOutIdentifier);
    else if (sheet && wasTryingRide && sheet->Rides)
        row = sheet->Rides->GetRideByIdentifier(latestTryingOutIdentifier);
    int fullPrice = row ? row->diamondCost : 0;
    iap = row ? row->iap : std::string();
    if (row)
        LoadImage(wasTryingCharacter ? characterImage : rideImage, row->GetLargeImagePath().value_or(""),
                  row->materialOverride == MaterialOverrideType::NEON);
    // An empty product id means a diamond sale. For a cost of 100 at a discount of 0.5, the button
    // shows 50 next to a crossed-out 100.
    if (iap.empty()) {
        int discounted = DiscountedPrice(fullPrice, discount);
        SetLabel(buttonContainerGoldDiamondBuySkin.textButtonDiamonds, std::to_string(discounted));
        SetLabel(buttonContainerGoldDiamondBuySkin.textButtonDiamondsCrossedOut, std::to_string(fullPrice));
        // The click handler charges this stored number, so the amount paid is the one the button
        // showed.
        cachedDiamondCost = discounted;
        SetActive(onsaleBannerParentObj, true);
        SetLabel(messageText, MGLocalization::GetTranslation("popup_tryout_description_txt"));
        SetActive(buyIAPParentObj, false);
        SetActive(buttonContainerGoldDiamondBuySkin.objectContainer, true);
    } else {
        if (iapPriceText) {
            // Without product data there is no localized price, and the button falls back to a
            // general buy label.
            auto product = TesselIAP::GetProductByIAPId(iap);
            SetLabel(iapPriceText, product ? product->metadata.localizedPriceString
                                           : MGLocalization::GetTranslation("common_buy_btn"));
            SetActive(onsaleBannerParentObj, false);
            SetLabel(messageText, MGLocalization::GetTranslation("special_ride_txt"));
        }
        SetActive(buyIAPParentObj, true);
        SetActive(buttonContainerGoldDiamondBuySkin.objectContainer, false);
    }
    if (p) {
        // Uses the offer up: the id leaves the profile and the change is saved, so a later
        // UpdateValues does not find the same try-out again.
        p->TryOuts.LatestTryingOutIdentifier.clear();
        GameController::SavePlayerData(false, nullptr);
    }
}

void TryOutOfferPopup::OnPurchaseWithDiamondsClick() {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    // The diamonds button belongs to an item that is not a store product; a stale tap must not buy one.
    if (!iap.empty()) return;
    // A balance that is too low goes back to the opener together with the price, and no purchase
    // is tried.
    if (!p->Currencies.HasEnoughDiamondsForValue(cachedDiamondCost)) {
        if (notEnoughDiamondsCallback) notEnoughDiamondsCallback(cachedDiamondCost);
        return;
    }
    bool bought = false;
    if (wasTryingCharacter)
        bought = p->CharacterUnlocks.PurchaseCharacterCustomAmount(latestTryingOutIdentifier, cachedDiamondCost, false,
                                                                   "Try-out Purchase", kLocation);
    else if (wasTryingRide)
        bought = p->RideUnlocks.PurchaseRideCustomAmount(latestTryingOutIdentifier, cachedDiamondCost, false,
                                                         "Try-out Purchase", kLocation);
    // The unlock calls answer whether the purchase went through; on false the popup stays open and
    // the selection does not change.
    if (bought) OnPurchaseSuccess();
}

void TryOutOfferPopup::OnPurchaseIAPClick() {
    // An uninitialized store is asked to start again for a later tap, while this one ends in an
    // error popup.
    if (!TesselIAP::IsInitialized()) {
        if (TesselIAP::Exists()) TesselIAP::Instance()->ReInitialize();
        PopupUtil::Show("error_nointernet", true, nullptr);
        return;
    }
    if (TesselIAP::IsPurchasing) {
        eng::Log::Error(kSrc, "Already purchasing!");
        return;
    }
    if (iap.empty()) {
        eng::Log::Error(kSrc, "No product found to purchase!");
        return;
    }
    // From here each path has to clear the flag again, or the check above would turn further
    // purchases away. OnPurchaseCallback clears it, and the lambda does so itself when the popup
    // no longer exists.
    TesselIAP::IsPurchasing = true;
    eng::Ref<TryOutOfferPopup> self(this);
    auto answer = [self](const std::optional<std::string>& word) {
        if (TryOutOfferPopup* popup = self.Get()) {
            popup->OnPurchaseCallback(word);
        } else {
            TesselIAP::IsPurchasing = false;
        }
    };
    // When payments are not possible, the same callback runs with an error word, so the flag is
    // released and the error shown as for a failed purchase.
    if (TesselIAP::CanMakePayments())
        TesselIAP::Purchase(iap, answer);
    else
        answer(std::string("PurchasingUnavailable"));
}

void TryOutOfferPopup::OnPurchaseCallback(const std::optional<std::string>& word) {
    // Cleared before the word is looked at, so success and failure both make room for another
    // purchase.
    TesselIAP::IsPurchasing = false;
    if (TesselIAP::IsSuccess(word)) {
        // The store path gives the item out as a reward, and does so before OnPurchaseSuccess
        // selects it.
        if (RewardManager::Exists()) {
            DataReward reward(0, 0, 0, 0, latestTryingOutIdentifier);
            RewardManager::Instance()->Reward(RewardSource::IAP, reward, kLocation, "", nullptr, 0);
        }
        VLEvents::TrackIAPPurchase(latestTryingOutIdentifier, kLocation, kLocation);
        OnPurchaseSuccess();
        return;
    }
    eng::Log::Error(kSrc, "OnPurchaseCallback: " + word.value_or(""));
    TesselIAP::ShowErrorPopupForMessage(word);
}

void TryOutOfferPopup::OnPurchaseSuccess() {
    if (latestTryingOutIdentifier.empty() || (!wasTryingCharacter && !wasTryingRide)) return;
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    // A copy for the load callback, which may run after this method has returned.
    const std::string id = latestTryingOutIdentifier;
    auto& selection = wasTryingCharacter ? p->CharacterSkinSelections : p->RideSkinSelections;
    // Has to be read before SelectSkin replaces it: the old id names the asset to unload.
    std::string previous = selection.GetSelectedIdentifier();
    selection.SelectSkin(id);
    if (ResourceLoader::Exists()) {
        ResourceLoader* loader = ResourceLoader::Instance();
        if (wasTryingCharacter) {
            loader->UnloadAndLoad<CharacterScriptable>(
                Constants::C_PATH_PLAYER_CHARACTERS + previous, Constants::C_PATH_PLAYER_CHARACTERS + id,
                [id](const std::shared_ptr<CharacterScriptable>& data) {
                    // The rider puts on a character by id; the load above has it cached.
                    if (Player* rider = Player::PlayerReference.Get(); rider && data) rider->InitByIds(id, "");
                });
        } else {
            loader->UnloadAndLoad<eng::TemplateAsset>(
                Constants::C_PATH_PLAYER_RIDES + previous, Constants::C_PATH_PLAYER_RIDES + id,
                [](const std::shared_ptr<eng::TemplateAsset>& ride) {
                    // The loaded ride asset itself goes to the rider here, whereas the character
                    // branch passes the id.
                    if (Player* rider = Player::PlayerReference.Get()) rider->Init(nullptr, ride);
                });
        }
    }
    // Saving and hiding come before the callback, so the opener already finds the new selection in
    // the profile.
    GameController::SavePlayerData(false, nullptr);
    Hide();
    if (onPurchaseSuccessCallback) onPurchaseSuccessCallback();
}

// Members are registered under text names, so renaming one means keeping its string in step with
// whatever refers to it by that name.
ENG_REFLECT {
    using P = TryOutOfferPopup;
    eng::Reflect<P::ButtonContainer>("TryOutOfferPopup.ButtonContainer")
        .Field("objectContainer", &P::ButtonContainer::objectContainer)
        .Field("textButtonDiamonds", &P::ButtonContainer::textButtonDiamonds)
        .Field("textButtonDiamondsCrossedOut", &P::ButtonContainer::textButtonDiamondsCrossedOut);
    eng::Reflect<P>("TryOutOfferPopup")
        .Field("inEffects", &P::inEffects)
        .Field("outEffects", &P::outEffects)
        .Field("onsaleBannerParentObj", &P::onsaleBannerParentObj)
        .Field("buttonContainerGoldDiamondBuySkin", &P::buttonContainerGoldDiamondBuySkin)
        .Field("buyIAPParentObj", &P::buyIAPParentObj)
        .Field("iapPriceText", &P::iapPriceText)
        .Field("messageText", &P::messageText)
        .Field("characterImage", &P::characterImage)
        .Field("rideImage", &P::rideImage)
        .Field("discount", &P::discount)
        .Method("Hide", &P::Hide)
        .Method("OnHideFinished", &P::OnHideFinished)
        .Method("OnPurchaseWithDiamondsClick", &P::OnPurchaseWithDiamondsClick)
        .Method("OnPurchaseIAPClick", &P::OnPurchaseIAPClick);
}
