#pragma once
// Plain records the services SDK sends; field names are the JSON keys.

#include <string>

enum class enumAdType { RewardVideo = 0, Interstitial = 1, MoreApps = 2, Unknown = 3 };

struct NubraErrorMessage {
    int id = 0;
    std::string name;
    std::string message;
};

struct NubraAdReward {
    std::string currencyName;
    std::string currencyId;
    int reward = 0;
};

struct NubraAdFinishedResponse {
    std::string type;
    std::string reason;
    NubraAdReward reward;
    std::string network;

    enumAdType GetTypeAsEnum() const;
};

// Ad type text to enum: trimmed, any letter case; Unknown for anything else.
enumAdType ParseAdType(const std::string& text);
const char* AdTypeName(enumAdType t);

// Reads "true"/"false" in any case around blanks; absent counts as false; nullopt for other texts.
#include <optional>
std::optional<bool> ParseSdkBool(const std::optional<std::string>& text);
