/*
 * Answers lookups by identifier and queries over the available rows, for a model that passes
 * itself in as Derived. Identifier queries go through Derived::Lookup; list queries walk the row
 * indices that table_ reports as available and turn them into row pointers. Those pointers lead
 * into the vector behind Derived::Rows(), so changing that vector can leave them dangling.
 */
#pragma once
// What the Characters and Rides tables answer alike over their available rows, written once: the
// model names its rows and its identifier look-up (Derived::Rows(), Derived::Lookup(id)).

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataRandom.h"
#include "data/DataSelectable.h"
#include "data/DataSelectableTable.h"
#include "data/MGLocalization.h"

template <typename Derived, typename Row>
class SelectableModel {
public:
    const Row* First() const {
        const auto& a = table_.Available(Rows());
        return a.empty() ? nullptr : &Rows()[a.front()];
    }
    // An unknown identifier also costs 0, so the result alone can't tell a free row from a missing
    // one.
    int32_t GetDiamondCost(std::string_view identifier) const {
        const Row* c = Self().Lookup(identifier);
        return c ? c->diamondCost : 0;
    }
    std::string GetSmallImagePath(std::string_view identifier) const {
        const Row* c = Self().Lookup(identifier);
        return c ? *c->GetSmallImagePath() : std::string();
    }
    std::string GetLargeImagePath(std::string_view identifier) const {
        const Row* c = Self().Lookup(identifier);
        return c ? *c->GetLargeImagePath() : std::string();
    }
    MaterialOverrideType GetOverrideMaterialForIdentfier(std::string_view identifier) const {
        const Row* c = Self().Lookup(identifier);
        return c ? c->materialOverride : MaterialOverrideType::None;
    }
    bool IsCompatibleWithGhostShader(std::string_view identifier) const {
        const Row* c = Self().Lookup(identifier);
        return c && !c->incompatibleGhost;
    }
    std::vector<const Row*> GetUnlockedByDefault() const {
        return Where([](const Row& r) { return r.goldUnlockLevel == 0; });
    }
    // The recommendation is capped at 20: for 35 a ride value of 20 passes and 19 fails, while for
    // 12 a value of 12 is enough. Zero or less asks for nothing.
    static bool HasEnough(int rideValue, int recommendedValue) {
        return recommendedValue <= 0 || rideValue >= std::min(recommendedValue, 20);
    }

protected:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    // Derived must declare its own Rows(), or this call would find itself again and recurse
    // without end. It must return a vector that outlives the call, since a reference is passed on.
    const std::vector<Row>& Rows() const { return Self().Rows(); }
    void Build(const char* tableName) { table_.Build(Rows(), tableName); }

    const Row* Find(std::string_view identifier) const { return table_.Find(Rows(), identifier); }
    int IndexOf(std::string_view identifier) const { return table_.IndexOf(Rows(), identifier); }
    std::string LocalizedName(std::string_view identifier) const {
        const Row* c = Self().Lookup(identifier);
        return c ? MGLocalization::GetTranslation(*c->GetTranslationKey()) : std::string();
    }
    template <typename Keep>
    std::vector<const Row*> Where(Keep keep) const {
        std::vector<const Row*> out;
        for (size_t i : table_.Available(Rows()))
            if (keep(Rows()[i])) out.push_back(&Rows()[i]);
        return out;
    }
    // An empty iap matches the available rows that are not sold.
    std::vector<const Row*> ByIAP(std::string_view iap) const {
        return Where([iap](const Row& r) { return r.iap == iap; });
    }
    const Row* FirstByIAP(std::string_view iap) const {
        auto list = ByIAP(iap);
        return list.empty() ? nullptr : list.front();
    }
    // The index counts available rows, not all rows: with available rows 2, 5 and 7, index 1 gives
    // row 5's identifier and index 3 gives nothing.
    std::optional<std::string> IdentifierAt(int index) const {
        const auto& a = table_.Available(Rows());
        if (index < 0 || static_cast<size_t>(index) >= a.size()) return std::nullopt;
        return Rows()[a[static_cast<size_t>(index)]].identifier;
    }
    // The first row a chest may give: not excluded, not sold, in no pack, not unlocked, and kept.
    template <typename Unlocked, typename Keep>
    std::optional<std::string> NextLockedForChest(Unlocked unlocked, Keep keep) const {
        // Takes the first match in table order, with no draw, so it repeats its answer until a
        // predicate or the table changes.
        for (size_t i : table_.Available(Rows())) {
            const Row& c = Rows()[i];
            if (c.excludeReward || !c.iap.empty() || c.cellPackIndex != -1 || !keep(c)) continue;
            if (unlocked(c.identifier)) continue;
            return c.identifier;
        }
        return std::nullopt;
    }
    // A row after the current one among the rewardable locked rows (and the current), drawn at random.
    template <typename Unlocked>
    const Row* RecommendedForDailyChallenge(std::string_view currentIdentifier, Unlocked unlocked) const {
        // The current row stays in even when unlocked or excluded, because its position marks
        // where the draw begins.
        std::vector<const Row*> candidates = Where([&](const Row& c) {
            return (!c.excludeReward && !unlocked(c.identifier)) || c.identifier == currentIdentifier;
        });
        if (candidates.empty()) return nullptr;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (candidates[k]->identifier != currentIdentifier) continue;
            // With four candidates and the current one at position 1, the draw starts at 2. With
            // the current one last, it starts at 4, and a draw of 4 is out of range, so the
            // current row is returned.
            int drawn = DataRandom::Range(static_cast<int>(k) + 1, static_cast<int>(candidates.size()));
            return static_cast<size_t>(drawn) < candidates.size() ? candidates[static_cast<size_t>(drawn)]
                                                                  : candidates[k];
        }
        // Reached when the current identifier is not among the available rows: the last candidate
        // stands in.
        return candidates.back();
    }
    // An identifier without a row is never given away.
    bool ExcludedFromReward(std::string_view identifier) const {
        // Unlike NextLockedForChest, this doesn't look at the row's pack.
        const Row* c = Self().Lookup(identifier);
        return !c || c->excludeReward || !c->iap.empty();
    }

    mutable selectable_detail::Table<Row> table_;
};
