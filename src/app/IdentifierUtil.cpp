/*
 * Tells characters, rides and prize wheels apart by the prefix of an identifier alone, so a true
 * result does not mean that the item exists.
 */
#include "app/IdentifierUtil.h"

#include "app/Constants.h"
#include "app/StringUtil.h"

// The null test must come first, since building a string_view from a null pointer is undefined.
bool IdentifierUtil::IsCharacterId(const char* s) { return s && IsCharacterId(std::string_view(s)); }
bool IdentifierUtil::IsCharacterId(std::string_view s) {
    return !s.empty() && StringUtil::StartsWithFast(s, Constants::C_REWARD_CHARACTER_PREFIX);
}
bool IdentifierUtil::IsRideId(const char* s) { return s && IsRideId(std::string_view(s)); }
bool IdentifierUtil::IsRideId(std::string_view s) {
    return !s.empty() && StringUtil::StartsWithFast(s, Constants::C_REWARD_RIDE_PREFIX);
}
bool IdentifierUtil::IsPrizeWheelId(const char* s) { return s && IsPrizeWheelId(std::string_view(s)); }
bool IdentifierUtil::IsPrizeWheelId(std::string_view s) {
    return !s.empty() && StringUtil::StartsWithFast(s, Constants::C_REWARD_PRIZEWHEEL_PREFIX);
}
