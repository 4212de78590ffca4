/*
 * Builds the store's rows and serves them to a virtual list as its data source. ReloadData
 * rebuilds productsData from the data sheet, adds the money prices of TesselIAP, places the packs
 * and scrolls to the wanted category. The list then asks back through GetNumberOfCells,
 * GetCellViewSize and GetCellView, so each change of productsData has to be followed by a reload
 * of the list. Cells call back for icons, the purchasing overlay, scrolling and the rebuild after
 * a purchase.
 */
#include "economy/store/StoreTableViewHandler.h"

#include <algorithm>

#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/store/StoreIcons.h"
#include "economy/store/StoreTableViewCell.h"
#include "economy/store/StoreViewController.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

namespace {
bool OnCooldown(const std::string& key) {
    ::PlayerData* p = GameController::PlayerData();
    return p && !key.empty() && p->CooldownTimes.IsOnCooldown(key);
}
}  // namespace

// Type 1 is gold and 3 is packs; every other number, 0 included, means diamonds.
const char* StoreTableViewHandler::CategoryOf(int type) {
    switch (type) {
        case 1: return StoreProductData::kGold;
        case 3: return StoreProductData::kPack;
        default: return StoreProductData::kDiamonds;
    }
}

void StoreTableViewHandler::Start() {
    ReloadData();
    // Set after the first build; until then UpdatePacks has no rows to prune and returns.
    didStart = true;
}

void StoreTableViewHandler::OnDestroy() {
    // The list holds a pointer to this object, so it is detached here, but only if no other source
    // has taken its place.
    if (eng::VirtualList* l = list.Get(); l && l->dataSource() == this) l->SetDataSource(nullptr);
}

void StoreTableViewHandler::ReloadData() {
    productsData.clear();
    auto sheet = GameController::DataSheet();
    size_t lastDiamonds = 0;
    bool anyItem = false;
    if (sheet && sheet->StoreItems) {
        for (const DataStoreItem& item : sheet->StoreItems->data) {
            if (item.category != StoreProductData::kDiamonds && item.category != StoreProductData::kGold) continue;
            productsData.emplace_back(item, StoreProductData::ImagePathForItem(item));
            anyItem = true;
            if (item.category == StoreProductData::kDiamonds) lastDiamonds = productsData.size() - 1;
        }
    }
    std::vector<platform::Product> products = TesselIAP::GetStoreProducts(true);
    // An open store matches each row's two product ids against the product list; the first match
    // for each id counts.
    if (TesselIAP::IsInitialized() && !products.empty()) {
        for (StoreProductData& row : productsData) {
            std::optional<platform::Product> sale, regular;
            std::string regularId = row.iap.value_or("");
            for (const platform::Product& product : products) {
                if (!row.limitedOfferIap.empty() && !sale && product.definition.id == row.limitedOfferIap) sale = product;
                if (!regularId.empty() && !regular && product.definition.id == regularId) regular = product;
                if (sale && regular) break;
            }
            // The sale product applies only while its offer runs; a row with a sale product but no
            // offer key keeps it.
            if (!row.limitedOfferKey.empty() && !OnCooldown(row.limitedOfferKey)) sale.reset();
            if (regular) row.ApplyIAPData(regular, sale);
        }
    } else {
        // Gold rows are left alone, as they are paid from the wallet and need no store.
        for (StoreProductData& row : productsData)
            if (row.category == StoreProductData::kDiamonds) row.ApplyIAPData(std::nullopt, std::nullopt);
    }
    if (sheet && sheet->IAPPacks) {
        // Packs go in right after the last diamond row: with diamonds at 0 and 1 and gold at 2,
        // two packs land at 2 and 3 and the gold moves to 4. Advancing the position keeps them in
        // the order of the id list.
        size_t at = anyItem ? lastDiamonds + 1 : 0;
        for (int id : sheet->IAPPacks->GetAllActivePacksIds()) {
            const DataIAPPack* pack = sheet->IAPPacks->GetById(id);
            if (!pack) continue;
            at = std::min(at, productsData.size());
            productsData.insert(productsData.begin() + static_cast<std::ptrdiff_t>(at), StoreProductData(*pack));
            ++at;
        }
    }
    if (eng::VirtualList* l = list.Get()) {
        // The source is set before the reload, which needs it to count and create cells.
        l->SetDataSource(this);
        l->ReloadData(0.0f);
    }
    SnapToCellType(autoScrollToType == -1 ? 0 : autoScrollToType, true);
}

// Drops packs that are no longer active, without adding new ones or refreshing prices; those need
// ReloadData. Only the first unbroken run of packs is walked, which is enough because ReloadData
// inserts them side by side.
void StoreTableViewHandler::UpdatePacks() {
    if (!didStart) return;
    auto sheet = GameController::DataSheet();
    std::vector<int> active = sheet && sheet->IAPPacks ? sheet->IAPPacks->GetAllActivePacksIds() : std::vector<int>{};
    auto first = std::find_if(productsData.begin(), productsData.end(),
                              [](const StoreProductData& r) { return r.category == StoreProductData::kPack; });
    for (auto it = first; it != productsData.end() && it->category == StoreProductData::kPack;) {
        bool stillOn = it->pack && std::find(active.begin(), active.end(), it->pack->id) != active.end();
        // erase returns the next row, so the iterator moves on only when the pack is kept.
        it = stillOn ? it + 1 : productsData.erase(it);
    }
    if (eng::VirtualList* l = list.Get()) l->ReloadData(0.0f);
}

// A category without rows gives 0, so a snap to it goes to the top of the list.
int StoreTableViewHandler::GetStartIndexForCategory(const std::string& searchForCategory) const {
    for (size_t i = 0; i < productsData.size(); ++i)
        if (productsData[i].category == searchForCategory) return static_cast<int>(i);
    return 0;
}

void StoreTableViewHandler::SnapToCellType(int type, bool instant) {
    int index = GetStartIndexForCategory(CategoryOf(type));
    if (eng::VirtualList* l = list.Get(); l && l->numberOfCells() > 0)
        l->JumpToDataIndex(index, 0.0f, 0.0f, true, instant ? 0.0f : kSnapSeconds);
    // The request is used up by the snap; -1 makes the next ReloadData start at the diamonds.
    autoScrollToType = -1;
}

std::shared_ptr<eng::Sprite> StoreTableViewHandler::GetIconSprite(const std::string& productImagePath) const {
    return storeIcons ? storeIcons->GetIconSpriteByImagePath(productImagePath) : nullptr;
}

void StoreTableViewHandler::ShowPurchasingOverlay() {
    if (StoreViewController* s = storeViewController.Get()) s->ShowPurchasingOverlay();
}

void StoreTableViewHandler::HidePurchasingOverlay() {
    if (StoreViewController* s = storeViewController.Get()) s->HidePurchasingOverlay();
}

int StoreTableViewHandler::GetNumberOfCells(eng::VirtualList&) { return static_cast<int>(productsData.size()); }

float StoreTableViewHandler::GetCellViewSize(eng::VirtualList&, int) { return cellViewSize; }

eng::VirtualListCell* StoreTableViewHandler::GetCellView(eng::VirtualList& l, int dataIndex, int) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(productsData.size())) return nullptr;
    const StoreProductData& row = productsData[static_cast<size_t>(dataIndex)];
    // Packs and store items have separate templates. A template that yields no StoreTableViewCell
    // makes the cast null, and no cell is returned.
    auto* cell = dynamic_cast<StoreTableViewCell*>(l.GetCellView(row.pack ? packCellTemplate : storeItemCellTemplate));
    if (!cell) return nullptr;
    cell->SetData(this, row);
    return cell;
}

ENG_REFLECT {
    using H = StoreTableViewHandler;
    eng::Reflect<H>("StoreTableViewHandler")
        .Field("storeViewController", &H::storeViewController)
        .Field("list", &H::list)
        .Field("cellViewSize", &H::cellViewSize)
        .Field("storeIcons", &H::storeIcons)
        .Field("instantBuyDiamondsPopupView", &H::instantBuyDiamondsPopupView)
        .Field("storeIAPPopupView", &H::storeIAPPopupView)
        .Field("storeItemCellTemplate", &H::storeItemCellTemplate)
        .Field("packCellTemplate", &H::packCellTemplate);
}
