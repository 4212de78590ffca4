#pragma once
// The loading screen's driver: unloads outgoing scenes (never "PopupScene"), shows the loading
// popup, loads the incoming scenes, waits for their initializers and removes itself. Real time.

#include <functional>
#include <string>
#include <vector>

#include "app/SceneLoading.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class SceneInitializer;
namespace MGGUI {
class MGEffectsGroup;
}

// The loading popup as the loading screen's designer sets it up.
struct LoadingPopupObject {
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> inEffects;
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> outEffects;
    float showDuration = 0.0f;
    float fadeDuration = 0.0f;
};

enum class LoadSceneShowingState {
    Off = 0,
    Started = 1,
    PopupWaitBeforeShow = 2,
    PopupFadingIn = 3,
    PopupShowing = 4,
    PopupDoneShowing = 5,
    PopupFadingOut = 6,
    WaitAfterPopupReady = 7,
    Done = 8,
};

class LoadSceneLoader : public eng::Component {
public:
    using SceneSwitchedCallback = std::function<void(const std::string&)>;
    static constexpr const char* LoadingSceneName = "LoadingScreen";

    LoadSceneLoader() { SetFrameCallbacks(eng::kUpdate); }

    LoadingPopupObject loadingPopupObject;
    float waitBeforeShowDuration = 1.0f;
    // The daily-challenge rewards popup and the navigation controller it is pushed on.
    eng::Ref<eng::Component> NavigationController;
    eng::Ref<eng::Component> rewardsViewController;

    static inline eng::Ref<LoadSceneLoader> ActiveLoadSceneLoader;
    static inline bool IsLoading = false;
    static inline bool IsLoadingFromOtherScene = false;
    static eng::Event<const std::vector<std::string>&>& OnScenesHaveBeenUnloaded();
    static eng::Event<const std::vector<std::string>&>& OnScenesHaveBeenLoaded();
    // Pushes the daily-challenge rewards popup on its stack (the screen library's push, animated).
    static inline std::function<void(eng::Component* navigation, eng::Component* popup)> PushRewardsPopup;

    static eng::Routine StartLoadRoutine(std::vector<std::string> scenesToUnload, std::vector<std::string> scenesToLoad,
                                         bool showLoadingPopup, SceneSwitchedCallback onSceneSwitched);
    void Load(std::vector<std::string> scenesToUnload, std::vector<std::string> scenesToLoad, bool showLoadingPopup,
              SceneSwitchedCallback onSceneSwitched);
    static void AddSceneInitializer(SceneInitializer* initializer);
    void ResetTimeScale();

    LoadSceneShowingState State() const { return showingLogoState; }
    // The scenes of the switch under way; the first becomes the active one once all have loaded.
    const std::vector<std::string>& ScenesToLoad() const { return scenesToLoad; }
    float WaitingTimeRemaining() const { return waitingTimeRemaining; }
    // Clears the static switch state (a new engine in tests).
    static void ResetStatics();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Step();
    void PlayAll(const std::vector<eng::Ref<MGGUI::MGEffectsGroup>>& groups);
    eng::Routine RemoveLoadingScreen();

    bool showLoadingPopup = false;
    std::vector<std::string> scenesToLoad, scenesToUnload;
    SceneSwitchedCallback onSceneSwitchedCallback;
    std::vector<SceneOperationPtr> asyncUnloadingScenes, asyncLoadingOperations;
    int currentLogoShowingIndex = -1;
    LoadSceneShowingState showingLogoState = LoadSceneShowingState::Off;
    float waitingTimeRemaining = 0.0f;
    std::vector<eng::Ref<SceneInitializer>> activeSceneInitializers;
    bool removing = false;
};
