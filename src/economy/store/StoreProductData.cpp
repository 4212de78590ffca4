/*
 * Builds the data of one store row and settles which product it sells and at what price. A store
 * item starts with its wallet costs only and gets money prices later through ApplyIAPData, while a
 * pack looks up its products in its constructor.
 */
#include "economy/store/StoreProductData.h"

#include "data/MGLocalization.h"
#include "economy/store/TesselIAP.h"
#include "engine/data/Format.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"

namespace {
bool OnCooldown(const std::string& key) {
    PlayerData* p = ProfileLinks::Profile();
    return p && !key.empty() && p->CooldownTimes.IsOnCooldown(key);
}
}  // namespace

std::string StoreProductData::PlainPrice(double price) { return eng::Str::ToString(price); }

StoreProductData::StoreProductData(const DataStoreItem& item, std::string imagePath)
    : category(item.category),
      title(std::to_string(item.value)),
      value(item.value),
      diamondCost(item.costDiamonds),
      goldCost(item.costGold),
      limitedOfferKey(item.limitedOfferKey),
      limitedOfferIap(item.limitedOfferIap),
      iap(item.iap),
      productImagePath(std::move(imagePath)),
      discount(item.discount) {}

// With iap A, iapOldPrice B and limitedOfferIap C, the row sells A and crosses out B; while the
// offer's cooldown runs it sells C and crosses out A.
StoreProductData::StoreProductData(const DataIAPPack& p)
    : category(kPack), title(MGLocalization::GetTranslation(p.titleKey)), iap(p.iap), pack(p) {
    std::string oldIap = p.iapOldPrice;
    if (!p.limitedOfferKey.empty() && !p.limitedOfferIap.empty() && OnCooldown(p.limitedOfferKey)) {
        iap = p.limitedOfferIap;
        oldIap = p.iap;
    }
    if (auto product = TesselIAP::GetProductByIAPId(*iap)) {
        description = product->metadata.localizedDescription;
        moneyCost = product->metadata.localizedPriceString;
        if (auto old = TesselIAP::GetProductByIAPId(oldIap)) oldMoneyCost = PlainPrice(old->metadata.localizedPrice);
    } else {
        // The product is unknown, so the button shows the buy text in place of a price; iap stays
        // set.
        moneyCost = MGLocalization::GetTranslation("common_buy_btn");
    }
}

void StoreProductData::ApplyIAPData(const std::optional<platform::Product>& iapItem,
                                    const std::optional<platform::Product>& oldIapItem) {
    // The buy text keeps HasMoneyPrice true while the cleared iap makes HasIap false. The cell
    // recognises a closed store by that pair.
    if (!iapItem) {
        description = MGLocalization::GetTranslation("common_buy_btn");
        moneyCost = description;
        oldMoneyCost.reset();
        iap.reset();
    } else {
        category = kDiamonds;
        description = iapItem->metadata.localizedDescription;
        // The second product is the sale one: with regular 9.99 and sale 4.99 the row crosses out
        // 9.99, shows the sale's localized price and buys the sale's id.
        if (oldIapItem) {
            oldMoneyCost = PlainPrice(iapItem->metadata.localizedPrice);
            iap = oldIapItem->definition.id;
            moneyCost = oldIapItem->metadata.localizedPriceString;
        } else {
            iap = iapItem->definition.id;
            oldMoneyCost.reset();
            moneyCost = iapItem->metadata.localizedPriceString;
        }
    }
    // A row sold for money must not also carry a wallet cost.
    diamondCost = 0;
    goldCost = 0;
}

// Unlike the two-product form, this leaves category and oldMoneyCost as they were when a product
// is given.
void StoreProductData::ApplyIAPData(const std::optional<platform::Product>& iapItem) {
    if (!iapItem) {
        ApplyIAPData(std::nullopt, std::nullopt);
        return;
    }
    description = iapItem->metadata.localizedDescription;
    moneyCost = iapItem->metadata.localizedPriceString;
    diamondCost = 0;
    goldCost = 0;
    iap = iapItem->definition.id;
}
