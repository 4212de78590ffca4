#pragma once
// Compares dotted version texts ("1.10" after "1.9"); extra parts on either side are ignored.

#include <optional>
#include <string>
#include <string_view>

class VersionComparer {
public:
    // 1, 0 or -1. A null text (nullptr) gives 1.
    static int CompareVersions(const char* primary, const char* secondary);
    static int CompareVersions(std::string_view primary, std::string_view secondary);
    int Compare(const std::string& primary, const std::string& secondary) const {
        return CompareVersions(primary, secondary);
    }
};
