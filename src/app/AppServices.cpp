/*
 * Builds the one table of hooks the shell calls and gives each hook a working default. Subsystems
 * reach the table through Get() and assign over the defaults, and Reset() writes the defaults
 * back. Four of the defaults read one shared flag set by createGameController, so sheet, profile
 * and login token count as absent until that step has run.
 */
#include "app/AppServices.h"

#include <climits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// The state the stand-ins keep: whether the stand-in game controller "loaded" sheet and profile.
struct StandInState {
    bool gameControllerCreated = false;
};
StandInState& Stand() {
    static StandInState s;
    return s;
}

// The hook logs when it is called, not when it is made. It keeps only the pointer, so the name
// must outlive it, as a string literal does.
std::function<void()> NotBuiltYet(const char* service) {
    return [service] { eng::Log::Info("AppServices", fmt::format("{} is a stand-in until its subsystem registers", service)); };
}

// Must assign every hook of AppServices: calling an empty std::function throws, so a hook added to
// the struct needs a default here too.
void FillStandIns(AppServices& s) {
    Stand() = StandInState{};
    s.createLocalization = NotBuiltYet("MGLocalization");
    s.localizationInitialized = [] { return true; };
    s.initializeSdk = NotBuiltYet("Nubra");
    s.sdkChecksPrivacyPolicy = [] { return false; };
    // The handler is dropped without being called, so no answer ever arrives; id 0 is accepted and
    // ignored by the unsubscribe hook.
    s.subscribePrivacyPolicyStatus = [](std::function<void(bool)>) { return 0; };
    s.unsubscribePrivacyPolicyStatus = [](int) {};
    s.createStore = NotBuiltYet("TesselIAP");
    s.enableAnalytics = NotBuiltYet("Analytics");
    s.createSocialNetworkWrapper = NotBuiltYet("SocialNetworkWrapper");
    s.createSocialAchievements = NotBuiltYet("SocialAchievements");
    s.createSocialLeaderboards = NotBuiltYet("SocialLeaderboards");
    s.createLeaderboardController = NotBuiltYet("LeaderboardController");
    s.createTutorial = NotBuiltYet("Tutorial");
    s.createGameController = [] {
        eng::Log::Info("AppServices", "GameController is a stand-in until its subsystem registers");
        Stand().gameControllerCreated = true;
    };
    s.createAds = NotBuiltYet("NubraAds");
    s.createInputController = NotBuiltYet("InputController");
    s.createDailyChallengeController = NotBuiltYet("DailyChallengeController");

    s.dataSheetLoaded = [] { return Stand().gameControllerCreated; };
    s.playerDataLoaded = [] { return Stand().gameControllerCreated; };
    s.debugMessagesActive = [] { return false; };
    s.resetTimeScale = [] {
        eng::Time::SetTimeScale(1.0f);
        eng::Time::SetFixedDeltaTime(0.01f);
    };
    s.gameControllerExists = [] { return Stand().gameControllerCreated; };
    s.gameMode = [] { return AppGameMode::Normal; };
    // Two kinds of "no token": nullopt before the game controller is created, an empty string
    // after it.
    s.loginToken = []() -> std::optional<std::string> {
        if (!Stand().gameControllerCreated) return std::nullopt;
        return std::string();
    };
    s.selectedWorldIndex = [] { return 1; };
    s.selectedLevelIndex = [] { return 0; };
    s.selectedCharacterIsMale = [] { return true; };
    // INT_MIN marks a missing key, so test for it before doing arithmetic: negating it overflows.
    s.settingsGetInt = [](std::string_view key) {
        eng::Log::Error("DataSettingsModel",
                        fmt::format("Unable to retrieve setting key '{}' , make sure the key is not empty!", key));
        return INT_MIN;
    };
    // "shop_title" comes back as "shop_title", or as "" when emptyStringIfNotExists is true.
    s.getTranslation = [](const std::string& key, bool emptyStringIfNotExists) {
        if (key.empty() || emptyStringIfNotExists) return std::string();
        return key;
    };
    s.isLoggingInToNetwork = [](AppSocialNetwork) { return false; };
    s.logoutOfNetwork = [](AppSocialNetwork) {};
    // The callback runs before authenticate returns, so the caller's state must be ready
    // beforehand.
    s.authenticate = [](bool, std::function<void(bool)> cb) {
        if (cb) cb(false);
    };
    s.loadAchievements = [] {};
    s.dailyChallengeState = [] { return AppDailyChallengeState::None; };
    s.challengeTimeSpanSeconds = [] { return 24.0 * 3600.0; };
    s.releaseMenuFlags = [] {};
    s.raceCameraSetCamera = [](eng::Camera*, float, int) {};
    s.raceCameraShake = [](float, float, float, float) {};
    // The engine's audio toolkit (a null device when headless).
    s.playMusic = [](const std::string& name) { eng::AudioSystem::Ensure().PlayMusic(name, 1.0f, 0.0f, true); };
    s.stopMusic = [] {
        if (eng::AudioSystem* a = eng::AudioSystem::Get()) a->StopMusic();
    };
    s.playEffect = [](const std::string& name) { eng::AudioSystem::Ensure().PlaySfx(name); };
    s.stopEffect = [](const std::string& name) {
        if (eng::AudioSystem* a = eng::AudioSystem::Get()) a->StopSfx(name);
    };
}

AppServices MakeDefault() {
    AppServices s;
    FillStandIns(s);
    return s;
}

}  // namespace

// Filled once, on first use. FillStandIns takes the table as a parameter because calling Get()
// during this initialization would re-enter it.
AppServices& AppServices::Get() {
    static AppServices s = MakeDefault();
    return s;
}

// Refills the same object, so references from Get() stay valid, but hooks that subsystems
// registered are lost until they register again.
void AppServices::Reset() { FillStandIns(Get()); }
