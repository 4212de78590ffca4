/*
 * Sorts local track names into the rows of the Create tab. Build splits the names by prefix, sorts
 * both groups with CultureLess and joins them in rawFileNames, which keeps every name, while
 * cellData is cut or padded to the slot count.
 */
#include "tracks/creator/LevelCreatorCellData.h"

#include <algorithm>
#include <cctype>

bool CreateListRows::CultureLess(const std::string& a, const std::string& b) {
    auto fold = [](unsigned char c) { return std::tolower(c); };
    bool folded = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                               [&](char x, char y) { return fold(x) < fold(y); });
    // The reverse comparison tells "greater" from "equal but for case"; only the latter goes on to
    // the loop below, where both strings therefore have the same length. For "abc" and "aBc" the
    // loop stops at index 1 and puts "abc" first.
    bool foldedBack = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                   [&](char x, char y) { return fold(x) < fold(y); });
    if (folded || foldedBack) return folded;
    // Equal but for case: lower case first, as the culture's order has it.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) != 0;
    return false;
}

CreateListRows CreateListRows::Build(std::vector<std::string> names) {
    std::vector<std::string> shared, local;
    for (auto& n : names) (n.rfind("UCL_", 0) == 0 ? shared : local).push_back(std::move(n));
    std::sort(shared.begin(), shared.end(), CultureLess);
    std::sort(local.begin(), local.end(), CultureLess);
    CreateListRows out;
    out.rawFileNames = std::move(shared);
    out.rawFileNames.insert(out.rawFileNames.end(), local.begin(), local.end());
    for (int i = 0; i < kSlots && i < static_cast<int>(out.rawFileNames.size()); ++i) {
        const std::string& name = out.rawFileNames[i];
        LevelCreatorCellData row;
        row.index = i;
        row.code = name.rfind("UCL_", 0) == 0 ? name : std::string(kUnpublished);
        row.fileName = name;
        out.cellData.push_back(std::move(row));
    }
    // Padding rows get an index but neither code nor file name, which marks them as empty.
    while (static_cast<int>(out.cellData.size()) < kSlots) {
        LevelCreatorCellData row;
        row.index = static_cast<int>(out.cellData.size());
        out.cellData.push_back(std::move(row));
    }
    return out;
}
