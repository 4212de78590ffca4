/*
 * Keeps the row numbers of the available rows and a map from identifier to row number, and tests
 * stats against recommendations. Build fills both for a new table; without it, the look-ups fill
 * them on demand. The rows stay with the caller, who must pass the same unchanged vector each
 * time, since the stored numbers point into it.
 */
#pragma once
// Shared look-ups of the character and ride tables over their available rows (internal).

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/DataSheetBuildError.h"

namespace selectable_detail {

template <typename Row>
struct Table {
    // Indices, not pointers, so a copied model stays sound.
    std::vector<size_t> available;
    // Holds positions in the full row vector, not in the available list.
    std::unordered_map<std::string, size_t> cache;

    void Build(const std::vector<Row>& rows, const char* tableName) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].available) continue;
            available.push_back(i);
            // Rows with an empty identifier stay in the available list but skip the map, so
            // several of them do not count as duplicates.
            if (rows[i].identifier.empty()) continue;
            if (!cache.emplace(rows[i].identifier, i).second)
                throw DataSheetBuildError(std::string(tableName) + ": the identifier '" + rows[i].identifier +
                                          "' occurs twice");
        }
    }
    // Fills the list at first use when Build has not run. If no row is available, the scan is
    // repeated on each call.
    const std::vector<size_t>& Available(const std::vector<Row>& rows) {
        if (available.empty())
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].available) available.push_back(i);
        return available;
    }
    const Row* Find(const std::vector<Row>& rows, std::string_view identifier) {
        std::string key(identifier);
        auto it = cache.find(key);
        if (it != cache.end()) return &rows[it->second];
        // A miss in the map falls back to a scan, and a hit is remembered for next time. Unknown
        // identifiers are not remembered and cost a full scan each time.
        for (size_t i : Available(rows)) {
            if (rows[i].identifier == identifier) {
                cache.emplace(key, i);
                return &rows[i];
            }
        }
        return nullptr;
    }
    // Gives the position among the available rows. If only rows 0 and 2 are available, row 2 has
    // index 1.
    int IndexOf(const std::vector<Row>& rows, std::string_view identifier) {
        const auto& a = Available(rows);
        for (size_t k = 0; k < a.size(); ++k)
            if (rows[a[k]].identifier == identifier) return static_cast<int>(k);
        return -1;
    }
};

// All three stats at their (capped) recommendation, or the sum at the summed recommendation.
inline bool StatsMeet(const int stats[3], const int rec[3], bool allEnough) {
    // A recommendation of 25 is met by a stat of 20, and one of 0 or less is ignored.
    if (allEnough) {
        for (int i = 0; i < 3; ++i) {
            if (rec[i] <= 0) continue;
            if (stats[i] < (rec[i] > 20 ? 20 : rec[i])) return false;
        }
        return true;
    }
    // Here a strong stat makes up for a weak one, and no cap applies. Stats 5, 20, 5 meet 10, 10,
    // 10 because 30 >= 30, though they fail the test above.
    long long sum = 0, need = 0;
    for (int i = 0; i < 3; ++i) sum += stats[i], need += rec[i];
    return sum >= need;
}

}  // namespace selectable_detail
