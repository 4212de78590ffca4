#pragma once
// The store list's data source: builds the rows from the store table, the store's products and the
// packs on offer, prunes packs whose offer ended, and jumps to a category.

#include <memory>
#include <string>
#include <vector>

#include "economy/store/StoreProductData.h"
#include "engine/core/Component.h"
#include "engine/ui/VirtualList.h"

class StoreViewController;
class StoreIcons;
class IAPInstantBuyCurrencyPopupView;
class IAPStoreView;
namespace eng {
class Sprite;
}

class StoreTableViewHandler : public eng::Component, public eng::IVirtualListDataSource {
public:
    static constexpr float kSnapSeconds = 0.5f;

    eng::Ref<StoreViewController> storeViewController;
    eng::Ref<eng::VirtualList> list;
    float cellViewSize = 100.0f;
    std::shared_ptr<StoreIcons> storeIcons;
    eng::Ref<IAPInstantBuyCurrencyPopupView> instantBuyDiamondsPopupView;
    eng::Ref<IAPStoreView> storeIAPPopupView;
    std::string storeItemCellTemplate, packCellTemplate;
    int autoScrollToType = -1;
    std::vector<StoreProductData> productsData;
    bool didStart = false;

    // The category text of a category number: 1 "gold", 3 "pack", any other "diamonds".
    static const char* CategoryOf(int type);

    void ReloadData();
    void UpdatePacks();
    void SnapToCellType(int type, bool instant);
    int GetStartIndexForCategory(const std::string& searchForCategory) const;
    void SetAutoNavigateTo(int type) { autoScrollToType = type; }
    std::shared_ptr<eng::Sprite> GetIconSprite(const std::string& productImagePath) const;
    void ShowPurchasingOverlay();
    void HidePurchasingOverlay();

    int GetNumberOfCells(eng::VirtualList& list) override;
    float GetCellViewSize(eng::VirtualList& list, int dataIndex) override;
    eng::VirtualListCell* GetCellView(eng::VirtualList& list, int dataIndex, int cellIndex) override;

    void Start() override;
    void OnDestroy() override;
};
