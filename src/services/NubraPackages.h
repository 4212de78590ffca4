#pragma once
// The SDK's in-app purchase packages (a store product id with content lines and a discount label)
// as a snapshot of one SDK answer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/NubraRecords.h"

class NubraTesselImplementationBase;

namespace Tessel::IAPPackages {

class PackageItem {
public:
    PackageItem(std::string id, std::string type, std::string value)
        : id_(std::move(id)), type_(std::move(type)), value_(std::move(value)) {}
    explicit PackageItem(const nubra::PackageItemData& s) : PackageItem(s.id, s.type, s.value) {}
    const std::string& Id() const { return id_; }
    const std::string& Type() const { return type_; }
    const std::string& Value() const { return value_; }

private:
    std::string id_, type_, value_;
};

class Package {
public:
    Package(int id, std::string packageId, std::string discountLabel, std::vector<PackageItem> items);
    explicit Package(const nubra::PackageData& source);
    int Id() const { return id_; }
    const std::string& PackageId() const { return packageId_; }  // the store product id
    const std::string& DiscountLabel() const { return discountLabel_; }
    const std::vector<PackageItem>& Items() const { return items_; }

    // Exact match; an empty id never matches.
    const PackageItem* GetItemById(const std::string& itemId) const;
    // Asks the SDK for its promotions anew; false when it has none.
    bool HasActivePromotion() const;

private:
    int id_;
    std::string packageId_, discountLabel_;
    std::vector<PackageItem> items_;
};

class PackagesHelper {
public:
    // One package per source record, in order.
    explicit PackagesHelper(const std::vector<nubra::PackageData>& packages);

    std::vector<Package> Packages;

    const Package* GetPackageByPackageId(const std::string& packageId) const;
    const Package* GetPackageById(int id) const;
};

// The SDK's package catalogue as a new helper; null when the SDK has no answer or the answer is not
// a JSON array (logged). Malformed entries are logged and left out.
std::unique_ptr<PackagesHelper> GetPackages(NubraTesselImplementationBase& sdk);

}  // namespace Tessel::IAPPackages
