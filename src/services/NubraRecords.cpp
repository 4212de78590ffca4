/*
 * Turns loosely written SDK texts into enums, bools and ints. Ad type and bool texts go through
 * one shared trimming and lower-casing step, while integer keys are matched strictly, with no
 * trimming.
 */
#include "services/NubraRecords.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Log.h"

namespace nubra {
namespace {
std::string TrimLower(const std::string& s) {
    // The two ends close in on each other; a text of blanks alone ends with b equal to e and gives
    // an empty string.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    std::string out = s.substr(b, e - b);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
}  // namespace

enumAdType ParseAdType(const std::string& text) {
    std::string t = TrimLower(text);
    if (t == "rewardvideo") return enumAdType::RewardVideo;
    if (t == "interstitial") return enumAdType::Interstitial;
    if (t == "moreapps") return enumAdType::MoreApps;
    return enumAdType::Unknown;
}

const char* AdTypeName(enumAdType t) {
    switch (t) {
        case enumAdType::RewardVideo: return "RewardVideo";
        case enumAdType::Interstitial: return "Interstitial";
        case enumAdType::MoreApps: return "MoreApps";
        default: return "Unknown";
    }
}

enumAdType NubraAdFinishedResponse::GetTypeAsEnum() const {
    enumAdType t = ParseAdType(type);
    if (t == enumAdType::Unknown) eng::Log::Warn("NubraSDK", "NubraSDK-Tessel Unknown ad type: " + type);
    return t;
}

std::optional<bool> ParseSdkBool(const std::optional<std::string>& text) {
    if (!text) return false;
    std::string t = TrimLower(*text);
    if (t == "true") return true;
    if (t == "false") return false;
    return std::nullopt;
}

bool ParseIntKey(std::string_view key, int& out) {
    if (key.empty()) return false;
    // The number is stored before the end check, so "12a" returns false with out already 12: use
    // out only after true. A value too large for int fails and leaves out unchanged; a leading
    // blank or plus sign is refused.
    auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), out);
    return ec == std::errc() && p == key.data() + key.size();
}

}  // namespace nubra
