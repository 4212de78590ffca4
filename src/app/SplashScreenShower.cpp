/*
 * Drives the launch sequence as a state machine shared between a coroutine and the frame update.
 * StartRoutine_ holds until the static release flag is cleared, then moves the state out of Off
 * and starts the additive load. From there Update checks its gates each frame and StepOnce
 * advances the state, with waitingTimeRemaining as the delay between steps. The flags and the
 * initializer list are static, so they outlive an instance and ResetStatics has to restore them
 * for a fresh run.
 */
#include "app/SplashScreenShower.h"

#include "app/AppServices.h"
#include "app/CoroutineUtil.h"
#include "app/PopupUtil.h"
#include "app/SceneInitializer.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

std::vector<eng::Ref<SceneInitializer>>& SplashScreenShower::initializers() {
    static std::vector<eng::Ref<SceneInitializer>> list;
    return list;
}

void SplashScreenShower::AddSceneInitializer(SceneInitializer* initializer) {
    initializers().emplace_back(initializer);
}

void SplashScreenShower::ResetStatics() {
    DidStartFromSplashscreensScene = false;
    IsDoneWithSplashScreens = false;
    IsWaitingToLoadNewScene = true;
    initializers().clear();
}

void SplashScreenShower::Awake() { DidStartFromSplashscreensScene = true; }

void SplashScreenShower::Start() { StartRoutine(StartRoutine_()); }

eng::Routine SplashScreenShower::StartRoutine_() {
    while (IsWaitingToLoadNewScene) co_await eng::NextFrame{};
    // Leaving Off is what lets Update reach StepOnce. Nothing suspends between here and the load,
    // so no step sees Started before the load has been requested.
    showingLogoState = ShowingLogoState::Started;
    eng::Scene* active = SceneLoading::ActiveScene();
    // Recorded before the new scene is made active, because StepOnce needs the launch scene's name
    // at the end to unload it.
    currentScene = active ? active->name() : std::string();
    eng::Log::Info("SplashScreenShower", "Start-up released; loading " + nextScene);
    if (!nextScene.empty()) {
        asyncLoading = SceneLoading::LoadSceneAsync(nextScene, LoadSceneMode::Additive);
        if (!asyncLoading)
            eng::Log::Error("SplashScreenShower",
                            "Could not find scene \"" + nextScene + "\", did you add it to build settings?");
    }
}

void SplashScreenShower::OnSocialAuthenticateComplete(bool success) {
    if (success) AppServices::Get().loadAchievements();
}

void SplashScreenShower::Update() {
    AppServices& app = AppServices::Get();
    if (!app.dataSheetLoaded() || !app.playerDataLoaded()) return;
    if (app.isLoggingInToNetwork(AppSocialNetwork::Facebook)) return;
    if (PopupUtil::IsShowingAnyPopup()) return;
    if (showingLogoState == ShowingLogoState::Off || showingLogoState == ShowingLogoState::Done) return;
    StepOnce();
}

void SplashScreenShower::StepOnce() {
    // The frame that uses up the delay still returns: with 0.5 left and frames of 0.25, two
    // updates are spent waiting and the third acts. Frames stopped by Update's gates do not count
    // down.
    if (waitingTimeRemaining > 0.0f) {
        waitingTimeRemaining -= eng::Time::deltaTime();
        return;
    }
    if (showingLogoState == ShowingLogoState::Started) {
        showingLogoState = ShowingLogoState::InitialWaiting;
        return;
    }
    if (showingLogoState == ShowingLogoState::InitialWaiting) {
        AppServices::Get().authenticate(false, [this](bool ok) { OnSocialAuthenticateComplete(ok); });
        // Set before the load check below, so a step that returns there does not ask for
        // authentication again on the next frame.
        showingLogoState = ShowingLogoState::SplashScreenFadedOut;
    }
    // A null operation, from an empty scene name or a failed request, passes this check; the
    // look-up below then logs the error and the sequence carries on.
    if (asyncLoading && asyncLoading->progress() < 1.0f) return;
    eng::Scene* next = SceneLoading::GetSceneByName(nextScene);
    if (next && next->isLoaded())
        SceneLoading::SetActiveScene(next);
    else
        eng::Log::Error("SplashScreenShower", "Unable to retrieve scene " + nextScene);
    if (showingLogoState == ShowingLogoState::SplashScreenFadedOut) {
        showingLogoState = ShowingLogoState::WaitForSceneLoad;
        waitingTimeRemaining = 0.5f;
        return;
    }
    // One initializer that is not ready holds the whole sequence here; an empty reference is
    // skipped, not waited for.
    for (const auto& init : initializers())
        if (init && !init->IsInitialized()) return;
    // Raised before the fade begins, so code reading the flag sees it true while the splash is
    // still fading.
    IsDoneWithSplashScreens = true;
    AppServices::Get().releaseMenuFlags();
    if (showingLogoState == ShowingLogoState::WaitForSceneLoad) {
        eng::Log::Info("SplashScreenShower", "Menu scene ready; fading out the splash");
        AppServices::Get().playMusic("music_MainTheme");
        if (fadeRoutine) StopRoutine(fadeRoutine);
        fadeRoutine = StartRoutine(Fade(1.0f, 0.0f, backgroundFadeDuration));
        // Matches the fade's length, so the unload step is held back while the fade runs.
        waitingTimeRemaining = backgroundFadeDuration;
        showingLogoState = ShowingLogoState::WaitForBlackOverlay;
        return;
    }
    if (showingLogoState == ShowingLogoState::WaitForBlackOverlay) {
        eng::Log::Info("SplashScreenShower", "Unloading " + currentScene);
        SceneLoading::UnloadSceneAsync(currentScene);
        showingLogoState = ShowingLogoState::Done;
    }
}

// Follows elapsed time, not a frame count: from 1 to 0 over 2 seconds, alpha is 0.75 after half a
// second. A duration of zero or less skips the loop, and with it the division. The group is
// fetched anew each frame, so one that has gone only skips the write.
eng::Routine SplashScreenShower::Fade(float from, float to, float duration) {
    float start = eng::Time::time();
    float end = start + duration;
    while (eng::Time::time() < end) {
        if (eng::CanvasGroup* group = splashScreenGroup.Get())
            group->SetAlpha(eng::Mathf::Lerp(from, to, (eng::Time::time() - start) / duration));
        co_await CoroutineUtil::WaitForEndOfFrame();
    }
}

#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<SplashScreenShower>("SplashScreenShower")
        .Field("splashScreenGroup", &SplashScreenShower::splashScreenGroup)
        .Field("nextScene", &SplashScreenShower::nextScene)
        .Field("backgroundFadeDuration", &SplashScreenShower::backgroundFadeDuration);
}
