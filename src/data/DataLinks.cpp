#include "data/DataLinks.h"

#include <cstdlib>
#include <ctime>
#include <limits>

#include "data/DataManager.h"
#include "engine/core/AppOptions.h"
#include "engine/data/DateTime.h"

namespace {

std::string LanguageFromEnvironment() {
    const char* lang = std::getenv("LANG");
    std::string code = lang ? lang : "";
    auto starts = [&](const char* p) { return code.rfind(p, 0) == 0; };
    if (starts("en")) return "English";
    if (starts("de")) return "German";
    if (starts("nl")) return "Dutch";
    if (starts("fr")) return "French";
    if (starts("es")) return "Spanish";
    if (starts("pt")) return "Portuguese";
    if (starts("it")) return "Italian";
    if (starts("sv")) return "Swedish";
    if (starts("pl")) return "Polish";
    if (starts("ru")) return "Russian";
    if (starts("id")) return "Indonesian";
    if (starts("ja")) return "Japanese";
    if (starts("ko")) return "Korean";
    if (starts("zh_TW")) return "ChineseTraditional";
    if (starts("zh")) return "ChineseSimplified";
    if (starts("tr")) return "Turkish";
    return "Unknown";
}

void Fill(DataLinks& l) {
    l.hasUnlockedCharacter = [](const std::string&) { return false; };
    l.hasUnlockedRide = [](const std::string&) { return false; };
    l.characterStatLevel = [](const std::string&, int) { return 0; };
    l.rideStatLevel = [](const std::string&, int) { return 0; };
    l.selectedGender = [] { return Sex::Male; };
    l.mainSelectedCharacter = [] { return std::string(); };
    l.mainSelectedRide = [] { return std::string(); };
    l.levelFastestTime = [](int) { return std::numeric_limits<float>::max(); };
    l.worldmapLevelUnlocked = [](int) { return false; };
    l.selectedLevelIndex = [] { return 1; };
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
    l.appVersion = [] { return std::string("1.0.0"); };
    l.serverUrl = [] { return eng::AppOptions::Current().serverUrl; };
    l.internetReachable = [] { return !DataLinks::Get().serverUrl().empty(); };
    l.remoteSetting = [](std::string_view) { return std::optional<std::string>(); };
    l.systemLanguage = [] { return LanguageFromEnvironment(); };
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
