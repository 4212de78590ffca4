/*
 * Gives the hooks of DataLinks their first answers and keeps the one shared instance. Get() builds
 * that instance on first use through Fill, and Reset() runs Fill again over the same object, so
 * references already handed out stay valid. The two Selected functions go past the struct and read
 * AppServices, with a fallback of their own when no hook is set there.
 */
#include "data/DataLinks.h"

#include <limits>

#include "app/AppServices.h"
#include "data/DataManager.h"
#include "engine/core/AppOptions.h"
#include "engine/data/Application.h"
#include "engine/data/DateTime.h"
#include "engine/data/RemoteSettings.h"

namespace {

// Assigns every hook, because calling an empty std::function throws. A hook added to DataLinks
// needs a line here as well.
void Fill(DataLinks& l) {
    l.hasUnlockedCharacter = [](const std::string&) { return false; };
    l.hasUnlockedRide = [](const std::string&) { return false; };
    l.characterStatLevel = [](const std::string&, int) { return 0; };
    l.rideStatLevel = [](const std::string&, int) { return 0; };
    l.mainSelectedCharacter = [] { return std::string(); };
    l.mainSelectedRide = [] { return std::string(); };
    // Any real time is smaller than this, so a "faster than" comparison treats the level as having
    // no record.
    l.levelFastestTime = [](int) { return std::numeric_limits<float>::max(); };
    l.worldmapLevelUnlocked = [](int) { return false; };
    l.lastUnlockedLevel = [] { return 1; };
    l.isOnCooldown = [](const std::string&) { return false; };
    l.cooldownSecondsLeft = [](const std::string&) { return 0.0; };
    l.setCooldownUtcNow = [](const std::string&) {};
    l.didBuyPackContents = [](int) { return false; };
    l.boughtOfferInThisGameVersion = [](const std::string&) { return false; };
    l.resetRateAppState = [] {};
    l.playerLevel = [] { return 1; };
    l.previousLevel = [] { return 1; };
    l.addPreviousDailyChallengeLeagueUnlockedToday = [](const std::string&) {};
    l.tutorialActive = [] { return false; };
    l.tutorialShouldPlay = [] { return false; };
    l.dailyChallengeLeague = [] { return DailyChallengeLeague::Bronze; };
    l.updateDataSheetIfOutOfDate = [] { DataManager::DefaultUpdateDataSheetIfOutOfDate(); };
    l.appVersion = [] { return eng::Application::version(); };
    l.serverUrl = [] { return eng::AppOptions::Current().serverUrl; };
    // Asks for the address through the serverUrl hook when called, so a replaced serverUrl counts
    // here too.
    l.internetReachable = [] {
        return eng::Application::internetReachability() != eng::NetworkReachability::NotReachable &&
               !DataLinks::Get().serverUrl().empty();
    };
    // The key test separates a missing value from a stored empty string, which is returned as
    // such.
    l.remoteSetting = [](std::string_view key) -> std::optional<std::string> {
        if (!eng::RemoteSettings::HasKey(key)) return std::nullopt;
        return eng::RemoteSettings::GetString(key);
    };
    l.systemLanguage = [] { return std::string(eng::Application::LanguageName(eng::Application::systemLanguage())); };
    // The clock is read once, so year, month and day belong to the same date even around midnight.
    l.localDate = [] {
        eng::DateTime now = eng::DateTime::Now();
        return DataLinks::LocalDate{now.Year(), now.Month(), now.Day()};
    };
}

}  // namespace

DataLinks& DataLinks::Get() {
    static DataLinks links = [] {
        DataLinks l;
        Fill(l);
        return l;
    }();
    return links;
}

void DataLinks::Reset() { Fill(Get()); }

int DataLinks::SelectedLevelIndex() {
    const auto& hook = AppServices::Get().selectedLevelIndex;
    return hook ? hook() : 0;
}

Sex DataLinks::SelectedGender() {
    const auto& hook = AppServices::Get().selectedCharacterIsMale;
    // A missing hook gives Male; otherwise the hook's answer decides.
    return !hook || hook() ? Sex::Male : Sex::Female;
}
