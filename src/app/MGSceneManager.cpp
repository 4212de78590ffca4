/*
 * Runs scene switches one at a time and keeps a record of which scenes are loaded and which is
 * active. A switch request goes into a queue; it starts at once if the guard time has passed and
 * no other switch is running, otherwise a per-frame routine starts it later, in order. Plain loads
 * and unloads bypass that queue: they file their callbacks under a scene name or index and run
 * them when the operation completes. The record is filled from the engine in Awake and then kept
 * current by engine events, so the queries read it without asking the engine.
 */
#include "app/MGSceneManager.h"

#include <algorithm>

#include "app/AppServices.h"
#include "app/LoadSceneLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
constexpr float kSwitchGuardSeconds = 0.5f;

// An empty list and a list of empty names both give false; {"", "Menu"} gives true. A true result
// also means the list has a first element, which DoSwitch relies on.
bool HasAnyName(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); });
}
}  // namespace

void MGSceneManager::Awake() {
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return;
    // The owner passed as the last argument is what OnDestroy uses to remove these handlers; they
    // capture this and must not outlive it.
    engine->sceneLoaded.Subscribe([this](eng::Scene* s, LoadSceneMode m) { OnSceneLoaded(s, m); }, this);
    engine->sceneUnloaded.Subscribe([this](eng::Scene* s) { OnSceneUnloaded(s->name()); }, this);
    engine->activeSceneChanged.Subscribe([this](eng::Scene* a, eng::Scene* b) { OnActiveSceneChanged(a, b); }, this);
    // Made after the first scene loaded (a scene started on its own): it knows what is loaded already.
    for (eng::Scene* s : engine->scenes())
        if (std::find(activeSceneNames.begin(), activeSceneNames.end(), s->name()) == activeSceneNames.end())
            activeSceneNames.push_back(s->name());
    // The change event reports only later changes, so the scene that is already active has to be
    // copied here.
    if (eng::Scene* active = engine->activeScene()) {
        activeSceneHandle = active->handle();
        activeSceneName = active->name();
        activeSceneIndex = active->buildIndex();
    }
}

void MGSceneManager::OnDestroy() {
    if (eng::Engine* engine = eng::Engine::Get()) {
        engine->sceneLoaded.UnsubscribeOwner(this);
        engine->sceneUnloaded.UnsubscribeOwner(this);
        engine->activeSceneChanged.UnsubscribeOwner(this);
    }
    Singleton<MGSceneManager>::OnDestroy();
}

// Switching ---------------------------------------------------------------------------------

void MGSceneManager::SwitchScenes(const std::vector<std::string>& scenesToUnload,
                                  const std::vector<std::string>& scenesToLoad, bool showLoadingPopup,
                                  SceneSwitchedCallback onSceneSwitched) {
    if (!HasAnyName(scenesToLoad)) {
        eng::Log::Error("MGSceneManager", "SwitchScenes needs at least one scene to load; nothing was switched");
        if (onSceneSwitched) onSceneSwitched("");
        return;
    }
    MGSceneManager* self = Instance();
    if (!self) return;
    // The lists are copied into the queue because the switch may start many frames after the
    // caller has returned.
    self->pendingSwitches.push_back(SwitchRequest{scenesToUnload, scenesToLoad, showLoadingPopup,
                                                  std::move(onSceneSwitched)});
    self->StartNextSwitch();
}

void MGSceneManager::StartNextSwitch() {
    if (pendingSwitches.empty()) return;
    float now = eng::Time::realtimeSinceStartup();
    // Real time, so a paused or slowed game does not stretch the wait. With the last switch at
    // 10.0 s, a request at 10.3 s is held and one at 10.6 s may start; exactly 0.5 s is still too
    // soon.
    bool guardPassed = now - latestSceneSwitchTime > kSwitchGuardSeconds;
    // While the deferred routine runs, new requests must only join the queue; starting one here
    // would let it overtake older ones.
    if (guardPassed && !LoadSceneLoader::IsLoadingFromOtherScene && !deferredRoutineRunning) {
        SwitchRequest next = std::move(pendingSwitches.front());
        pendingSwitches.erase(pendingSwitches.begin());
        DoSwitch(std::move(next));
        if (!pendingSwitches.empty()) {
            // Set before the routine starts, so that at most one deferred routine works on the
            // queue.
            deferredRoutineRunning = true;
            StartRoutine(DeferredSwitchRoutine());
        }
        return;
    }
    if (!deferredRoutineRunning) {
        deferredRoutineRunning = true;
        StartRoutine(DeferredSwitchRoutine());
    }
}

// Holds requests that came too soon (or during a switch) and runs them in order afterwards.
eng::Routine MGSceneManager::DeferredSwitchRoutine() {
    while (!pendingSwitches.empty()) {
        co_await eng::NextFrame{};
        float now = eng::Time::realtimeSinceStartup();
        // The exact opposite of the test in StartNextSwitch; change both together. Each switch
        // started below renews the guard time, so two queued requests are also kept more than 0.5
        // s apart.
        if (now - latestSceneSwitchTime <= kSwitchGuardSeconds || LoadSceneLoader::IsLoadingFromOtherScene) continue;
        SwitchRequest next = std::move(pendingSwitches.front());
        pendingSwitches.erase(pendingSwitches.begin());
        DoSwitch(std::move(next));
    }
    // From here StartNextSwitch may start a switch directly again.
    deferredRoutineRunning = false;
}

void MGSceneManager::DoSwitch(SwitchRequest request) {
    // Stamped before the loading routine starts, so the guard counts from the start of a switch
    // and not from its end.
    latestSceneSwitchTime = eng::Time::realtimeSinceStartup();
    // Must stay ahead of the next statement, which moves the load list away.
    eng::Log::Info("MGSceneManager", "Switching to scene " + request.load.front());
    StartRoutine(LoadSceneLoader::StartLoadRoutine(std::move(request.unload), std::move(request.load),
                                                   request.showLoadingPopup, std::move(request.callback)));
}

// Loading and unloading ---------------------------------------------------------------------

eng::Routine MGSceneManager::WaitForOperation(SceneOperationPtr op, std::function<void()> completion) {
    while (!op->isDone()) co_await eng::NextFrame{};
    // Reached in the frame where the operation is first seen done, without any wait if it was done
    // already.
    completion();
}

void MGSceneManager::RunCallbacks(std::map<std::string, std::vector<std::function<void()>>>& map,
                                  const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) return;
    // The callbacks are taken out and the key erased before any of them runs. A callback may
    // therefore request the same scene again: its new entry goes into a fresh list instead of
    // changing the one being walked.
    auto callbacks = std::move(it->second);
    map.erase(it);
    for (auto& cb : callbacks)
        if (cb) cb();
}

void MGSceneManager::LoadCompleted(const std::string& levelName, LoadSceneMode mode) {
    // The time scale is reset before the callbacks run, so they already see it; an additive load
    // leaves it alone.
    if (mode == LoadSceneMode::Single) AppServices::Get().resetTimeScale();
    RunCallbacks(onNameSceneLoadCallbacks, levelName);
}

void MGSceneManager::LoadScene(const std::string& levelName, bool loadAsync, LoadSceneMode mode,
                               std::function<void()> onSceneLoaded) {
    MGSceneManager* self = Instance();
    if (!self) return;
    // Filed before the load begins, because the blocking path below runs the callbacks before this
    // method returns.
    if (onSceneLoaded) self->onNameSceneLoadCallbacks[levelName].push_back(std::move(onSceneLoaded));
    // The input event systems are switched off before a single load; the incoming scene brings its own.
    if (mode == LoadSceneMode::Single) SceneLoading::DisableEventSystems();
    if (loadAsync) {
        SceneOperationPtr op = SceneLoading::LoadSceneAsync(levelName, mode);
        if (!op) {
            // Nothing will ever complete: forget the callbacks rather than fire them for a later load.
            self->onNameSceneLoadCallbacks.erase(levelName);
            return;
        }
        self->StartRoutine(self->WaitForOperation(op, [self, levelName, mode] { self->LoadCompleted(levelName, mode); }));
    } else {
        SceneLoading::LoadScene(levelName, mode);
        self->LoadCompleted(levelName, mode);
    }
}

void MGSceneManager::UnloadScene(int levelIndex, bool unloadAsync, std::function<void()> onSceneUnloaded) {
    MGSceneManager* self = Instance();
    if (!self) return;
    if (onSceneUnloaded) self->onIndexSceneUnloadCallbacks[levelIndex].push_back(std::move(onSceneUnloaded));
    // Used by both the immediate and the async path. It does by index what RunCallbacks does by
    // name, as that helper takes only string keys.
    auto complete = [self, levelIndex] {
        auto it = self->onIndexSceneUnloadCallbacks.find(levelIndex);
        if (it == self->onIndexSceneUnloadCallbacks.end()) return;
        auto callbacks = std::move(it->second);
        self->onIndexSceneUnloadCallbacks.erase(it);
        for (auto& cb : callbacks)
            if (cb) cb();
    };
    if (!unloadAsync) {
        // Immediate: the scene is gone before the callback runs, as with the by-name form.
        if (eng::Scene* scene = SceneLoading::GetSceneByBuildIndex(levelIndex))
            SceneLoading::UnloadSceneNow(scene->name());
        // Also reached when no scene has this index, so the callbacks run even though nothing was
        // unloaded.
        complete();
        return;
    }
    SceneOperationPtr op = SceneLoading::UnloadSceneAsync(levelIndex);
    if (!op) {
        // No operation means no completion, so the waiting callbacks are dropped without being
        // called.
        self->onIndexSceneUnloadCallbacks.erase(levelIndex);
        return;
    }
    self->StartRoutine(self->WaitForOperation(op, complete));
}

void MGSceneManager::UnloadScene(const std::string& levelName, bool unloadAsync,
                                 std::function<void()> onSceneUnloaded) {
    MGSceneManager* self = Instance();
    if (!self) return;
    if (onSceneUnloaded) self->onNameSceneUnloadCallbacks[levelName].push_back(std::move(onSceneUnloaded));
    if (unloadAsync) {
        SceneOperationPtr op = SceneLoading::UnloadSceneAsync(levelName);
        if (!op) {
            self->onNameSceneUnloadCallbacks.erase(levelName);
            return;
        }
        // The lambda copies levelName because the caller's string may be gone by the time the
        // unload finishes.
        self->StartRoutine(
            self->WaitForOperation(op, [self, levelName] { RunCallbacks(self->onNameSceneUnloadCallbacks, levelName); }));
    } else {
        SceneLoading::UnloadSceneNow(levelName);
        RunCallbacks(self->onNameSceneUnloadCallbacks, levelName);
    }
}

// Queries -----------------------------------------------------------------------------------

bool MGSceneManager::IsActiveScene(const std::string& sceneName) {
    MGSceneManager* self = Instance();
    // Handle 0 stands for no active scene. Without that test an empty name would match the cleared
    // activeSceneName.
    return self && self->activeSceneHandle != 0 && self->activeSceneName == sceneName;
}

bool MGSceneManager::IsActiveScene(int sceneIndex) {
    MGSceneManager* self = Instance();
    // Here the handle test keeps -1, the index stored when no scene is active, from counting as a
    // match.
    return self && self->activeSceneHandle != 0 && self->activeSceneIndex == sceneIndex;
}

bool MGSceneManager::HasSceneLoaded(const std::string& sceneName) {
    MGSceneManager* self = Instance();
    if (!self) return false;
    return std::find(self->activeSceneNames.begin(), self->activeSceneNames.end(), sceneName) !=
           self->activeSceneNames.end();
}

void MGSceneManager::OnSceneInitializeStarted(SceneInitializer* initializer) {
    LoadSceneLoader::AddSceneInitializer(initializer);
}

void MGSceneManager::OnSceneLoaded(eng::Scene* scene, LoadSceneMode) {
    eng::Log::Info("MGSceneManager", "Scene loaded: " + scene->name());
    // Each name is kept once, so the single erase in OnSceneUnloaded is enough to remove it.
    if (std::find(activeSceneNames.begin(), activeSceneNames.end(), scene->name()) == activeSceneNames.end())
        activeSceneNames.push_back(scene->name());
}

void MGSceneManager::OnSceneUnloaded(const std::string& name) {
    eng::Log::Info("MGSceneManager", "Scene unloaded: " + name);
    auto it = std::find(activeSceneNames.begin(), activeSceneNames.end(), name);
    if (it != activeSceneNames.end()) activeSceneNames.erase(it);
}

void MGSceneManager::OnActiveSceneChanged(eng::Scene*, eng::Scene* next) {
    // All three fields change together; a null next scene resets them to 0, an empty name and -1,
    // which makes both IsActiveScene forms return false.
    activeSceneHandle = next ? next->handle() : 0;
    activeSceneName = next ? next->name() : std::string();
    activeSceneIndex = next ? next->buildIndex() : -1;
    if (next) eng::Log::Info("MGSceneManager", "Active scene: " + next->name());
}
