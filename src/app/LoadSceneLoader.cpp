/*
 * Switches scenes behind a loading scene. StartLoadRoutine loads that scene, waits until its
 * LoadSceneLoader has registered itself in ActiveLoadSceneLoader, and hands the request to Load,
 * which starts the unloads. From then on Update runs Step, a state machine that fades the popup
 * in, waits for the unloads, loads the new scenes, waits for their initializers and fades out. It
 * then passes through Started a second time, which leads to RemoveLoadingScreen. Waits are counted
 * in waitingTimeRemaining, and no state is processed while it is above zero.
 */
#include "app/LoadSceneLoader.h"

#include "app/AppServices.h"
#include "app/MGSceneManager.h"
#include "app/ResourceLoader.h"
#include "app/SceneInitializer.h"
#include "app/SplashScreenShower.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {
// Load leaves this scene in place even when it is listed for unloading.
constexpr const char* kPopupScene = "PopupScene";

bool Debug() { return AppServices::Get().debugMessagesActive(); }
}  // namespace

// Both events are function-local statics, so subscribers are shared by successive loaders and
// outlive each loading scene.
eng::Event<const std::vector<std::string>&>& LoadSceneLoader::OnScenesHaveBeenUnloaded() {
    static eng::Event<const std::vector<std::string>&> e;
    return e;
}
eng::Event<const std::vector<std::string>&>& LoadSceneLoader::OnScenesHaveBeenLoaded() {
    static eng::Event<const std::vector<std::string>&> e;
    return e;
}

void LoadSceneLoader::ResetStatics() {
    ActiveLoadSceneLoader.Reset();
    IsLoading = false;
    IsLoadingFromOtherScene = false;
}

// The lists are taken by value because they must survive the frames spent waiting for the loader.
eng::Routine LoadSceneLoader::StartLoadRoutine(std::vector<std::string> scenesToUnload,
                                               std::vector<std::string> scenesToLoad, bool showLoadingPopup,
                                               SceneSwitchedCallback onSceneSwitched) {
    IsLoadingFromOtherScene = true;
    SceneLoading::LoadSceneAsync(LoadingSceneName, LoadSceneMode::Additive);
    for (;;) {
        // Tested before the first wait, so a loader that is already registered takes the request
        // at once.
        if (LoadSceneLoader* loader = ActiveLoadSceneLoader.Get()) {
            loader->Load(std::move(scenesToUnload), std::move(scenesToLoad), showLoadingPopup,
                         std::move(onSceneSwitched));
            co_return;
        }
        co_await eng::NextFrame{};
    }
}

void LoadSceneLoader::Awake() { ActiveLoadSceneLoader = this; }

void LoadSceneLoader::OnDestroy() {
    // Cleared only if it still points here, so the end of an old loader cannot remove a newer one
    // that has registered meanwhile.
    if (ActiveLoadSceneLoader.Get() == this) ActiveLoadSceneLoader.Reset();
}

void LoadSceneLoader::Load(std::vector<std::string> unload, std::vector<std::string> load, bool showPopup,
                           SceneSwitchedCallback onSwitched) {
    scenesToUnload = std::move(unload);
    scenesToLoad = std::move(load);
    if (scenesToLoad.empty()) {
        eng::Log::Error("LoadSceneLoader", "A scene switch needs at least one scene to load");
        // Later steps call scenesToLoad.front(), which needs an element. The empty name is skipped
        // when loading starts and reaches the callback as "".
        scenesToLoad.push_back("");
    }
    showLoadingPopup = showPopup;
    onSceneSwitchedCallback = std::move(onSwitched);
    activeSceneInitializers.clear();
    showingLogoState = LoadSceneShowingState::Started;
    for (const std::string& name : scenesToUnload) {
        if (name.empty() || name == kPopupScene) continue;
        eng::Scene* scene = SceneLoading::GetSceneByName(name);
        if (!scene || !scene->isLoaded()) continue;
        // Unloading begins here, before the popup has faded in; PopupFadingIn waits for it to end.
        // Null operations are not stored, so that wait can call isDone on each entry.
        if (SceneOperationPtr op = SceneLoading::UnloadSceneAsync(name)) {
            asyncUnloadingScenes.push_back(op);
            if (Debug()) eng::Log::Info("LoadSceneLoader", "Unloading scene " + name);
        }
    }
}

// An active loader comes first. Without one, the splash screens take the initializer while they
// are still running; after that nobody waits for it and it is not recorded.
void LoadSceneLoader::AddSceneInitializer(SceneInitializer* initializer) {
    if (LoadSceneLoader* loader = ActiveLoadSceneLoader.Get()) {
        loader->activeSceneInitializers.emplace_back(initializer);
    } else if (!SplashScreenShower::IsDoneWithSplashScreens) {
        SplashScreenShower::AddSceneInitializer(initializer);
    }
}

void LoadSceneLoader::ResetTimeScale() {
    if (AppServices::Get().gameControllerExists()) AppServices::Get().resetTimeScale();
}

void LoadSceneLoader::PlayAll(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups) {
    for (const auto& g : groups)
        if (MGGUI::MGEffectsGroup* group = g.Get()) group->Play(true);
}

void LoadSceneLoader::Update() {
    if (showingLogoState == LoadSceneShowingState::Off || showingLogoState == LoadSceneShowingState::Done) return;
    // Counts unscaled time, so a paused or slowed game does not hold up the switch. The frame that
    // uses up the wait still returns, and the next one goes on.
    if (waitingTimeRemaining > 0.0f) {
        waitingTimeRemaining -= eng::Time::unscaledDeltaTime();
        return;
    }
    // Reached when the popup cycle is over and Started has raised the index to 1.
    if (showingLogoState == LoadSceneShowingState::WaitAfterPopupReady || currentLogoShowingIndex > 0) {
        // Started once: later frames until the scene is gone must not ask for a second unload.
        if (!removing) {
            removing = true;
            StartRoutine(RemoveLoadingScreen());
        }
        // Cleared when removal begins, not when the loading scene is gone.
        IsLoadingFromOtherScene = false;
        return;
    }
    Step();
}

// Handles one state per call. A return inside a case keeps the state and tries again next frame,
// while a break normally follows a move to the next state.
void LoadSceneLoader::Step() {
    switch (showingLogoState) {
        case LoadSceneShowingState::Started:
            ++currentLogoShowingIndex;
            // Index 0 is the popup cycle itself; index 1 means it has run, so the next Update
            // removes the loading scene.
            if (currentLogoShowingIndex == 0) {
                waitingTimeRemaining = waitBeforeShowDuration;
                showingLogoState = LoadSceneShowingState::PopupWaitBeforeShow;
            } else if (currentLogoShowingIndex == 1) {
                showingLogoState = LoadSceneShowingState::WaitAfterPopupReady;
            }
            break;
        case LoadSceneShowingState::PopupWaitBeforeShow:
            // Without the popup there are no effects and no wait here, but the same states are
            // still passed through.
            if (showLoadingPopup) {
                AppServices& app = AppServices::Get();
                // A daily challenge that has not started shows the rewards view in place of the
                // fade-in effects. Both cases wait for fadeDuration.
                if (app.gameMode() == AppGameMode::DailyChallenge &&
                    app.dailyChallengeState() == AppDailyChallengeState::NotYetStarted) {
                    if (NavigationController && rewardsViewController && PushRewardsPopup)
                        PushRewardsPopup(NavigationController.Get(), rewardsViewController.Get());
                } else {
                    PlayAll(loadingPopupObject.inEffects);
                }
                waitingTimeRemaining = loadingPopupObject.fadeDuration;
            }
            showingLogoState = LoadSceneShowingState::PopupFadingIn;
            break;
        case LoadSceneShowingState::PopupFadingIn: {
            // New scenes are requested only once each old one is gone, so subscribers to the
            // unload event run between the two.
            for (const auto& op : asyncUnloadingScenes)
                if (!op->isDone()) return;
            asyncUnloadingScenes.clear();
            OnScenesHaveBeenUnloaded().Invoke(scenesToUnload);
            for (const std::string& name : scenesToLoad) {
                if (name.empty()) continue;
                // A scene that cannot be loaded is logged and left out; the switch goes on with
                // the others.
                if (SceneOperationPtr op = SceneLoading::LoadSceneAsync(name, LoadSceneMode::Additive)) {
                    if (Debug()) eng::Log::Info("LoadSceneLoader", "loading scene " + name);
                    asyncLoadingOperations.push_back(op);
                } else {
                    eng::Log::Error("LoadSceneLoader",
                                    "Could not find scene \"" + name + "\", did you add it to build settings?");
                }
            }
            if (ResourceLoader::Exists()) ResourceLoader::Instance()->ClearCache();
            SceneLoading::UnloadUnusedAssets();
            // Stays true until the load event has been sent, so its subscribers still see
            // IsLoading as true.
            IsLoading = true;
            // This is a minimum: with 1 second, a load of 0.3 seconds still shows the popup for 1
            // second, and one of 3 seconds is waited for in full.
            waitingTimeRemaining = loadingPopupObject.showDuration;
            showingLogoState = LoadSceneShowingState::PopupShowing;
            break;
        }
        case LoadSceneShowingState::PopupShowing: {
            const std::string& first = scenesToLoad.front();
            for (size_t i = 0; i < asyncLoadingOperations.size(); ++i) {
                if (!asyncLoadingOperations[i]->isDone()) return;
                // The first scene becomes active as soon as the first operation is done, without
                // waiting for the rest. The loop starts at 0 again each frame, and the
                // IsActiveScene test keeps it from being set twice.
                if (i == 0 && !MGSceneManager::IsActiveScene(first)) {
                    eng::Scene* scene = SceneLoading::GetSceneByName(first);
                    if (scene && scene->isLoaded())
                        SceneLoading::SetActiveScene(scene);
                    else
                        eng::Log::Error("LoadSceneLoader", "Unable to retrieve scene " + first);
                }
            }
            asyncLoadingOperations.clear();
            // Finished initializers are removed from the front, so the next frame resumes at the
            // one that held things up. Any that register meanwhile are appended and waited for
            // too.
            while (!activeSceneInitializers.empty()) {
                SceneInitializer* init = activeSceneInitializers.front().Get();
                // An initializer that went with its scene holds nothing any more.
                if (init && !init->IsInitialized()) return;
                activeSceneInitializers.erase(activeSceneInitializers.begin());
            }
            OnScenesHaveBeenLoaded().Invoke(scenesToLoad);
            IsLoading = false;
            // The remainder is zero or slightly negative here, so the overshoot is deducted: -0.01
            // gives a pause of 0.49 seconds.
            waitingTimeRemaining += 0.5f;
            showingLogoState = LoadSceneShowingState::PopupDoneShowing;
            break;
        }
        case LoadSceneShowingState::PopupDoneShowing:
            if (showLoadingPopup) {
                PlayAll(loadingPopupObject.outEffects);
                // Half the fade passes before the callback and half after it: a fadeDuration of
                // 0.4 gives 0.2 and 0.2. Without the popup only the second half is waited for.
                waitingTimeRemaining = loadingPopupObject.fadeDuration * 0.5f;
            }
            showingLogoState = LoadSceneShowingState::PopupFadingOut;
            break;
        case LoadSceneShowingState::PopupFadingOut:
            // The caller hears of the switch while the loading scene is still present, and gets
            // the name of the first scene in its list.
            if (onSceneSwitchedCallback) onSceneSwitchedCallback(scenesToLoad.front());
            waitingTimeRemaining = loadingPopupObject.fadeDuration * 0.5f;
            // Going back to Started raises the index to 1, which ends the cycle instead of
            // repeating it.
            showingLogoState = LoadSceneShowingState::Started;
            break;
        default:
            break;
    }
}

eng::Routine LoadSceneLoader::RemoveLoadingScreen() {
    // Unregistered before the unload starts, so a new StartLoadRoutine waits for its own loader
    // and does not hand its request to this one.
    if (ActiveLoadSceneLoader.Get() == this) ActiveLoadSceneLoader.Reset();
    SceneOperationPtr op = SceneLoading::UnloadSceneAsync(LoadingSceneName);
    // With no operation to wait for, Done is set at once and Update stops acting.
    if (!op) {
        showingLogoState = LoadSceneShowingState::Done;
        co_return;
    }
    while (!op->isDone()) co_await eng::NextFrame{};
    showingLogoState = LoadSceneShowingState::Done;
}

#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<LoadingPopupObject>("LoadingPopupObject")
        .Field("inEffects", &LoadingPopupObject::inEffects)
        .Field("outEffects", &LoadingPopupObject::outEffects)
        .Field("showDuration", &LoadingPopupObject::showDuration)
        .Field("fadeDuration", &LoadingPopupObject::fadeDuration);
    eng::Reflect<LoadSceneLoader>("LoadSceneLoader")
        .Field("loadingPopupObject", &LoadSceneLoader::loadingPopupObject)
        .Field("waitBeforeShowDuration", &LoadSceneLoader::waitBeforeShowDuration)
        .Field("NavigationController", &LoadSceneLoader::NavigationController)
        .Field("rewardsViewController", &LoadSceneLoader::rewardsViewController);
}
