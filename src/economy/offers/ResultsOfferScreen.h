#pragma once
// The special offer after a race: up to three gift panels, one per tier (an amount gift, the next
// locked character, the next locked ride), each bought for gold or diamonds or taken for a rewarded
// video and granted through the reward engine. Next and the back press leave for the menu.

#include <map>
#include <memory>
#include <vector>

#include "data/DataEnums.h"
#include "economy/offers/GiftPanel.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Sprite;
class Text;
}  // namespace eng
class DataReward;
struct DataSpecialOffer;
class IAPInstantBuyCurrencyPopupView;

class ResultsSpecialOfferViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kLocation = "Special Offer Results";

    std::shared_ptr<eng::Sprite> diamondIconSprite, goldIconSprite;
    eng::Ref<eng::Text> goldText, diamondsText;
    std::vector<GiftPanel> giftPanels;
    eng::Ref<IAPInstantBuyCurrencyPopupView> instantBuyCurrencyPopup;
    std::map<SpecialOfferTier, std::shared_ptr<DataSpecialOffer>> tierDictionary;
    std::vector<SpecialOfferTier> completedTiers;

    std::shared_ptr<DataSpecialOffer> GetSpecialOfferForTier(SpecialOfferTier tier);
    const DataReward* GetRewardForTier(SpecialOfferTier tier);
    // A character or ride gift the player owns by now: shown nowhere and never sold.
    static bool IsOwnedAlready(const DataReward& reward);

    void OnClickedBuy(int index);
    void OnClickedBuy0() { OnClickedBuy(0); }
    void OnClickedBuy1() { OnClickedBuy(1); }
    void OnClickedBuy2() { OnClickedBuy(2); }
    void OnClickedWatchAd(int index);
    void OnClickedWatchAd0() { OnClickedWatchAd(0); }
    void OnClickedWatchAd1() { OnClickedWatchAd(1); }
    void OnClickedWatchAd2() { OnClickedWatchAd(2); }
    void OnClickedNextButton();
    void OnClickedGoToZindara();
    void OnVideoAnswer(bool success, SpecialOfferTier tier);

    void Back() override { OnClickedNextButton(); }
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;

    void UpdateGiftPanelRewards();
    void UpdateGiftPanelAds(bool adsAreAvailable);

private:
    GiftPanel* Panel(int index);
    void RequestAdAvailability();
    void GiveRewardAfterPurchase(SpecialOfferTier tier);
    bool IsCompleted(SpecialOfferTier tier) const;
};
