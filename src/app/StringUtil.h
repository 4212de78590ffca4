#pragma once
// Ordinal prefix and suffix tests without allocation (the identifier tests run them constantly).

#include <optional>
#include <string_view>

class StringUtil {
public:
    // A null text (nullopt/nullptr) never matches; the empty prefix matches every other text.
    static bool StartsWithFast(const char* str, std::string_view startsWith, bool ignoreCase = false);
    static bool StartsWithFast(std::string_view str, std::string_view startsWith, bool ignoreCase = false);
    static bool EndsWithFast(const char* str, std::string_view endsWith, bool ignoreCase = false);
    static bool EndsWithFast(std::string_view str, std::string_view endsWith, bool ignoreCase = false);
};
