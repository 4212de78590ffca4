#pragma once
// One row of the store list: a store item or a pack with its picture, amount, price buttons, sale
// countdown and markers; its buttons buy the row for money, diamonds or gold.

#include <optional>
#include <string>
#include <vector>

#include "economy/store/PurchaseButton.h"
#include "economy/store/StoreProductData.h"
#include "engine/ui/VirtualList.h"

namespace eng {
class Text;
class Image;
}  // namespace eng
class PackIcons;
class StoreTableViewHandler;

class StoreTableViewCell : public eng::VirtualListCell {
public:
    using PurchaseButton = ::PurchaseButton;
    static constexpr float kRefreshSeconds = 0.2f;
    static constexpr const char* kDiamondIcon = "GUI/General/Medium/diamond";
    static constexpr const char* kGoldIcon = "GUI/General/Medium/gold";

    eng::Ref<eng::Text> textProductTitle, textDiscount, textAmountBannerValue, textPackLimitedTimeValue;
    eng::Ref<eng::Image> imageProductType, imageProduct, imagePurchaseWith;
    eng::Ref<eng::SceneObject> imageAmountBanner, objectPackTimeLeft, objectDescriptionContainer, buttonDiscount,
        objectDisablesAds;
    std::vector<eng::Ref<eng::SceneObject>> specialHighlightObjects;
    PurchaseButton purchaseButtonNormal, purchaseButtonSale;

    StoreTableViewHandler* owner = nullptr;
    std::optional<StoreProductData> cachedData;
    std::string currentPackLimitedOfferKey;
    float updateTextValuesRefreshCooldown = 0.0f;
    bool isPurchasing = false;

    StoreTableViewCell();

    void SetData(StoreTableViewHandler* owner, const StoreProductData& data);
    void OnPurchaseClicked();
    void PurchaseNonIAPProduct();
    void OnIAPPurchaseCallback(const std::optional<std::string>& msg);
    void ShowInstantBuyDiamondsPopup(int nrOfDiamonds);
    std::string GetPackOfferTimeLeft();

    void Update() override;

private:
    PackIcons* packIcons_ = nullptr;
};
