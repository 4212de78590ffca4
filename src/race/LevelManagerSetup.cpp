// The race director from the scene's start to the first playing frame: the tracks of the mode, the
// in-race interface scene, the rider and the ghost, the start screens, the countdown, and stopping.

#include "race/LevelManager.h"

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "data/DataManager.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Application.h"
#include "engine/input/Screen.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"
#include "race/screens/GameHUDViewController.h"
#include "race/InputController.h"
#include "race/props/Destructible.h"
#include "race/props/Pickup.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraAds.h"
#include "tracks/RaycastHitExtension.h"
#include "tracks/TrackManager.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Brings a race scene from loading to its first playing frame, and stops the race.
// StartRoutineSteps waits for the profile and data sheet, chooses the tracks and hands them to
// InitializeRoutine, which loads the interface scene, builds the tracks and spawns rider and
// ghost. StartGame can be entered several times for one race: start screens call it again with the
// check switched off until the countdown runs. OnCountdownFinished then sets the race going, and
// StopGame undoes it. Callbacks hold an eng::Ref to the director, so they do nothing once it is
// gone.
constexpr const char* kSrc = "LevelManager";

// Without a game controller the race counts as a normal one.
GameMode Mode() { return GameController::Exists() ? GameController::Instance()->GameMode : GameMode::Normal; }
bool Observing() { return GameController::Exists() && GameController::Instance()->IsObserving; }

// Pads single digits for asset names: 3 gives "03", 12 gives "12", and a negative number is left
// unpadded.
std::string Two(int n) { return (n < 10 && n >= 0 ? "0" : "") + std::to_string(n); }

// The identifier the profile selected, or the sheet's fallback when the selection is empty.
std::string SelectedOrFallback(const std::string& selected, const char* what, const char* fallbackKey) {
    // A selection is taken as it is, without a check that it exists. With no selection and no
    // sheet the result is an empty string.
    if (!selected.empty()) return selected;
    auto sheet = GameController::DataSheet();
    std::string fallback = sheet && sheet->Settings ? sheet->Settings->Get(fallbackKey).value_or("") : "";
    eng::Log::Warn(kSrc, std::string("The profile selects no ") + what + "; the rider takes the fallback '" + fallback + "'");
    return fallback;
}


// A sound's first play reads its file: the race's sounds are read before it starts, so no race frame
// waits on the disk. Only named sounds: an empty name stays a warning at its play, as before.
void ReadRaceSounds(eng::AudioSystem& audio) {
    for (const char* name : {"sfx_game_checkpoint", "sfx_player_ridesplashimpact", "sfx_player_ridehitimpact",
                             "sfx_booster_speed", "sfx_game_levelcompleted", "sfx_game_levelfailed"})
        audio.HasSound(name);
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return;
    // Pickups and destructibles name their own sounds. The search covers enabled ones, so it has
    // to run after the tracks are built; StartGame calls it then.
    engine->ForEachEnabled<Pickup>([&](Pickup* p) {
        if (!p->pickupAudioIdentifier.empty()) audio.HasSound(p->pickupAudioIdentifier);
    });
    engine->ForEachEnabled<Destructible>([&](Destructible* d) {
        if (!d->destructibleAudioIdentifier.empty()) audio.HasSound(d->destructibleAudioIdentifier);
    });
}
}  // namespace

eng::Routine LevelManager::StartRoutineSteps() {
    while (!DataManager::PlayerData() || !DataManager::DataSheet()) co_await eng::NextFrame{};
    // isLevelEditor and IsLevelEditor are two separate fields. This one switches the game
    // controller to the user-created mode and must do so before Mode() is read below, while the
    // branches further down test the other.
    if (isLevelEditor)
        if (::GameController* gc = GameController()) gc->InitializeUserCreatedGameMode();
    // In a menu scene, or with no track names set, no race is built at all.
    if (TrackNames.empty() || IsInMenuScene()) co_return;
    GameMode mode = Mode();
    if (mode == GameMode::DailyChallenge) {
        auto ghost = RaceLinks::Get().dailyChallenge.GhostData();
        // Kept until SpawnPlayerAndGhost hands it to the ghost. Outside the normal mode, a ghost
        // is made only when this data is present.
        if (ghost) cachedGhostData = std::move(*ghost);
    }
    if (VLQuestManager* q = QuestManager()) q->ResetProgressForType(QuestType::MATCHCHECKPOINTS);
    ::PlayerData* profile = PlayerData();
    if (!IsLevelEditor && mode != GameMode::UserCreated) {
        // Coming from another scene, the track names are replaced by the mode's choice. When the
        // scene was started directly, its own names stay, unless a test pool is set, from which
        // ten tracks are taken.
        if (LoadSceneLoader::IsLoadingFromOtherScene) {
            ::GameController* gc = GameController();
            if (gc) TrackNames = mode == GameMode::DailyChallenge ? gc->GetTracksForEndless()
                                                                  : std::vector<std::string>{gc->GetPlayerSelectedTrackResourceName()};
        } else if (testOnlyEndlessTracks) {
            TrackNames = testOnlyEndlessTracks->GetPoolsTracksInRandomOrder(10);
        }
        TrackFileLocation = ::TrackFileLocation::InternalFolder;
    } else if (IsLevelEditor && profile) {
        if (LoadSceneLoader::IsLoadingFromOtherScene) {
            // With no local track selected, the editor opens the track named TEMPLATE.
            std::string name = profile->selectedLocalTrackName.empty() ? "TEMPLATE" : profile->selectedLocalTrackName;
            TrackNames = {name};
            if (::GameController::debugMessagesActive) eng::Log::Info(kSrc, "Loading user-made track: " + name);
        }
        TrackFileLocation = ::TrackFileLocation::LocalFolder;
    } else if (mode == GameMode::UserCreated && profile && !profile->selectedLocalTrackName.empty() &&
               profile->userCreatedSource == NavigateToType::LevelCreator_Create) {
        // Applies when the level comes from the profile's own level creator. For other sources,
        // TrackNames and TrackFileLocation stay as they were set.
        TrackNames = {profile->selectedLocalTrackName};
        TrackFileLocation = ::TrackFileLocation::LocalFolder;
    }
    // The location decides where the tracks are read: LocalFolder becomes isCustomLevel, which
    // InitializeRoutine turns back into a location for each track.
    InitializeAsync(TrackNames, TrackFileLocation == ::TrackFileLocation::LocalFolder, nullptr);
    if (::InputController* in = InputController()) in->ResetMenuInput(true);
}

void LevelManager::InitializeAsync(std::vector<std::string> trackNames, bool isCustomLevel, std::function<void()>) {
    StartRoutine(InitializeRoutine(std::move(trackNames), isCustomLevel));
}

// True when the display is active and its navigation controller is not in the middle of a
// transition. The start screens and the editor screen wait for this before they open.
bool LevelManager::DisplayReady() const {
    GameHUDViewController* hud = gameHUDViewController.Get();
    if (!hud || !hud->gameObject()->activeInHierarchy()) return false;
    MGGUI::MGNavigationController* nav = hud->NavigationController();
    return nav && !nav->IsInTransition();
}

// The main loading sequence, in which each step needs the one before it. The names are taken by
// value because the routine lives on over many frames, long after its caller has returned.
eng::Routine LevelManager::InitializeRoutine(std::vector<std::string> trackNames, bool isCustomLevel) {
    ExtensionMethods::RaycastHitExtension::ClearMeshCache();
    co_await eng::NextFrame{};
    // The race scenes, or this director's own scene when a designer's scene (a track preview) holds it.
    std::string own = gameObject()->scene() ? gameObject()->scene()->name() : "";
    // Lets the routine go on once a fitting scene is the active one. The director's own scene name
    // is enough; otherwise the editor accepts its one scene and a race one of three.
    auto rightSceneActive = [this, own] {
        if (!own.empty() && MGSceneManager::IsActiveScene(own)) return true;
        if (IsLevelEditor) return MGSceneManager::IsActiveScene("LevelEditor");
        return MGSceneManager::IsActiveScene("GameTest") || MGSceneManager::IsActiveScene("GameEndless") ||
               MGSceneManager::IsActiveScene("GameUserCreated");
    };
    while (!rightSceneActive()) co_await eng::NextFrame{};
    while (!DataManager::PlayerData()) co_await eng::NextFrame{};
    GameMode mode = Mode();
    std::string gui = mode == GameMode::Normal          ? "IngameGUI_Normal"
                      : mode == GameMode::UserCreated    ? "IngameGUI_UserCreated"
                      : mode == GameMode::DailyChallenge ? "IngameGUI_DailyChallenge"
                                                         : "";
    // Observing replaces the interface chosen by the mode, whatever that mode is.
    if (Observing()) gui = "IngameGUI_Observer";
    if (!gui.empty()) {
        // The job is registered before the load begins, so its completion has something to tick
        // off even if the scene is ready very quickly.
        if (SceneInitializer* s = sceneInitializer.Get()) s->WaitForCompletion(gui);
        eng::Ref<SceneInitializer> init = sceneInitializer;
        eng::Log::Info(kSrc, "Loading the in-race interface scene \"" + gui + "\"");
        MGSceneManager::LoadScene(gui, true, LoadSceneMode::Additive, [init, gui] {
            if (SceneInitializer* s = init.Get()) s->Complete(gui);
        });
    }
    if (MGSceneManager::IsActiveScene("GameTest") && ::GameController::ShouldShowRewardAds()) {
        eng::Ref<LevelManager> self(this);
        // The answer may arrive after the scene has changed or before the display exists, so both
        // are checked when it comes.
        NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
            if (LevelManager* l = self.Get())
                if (l->gameHUDViewController) l->gameHUDViewController->SetPowerupAdAvailable(available);
        });
    }
    TrackManager* manager = TrackManager::Exists() ? TrackManager::Instance() : nullptr;
    if (!manager) {
        eng::Log::Error(kSrc, "the scene has no TrackManager to build its tracks; returning to the menu");
        // The scene switch is still waiting for this director's job. Unless the jobs are released,
        // ReturnToMenuRoutine would wait for the running load.
        ReleaseSceneSwitch();
        StartRoutine(ReturnToMenuRoutine());
        co_return;
    }
    auto list = std::make_shared<std::vector<TrackLoadData>>();
    for (const auto& name : trackNames)
        list->emplace_back(name, isCustomLevel ? ::TrackFileLocation::LocalFolder : ::TrackFileLocation::InternalFolder);
    eng::RoutineHandle load = manager->LoadAllASync(list);
    co_await load;
    eng::Log::Info(kSrc, "Level built: " + std::to_string(trackNames.size()) + " track(s)");
    // The daily challenge needs a second set-up pass over the loaded tracks, and it must finish
    // before the rider is placed on them.
    if (mode == GameMode::DailyChallenge) {
        auto endless = manager->InitializeEndlessModeRoutine();
        co_await std::move(endless);
    }
    if (scoreManager) scoreManager->SetMultiplierCap();
    // The editor gets no rider at this point; StartGame spawns one when a play test begins.
    if (!IsLevelEditor) {
        SpawnPlayerAndGhost();
        if (Player* rider = playerInstance.Get()) {
            while (rider && !rider->IsFullyInitialized()) {
                if (rider->AssemblyFailed()) {
                    OnRiderAssemblyFailed();
                    co_return;
                }
                co_await eng::NextFrame{};
                // Fetched again after each wait, because the rider can be destroyed during the
                // frame and the old pointer would then dangle. If it is gone, the loop ends.
                rider = playerInstance.Get();
            }
            if (rider) eng::Log::Info(kSrc, "Rider spawned");
        }
        if (Ghost()) {
            // A ghost that never gets ready is dropped rather than holding the race for ever.
            const float giveUpAt = eng::Time::realtimeSinceStartup() + kGhostReadySeconds;
            while (Ghost() && !Ghost()->IsFullyInitialized()) {
                if (eng::Time::realtimeSinceStartup() > giveUpAt) {
                    eng::Log::Error(kSrc, "The ghost did not get ready; racing without it");
                    eng::Engine::Get()->Destroy(GhostPlayer->gameObject());
                    GhostPlayer = nullptr;
                    break;
                }
                co_await eng::NextFrame{};
            }
            if (IGhostPlayer* g = Ghost()) g->PlayRecording();
        }
        // With no scene switch in progress, nobody else is waiting to start the race, so it starts
        // here and without a start screen.
        if (!LoadSceneLoader::IsLoadingFromOtherScene) StartGame(false, false);
    }
    while (!gameHUDViewController) co_await eng::NextFrame{};
    if (IsLevelEditor) gameHUDViewController->ShowLevelEditor();
    // Set after the wait for the display, so IsInitialized also means that the interface has
    // arrived.
    initialized_ = true;
    // Reports the director's own job last, when tracks, rider and interface are in place.
    if (SceneInitializer* s = sceneInitializer.Get()) s->Complete(LevelManagerIdentifier);
}

void LevelManager::OnRiderAssemblyFailed() {
    eng::Log::Error(kSrc, "The rider could not be assembled, not even from the fallback character and ride; "
                          "returning to the menu");
    ReleaseSceneSwitch();
    StartRoutine(ReturnToMenuRoutine());
}

// Completes each outstanding job by hand. The loop runs over a copy, since completing a job may
// change the list it came from.
void LevelManager::ReleaseSceneSwitch() {
    // The switch that loaded this scene must end before the way back can start.
    if (SceneInitializer* s = sceneInitializer.Get())
        for (const auto& job : std::vector<std::string>(s->PendingJobs())) s->Complete(job);
}

eng::Routine LevelManager::ReturnToMenuRoutine() {
    // Several failures may ask for the menu; the flag lets one routine through, and the rest end
    // here.
    if (returningToMenu_) co_return;
    returningToMenu_ = true;
    while (LoadSceneLoader::IsLoading) co_await eng::NextFrame{};
    if (::GameController* gc = GameController()) gc->LoadMainMenuScene(false, true, false);
}

// Replaces the rider and, if there is none yet, makes the ghost. It serves the first start as well
// as retries, so it removes the old rider before anything else.
void LevelManager::SpawnPlayerAndGhost() {
    if (Player* old = playerInstance.Get()) old->Cleanup();
    playerInstance = nullptr;
    PhysicalPlayer = nullptr;
    GameMode mode = Mode();
    eng::Engine* engine = eng::Engine::Get();
    // An existing ghost is kept over retries. A new one is made in the normal mode, or in another
    // mode when a recording is cached.
    if (!GhostPlayer && (mode == GameMode::Normal || cachedGhostData) && GhostPlayerTemplate) {
        eng::SceneObject* o = eng::Templates::Instantiate(*GhostPlayerTemplate, nullptr, false);
        if (o) {
            engine->MoveObjectToScene(o, gameObject()->scene());
            o->SetActive(true);
            // IGhostPlayer is an interface, so the components are searched by cast. GhostPlayer
            // stores the component found, and Ghost() gives access to the interface.
            for (auto& c : o->components())
                if (dynamic_cast<IGhostPlayer*>(c.get())) GhostPlayer = c.get();
            if (IGhostPlayer* ghost = Ghost()) {
                // The normal mode passes no recording, even if one is cached; the other modes pass
                // the cached one. The cache is emptied afterwards, so one recording serves one
                // ghost.
                ghost->LoadRecording(mode == GameMode::Normal ? std::nullopt : cachedGhostData);
            } else {
                eng::Log::Warn(kSrc, "The ghost template has no ghost rider; racing without a ghost");
                engine->Destroy(o);
            }
            cachedGhostData.reset();
        }
    }
    // While a replay is observed there is no rider: playerInstance and PhysicalPlayer stay null,
    // which is why other methods test them before use.
    if (!Observing()) {
        if (!PlayerTemplate) {
            eng::Log::Warn(kSrc, "The race scene has no rider template; no rider is spawned");
            return;
        }
        TrackManager* tracks = TrackManager::Exists() ? TrackManager::Instance() : nullptr;
        // A daily challenge with a checkpoint uses the pose saved by SetCheckPoint. Otherwise the
        // track manager looks up the pose for the current id, or for no id at the start, and
        // without a manager the rider stands at the origin.
        bool endlessPose = mode == GameMode::DailyChallenge && currentCheckpointIdentifier &&
                           !currentCheckpointIdentifier->empty();
        eng::Vector3 pos = endlessPose ? endlessLatestCheckpointPosition
                                       : tracks ? tracks->GetStartingPosition(currentCheckpointIdentifier) : eng::Vector3(0.0f);
        eng::Quaternion rot = endlessPose ? endlessLatestCheckpointRotation
                                          : tracks ? tracks->GetStartingRotation(currentCheckpointIdentifier)
                                                   : eng::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        eng::SceneObject* o = eng::Templates::Instantiate(*PlayerTemplate, nullptr, false);
        if (!o) {
            eng::Log::Error(kSrc, "The rider template could not be instantiated");
            return;
        }
        engine->MoveObjectToScene(o, gameObject()->scene());
        // The pose is set before SetActive, so the rider does not become active at the template's
        // own position.
        o->transform()->SetPositionAndRotation(pos, rot);
        o->SetActive(true);
        playerInstance = o->GetComponent<Player>();
        if (!playerInstance) {
            eng::Log::Error(kSrc, "The rider template has no Player");
            return;
        }
        ::PlayerData* p = PlayerData();
        std::string character = SelectedOrFallback(p ? p->CharacterSkinSelections.GetSelectedIdentifier() : "",
                                                   "character", "fallback_character_identifier");
        std::string ride = SelectedOrFallback(p ? p->RideSkinSelections.GetSelectedIdentifier() : "", "ride",
                                              "fallback_ride_identifier");
        playerInstance->InitByIds(character, ride);
        // The new Player brings its own PhysicalPlayer. The field was set to null above, so it
        // cannot go on pointing to the removed rider.
        if (!PhysicalPlayer && playerInstance->PhysicalPlayer) PhysicalPlayer = playerInstance->PhysicalPlayer.Get();
        // A shield that was active before a checkpoint retry is put on the new rider; a full
        // restart has already switched the flag off.
        SetShieldActive(shieldIsActive);
    } else if (IGhostPlayer* ghost = Ghost()) {
        eng::Ref<LevelManager> self(this);
        ghost->OnDidFinishGhost = [self] {
            if (LevelManager* l = self.Get()) l->OnFinishedObserverMatch();
        };
    }
}

// Decides what has to be shown before the race and ends in the countdown. Each start screen
// returns early, and its callback enters here again with checkForStartScreen false.
void LevelManager::StartGame(bool checkForStartScreen, bool) {
    // A finished race that is started again counts as paused until its countdown ends.
    if (GameState == ::GameState::Finished) GameState = ::GameState::Paused;
    if (::InputController* in = InputController()) {
        // Drops a menu press left from before, which would otherwise act on the new race.
        in->isMenuPressed = false;
        in->menuPressedMenu = false;
    }
    GameMode mode = Mode();
    if (!Observing() && checkForStartScreen && mode == GameMode::DailyChallenge) {
        StartRoutine(ShowStartScreenWhenReady(true, true));
        return;
    }
    // Tutorial steps 2 and 3 skip the start screens, since step 2 shows its own instruction
    // further down.
    if (mode != GameMode::UserCreated && mode != GameMode::DailyChallenge && Tutorial::Step() != 2 &&
        Tutorial::Step() != 3) {
        // The tutorial's second race opens with the powerup screen, which moves it on to step 14:
        // without it the tutorial could never get past step 13.
        if (Tutorial::Step() == 13 && !Observing()) {
            StartRoutine(ShowStartScreenWhenReady(true, false));
            return;
        }
        if (checkForStartScreen && !Observing()) {
            // With both arguments false no screen opens: the routine waits for the display to be
            // ready and then calls StartGame again.
            StartRoutine(ShowStartScreenWhenReady(false, false));
            return;
        }
        if (Tutorial::Step() != 13 && Tutorial::Step() != 14 && gameHUDViewController)
            gameHUDViewController->UpdatePowerupVisuals();
    }
    // Coins learn the doubler's present state at each start, including when it is off.
    onCoinMaterialsUpdate.Invoke(coinDoublerIsActive);
    if (IsLevelEditor) {
        // Each play test gets a fresh rider here, for InitializeRoutine and ResetRoutine spawn
        // none in the editor.
        SpawnPlayerAndGhost();
        IsLevelEditorTesting = true;
    }
    if (Observing())
        if (IGhostPlayer* ghost = Ghost()) ghost->PlayRecording();
    ::PlayerData* p = PlayerData();
    // World 3 gives "music_World03"; without a profile it is world 1.
    std::string music = "music_World" + Two(p ? p->selectedWorldIndex : 1);
    eng::AudioSystem& audio = eng::AudioSystem::Ensure();
    // Music that already plays goes on over a retry instead of starting from its beginning.
    if (!(audio.isMusicPlaying() && audio.currentMusic() == music)) audio.PlayMusic(music, 1.0f);
    ReadRaceSounds(audio);
    // Keeps the screen awake while riding; StopGame returns it to the system's setting.
    eng::Screen::SetSleepTimeout(eng::Screen::kNeverSleep);
    // The countdown waits here until the player has closed the step_3 instruction.
    if (Tutorial::Step() == 2) {
        eng::Ref<LevelManager> self(this);
        StartRoutine(WaitForTutorialStep3([self] {
            if (LevelManager* l = self.Get()) l->PlayCountdown();
        }));
        return;
    }
    // At step 15 the race begins at once, with no countdown.
    if (Tutorial::Step() == 15) {
        OnCountdownFinished();
        return;
    }
    PlayCountdown();
}

void LevelManager::PlayCountdown() {
    // Without a display nothing would report the end of the countdown, so the race starts
    // directly.
    if (!gameHUDViewController) {
        OnCountdownFinished();
        return;
    }
    eng::Log::Info(kSrc, "Countdown");
    eng::Ref<LevelManager> self(this);
    gameHUDViewController->PlayStartCountdown([self] {
        if (LevelManager* l = self.Get()) l->OnCountdownFinished();
    });
}

// Opens the wanted screens one after the other. For (true, true) the daily screen comes first, its
// callback runs this routine again with (true, false) for the powerups, and that callback calls
// StartGame.
eng::Routine LevelManager::ShowStartScreenWhenReady(bool showPowerupScreen, bool showDailyChallengeScreen) {
    while (!DisplayReady()) co_await eng::NextFrame{};
    eng::Ref<LevelManager> self(this);
    if (showDailyChallengeScreen) {
        gameHUDViewController->ShowDailyChallengeStartScreen([self, showPowerupScreen] {
            LevelManager* l = self.Get();
            if (!l) return;
            if (showPowerupScreen)
                l->StartRoutine(l->ShowStartScreenWhenReady(true, false));
            else
                l->StartGame(false, false);
        });
    } else if (showPowerupScreen) {
        gameHUDViewController->ShowPowerups([self] {
            if (LevelManager* l = self.Get()) l->StartGame(false, false);
        });
    } else {
        StartGame(false, false);
    }
}

eng::Routine LevelManager::WaitForTutorialStep3(std::function<void()> callback) {
    if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_3", 3);
    while (Tutorial::IsShowing("step_3")) co_await eng::NextFrame{};
    if (callback) callback();
}

// The moment the race really starts. Controls are enabled and old input is cleared before the
// rider is released, so keys pressed during the countdown do not act on its first frame.
void LevelManager::OnCountdownFinished() {
    ::GameController::ResetTimeScale();
    GameState = ::GameState::Playing;
    if (PhysicalPlayer) {
        if (::InputController* in = InputController()) {
            in->controlsEnabled = true;
            in->ResetInput();
        }
        PhysicalPlayer->Release();
    }
    if (NeedsToRecordGhost()) PhysicalPlayer->Recorder.Get()->StartRecording();
    // From here on OnGameOver accepts a report; before this, a crash is ignored.
    isGameRunning = true;
    if (scoreManager) scoreManager->StartTimer();
    eng::Log::Info(kSrc, "Race playing");
}

// The counterpart of OnCountdownFinished. The caller picks the state: Finished after a win, Paused
// after a game over, a replay or a play test.
void LevelManager::StopGame(::GameState newGameState) {
    eng::Screen::SetSleepTimeout(eng::Screen::kSystemSetting);
    GameState = newGameState;
    if (::InputController* in = InputController()) in->controlsEnabled = false;
    isGameRunning = false;
    if (scoreManager) scoreManager->StopTimer();
    if (NeedsToRecordGhost() && PhysicalPlayer) PhysicalPlayer->Recorder.Get()->StopRecording();
}

// Ends a play test and goes back to editing; outside a play test it does nothing.
void LevelManager::GoToLevelEditor() {
    if (!IsLevelEditorTesting) return;
    StopGame(::GameState::Paused);
    if (eng::AudioSystem* audio = eng::AudioSystem::Get()) audio->StopMusic(0.5f);
    if (::InputController* in = InputController()) {
        in->isMenuPressed = false;
        in->menuPressedMenu = false;
    }
    // Has to come before ResetGame: SetCheckPoint needs the rider, which the reset removes.
    SetCheckPoint(std::nullopt, eng::Vector3(0.0f), eng::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    ResetGame(true, false, false);
    // ResetRoutine reads this flag a frame later, so clearing it now keeps the reset from starting
    // another test.
    IsLevelEditorTesting = false;
    StartRoutine(ShowEditorWhenReady());
}

eng::Routine LevelManager::ShowEditorWhenReady() {
    while (!DisplayReady()) co_await eng::NextFrame{};
    gameHUDViewController->ShowLevelEditor();
}
