#pragma once
// The player actions reported to the crash reporter as custom events, beside the analytics events.

#include <string>

#include "app/AppServices.h"
#include "platform/DesktopCrashReporter.h"
#include "services/ServicesHooks.h"

class CrashReporterEvents {
public:
    static constexpr const char* C_PARAMETER_NAME = "name";
    static constexpr const char* C_PARAMETER_TYPE = "type";

    static void LogTryoutRide(const std::string& rideName);
    static void LogTryoutCharacter(const std::string& characterName);
    static void LogPlayerHasSelectedLockedCharacterOrRide(const std::string& selectableName);
    static void LogOpenedRewardChest(ChestType chestType);
    static void LogStartedLevelFromMenu(AppGameMode gameMode);
    static void LogClickedSubscriptionPopup(const std::string& actionString);
    static void LogShowVideoAdEvent(const std::string& location);

    // "Unkown" for a value outside the enumeration, as the reports have always read.
    static std::string GameModeName(AppGameMode gameMode);
    // "" for a value outside the enumeration.
    static std::string ChestName(ChestType chestType);

private:
    // Cleared, filled and sent by each operation; it holds nothing between events.
    static platform::CrashAttributes& Parameters();
    static void Send(const char* eventName, const char* attribute, const std::string& value);
};
