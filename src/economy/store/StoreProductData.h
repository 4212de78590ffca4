#pragma once
// One row of the currency store: a store item (diamonds for money, gold for diamonds) or a pack for
// money, with its prices and the product a money purchase buys. The currency popups build it too for
// the item they sell.

#include <cstdint>
#include <optional>
#include <string>

#include "data/DataStoreModels.h"
#include "platform/StorePurchasing.h"

struct StoreProductData {
    static constexpr const char* kDiamonds = "diamonds";
    static constexpr const char* kGold = "gold";
    static constexpr const char* kPack = "pack";

    std::string category;
    std::string title;
    int32_t value = 0;
    std::optional<std::string> description;
    std::optional<std::string> oldMoneyCost;
    std::optional<std::string> moneyCost;
    int32_t diamondCost = 0, goldCost = 0;
    std::string limitedOfferKey;
    std::string limitedOfferIap;
    std::optional<std::string> iap;
    std::string productImagePath;
    std::string discount;
    std::optional<DataIAPPack> pack;

    StoreProductData() = default;
    StoreProductData(const DataStoreItem& item, std::string productImagePath);
    explicit StoreProductData(const DataIAPPack& pack);

    // The money prices of a diamond row from its regular product and its sale product (may be none);
    // without a regular product the closed-store texts.
    void ApplyIAPData(const std::optional<platform::Product>& iapItem,
                      const std::optional<platform::Product>& oldIapItem);
    void ApplyIAPData(const std::optional<platform::Product>& iapItem);

    bool HasMoneyPrice() const { return moneyCost && !moneyCost->empty(); }
    bool HasOldMoneyCost() const { return oldMoneyCost && !oldMoneyCost->empty(); }
    bool HasIap() const { return iap && !iap->empty(); }

    // A store price written as a plain decimal number, without a currency sign (a crossed-out price).
    static std::string PlainPrice(double price);
    // The icon index of a store item: its id minus 1, as decimal text.
    static std::string ImagePathForItem(const DataStoreItem& item) { return std::to_string(item.id - 1); }
};
