#include "app/StringUtil.h"

#include <cctype>

namespace {
bool Same(char a, char b, bool ignoreCase) {
    if (!ignoreCase) return a == b;
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}
}  // namespace

bool StringUtil::StartsWithFast(const char* str, std::string_view startsWith, bool ignoreCase) {
    if (!str) return false;
    return StartsWithFast(std::string_view(str), startsWith, ignoreCase);
}

bool StringUtil::StartsWithFast(std::string_view str, std::string_view startsWith, bool ignoreCase) {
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
    if (str.size() < endsWith.size()) return false;
    size_t offset = str.size() - endsWith.size();
    for (size_t i = endsWith.size(); i-- > 0;)
        if (!Same(str[offset + i], endsWith[i], ignoreCase)) return false;
    return true;
}
