#pragma once
// The view records of the SDK's game-data catalogue: currencies, items (some of them gacha boxes),
// bundles and the shop. Read-only snapshots of one SDK answer. Not the data sheet's price Currency.

#include <optional>
#include <string>
#include <vector>

#include "services/NubraRecords.h"

namespace Tessel::GameData {

class GachaContent {
public:
    GachaContent(int id, std::string type, int amount, int weight, int position, std::string imageUrl);
    explicit GachaContent(const nubra::NubraGachaContent& source);
    int Id() const { return id_; }
    const std::string& Type() const { return type_; }
    int Amount() const { return amount_; }
    int Weight() const { return weight_; }
    int Position() const { return position_; }
    const std::string& ImageUrl() const { return imageUrl_; }

private:
    int id_;
    std::string type_;
    int amount_, weight_, position_;
    std::string imageUrl_;
};

// What currencies and items share; the image address names the record's picture at the SDK.
struct CatalogueEntry {
    int id = 0;
    std::string name;
    int type = 0;
    std::string imageUrl;
    std::string displayName;
    std::string displayDescription;
};

class Currency {
public:
    explicit Currency(CatalogueEntry entry);
    // Copies the source field by field; "initialValue" is not carried over.
    explicit Currency(const nubra::NubraCurrencyData& source);
    virtual ~Currency() = default;
    int Id() const { return e_.id; }
    const std::string& Name() const { return e_.name; }
    int Type() const { return e_.type; }
    const std::string& ImageUrl() const { return e_.imageUrl; }
    const std::string& DisplayName() const { return e_.displayName; }
    const std::string& DisplayDescription() const { return e_.displayDescription; }

    bool HasImage() const { return !e_.imageUrl.empty(); }
    // The SDK's local path of the image; when it has none yet, asks it to download the image (the
    // image events report the result) and answers nothing.
    std::optional<std::string> GetImagePath() const;

private:
    CatalogueEntry e_;
};

class Item {
public:
    Item(CatalogueEntry entry, bool isGacha, std::vector<GachaContent> content);
    // Copies the source field by field, with its gacha contents when it has any; not "initialValue".
    explicit Item(const nubra::NubraItemData& source);
    virtual ~Item() = default;
    int Id() const { return e_.id; }
    const std::string& Name() const { return e_.name; }
    int Type() const { return e_.type; }
    const std::string& ImageUrl() const { return e_.imageUrl; }
    const std::string& DisplayName() const { return e_.displayName; }
    const std::string& DisplayDescription() const { return e_.displayDescription; }
    bool IsGacha() const { return isGacha_; }
    // The source's gacha contents whatever IsGacha says; empty when it had none.
    const std::vector<GachaContent>& Content() const { return content_; }

    bool HasImage() const { return !e_.imageUrl.empty(); }
    std::optional<std::string> GetImagePath() const;

private:
    CatalogueEntry e_;
    bool isGacha_;
    std::vector<GachaContent> content_;
};

class BundlePrice {
public:
    BundlePrice(int currencyId, int value) : currencyId_(currencyId), value_(value) {}
    explicit BundlePrice(const nubra::NubraBundlePriceData& s) : BundlePrice(s.currencyId, s.value) {}
    int CurrencyId() const { return currencyId_; }
    int Value() const { return value_; }

private:
    int currencyId_, value_;
};

class BundleItem {
public:
    BundleItem(int id, std::string type, int amount) : id_(id), type_(std::move(type)), amount_(amount) {}
    explicit BundleItem(const nubra::NubraBundleItemData& s) : BundleItem(s.id, s.type, s.amount) {}
    int Id() const { return id_; }
    const std::string& Type() const { return type_; }
    int Amount() const { return amount_; }

private:
    int id_;
    std::string type_;
    int amount_;
};

class Bundle {
public:
    Bundle(int id, std::string name, std::vector<BundlePrice> prices, std::vector<BundleItem> items,
           std::string imageUrl, std::string displayName, std::string displayDescription);
    explicit Bundle(const nubra::NubraBundleData& source);
    int Id() const { return id_; }
    const std::string& Name() const { return name_; }
    const std::vector<BundlePrice>& Prices() const { return prices_; }
    const std::vector<BundleItem>& Items() const { return items_; }
    const std::string& ImageUrl() const { return imageUrl_; }
    const std::string& DisplayName() const { return displayName_; }
    const std::string& DisplayDescription() const { return displayDescription_; }

    bool HasImage() const { return !imageUrl_.empty(); }
    std::optional<std::string> GetImagePath() const;

private:
    int id_;
    std::string name_;
    std::vector<BundlePrice> prices_;
    std::vector<BundleItem> items_;
    std::string imageUrl_, displayName_, displayDescription_;
};

class ImageEntry {
public:
    ImageEntry(std::string name, std::string imageUrl) : name_(std::move(name)), imageUrl_(std::move(imageUrl)) {}
    explicit ImageEntry(const nubra::NubraShopImageEntry& s) : ImageEntry(s.name, s.imageUrl) {}
    const std::string& Name() const { return name_; }
    const std::string& ImageUrl() const { return imageUrl_; }

private:
    std::string name_, imageUrl_;
};

// One shop slot; Type "BUNDLE" or "PACKAGE" says what Id refers to.
class Entry {
public:
    Entry(int id, std::string type, std::string label, int position, std::vector<ImageEntry> imageEntries);
    explicit Entry(const nubra::NubraShopEntryData& source);
    int Id() const { return id_; }
    const std::string& Type() const { return type_; }
    const std::string& Label() const { return label_; }
    int Position() const { return position_; }
    const std::vector<ImageEntry>& ImageEntries() const { return imageEntries_; }

private:
    int id_;
    std::string type_, label_;
    int position_;
    std::vector<ImageEntry> imageEntries_;
};

class Tab {
public:
    Tab(std::string name, std::vector<Entry> entries, std::vector<ImageEntry> imageEntries);
    explicit Tab(const nubra::NubraShopTabData& source);
    const std::string& Name() const { return name_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    const std::vector<ImageEntry>& ImageEntries() const { return imageEntries_; }

private:
    std::string name_;
    std::vector<Entry> entries_;
    std::vector<ImageEntry> imageEntries_;
};

class Shop {
public:
    explicit Shop(std::vector<Tab> tabs) : tabs_(std::move(tabs)) {}
    const std::vector<Tab>& Tabs() const { return tabs_; }

private:
    std::vector<Tab> tabs_;
};

}  // namespace Tessel::GameData
