#pragma once
// The engine instance: owns objects and scenes and runs the frame
// (fixed steps, update, routines, late update, render, end of frame, destruction).

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

class SceneManager;

struct EngineConfig {
    bool headless = true;
    // Frame delta of the virtual clock that headless runs use.
    float virtualDelta = 1.0f / 60.0f;
};

// A service that takes part in the frame (physics, input, UI events, rendering, HTTP...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Lower runs first within each phase.
    virtual int Order() const { return 0; }
    virtual void OnFrameStart() {}
    virtual void OnFixedStep(float dt) {}
    virtual void OnBeforeUpdate() {}
    virtual void OnAfterUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
    virtual void OnObjectDestroyed(Object* o) {}
    virtual void OnShutdown() {}
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine (one per process at a time).
    static Engine* Get() { return current_; }
    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }

    // Objects ---------------------------------------------------------------------------
    // A new active object under `parent`, or at the root of the active scene.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A new root object in the given scene (null: the active scene).
    SceneObject* CreateObjectInScene(std::string name, Scene* scene);
    template <typename T>
    SceneObject* CreateObjectWithTransform(std::string name, Transform* parent = nullptr) {
        SceneObject* o = CreateObject(std::move(name), nullptr);
        o->ReplaceTransform<T>();
        if (parent) o->transform()->SetParent(parent, false);
        return o;
    }
    // Deferred to the end of the frame (or `delay` seconds of game time).
    void Destroy(Object* o, float delay = 0.0f);
    void DestroyImmediate(Object* o);
    // Moves a root object into the persistent scene that survives scene loads.
    void DontDestroyOnLoad(SceneObject* o);
    // Batches hold back Awake/OnEnable of new objects until the whole tree is built (loaders).
    void BeginConstruction();
    void EndConstruction();

    // The components of kind T (T and the types derived from it) that are enabled on active
    // objects, in the order they were enabled: kept as components are enabled, disabled and
    // destroyed, so a frame walks them instead of the scene. `fn` may enable, disable or destroy
    // components; one enabled meanwhile may or may not be reached in this walk.
    template <typename T, typename F>
    void ForEachEnabled(F&& fn);
    // The same, handing over each listed component itself (for kinds that are interfaces).
    template <typename T, typename F>
    void ForEachEnabledComponent(F&& fn);
    template <typename T>
    size_t CountEnabled() {
        KindList& k = Kind(KindId<T>(), &Matches<T>);
        return k.slots.size();
    }

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // By name, or by "/"-separated path from a root ("Canvas/Panel/Button"); active objects only.
    SceneObject* Find(std::string_view nameOrPath) const;
    std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;

    // Scenes ----------------------------------------------------------------------------
    Scene* CreateScene(std::string name, std::string path = "");
    // Destroys the scene's objects now and forgets the scene (raises sceneUnloaded). The Scene
    // itself stays readable (isLoaded false) for the engine's lifetime, so held pointers never dangle.
    void UnloadSceneNow(Scene* scene);
    Scene* activeScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    Scene* persistentScene() const { return persistent_; }
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneByHandle(int handle) const;
    // Loaded scenes in load order, the persistent one excluded.
    std::vector<Scene*> scenes() const;
    void MoveObjectToScene(SceneObject* o, Scene* scene);
    Event<Scene*, Scene*> activeSceneChanged;
    Event<Scene*, LoadSceneMode> sceneLoaded;
    Event<Scene*> sceneUnloaded;
    // Loading and unloading scene files by name, at once or over frames.
    SceneManager& sceneManager() { return *sceneManager_; }

    // Frame -----------------------------------------------------------------------------
    void Frame(double realDelta);
    // Headless runs: frames on the virtual clock.
    void RunFrames(int frames);
    void RunSeconds(double seconds);
    // Runs frames until `done` answers true or `maxFrames` pass; returns whether it did.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000);

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // Asked many times a frame (every input read, every physics query): the answer is kept per
    // type until the list of systems changes.
    template <typename T>
    T* GetSystem() const {
        static SystemLookup<T> kept;
        if (kept.key.load(std::memory_order_acquire) == systemsKey_) return kept.system.load(std::memory_order_relaxed);
        T* found = nullptr;
        for (auto* s : systems_)
            if ((found = dynamic_cast<T*>(s))) break;
        kept.system.store(found, std::memory_order_relaxed);
        kept.key.store(systemsKey_, std::memory_order_release);
        return found;
    }
    // Owns a system for the engine's lifetime.
    template <typename T, typename... A>
    T* AddOwnedSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = s.get();
        ownedSystems_.push_back(std::move(s));
        AddSystem(raw);
        return raw;
    }

    RoutineScheduler& routines() { return *routines_; }

    // Application -----------------------------------------------------------------------
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool isQuitting() const { return quitting_; }
    // Called once before teardown: OnApplicationQuit on every component.
    void Shutdown();

    // Internal: components (un)register for per-frame hooks.
    void RegisterFrameCallbacks(Component* c);
    void UnregisterFrameCallbacks(Component* c);
    void QueueStart(Component* c);
    // Internal: sets the component's places in the lists again (it started, or its update slept or woke).
    void ArmFrameCalls(Component* c);
    bool constructing() const { return constructionDepth_ > 0; }
    void DeferAwake(SceneObject* o);
    void NotifyDestroyed(Object* o);

private:
    // One kind's list; a disabled component leaves a hole, closed once no walk is under way.
    struct KindList {
        bool (*matches)(Component*) = nullptr;
        std::vector<Component*> items;
        std::unordered_map<const Component*, uint32_t> slots;
        bool holes = false;
        int walking = 0;
    };
    static constexpr int kMaxKinds = 63;
    static constexpr uint64_t kKindsKnown = uint64_t(1) << 63;
    static int NextKindId();
    template <typename T>
    static int KindId() {
        static const int id = NextKindId();
        return id;
    }
    template <typename T>
    static bool Matches(Component* c) {
        return CachedCast<T>(c) != nullptr;
    }
    KindList& Kind(int id, bool (*matches)(Component*));
    // Bit k: the type is of kind k; the top bit: worked out.
    uint64_t KindsOfType(Component* c);
    void CloseHoles(KindList& k);
    std::vector<std::unique_ptr<KindList>> kinds_;
    std::vector<uint64_t> typeKinds_;

    template <typename T>
    static void Collect(SceneObject* o, bool includeInactive, std::vector<T*>& out, bool firstOnly);
    SceneObject* NewObject(std::string name, Transform* parent, Scene* scene);
    // A listed component and the hook to call on it: null until the component has started, while its
    // update sleeps (and in the slot of one that left), so a walk neither looks at the component nor
    // dispatches through it.
    using FrameCall = void (*)(Component*);
    struct FrameEntry {
        Component* component;
        FrameCall call;
    };
    static FrameCall FrameCallOf(Component* c, int list);
    void RunList(int which);
    void RunPendingStarts();
    void ProcessDestroyQueue();
    void DestroyObjectNow(SceneObject* o);
    void DestroyComponentNow(Component* c);
    void ForEachComponent(const std::function<void(Component*)>& fn);
    std::vector<SceneObject*> AllRoots() const;

    static inline Engine* current_ = nullptr;
    EngineConfig config_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> unloadedScenes_;
    SceneManager* sceneManager_ = nullptr;
    friend class SceneManager;
    // Makes a scene active without raising activeSceneChanged (a Single load raises it itself).
    void SetActiveSceneQuietly(Scene* scene) { active_ = scene; }
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    int nextSceneHandle_ = 1;
    // The update, late update and fixed update lists.
    std::vector<FrameEntry> frameLists_[3];
    // Whether a list holds slots emptied since it was last compacted.
    bool tombstones_[3] = {false, false, false};
    std::vector<Ref<Component>> pendingStarts_;
    // Emptied buffers of the queues above and below, kept with their capacity: a large scene's
    // thousands of entries would otherwise grow a new array, copy by copy, at every load.
    std::vector<Ref<Component>> spareStarts_;
    std::vector<Ref<SceneObject>> spareAwake_;
    std::vector<Ref<Object>> destroyQueue_;
    struct Delayed {
        Ref<Object> obj;
        double at;
    };
    std::vector<Delayed> delayedDestroys_;
    std::vector<EngineSystem*> systems_;
    // Names one engine's list of systems as it stands: a new engine or any change takes a new key.
    static uint64_t NextSystemsKey();
    uint64_t systemsKey_ = NextSystemsKey();
    template <typename T>
    struct SystemLookup {
        std::atomic<uint64_t> key{0};
        std::atomic<T*> system{nullptr};
    };
    // The list each phase walks: a system added or removed in a phase changes the next phase's
    // list, not the one being walked. Made again only after a change; one replaced during a frame
    // is kept to the frame's end, as a phase may still be walking it.
    std::shared_ptr<const std::vector<EngineSystem*>> systemsSnapshot_;
    std::vector<std::shared_ptr<const std::vector<EngineSystem*>>> retiredSnapshots_;
    int frameDepth_ = 0;
    const std::vector<EngineSystem*>& Systems();
    void DropSystemsSnapshot();
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    int constructionDepth_ = 0;
    std::vector<Ref<SceneObject>> deferredAwake_;
    bool quitRequested_ = false;
    bool quitting_ = false;
    bool shutDown_ = false;
};

template <typename T>
void Engine::Collect(SceneObject* o, bool includeInactive, std::vector<T*>& out, bool firstOnly) {
    if (!includeInactive && !o->activeInHierarchy()) return;
    for (auto& c : o->components()) {
        if (auto* p = CachedCast<T>(c.get())) {
            out.push_back(p);
            if (firstOnly) return;
        }
    }
    for (Transform* child : o->transform()->children()) {
        Collect<T>(child->gameObject(), includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T, typename F>
void Engine::ForEachEnabled(F&& fn) {
    KindList& k = Kind(KindId<T>(), &Matches<T>);
    ++k.walking;
    for (size_t i = 0; i < k.items.size(); ++i)
        if (Component* c = k.items[i]) fn(CachedCast<T>(c));
    if (--k.walking == 0 && k.holes) CloseHoles(k);
}

template <typename T, typename F>
void Engine::ForEachEnabledComponent(F&& fn) {
    KindList& k = Kind(KindId<T>(), &Matches<T>);
    ++k.walking;
    for (size_t i = 0; i < k.items.size(); ++i)
        if (Component* c = k.items[i]) fn(c);
    if (--k.walking == 0 && k.holes) CloseHoles(k);
}

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* r : AllRoots()) {
        Collect<T>(r, includeInactive, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* r : AllRoots()) Collect<T>(r, includeInactive, out, false);
    return out;
}

}  // namespace eng
