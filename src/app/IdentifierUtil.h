#pragma once
// Classifies reward and catalogue identifiers by their prefix ("CH_", "RI_", "PW_").

#include <string_view>

class IdentifierUtil {
public:
    static bool IsCharacterId(const char* inputString);
    static bool IsCharacterId(std::string_view inputString);
    static bool IsRideId(const char* inputString);
    static bool IsRideId(std::string_view inputString);
    static bool IsPrizeWheelId(const char* inputString);
    static bool IsPrizeWheelId(std::string_view inputString);
};
