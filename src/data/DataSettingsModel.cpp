/*
 * Looks settings up by exact key and converts their text at each request. The typed readers go
 * through Get, which tries a hash map first and then scans the rows; their answers for missing or
 * malformed text differ, so callers must know which one they use. Get may add to the mutable map
 * although it is const, so simultaneous calls from several threads need a lock outside.
 */
#include "data/DataSettingsModel.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "data/DataRandom.h"
#include "data/DataSheetBuildError.h"
#include "engine/core/Log.h"

namespace {

// The view is narrowed, not copied, so the result is valid only as long as the caller's text. The
// casts are needed because std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

template <typename T>
bool ParseSigned(std::string_view text, T& out) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Empty text, a lone sign and a doubled sign such as "+-5" fail here, before out is touched.
    if (s.empty() || s.front() == '+' || s.front() == '-') return false;
    // Parse as unsigned magnitude so the smallest value (one past the largest) is accepted.
    unsigned long long mag = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), mag);
    // The end pointer must reach the end of the text, so "12abc" and "3.5" fail; a magnitude too
    // big for the unsigned type fails through ec.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    using U = unsigned long long;
    const U maxPos = static_cast<U>(std::numeric_limits<T>::max());
    // For int32_t maxPos is 2147483647. "-2147483648" has the magnitude maxPos + 1 and is mapped
    // straight to min(), since that magnitude does not fit T and could not be cast and then
    // negated. The same digits without the minus are refused.
    if (negative) {
        if (mag > maxPos + 1) return false;
        out = mag == maxPos + 1 ? std::numeric_limits<T>::min() : -static_cast<T>(mag);
    } else {
        if (mag > maxPos) return false;
        out = static_cast<T>(mag);
    }
    return true;
}

}  // namespace

bool DataSettingsModel::TryParseInt(std::string_view text, int32_t& out) { return ParseSigned(text, out); }
bool DataSettingsModel::TryParseLong(std::string_view text, int64_t& out) { return ParseSigned(text, out); }

DataSettingsModel::DataSettingsModel(std::vector<DataSetting> rows) : data(std::move(rows)) {
    for (const auto& row : data) {
        if (!cachedSettingsDict.emplace(row.key, row.value).second)
            throw DataSheetBuildError("Settings: the key '" + row.key + "' occurs twice");
    }
}

std::optional<std::string> DataSettingsModel::Get(std::string_view key) const {
    if (key.empty()) return std::string();
    std::string k(key);
    auto it = cachedSettingsDict.find(k);
    if (it != cachedSettingsDict.end()) return it->second;
    // Needed when data was filled without the row constructor, which leaves the map empty. A hit
    // is stored for the next call, a miss is not; if a key repeats, the first row wins.
    for (const auto& row : data) {
        if (row.key == key) {
            cachedSettingsDict.emplace(k, row.value);
            return row.value;
        }
    }
    return std::nullopt;
}

int32_t DataSettingsModel::GetInt(std::string_view key) const {
    auto value = Get(key);
    if (!value || value->empty()) {
        eng::Log::Errorf("DataSettingsModel", "Unable to retrieve setting key '{}' , make sure the key is not empty!",
                         key);
        return INT32_MIN;
    }
    int32_t out = 0;
    return TryParseInt(*value, out) ? out : 0;
}

int32_t DataSettingsModel::GetIntOr(std::string_view key, int32_t fallback) const {
    int32_t v = GetInt(key);
    // INT32_MIN is GetInt's mark for a missing or empty value, so a stored -2147483648 gives the
    // fallback too. Text that is no number comes through as 0, not as the fallback.
    if (v != INT32_MIN) return v;
    eng::Log::Warnf("DataSettingsModel", "Setting '{}' is missing; using {} instead", key, fallback);
    return fallback;
}

bool DataSettingsModel::GetBool(std::string_view key) const {
    auto value = Get(key);
    if (!value) return false;
    std::string_view t = Trim(*value);
    // The length test keeps the loop below inside the text. " TRUE " trims to four letters and
    // matches in any letter case; "1" and "yes" are false.
    if (t.size() != 4) return false;
    static constexpr char kTrue[] = "true";
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(t[i])) != kTrue[i]) return false;
    return true;
}

std::optional<std::vector<std::string>> DataSettingsModel::SeparateStringByComma(
    const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::vector<std::string> pieces;
    std::string cur;
    // Spaces are dropped inside a piece too, and empty pieces are skipped: "a b,,c" gives "ab" and
    // "c". Text of nothing but spaces and commas gives none, so a returned list has at least one
    // piece.
    for (char c : *text) {
        if (c == ' ') continue;
        if (c == ',') {
            if (!cur.empty()) pieces.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before it is filled
            // again.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) pieces.push_back(std::move(cur));
    if (pieces.empty()) return std::nullopt;
    return pieces;
}

int32_t DataSettingsModel::GetNumberInCommaSeparatedString(std::string_view key, int index) const {
    auto list = SeparateStringByComma(Get(key));
    // The index counts the pieces that are left after empty ones are skipped: in "3,,7" index 1
    // reads 7. A missing list or an index out of range gives -1, a piece that is no number gives
    // 0.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return -1;
    int32_t out = 0;
    return TryParseInt((*list)[static_cast<size_t>(index)], out) ? out : 0;
}

std::optional<std::string> DataSettingsModel::GetRandomCommaSeparatedString(const std::optional<std::string>& text) {
    auto list = SeparateStringByComma(text);
    if (!list) return std::nullopt;
    // The list is never empty here, but the index is valid only if Range leaves out its upper
    // bound.
    return (*list)[static_cast<size_t>(DataRandom::Range(0, static_cast<int>(list->size())))];
}

std::optional<std::string> DataSettingsModel::GetRandomOverrideGhostCharacter() const {
    return GetRandomCommaSeparatedString(Get("ghost_override_characters"));
}

std::optional<std::string> DataSettingsModel::GetRandomOverrideGhostRide() const {
    return GetRandomCommaSeparatedString(Get("ghost_override_rides"));
}

PromoType DataSettingsModel::GetPromotypeForIndex(int index) const {
    auto list = SeparateStringByComma(Get("promotypes_order_per_level"));
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return PromoType::Unkown;
    const std::string& p = (*list)[static_cast<size_t>(index)];
    if (p == "ANIMATEDPACK") return PromoType::AnimatedPack;
    if (p == "RATE") return PromoType::Rate;
    if (p == "KLP") return PromoType::Kelpie;
    if (p == "DAILYCHALLENGE") return PromoType::DailychallengePromo;
    if (p == "ZD") return PromoType::ZindaraPromo;
    return PromoType::Unkown;
}

DataSettingsModel::StarRequirements DataSettingsModel::GetUCLStarRequirements() const {
    // Each requirement falls back to 0 on its own, so one missing or unreadable row leaves the
    // other two intact.
    auto read = [this](const char* key) {
        auto v = Get(key);
        int64_t out = 0;
        if (!v || !TryParseLong(*v, out)) return int64_t{0};
        return out;
    };
    return {read("ucl_star1_requirement"), read("ucl_star2_requirement"), read("ucl_star3_requirement")};
}
