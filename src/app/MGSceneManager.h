#pragma once
// The game's one way to load, unload and switch scenes, and to ask which are loaded and active.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/SceneLoading.h"
#include "app/Singleton.h"

class SceneInitializer;

class MGSceneManager : public Singleton<MGSceneManager> {
public:
    using SceneSwitchedCallback = std::function<void(const std::string&)>;

    MGSceneManager() = default;

    // Behind the loading screen. A request inside the 0.5 s guard (real time) or while another
    // switch runs is carried out after it; an empty load list logs an error and calls back with "".
    static void SwitchScenes(const std::vector<std::string>& scenesToUnload,
                             const std::vector<std::string>& scenesToLoad, bool showLoadingPopup,
                             SceneSwitchedCallback onSceneSwitched);
    static void LoadScene(const std::string& levelName, bool loadAsync, LoadSceneMode loadSceneMode,
                          std::function<void()> onSceneLoaded);
    static void UnloadScene(int levelIndex, bool unloadAsync, std::function<void()> onSceneUnloaded);
    static void UnloadScene(const std::string& levelName, bool unloadAsync, std::function<void()> onSceneUnloaded);
    static bool IsActiveScene(const std::string& sceneName);
    static bool IsActiveScene(int sceneIndex);
    static bool HasSceneLoaded(const std::string& sceneName);
    static void OnSceneInitializeStarted(SceneInitializer* initializer);

    // Real time (seconds since start-up) of the last switch that started.
    float LatestSceneSwitchTime() const { return latestSceneSwitchTime; }
    size_t PendingSwitches() const { return pendingSwitches.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    struct SwitchRequest {
        std::vector<std::string> unload, load;
        bool showLoadingPopup;
        SceneSwitchedCallback callback;
    };
    void DoSwitch(SwitchRequest request);
    void StartNextSwitch();
    eng::Routine DeferredSwitchRoutine();
    eng::Routine WaitForOperation(SceneOperationPtr op, std::function<void()> completion);
    void LoadCompleted(const std::string& levelName, LoadSceneMode mode);
    static void RunCallbacks(std::map<std::string, std::vector<std::function<void()>>>& map, const std::string& key);

    // Engine scene events.
    void OnSceneLoaded(eng::Scene* scene, LoadSceneMode mode);
    void OnSceneUnloaded(const std::string& name);
    void OnActiveSceneChanged(eng::Scene* previous, eng::Scene* next);

    float latestSceneSwitchTime = 0.0f;
    bool anySwitchStarted = false;
    // A key may collect several callbacks: a second request for a pending scene joins the first.
    std::map<std::string, std::vector<std::function<void()>>> onNameSceneLoadCallbacks;
    std::map<int, std::vector<std::function<void()>>> onIndexSceneUnloadCallbacks;
    std::map<std::string, std::vector<std::function<void()>>> onNameSceneUnloadCallbacks;
    std::vector<std::string> activeSceneNames;
    int activeSceneHandle = 0;
    std::string activeSceneName;
    int activeSceneIndex = -1;
    std::vector<SwitchRequest> pendingSwitches;
    bool deferredRoutineRunning = false;
};
