#pragma once
// The launch scene's splash: after the start-up's release it loads the menu scene beside the
// launch scene, waits for sheet, profile, login, popups and the menu's initializers, plays the
// main music, fades out and unloads the launch scene.

#include <string>
#include <vector>

#include "app/SceneLoading.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

class SceneInitializer;

enum class ShowingLogoState {
    Off = 0,
    Started = 1,
    InitialWaiting = 2,
    SplashScreenStart = 3,
    SplashScreenWaitBeforeShow = 4,
    SplashScreenFadingIn = 5,
    SplashScreenShowing = 6,
    SplashScreenFadingOut = 7,
    SplashScreenFadedOut = 8,
    WaitForSceneLoad = 9,
    WaitForBlackOverlay = 10,
    Done = 11,
};

class SplashScreenShower : public eng::Component {
public:
    SplashScreenShower() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<eng::CanvasGroup> splashScreenGroup;
    std::string nextScene;
    float backgroundFadeDuration = 2.0f;

    static inline bool DidStartFromSplashscreensScene = false;
    static inline bool IsDoneWithSplashScreens = false;
    static inline bool IsWaitingToLoadNewScene = true;

    static void AddSceneInitializer(SceneInitializer* initializer);
    void OnSocialAuthenticateComplete(bool success);
    ShowingLogoState State() const { return showingLogoState; }
    static void ResetStatics();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    eng::Routine StartRoutine_();
    eng::Routine Fade(float from, float to, float duration);
    void StepOnce();

    SceneOperationPtr asyncLoading;
    std::string currentScene;
    ShowingLogoState showingLogoState = ShowingLogoState::Off;
    float waitingTimeRemaining = 0.0f;
    eng::RoutineHandle fadeRoutine;
    static std::vector<eng::Ref<SceneInitializer>>& initializers();
};
