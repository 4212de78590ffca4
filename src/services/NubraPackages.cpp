/*
 * Turns the SDK's package JSON into a snapshot of packages that callers search by number or
 * product id. GetPackages has ReadSdkArray parse the text into records, and PackagesHelper copies
 * these into its own objects, so a later change in the SDK shows only after another GetPackages
 * call. Searches are linear, the first match wins, and the returned pointers lead into the
 * helper's vectors, so they are valid only while that helper lives.
 */
#include "services/NubraPackages.h"

#include "engine/core/Log.h"
#include "services/Nubra.h"
#include "services/NubraRecordLists.h"
#include "services/NubraRecordsJson.h"
#include "services/NubraPromotions.h"

namespace Tessel::IAPPackages {
namespace {
constexpr const char* kSource = "NubraPackages";
}

Package::Package(int id, std::string packageId, std::string discountLabel, std::vector<PackageItem> items)
    : id_(id), packageId_(std::move(packageId)), discountLabel_(std::move(discountLabel)), items_(std::move(items)) {}

Package::Package(const nubra::PackageData& s) : Package(s.id, s.packageId, s.discountLabel, {}) {
    items_.reserve(s.items.size());
    for (const auto& i : s.items) items_.emplace_back(i);
}

const PackageItem* Package::GetItemById(const std::string& itemId) const {
    if (itemId.empty()) return nullptr;
    for (const PackageItem& i : items_)
        if (i.Id() == itemId) return &i;
    return nullptr;
}

bool Package::HasActivePromotion() const {
    // The promotions helper is a temporary of this call. HasPackagePromotion then fetches the
    // package catalogue as well, to turn the product id into a number, so one question costs two
    // SDK reads when promotions exist.
    auto promotions = Promotions::GetPromotions(Nubra::Instance());
    return promotions && promotions->HasPackagePromotion(packageId_);
}

PackagesHelper::PackagesHelper(const std::vector<nubra::PackageData>& packages) {
    Packages.reserve(packages.size());
    for (const auto& p : packages) Packages.emplace_back(p);
}

const Package* PackagesHelper::GetPackageByPackageId(const std::string& packageId) const {
    if (packageId.empty()) return nullptr;
    for (const Package& p : Packages)
        if (p.PackageId() == packageId) return &p;
    return nullptr;
}

const Package* PackagesHelper::GetPackageById(int id) const {
    for (const Package& p : Packages)
        if (p.Id() == id) return &p;
    return nullptr;
}

std::unique_ptr<PackagesHelper> GetPackages(NubraTesselImplementationBase& sdk) {
    auto list = ReadSdkArray<nubra::PackageData>(sdk.GetAllPackages(), "packages", kSource);
    return list ? std::make_unique<PackagesHelper>(*list) : nullptr;
}

}  // namespace Tessel::IAPPackages
