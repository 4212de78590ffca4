#pragma once
// One row of any level creator list (own levels, the server's New and TopRated lists), and the
// building of the Create tab's ten rows from the local track names.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct LevelCreatorCellData {
    int index = 0;
    // "UCL_" + 8 characters (shared), "unpublished" (never shared) or none (an empty Create slot).
    std::optional<std::string> code;
    std::optional<std::string> fileName;
    bool isShared = false;
    int rating = 0;
    int64_t timestampUTC = 0;
    std::string creatorId;
};

struct CreateListRows {
    static constexpr int kSlots = 10;
    static constexpr const char* kUnpublished = "unpublished";

    std::vector<std::string> rawFileNames;
    std::vector<LevelCreatorCellData> cellData;

    // Shared names first, each group in culture order (local_10 before local_2); always ten rows,
    // empty slots after the levels, levels past the tenth left out.
    static CreateListRows Build(std::vector<std::string> names);
    // The culture's string order: letters compare without case first, then by case.
    static bool CultureLess(const std::string& a, const std::string& b);
};
