/*
 * Splits both texts at the dots and compares them number by number from the left; the first
 * difference decides.
 */
#include "app/VersionComparer.h"

#include <charconv>
#include <vector>

namespace {
std::vector<std::string_view> Parts(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t dot = s.find('.', start);
        if (dot == std::string_view::npos) dot = s.size();
        // Empty parts are dropped, so "1..2" gives the same parts as "1.2".
        if (dot > start) out.push_back(s.substr(start, dot - start));
        start = dot + 1;
    }
    return out;
}
// Integer reading as the platform's TryParse: surrounding blanks and a sign allowed, anything else is 0.
int ReadPart(std::string_view p) {
    while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
    while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
    if (!p.empty() && p.front() == '+') p.remove_prefix(1);
    int v = 0;
    auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
    // from_chars stops at the first non-digit without an error, so the end pointer is checked too:
    // "3b" reads as 0, not 3.
    if (ec != std::errc() || ptr != p.data() + p.size() || p.empty()) return 0;
    return v;
}
}  // namespace

int VersionComparer::CompareVersions(const char* primary, const char* secondary) {
    // Tested before the conversion because a string_view cannot be built from a null pointer; two
    // nulls also give 1.
    if (!primary || !secondary) return 1;
    return CompareVersions(std::string_view(primary), std::string_view(secondary));
}

int VersionComparer::CompareVersions(std::string_view primary, std::string_view secondary) {
    auto a = Parts(primary);
    auto b = Parts(secondary);
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = ReadPart(a[i]);
        int y = ReadPart(b[i]);
        if (x > y) return 1;
        if (x < y) return -1;
    }
    // Reached when the shared parts are equal: "1.2" against "1.2.5" compares two parts and gives
    // 0.
    return 0;
}
