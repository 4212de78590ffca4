// The game flow controller's race road: start entries, the scene switches to a race and back to the
// menu, the track names of a mode and the navigation tokens.

#include "race/GameController.h"

#include "app/AppServices.h"
#include "app/Constants.h"
#include "app/IdentifierUtil.h"
#include "app/InterfaceComponents.h"
#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/NotificationsHandler.h"
#include "app/VLResources.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataManager.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "profile/PlayerData.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/NubraEvents.h"
#include "services/VLEvents.h"
#include "tracks/SOEndlessLevelTracks.h"

namespace {

constexpr const char* kSrc = "GameController";

// Casts by number, so both enums have to keep the same value for each mode. A mode added to one
// needs the same position in the other.
AppGameMode App(GameMode m) { return static_cast<AppGameMode>(m); }

// Plays the sound at the listener's own position, so distance to the listener doesn't weaken it.
// Without a listener there is no position to use and the plain call is made instead.
void PlayEffectAtListener(const std::string& name) {
    eng::AudioSystem& audio = eng::AudioSystem::Ensure();
    if (eng::AudioListener* listener = AudioListenerUtil::Get())
        audio.PlaySfxAt(name, listener->transform()->position());
    else
        audio.PlaySfx(name);
}

void LevelStartEvents(AppGameMode mode) {
    NubraEvents::TrackLevelStartEvent(mode);
    VLEvents::TrackLevelStartEvent(mode);
}

}  // namespace

// Plays the start sound, logs the start and picks the loader from GameMode, so the mode has to be
// set before this runs. Both loaders open the same endless scene; they differ in how starts are
// counted and which mode name is reported.
void GameController::StartCampaignGameInternal(bool fromMenu) {
    PlayEffectAtListener("sfx_gui_levelstart");
    // Takes the hint of step 13 off the screen before the scene switch begins.
    if (Tutorial::Step() == 13)
        if (Tutorial* t = Tutorial::Instance()) t->HideStep("step_13");
    CrashReporterEvents::LogStartedLevelFromMenu(App(GameMode));
    VLEvents::LogStartedLevelFromMenu(App(GameMode));
    if (GameMode == ::GameMode::DailyChallenge)
        LoadEndlessScene(fromMenu, true);
    else
        LoadGameScene(fromMenu, true, true);
}

// Starts a race to watch rather than to ride. Bonus leaves the current GameMode untouched, so the
// loader is then chosen by whatever mode was set before. IsObserving stays on until
// InternalLoadMainMenu clears it, and the HUD reads it to choose the result screen.
void GameController::StartObserverWithGameMode(::GameMode mode) {
    if (mode != ::GameMode::Bonus) GameMode = mode;
    RaceLinks::Get().dailyChallenge.ClearDownloadedGhostCache();
    IsObserving = true;
    StartCampaignGameInternal(true);
}

// Counts a start in the saved profile. The total over all modes is the number
// PlayerHasRacedEnoughToShowAds compares with its threshold, so a caller that skips this also
// delays ads. Modes other than Normal and DailyChallenge raise only the total.
void GameController::IncrementNumberOfTimesStartedGameMode() {
    ::PlayerData* p = PlayerData();
    if (!p) return;
    if (GameMode == ::GameMode::Normal) p->NumberOfTimesStartedNormalRace += 1;
    if (GameMode == ::GameMode::DailyChallenge) p->NumberOfTimesStartedDailyChallenge += 1;
    p->NumberOfTimesStartedAnyRace += 1;
}

// These strings go into analytics events and the HUD's screen name, so changing one splits the
// recorded statistics. A mode that isn't listed gives an empty string.
std::string GameController::GetGameModeString(::GameMode mode) {
    switch (mode) {
        case ::GameMode::Normal: return "Normal";
        case ::GameMode::UserCreated: return "User Created";
        case ::GameMode::DailyChallenge: return "Daily Challenge";
        default: return "";
    }
}

std::string GameController::GetGameModeString() const { return GetGameModeString(GameMode); }

// With countStart false the scene loads without touching the profile's counters, for loads that
// shouldn't count as a new race. The level start events are left out during the tutorial, whatever
// countStart says.
void GameController::LoadGameScene(bool fromMainMenu, bool showLoadingPopup, bool countStart) {
    if (!Tutorial::IsActive()) LevelStartEvents(App(GameMode));
    if (countStart) IncrementNumberOfTimesStartedGameMode();
    SwitchScenes({Constants::C_SCENE_GAMEENDLESS}, fromMainMenu, showLoadingPopup);
    NubraEvents::TrackTransitionToGame("Normal");
    VLEvents::TrackTransitionToGame("Normal");
}

// Unlike LoadGameScene, this counts every call as a start, reports the name of the current mode
// instead of a fixed one and resets the time scale at the end.
void GameController::LoadEndlessScene(bool fromMainMenu, bool showLoadingPopup) {
    if (!Tutorial::IsActive()) LevelStartEvents(App(GameMode));
    IncrementNumberOfTimesStartedGameMode();
    SwitchScenes({Constants::C_SCENE_GAMEENDLESS}, fromMainMenu, showLoadingPopup);
    NubraEvents::TrackTransitionToGame(GetGameModeString());
    VLEvents::TrackTransitionToGame(GetGameModeString());
    ResetTimeScale();
}

// Doesn't call IncrementNumberOfTimesStartedGameMode, so a race loaded here doesn't bring the
// player closer to the ad threshold.
void GameController::LoadUserCreatedScene(bool fromMainMenu, bool showLoadingPopup) {
    if (!Tutorial::IsActive()) {
        NubraEvents::TrackLevelStartEvent(AppGameMode::UserCreated);
        VLEvents::TrackLevelStartEvent(App(GameMode));
    }
    SwitchScenes({Constants::C_SCENE_GAMEUSERCREATED}, fromMainMenu, showLoadingPopup);
    NubraEvents::TrackTransitionToGame("UserCreated");
    VLEvents::TrackTransitionToGame("UserCreated");
}

void GameController::LoadGameEditorScene(bool fromMainMenu, bool showLoadingPopup) {
    // Saves the profile before the switch, so progress is stored before the editor scene takes
    // over.
    SavePlayerData(false, nullptr);
    SwitchScenes({Constants::C_SCENE_EDITOR}, fromMainMenu, showLoadingPopup);
    NubraEvents::TrackTransitionToGame("LevelEditor");
    VLEvents::TrackTransitionToGame("LevelEditor");
}

// Every road back to the menu in this class ends here. Observing is switched off first, so the
// next race isn't taken for a watched one.
void GameController::InternalLoadMainMenu(bool fromMainMenu, bool showLoadingPopup) {
    IsObserving = false;
    SwitchScenes({Constants::C_SCENE_MAINMENU}, fromMainMenu, showLoadingPopup);
    // The third flag is true only when the player comes from a race or the editor, not when the
    // menu reloads itself.
    RaceLinks::Get().setMenuFlags(true, true, !fromMainMenu);
    NubraEvents::TrackTransitionToMenu();
    VLEvents::TrackTransitionToMenu(GetGameModeString());
    ResetTimeScale();
}

// Shared by all loaders: chooses what to unload, fades out the music, listens for loaded scenes
// and hands over to MGSceneManager. OnSceneSwitched finishes the work once the new scene is
// active. A wrong fromMainMenu picks the wrong unload list.
void GameController::SwitchScenes(const std::vector<std::string>& loadScenes, bool fromMainMenu,
                                  bool showLoadingPopup) {
    // A copy, because the tutorial scene may be added below and the shared constant lists must not
    // grow with each switch.
    std::vector<std::string> unload = fromMainMenu ? Constants::MENU_SCENE_UNLOADS : Constants::GAME_SCENE_UNLOADS;
    if (Tutorial::WillGetDeleted) unload.push_back("Tutorial");
    if (eng::AudioSystem* audio = eng::AudioSystem::Get()) audio->StopMusic(0.5f);
    // The flag prevents a second subscription when another switch starts before OnSceneSwitched
    // has ended the first one.
    if (!subscribedToScenesLoaded) {
        scenesLoadedSubscription = LoadSceneLoader::OnScenesHaveBeenLoaded().Subscribe(
            [this](const std::vector<std::string>& loaded) { OnScenesHaveBeenLoaded(loaded); }, this);
        subscribedToScenesLoaded = true;
    }
    // The callback can run after this controller is gone, so it holds a Ref and checks it instead
    // of capturing a bare pointer.
    eng::Ref<GameController> self(this);
    MGSceneManager::SwitchScenes(unload, loadScenes, showLoadingPopup, [self](const std::string& active) {
        if (GameController* gc = self.Get()) gc->OnSceneSwitched(active);
    });
}

void GameController::OnScenesHaveBeenLoaded(const std::vector<std::string>& loadedScenes) {
    for (const auto& s : loadedScenes)
        if (s == "GameTest") NubraAds::RequestAvailable(enumAdType::RewardVideo, nullptr);
}

// Ends the subscription made in SwitchScenes, then starts whatever the active scene needs. Scenes
// not named here, such as the editor, start nothing.
void GameController::OnSceneSwitched(const std::string& activeSceneName) {
    if (subscribedToScenesLoaded) {
        LoadSceneLoader::OnScenesHaveBeenLoaded().Unsubscribe(scenesLoadedSubscription);
        subscribedToScenesLoaded = false;
    }
    if (activeSceneName == "GameTest") {
        if (LevelManager::Exists()) LevelManager::Instance()->StartGame(true, false);
    } else if (activeSceneName == Constants::C_SCENE_GAMEENDLESS ||
               activeSceneName == Constants::C_SCENE_GAMEUSERCREATED) {
        // The first argument is true only for the daily challenge, whereas the GameTest scene
        // passes true in any mode.
        if (LevelManager::Exists()) LevelManager::Instance()->StartGame(GameMode == ::GameMode::DailyChallenge, false);
    } else if (activeSceneName == Constants::C_SCENE_MAINMENU) {
        // SwitchScenes stopped the music, so the menu has to start its theme again.
        eng::AudioSystem::Ensure().PlayMusic("music_MainTheme", 1.0f);
    }
}

// Builds the name from the saved selection: world 2 and level 5 give "Level_2_5", and without a
// profile the result is "Level_1_0". The daily challenge ignores that selection and uses the
// league instead.
std::string GameController::GetPlayerSelectedTrackResourceName() const {
    if (GameMode == ::GameMode::DailyChallenge)
        return "DC_" + DataDailyChallengeLeaguesModel::GetLeagueString(RaceLinks::Get().dailyChallenge.League());
    ::PlayerData* p = PlayerData();
    int world = p ? p->selectedWorldIndex : 1;
    int level = p ? p->selectedLevelIndex : 0;
    return "Level_" + std::to_string(world) + "_" + std::to_string(level);
}

// A downloaded track list is used for one race only. The next call without a new download draws
// random tracks.
std::vector<std::string> GameController::GetTracksForEndless() {
    if (downloadedEndlessTrackData) {
        std::vector<std::string> tracks = std::move(*downloadedEndlessTrackData);
        // Moving the vector out leaves the holder itself set, so without the reset the next call
        // would return an emptied list.
        downloadedEndlessTrackData.reset();
        return tracks;
    }
    return GetRandomizedTracksForEndlessGame();
}

std::vector<std::string> GameController::GetRandomizedTracksForEndlessGame() {
    ::PlayerData* p = PlayerData();
    int key = p ? p->selectedLevelIndex : 0;
    // Drops the earlier draw, so the map holds at most the one level drawn here.
    loadedEndlessLevels = {};
    const std::string folder = "Track Data/Endless/Endless_Level_";
    std::string path = folder + std::to_string(key);
    std::shared_ptr<SOEndlessLevelTracks> asset;
    // Checks that the asset exists before loading it. If it is absent or fails to load, level 0
    // serves as the fallback.
    if (eng::Resources::Exists(VLResources::Prefixed(ResourceType::IP_SPECIFIC, path), {".endless.json"}))
        asset = VLResources::Load<SOEndlessLevelTracks>(ResourceType::IP_SPECIFIC, path);
    if (!asset) asset = VLResources::Load<SOEndlessLevelTracks>(ResourceType::IP_SPECIFIC, folder + "0");
    if (!asset) {
        eng::Log::Error(kSrc, "no endless-level asset to draw the daily challenge's tracks from");
        return {};
    }
    // Stored under the requested level even when the fallback supplied the tracks: for level 7
    // without an asset, key 7 holds tracks from asset 0.
    loadedEndlessLevels[key] = asset->GetPoolsTracksInRandomOrder(10);
    return loadedEndlessLevels[key];
}

// Decides what happens before the menu loads. A player trying out an item in Normal mode is sent
// back to its selection screen and sees no ad. Otherwise an interstitial shows if the sheet
// setting, the caller and ShouldShowInterstitials all agree. The menu loads in either case.
void GameController::LoadMainMenuScene(bool fromMainMenu, bool showLoadingPopup, bool shouldShowAd) {
    ::PlayerData* p = PlayerData();
    std::string tryingOut = p && p->TryOuts.CurrentTryingOutIdentifier ? *p->TryOuts.CurrentTryingOutIdentifier : "";
    if (!tryingOut.empty() && GameMode == ::GameMode::Normal) {
        SetNavigationToSelectionScreenAfterTryout(tryingOut);
    } else if (!Tutorial::IsActive()) {
        auto sheet = DataSheet();
        bool settingOn = sheet && sheet->Settings &&
                         sheet->Settings->GetBool(Constants::C_SHOW_AD_WHEN_RETURNING_TO_MAIN_MENU);
        if (settingOn && shouldShowAd && ShouldShowInterstitials()) NubraAds::Show(enumAdType::Interstitial, nullptr);
    }
    InternalLoadMainMenu(fromMainMenu, showLoadingPopup);
}

void GameController::NavigateToMainMenuFromGame() {
    if (::PlayerData* p = PlayerData()) {
        // Set before LoadMainMenuScene, which may overwrite both tokens when a tryout is running
        // in Normal mode.
        p->navigateToToken = NavigateToType::DailyChallenge;
        p->navigateToTokenTwo = NavigateToType::None;
    }
    NotificationsHandler::ScheduleChallengeNotifications();
    LoadMainMenuScene(false, true, true);
}

// The two tokens form a path: first the world map, then the character or ride selection on top of
// it. An identifier of neither kind leaves the earlier tokens as they are.
void GameController::SetNavigationToSelectionScreenAfterTryout(const std::string& identifier) {
    ::PlayerData* p = PlayerData();
    if (!p) return;
    if (IdentifierUtil::IsCharacterId(identifier)) {
        p->navigateToToken = NavigateToType::Worldmap;
        p->navigateToTokenTwo = NavigateToType::Select_Character;
    } else if (IdentifierUtil::IsRideId(identifier)) {
        p->navigateToToken = NavigateToType::Worldmap;
        p->navigateToTokenTwo = NavigateToType::Select_Ride;
    }
}
