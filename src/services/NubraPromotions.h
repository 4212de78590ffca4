#pragma once
// The SDK's promotions (time-limited offers on bundles or packages) as a snapshot of one SDK answer,
// and the questions which promotion applies to a bundle, package, shop entry or shop tab.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/NubraGameData.h"
#include "services/NubraRecords.h"

class NubraTesselImplementationBase;

namespace Tessel::Promotions {

// What a promotion applies to: "BUNDLE" (a game-data bundle id) or "PACKAGE" (a package's number).
class AffectedEntity {
public:
    AffectedEntity(int id, std::string type) : id_(id), type_(std::move(type)) {}
    int Id() const { return id_; }
    const std::string& Type() const { return type_; }

private:
    int id_;
    std::string type_;
};

// Extra content granted with the promotion.
class ExtraEntity {
public:
    ExtraEntity(int id, std::string type, int amount) : id_(id), type_(std::move(type)), amount_(amount) {}
    int Id() const { return id_; }
    const std::string& Type() const { return type_; }
    int Amount() const { return amount_; }

private:
    int id_;
    std::string type_;
    int amount_;
};

class PriceOverride {
public:
    PriceOverride(int id, std::string type, int amount) : id_(id), type_(std::move(type)), amount_(amount) {}
    int Id() const { return id_; }
    const std::string& Type() const { return type_; }
    int Amount() const { return amount_; }

private:
    int id_;
    std::string type_;
    int amount_;
};

class GameAsset {
public:
    GameAsset(std::string name, std::string locale, std::string position, std::string type, std::string value)
        : name_(std::move(name)), locale_(std::move(locale)), position_(std::move(position)), type_(std::move(type)),
          value_(std::move(value)) {}
    const std::string& Name() const { return name_; }
    const std::string& Locale() const { return locale_; }
    const std::string& Position() const { return position_; }
    const std::string& Type() const { return type_; }
    const std::string& Value() const { return value_; }

private:
    std::string name_, locale_, position_, type_, value_;
};

class Promotion {
public:
    struct Fields {
        int id = 0;
        std::string name;
        int amountPurchased = 0;
        int maxPurchase = 0;
        std::string label;
        int64_t startDate = 0;
        int64_t endDate = 0;
        std::vector<AffectedEntity> affectedEntities;
        std::vector<ExtraEntity> extraEntities;
        std::vector<Tessel::Promotions::PriceOverride> priceOverride;
        std::vector<GameAsset> gameAssets;
    };
    explicit Promotion(Fields f) : f_(std::move(f)) {}
    explicit Promotion(const nubra::NubraPromotionData& source);

    int Id() const { return f_.id; }
    const std::string& Name() const { return f_.name; }
    int AmountPurchased() const { return f_.amountPurchased; }
    void SetAmountPurchased(int amount) { f_.amountPurchased = amount; }
    int MaxPurchase() const { return f_.maxPurchase; }  // 0: no limit
    const std::string& Label() const { return f_.label; }
    // Milliseconds since 1970-01-01 UTC, as the SDK sends them.
    int64_t StartDate() const { return f_.startDate; }
    int64_t EndDate() const { return f_.endDate; }
    const std::vector<AffectedEntity>& AffectedEntities() const { return f_.affectedEntities; }
    const std::vector<ExtraEntity>& ExtraEntities() const { return f_.extraEntities; }
    const std::vector<Tessel::Promotions::PriceOverride>& PriceOverride() const { return f_.priceOverride; }
    const std::vector<GameAsset>& GameAssets() const { return f_.gameAssets; }

    // Not over yet (EndDate after the wall clock's now) and still purchasable. StartDate is not tested.
    bool IsValid() const;

private:
    Fields f_;
};

// The wall clock's now in the promotions' time base (Unix milliseconds).
int64_t NowUnixMilliseconds();

class PromotionsHelper {
public:
    // One promotion per source record, in order.
    explicit PromotionsHelper(const std::vector<nubra::NubraPromotionData>& promotions);

    std::vector<Promotion> Promotions;

    // Get... need the entity's type to match exactly; Has... match the id alone. None tests IsValid.
    Promotion* GetBundlePromotion(int bundleId);
    // Looks the product id up in a fresh package catalogue from the SDK first.
    Promotion* GetPackagePromotion(const std::string& packageId);
    bool HasBundlePromotion(int bundleId) const;
    bool HasPackagePromotion(const std::string& packageId) const;
    bool HasPackagePromotion(int id) const;
    bool HasActiveEntryPromotion(const GameData::Entry& entry) const;
    bool HasActiveTabPromotion(const GameData::Tab& tab) const;

private:
    bool AnyAffects(int id) const;
};

// The SDK's promotions as a new helper; null when the SDK has no answer or the answer is not a JSON
// array (logged). Malformed entries are logged and left out.
std::unique_ptr<PromotionsHelper> GetPromotions(NubraTesselImplementationBase& sdk);

}  // namespace Tessel::Promotions
