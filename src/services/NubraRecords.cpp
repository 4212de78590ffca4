#include "services/NubraRecords.h"

#include <algorithm>
#include <cctype>

namespace {
std::string TrimLower(const std::string& s) {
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

enumAdType NubraAdFinishedResponse::GetTypeAsEnum() const { return ParseAdType(type); }

std::optional<bool> ParseSdkBool(const std::optional<std::string>& text) {
    if (!text) return false;
    std::string t = TrimLower(*text);
    if (t == "true") return true;
    if (t == "false") return false;
    return std::nullopt;
}
