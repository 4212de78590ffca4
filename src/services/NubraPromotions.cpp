/*
 * Turns the SDK's promotion JSON into a snapshot and finds which promotions touch a bundle,
 * package, shop entry or tab. Promotions name packages by number while callers may hold a product
 * id, so package questions first fetch the catalogue through GetPackages. Entry and tab questions
 * narrow down to the bundle or package ones by the entry's type. The Get methods return pointers
 * into the public Promotions vector, so adding or removing elements there can invalidate them.
 */
#include "services/NubraPromotions.h"

#include "engine/core/Log.h"
#include "engine/data/WallClock.h"
#include "services/Nubra.h"
#include "services/NubraRecordLists.h"
#include "services/NubraRecordsJson.h"
#include "services/NubraPackages.h"

namespace Tessel::Promotions {
namespace {
constexpr const char* kSource = "NubraPromotions";

// Serves ExtraEntity and PriceOverride alike, since both are built from id, type and amount in
// that order.
template <typename View, typename Source>
std::vector<View> Views(const std::vector<Source>& source) {
    std::vector<View> out;
    out.reserve(source.size());
    for (const Source& s : source) out.emplace_back(s.id, s.type, s.amount);
    return out;
}

// The list order decides when several promotions affect the same entity: the first one wins. The
// pointer is not const, so a caller can update the purchased amount in place.
Promotion* FirstAffecting(std::vector<Promotion>& list, int id, const char* type) {
    for (Promotion& p : list)
        for (const AffectedEntity& e : p.AffectedEntities())
            if (e.Id() == id && e.Type() == type) return &p;
    return nullptr;
}

// The numeric id of the package with that product id, from a fresh catalogue.
std::optional<int> PackageNumber(const std::string& packageId) {
    // The catalogue lives only until this function returns and p points into it, which is why the
    // number is copied out and not the package.
    auto packages = IAPPackages::GetPackages(Nubra::Instance());
    if (!packages) return std::nullopt;
    const IAPPackages::Package* p = packages->GetPackageByPackageId(packageId);
    return p ? std::optional<int>(p->Id()) : std::nullopt;
}
}  // namespace

// The integer division drops any part of a millisecond.
int64_t NowUnixMilliseconds() {
    return (eng::WallClock::UtcNowTicks() - eng::DateTime::UnixEpochTicks) / eng::TimeSpan::TicksPerMillisecond;
}

Promotion::Promotion(const nubra::NubraPromotionData& s) {
    f_.id = s.id;
    f_.name = s.name;
    f_.amountPurchased = s.amountPurchased;
    f_.maxPurchase = s.maxPurchase;
    f_.label = s.label;
    f_.startDate = s.startDate;
    f_.endDate = s.endDate;
    for (const auto& e : s.affectedEntities) f_.affectedEntities.emplace_back(e.id, e.type);
    f_.extraEntities = Views<ExtraEntity>(s.extraEntities);
    // The full name is needed: inside Promotion, plain PriceOverride means the accessor of that
    // name, not the class.
    f_.priceOverride = Views<Tessel::Promotions::PriceOverride>(s.priceOverride);
    for (const auto& a : s.gameAssets) f_.gameAssets.emplace_back(a.name, a.locale, a.position, a.type, a.value);
}

bool Promotion::IsValid() const {
    // An end date equal to now already counts as over.
    bool running = f_.endDate > NowUnixMilliseconds();
    // With a limit of 3, two purchases still leave one and three leave none; a limit of 0 passes
    // whatever the count.
    bool purchasable = f_.maxPurchase == 0 || f_.amountPurchased < f_.maxPurchase;
    return running && purchasable;
}

PromotionsHelper::PromotionsHelper(const std::vector<nubra::NubraPromotionData>& promotions) {
    Promotions.reserve(promotions.size());
    for (const auto& p : promotions) Promotions.emplace_back(p);
}

Promotion* PromotionsHelper::GetBundlePromotion(int bundleId) { return FirstAffecting(Promotions, bundleId, "BUNDLE"); }

Promotion* PromotionsHelper::GetPackagePromotion(const std::string& packageId) {
    // An unknown or empty product id has no number, so the result is null without a search of the
    // promotions.
    std::optional<int> number = PackageNumber(packageId);
    return number ? FirstAffecting(Promotions, *number, "PACKAGE") : nullptr;
}

bool PromotionsHelper::AnyAffects(int id) const {
    for (const Promotion& p : Promotions)
        for (const AffectedEntity& e : p.AffectedEntities())
            if (e.Id() == id) return true;
    return false;
}

bool PromotionsHelper::HasBundlePromotion(int bundleId) const { return AnyAffects(bundleId); }

bool PromotionsHelper::HasPackagePromotion(const std::string& packageId) const {
    std::optional<int> number = PackageNumber(packageId);
    // Tests whether a number was found, not its value, so a package numbered 0 is still looked up.
    return number && AnyAffects(*number);
}

bool PromotionsHelper::HasPackagePromotion(int id) const {
    auto packages = IAPPackages::GetPackages(Nubra::Instance());
    // The number must exist in the current catalogue: a promotion that lists a package missing
    // there does not count. The same holds when the catalogue cannot be read.
    const IAPPackages::Package* p = packages ? packages->GetPackageById(id) : nullptr;
    return p && AnyAffects(p->Id());
}

bool PromotionsHelper::HasActiveEntryPromotion(const GameData::Entry& entry) const {
    if (entry.Type() == "BUNDLE") return HasBundlePromotion(entry.Id());
    // Entry ids are ints, so this picks the overload that takes a number, not the one for product
    // ids.
    if (entry.Type() == "PACKAGE") return HasPackagePromotion(entry.Id());
    return false;
}

bool PromotionsHelper::HasActiveTabPromotion(const GameData::Tab& tab) const {
    // Stops at the first hit. Each package entry tested before it fetches the catalogue again, so
    // a tab with many packages costs as many SDK reads.
    for (const GameData::Entry& e : tab.Entries())
        if ((e.Type() == "BUNDLE" || e.Type() == "PACKAGE") && HasActiveEntryPromotion(e)) return true;
    return false;
}

std::unique_ptr<PromotionsHelper> GetPromotions(NubraTesselImplementationBase& sdk) {
    // A blank or null answer gives a helper with no promotions, while a missing or unreadable one
    // gives null; callers can tell the two apart.
    auto list = ReadSdkArray<nubra::NubraPromotionData>(sdk.GetAllPromotions(), "promotions", kSource);
    return list ? std::make_unique<PromotionsHelper>(*list) : nullptr;
}

}  // namespace Tessel::Promotions
