/*
 * Matches prefixes and suffixes along two paths: a byte loop for exact or pure ASCII comparisons,
 * and the engine's case-insensitive comparison when case is ignored and either text holds a
 * non-ASCII byte. The pointer overloads only turn null away and forward to the view overloads,
 * which pick the path.
 */
#include "app/StringUtil.h"

#include "engine/data/Text.h"

namespace {

// Folds only a to z, by subtracting 32: 'q' (113) becomes 'Q' (81). Other bytes must be equal as
// they stand.
bool Same(char a, char b, bool ignoreCase) {
    if (!ignoreCase || a == b) return a == b;
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    return up(a) == up(b);
}

bool HasNonAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Letters beyond ASCII change their UTF-8 length when upper-cased ("ı" is "I"): such texts are
// compared with the full case table, counting characters as the platform does.
bool NeedsFullCase(std::string_view str, std::string_view affix, bool ignoreCase) {
    return ignoreCase && (HasNonAscii(str) || HasNonAscii(affix));
}

}  // namespace

bool StringUtil::StartsWithFast(const char* str, std::string_view startsWith, bool ignoreCase) {
    if (!str) return false;
    return StartsWithFast(std::string_view(str), startsWith, ignoreCase);
}

bool StringUtil::StartsWithFast(std::string_view str, std::string_view startsWith, bool ignoreCase) {
    if (NeedsFullCase(str, startsWith, ignoreCase)) {
        if (eng::Str::Utf16Length(str) < eng::Str::Utf16Length(startsWith)) return false;
        return eng::Str::StartsWith(str, startsWith, true);
    }
    if (str.size() < startsWith.size()) return false;
    for (size_t i = 0; i < startsWith.size(); ++i)
        if (!Same(str[i], startsWith[i], ignoreCase)) return false;
    return true;
}

bool StringUtil::EndsWithFast(const char* str, std::string_view endsWith, bool ignoreCase) {
    if (!str) return false;
    return EndsWithFast(std::string_view(str), endsWith, ignoreCase);
}

bool StringUtil::EndsWithFast(std::string_view str, std::string_view endsWith, bool ignoreCase) {
    if (NeedsFullCase(str, endsWith, ignoreCase)) {
        if (eng::Str::Utf16Length(str) < eng::Str::Utf16Length(endsWith)) return false;
        return eng::Str::EndsWith(str, endsWith, true);
    }
    if (str.size() < endsWith.size()) return false;
    // Lines up the two ends: "level_07" against "_07" gives 8 - 3 = 5. The size check must come
    // first, or the unsigned subtraction would wrap.
    size_t offset = str.size() - endsWith.size();
    // Testing before decrementing visits the last index down to 0 without unsigned underflow, and
    // an empty suffix skips the loop and matches.
    for (size_t i = endsWith.size(); i-- > 0;)
        if (!Same(str[offset + i], endsWith[i], ignoreCase)) return false;
    return true;
}
