/*
 * Turns player actions into custom events that carry one attribute each. The Log methods choose
 * the event name and attribute key, convert enumerations to readable text where needed, and pass
 * everything to Send, which fills a shared attribute list and hands it to the crash reporter.
 */
#include "services/CrashReporterEvents.h"

platform::CrashAttributes& CrashReporterEvents::Parameters() {
    static platform::CrashAttributes parameters;
    return parameters;
}

void CrashReporterEvents::Send(const char* eventName, const char* attribute, const std::string& value) {
    auto& p = Parameters();
    // The list outlives the call, so without this an event would also carry the attributes of the
    // ones sent before it.
    p.clear();
    p.emplace_back(attribute, value);
    platform::DesktopCrashReporter::LogCustomEvent(eventName, p);
}

std::string CrashReporterEvents::GameModeName(AppGameMode gameMode) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a newly added mode.
    switch (gameMode) {
        case AppGameMode::Normal: return "Normal";
        case AppGameMode::Bonus: return "Bonus";
        case AppGameMode::UserCreated: return "User Created";
        case AppGameMode::DailyChallenge: return "Daily Challenge";
    }
    return "Unkown";
}

std::string CrashReporterEvents::ChestName(ChestType chestType) {
    switch (chestType) {
        // An Unknown chest has a text of its own, which keeps it apart from the empty text given
        // for a value outside the enumeration.
        case ChestType::Unknown: return "Unkown";
        case ChestType::Time: return "Time";
        case ChestType::Race: return "Race";
        case ChestType::Bronze: return "Bronze";
        case ChestType::Silver: return "Silver";
        case ChestType::Gold: return "Gold";
    }
    return "";
}

void CrashReporterEvents::LogTryoutRide(const std::string& rideName) { Send("TryOutRide", C_PARAMETER_NAME, rideName); }

void CrashReporterEvents::LogTryoutCharacter(const std::string& characterName) {
    Send("TryOutCharacter", C_PARAMETER_NAME, characterName);
}

void CrashReporterEvents::LogPlayerHasSelectedLockedCharacterOrRide(const std::string& selectableName) {
    Send("LockedContentPreview", C_PARAMETER_NAME, selectableName);
}

void CrashReporterEvents::LogOpenedRewardChest(ChestType chestType) {
    Send("Opened Reward Chest", C_PARAMETER_TYPE, ChestName(chestType));
}

void CrashReporterEvents::LogStartedLevelFromMenu(AppGameMode gameMode) {
    // For example, UserCreated is sent as type "User Created".
    Send("Started Level Type From Menu", C_PARAMETER_TYPE, GameModeName(gameMode));
}

void CrashReporterEvents::LogClickedSubscriptionPopup(const std::string& actionString) {
    Send("Subscription Popup Actions", "action", actionString);
}

void CrashReporterEvents::LogShowVideoAdEvent(const std::string& location) {
    Send("Show Video Ad", "Location", location);
}
