/*
 * Offers one gift per tier after a race and sells it for currency or a watched video. When the
 * screen appears, each panel's gift is drawn once into tierDictionary, and display, price and
 * grant then read that same entry. Both ways of paying end in GiveRewardAfterPurchase, which
 * passes the reward to RewardManager, records the tier in completedTiers and refreshes the panels.
 * Panels must be filled before their ad state is set, because the ad update skips tiers that have
 * no gift in the dictionary yet.
 */
#include "economy/offers/ResultsOfferScreen.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/Constants.h"
#include "app/ResourceLoader.h"
#include "app/UIExtensions.h"
#include "data/DataCatalogueModels.h"
#include "data/DataOfferModel.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/VLEvents.h"

namespace {

constexpr const char* kSrc = "ResultsSpecialOfferViewController";

const char* TierName(SpecialOfferTier tier) {
    switch (tier) {
        case SpecialOfferTier::Tier1: return "Tier1";
        case SpecialOfferTier::Tier2: return "Tier2";
        case SpecialOfferTier::Tier3: return "Tier3";
        default: return "None";
    }
}

// An unset reference is skipped, so a panel may leave out objects it does not use.
void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

}  // namespace

// The random draw happens once per tier and is kept for the life of this controller. Drawing again
// on a refresh could show one gift and charge for another. A null result is kept too, so a tier
// without a gift is not drawn again.
std::shared_ptr<DataSpecialOffer> ResultsSpecialOfferViewController::GetSpecialOfferForTier(SpecialOfferTier tier) {
    auto it = tierDictionary.find(tier);
    if (it != tierDictionary.end()) return it->second;
    auto sheet = GameController::DataSheet();
    std::shared_ptr<DataSpecialOffer> gift =
        sheet && sheet->SpecialOfferModel ? sheet->SpecialOfferModel->GenerateRandomGiftBasedOnTier(tier) : nullptr;
    tierDictionary[tier] = gift;
    return gift;
}

// The pointer leads into the gift held by tierDictionary, so it stays valid only while that entry
// does. Callers must not delete it.
const DataReward* ResultsSpecialOfferViewController::GetRewardForTier(SpecialOfferTier tier) {
    std::shared_ptr<DataSpecialOffer> gift = GetSpecialOfferForTier(tier);
    return gift ? &gift->RewardData : nullptr;
}

// Only characters and rides can count as owned. A reward without another prize, such as an amount
// of currency, returns false and stays on offer, and so does any reward while there is no player
// data.
bool ResultsSpecialOfferViewController::IsOwnedAlready(const DataReward& reward) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p || !reward.HasOtherPrize()) return false;
    std::string kind = reward.GetOtherPrizeType();
    if (kind == Constants::C_CHARACTER) return p->CharacterUnlocks.HasUnlocked(reward.otherPrizes);
    if (kind == Constants::C_RIDE) return p->RideUnlocks.HasUnlocked(reward.otherPrizes);
    return false;
}

bool ResultsSpecialOfferViewController::IsCompleted(SpecialOfferTier tier) const {
    return std::find(completedTiers.begin(), completedTiers.end(), tier) != completedTiers.end();
}

// The pointer refers into giftPanels, so it must not be kept across a change to that vector. With
// three panels the valid indexes are 0 to 2, and an index of 3 is logged and gives null.
GiftPanel* ResultsSpecialOfferViewController::Panel(int index) {
    if (index < 0 || index >= static_cast<int>(giftPanels.size())) {
        eng::Log::Error(kSrc, fmt::format("Panel at index {0} does not exist!", index));
        return nullptr;
    }
    return &giftPanels[static_cast<size_t>(index)];
}

void ResultsSpecialOfferViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // The flag is static and outlives this screen, so a value left by an earlier video is cleared
    // before any new reward is given.
    RewardManager::ShouldShowDoubleRewardsButton = false;
    for (GiftPanel& panel : giftPanels) panel.SetSpriteValues(diamondIconSprite, goldIconSprite);
    // This call fills tierDictionary, which the ad update below depends on. Ads start as
    // unavailable, so the panels show their currency price until the answer to the request arrives
    // and may bring back the video button.
    UpdateGiftPanelRewards();
    UpdateGiftPanelAds(false);
    RequestAdAvailability();
    if (::PlayerData* p = GameController::PlayerData()) {
        if (eng::Text* t = goldText.Get()) t->SetText(std::to_string(p->Currencies.currencyData.goldAmount));
        if (eng::Text* t = diamondsText.Get()) t->SetText(std::to_string(p->Currencies.currencyData.diamondAmount));
    }
}

void ResultsSpecialOfferViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Special Offer Overview");
    // Leaves at once when every panel's gift has been taken, for example three completed tiers
    // with three panels. The test relies on a tier being recorded only once.
    if (completedTiers.size() == giftPanels.size()) OnClickedNextButton();
}

void ResultsSpecialOfferViewController::RequestAdAvailability() {
    // The answer can come after this screen is gone, so the callback holds a reference and checks
    // it instead of using a bare this.
    eng::Ref<ResultsSpecialOfferViewController> self(this);
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
        if (ResultsSpecialOfferViewController* s = self.Get()) s->UpdateGiftPanelAds(available);
    });
}

void ResultsSpecialOfferViewController::UpdateGiftPanelRewards() {
    auto sheet = GameController::DataSheet();
    for (GiftPanel& panel : giftPanels) {
        // Tier None is caught here so that no gift is drawn or stored for a panel without a tier.
        std::shared_ptr<DataSpecialOffer> gift =
            panel.GiftTierType == SpecialOfferTier::None ? nullptr : GetSpecialOfferForTier(panel.GiftTierType);
        const DataReward* reward = gift ? &gift->RewardData : nullptr;
        // A panel needs a gift with exactly one reward that is neither taken nor owned. Calling
        // this method again after a purchase is therefore enough to hide the panel just used.
        bool shown = reward && reward->IsSingleReward() && !IsCompleted(panel.GiftTierType) && !IsOwnedAlready(*reward);
        SetActive(panel.ParentObj, shown);
        if (!shown) continue;
        std::string id = reward->otherPrizes;
        bool ride = panel.GiftTierType == SpecialOfferTier::Tier3;
        if ((ride || panel.GiftTierType == SpecialOfferTier::Tier2) && sheet) {
            std::string path = ride ? (sheet->Rides ? sheet->Rides->GetLargeImagePath(id) : std::string())
                                    : (sheet->Characters ? sheet->Characters->GetLargeImagePath(id) : std::string());
            MaterialOverrideType material =
                ride ? (sheet->Rides ? sheet->Rides->GetOverrideMaterialForIdentfier(id) : MaterialOverrideType::None)
                     : (sheet->Characters ? sheet->Characters->GetOverrideMaterialForIdentfier(id)
                                          : MaterialOverrideType::None);
            // The reference is copied into the callback because the sprite may arrive later, when
            // the image could be gone. If the load fails, both the old picture and the old
            // material stay, so they never get mixed.
            eng::Ref<eng::Image> image = panel.RewardImg;
            if (ResourceLoader* loader = ResourceLoader::Instance())
                loader->LoadSprite(path, [image, material](const std::shared_ptr<eng::Sprite>& sprite) {
                    eng::Image* target = image.Get();
                    if (!sprite || !target) return;
                    UIExtensions::UpdateMaterialOnImage(target, material);
                    target->SetSprite(sprite);
                });
        } else if (panel.GiftTierType == SpecialOfferTier::Tier1) {
            SingleReward single;
            if (reward->TryGetSingleReward(single)) panel.SetReward(single);
        }
    }
}

void ResultsSpecialOfferViewController::UpdateGiftPanelAds(bool adsAreAvailable) {
    for (GiftPanel& panel : giftPanels) {
        auto it = tierDictionary.find(panel.GiftTierType);
        // Panels without a gift are hidden by the rewards update and have no price to show, so
        // they are passed over.
        if (it == tierDictionary.end() || !it->second) continue;
        SetActive(panel.WatchAdsButton, adsAreAvailable);
        if (!adsAreAvailable) panel.SetNoAdsCurrencyValues(it->second->NoAdsCost);
    }
}

void ResultsSpecialOfferViewController::OnClickedBuy(int index) {
    GiftPanel* panel = Panel(index);
    if (!panel) return;
    SpecialOfferTier tier = panel->GiftTierType;
    // Looks only at gifts already drawn and never draws one here, so the price charged is the one
    // the panel was showing.
    auto it = tierDictionary.find(tier);
    if (it == tierDictionary.end() || !it->second) {
        eng::Log::Error(kSrc, fmt::format("Unable to find gift tier {0}", TierName(tier)));
        return;
    }
    std::shared_ptr<DataSpecialOffer> gift = it->second;
    // A gift bought or taken already, or one the player owns by now, is not sold again.
    if (IsCompleted(tier) || IsOwnedAlready(gift->RewardData)) {
        UpdateGiftPanelRewards();
        return;
    }
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    // The cost is passed on as a negative amount: a price of 50 diamonds becomes AddDiamonds(-50).
    // A false result means it was not paid, so the popup opens for 50 and the method ends without
    // giving the gift. The player has to press buy again after topping up.
    int amount = gift->NoAdsCost.Amount;
    IAPInstantBuyCurrencyPopupView* popup = instantBuyCurrencyPopup.Get();
    switch (gift->NoAdsCost.TypeEnum()) {
        case CurrencyType::Diamonds:
            if (!p->Currencies.AddDiamonds(-amount, "Special Offer", kLocation, "", true, true, true)) {
                if (popup) popup->ShowBuyDiamondsPopup(amount, nullptr);
                return;
            }
            break;
        case CurrencyType::Gold:
            if (!p->Currencies.AddGold(-amount, "Special Offer", kLocation, "", true, true, true)) {
                if (popup) {
                    eng::Ref<IAPInstantBuyCurrencyPopupView> ref(popup);
                    // The gold popup can ask for diamonds in turn. The callback then opens the
                    // diamond popup on the same view with the number it was given, if the view
                    // still exists.
                    popup->ShowBuyGoldPopup(amount, false,
                                            [ref](int diamonds) {
                                                if (IAPInstantBuyCurrencyPopupView* v = ref.Get())
                                                    v->ShowBuyDiamondsPopup(diamonds, nullptr);
                                            },
                                            nullptr, nullptr);
                }
                return;
            }
            break;
        // Any other currency ends here, because falling through would give the gift without
        // payment.
        default: return;
    }
    GiveRewardAfterPurchase(tier);
}

void ResultsSpecialOfferViewController::OnClickedWatchAd(int index) {
    GiftPanel* panel = Panel(index);
    if (!panel) return;
    SpecialOfferTier tier = panel->GiftTierType;
    CrashReporterEvents::LogShowVideoAdEvent("Special Offer");
    VLEvents::TrackShowVideoAdEvent("Special Offer");
    eng::Ref<ResultsSpecialOfferViewController> self(this);
    // The tier is captured rather than the panel or its index, so the answer stays tied to the
    // gift the video was started for.
    NubraAds::Show(enumAdType::RewardVideo, [self, tier](bool success) {
        if (ResultsSpecialOfferViewController* s = self.Get()) s->OnVideoAnswer(success, tier);
    });
}

void ResultsSpecialOfferViewController::OnVideoAnswer(bool success, SpecialOfferTier tier) {
    // Asked again after each answer, successful or not, since the video just shown may have
    // changed what is available.
    RequestAdAvailability();
    // Set before the grant below, so the reward manager already sees it when the reward arrives.
    // Only the Tier1 gift turns it on; a failed video or another tier turns it off.
    RewardManager::ShouldShowDoubleRewardsButton = success && tier == SpecialOfferTier::Tier1;
    // The gift only for a video watched to the end, and never twice.
    if (!success || IsCompleted(tier)) return;
    auto it = tierDictionary.find(tier);
    if (it != tierDictionary.end() && it->second && IsOwnedAlready(it->second->RewardData)) {
        UpdateGiftPanelRewards();
        return;
    }
    GiveRewardAfterPurchase(tier);
}

// Both callers check IsCompleted first, which keeps each tier in completedTiers at most once. The
// tier is recorded before the refresh, because the refresh reads that list to hide the panel.
void ResultsSpecialOfferViewController::GiveRewardAfterPurchase(SpecialOfferTier tier) {
    auto it = tierDictionary.find(tier);
    DataReward reward = it != tierDictionary.end() && it->second ? it->second->RewardData : DataReward();
    if (RewardManager::Exists())
        RewardManager::Instance()->Reward(RewardSource::SpecialOffer, reward, kLocation, "", nullptr, 0);
    else
        eng::Log::Error(kSrc, "No reward manager in this scene; the special offer is not granted");
    completedTiers.push_back(tier);
    UpdateGiftPanelRewards();
}

void ResultsSpecialOfferViewController::OnClickedNextButton() {
    if (GameController* gc = GameController::Instance()) gc->NavigateToMainMenuFromGame();
}

void ResultsSpecialOfferViewController::OnClickedGoToZindara() {
    eng::Application::OpenURL(std::string("market://details?id=") + Constants::C_APPID_ZD_ANDROID);
}

// Buttons are bound through the numbered methods, which take no argument. A fourth panel would
// need its own pair of wrappers and two more entries here.
ENG_REFLECT {
    using R = ResultsSpecialOfferViewController;
    eng::Reflect<R>("ResultsSpecialOfferViewController")
        .Base<MGGUI::MGViewController>()
        .Field("diamondIconSprite", &R::diamondIconSprite)
        .Field("goldIconSprite", &R::goldIconSprite)
        .Field("goldText", &R::goldText)
        .Field("diamondsText", &R::diamondsText)
        .Field("giftPanels", &R::giftPanels)
        .Field("instantBuyCurrencyPopup", &R::instantBuyCurrencyPopup)
        .Method("OnClickedBuy0", &R::OnClickedBuy0)
        .Method("OnClickedBuy1", &R::OnClickedBuy1)
        .Method("OnClickedBuy2", &R::OnClickedBuy2)
        .Method("OnClickedWatchAd0", &R::OnClickedWatchAd0)
        .Method("OnClickedWatchAd1", &R::OnClickedWatchAd1)
        .Method("OnClickedWatchAd2", &R::OnClickedWatchAd2)
        .Method("OnClickedNextButton", &R::OnClickedNextButton)
        .Method("OnClickedGoToZindara", &R::OnClickedGoToZindara);
}
