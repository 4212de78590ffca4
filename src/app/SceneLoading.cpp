#include "app/SceneLoading.h"

#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

struct SceneLoadingImpl {
    static void Finish(SceneOperation& op) {
        op.done_ = true;
        op.progress_ = 1.0f;
    }
};

namespace {

struct Entry {
    SceneLoading::SceneBuilder builder;
    int buildIndex = -1;
};

std::map<std::string, Entry, std::less<>>& Builders() {
    static std::map<std::string, Entry, std::less<>> b;
    return b;
}

eng::Event<eng::Scene*, LoadSceneMode>& LoadedEvent() {
    static eng::Event<eng::Scene*, LoadSceneMode> e;
    return e;
}
eng::Event<const std::string&>& UnloadedEvent() {
    static eng::Event<const std::string&> e;
    return e;
}

void UnloadNow(eng::Engine& engine, eng::Scene* scene) {
    std::string name = scene->name();
    engine.UnloadSceneNow(scene);
    UnloadedEvent().Invoke(name);
}

void BuildScene(eng::Engine& engine, const std::string& name, LoadSceneMode mode) {
    auto it = Builders().find(name);
    if (it == Builders().end()) return;
    if (mode == LoadSceneMode::Single)
        for (eng::Scene* s : engine.scenes()) UnloadNow(engine, s);
    eng::Scene* scene = engine.CreateScene(name);
    scene->SetBuildIndex(it->second.buildIndex);
    // A single load is the active scene while its objects wake.
    if (mode == LoadSceneMode::Single) engine.SetActiveScene(scene);
    engine.BeginConstruction();
    if (it->second.builder) it->second.builder(scene);
    engine.EndConstruction();
    if (!engine.activeScene()) engine.SetActiveScene(scene);
    LoadedEvent().Invoke(scene, mode);
}

// Carries out queued operations at the start of a frame, one frame after they were asked for.
class SceneOpsSystem : public eng::EngineSystem {
public:
    struct Pending {
        enum Kind { Load, UnloadByName, UnloadByIndex } kind;
        std::string name;
        int index = -1;
        LoadSceneMode mode = LoadSceneMode::Additive;
        SceneOperationPtr op;
        long askedFrame = 0;
    };
    int Order() const override { return -1000; }
    void OnFrameStart() override {
        eng::Engine* engine = eng::Engine::Get();
        if (!engine) return;
        long frame = eng::Time::frameCount();
        std::vector<Pending> now;
        std::vector<Pending> later;
        for (auto& p : pending) (p.askedFrame < frame ? now : later).push_back(std::move(p));
        pending = std::move(later);
        for (auto& p : now) {
            if (p.kind == Pending::Load) {
                BuildScene(*engine, p.name, p.mode);
            } else {
                eng::Scene* s = p.kind == Pending::UnloadByName ? engine->GetSceneByName(p.name) : nullptr;
                if (p.kind == Pending::UnloadByIndex)
                    for (eng::Scene* c : engine->scenes())
                        if (c->buildIndex() == p.index) s = c;
                if (s) UnloadNow(*engine, s);
            }
            SceneLoadingImpl::Finish(*p.op);
        }
    }
    std::vector<Pending> pending;
};

SceneOpsSystem* Ops() {
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return nullptr;
    if (auto* s = engine->GetSystem<SceneOpsSystem>()) return s;
    return engine->AddOwnedSystem<SceneOpsSystem>();
}

SceneOperationPtr Queue(SceneOpsSystem::Pending p) {
    SceneOpsSystem* ops = Ops();
    if (!ops) return nullptr;
    p.op = std::make_shared<SceneOperation>();
    p.askedFrame = eng::Time::frameCount();
    auto op = p.op;
    ops->pending.push_back(std::move(p));
    return op;
}

}  // namespace

namespace SceneLoading {

void RegisterBuilder(const std::string& name, SceneBuilder builder, int buildIndex) {
    Builders()[name] = Entry{std::move(builder), buildIndex};
}
void UnregisterBuilder(const std::string& name) {
    auto it = Builders().find(name);
    if (it != Builders().end()) Builders().erase(it);
}
bool CanLoad(std::string_view name) { return Builders().find(name) != Builders().end(); }

SceneOperationPtr LoadScene(const std::string& name, LoadSceneMode mode) { return LoadSceneAsync(name, mode); }

SceneOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!CanLoad(name)) {
        eng::Log::Error("SceneLoading", "Scene '" + name + "' couldn't be loaded: it is not in the build");
        return nullptr;
    }
    SceneOpsSystem::Pending p{SceneOpsSystem::Pending::Load, name, -1, mode, nullptr, 0};
    return Queue(std::move(p));
}

SceneOperationPtr UnloadSceneAsync(const std::string& name) {
    if (!GetSceneByName(name)) return nullptr;
    SceneOpsSystem::Pending p{SceneOpsSystem::Pending::UnloadByName, name, -1, LoadSceneMode::Additive, nullptr, 0};
    return Queue(std::move(p));
}

SceneOperationPtr UnloadSceneAsync(int buildIndex) {
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return nullptr;
    bool found = false;
    for (eng::Scene* s : engine->scenes()) found |= s->buildIndex() == buildIndex;
    if (!found) return nullptr;
    SceneOpsSystem::Pending p{SceneOpsSystem::Pending::UnloadByIndex, "", buildIndex, LoadSceneMode::Additive, nullptr,
                              0};
    return Queue(std::move(p));
}

void UnloadSceneNow(const std::string& name) {
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return;
    if (eng::Scene* s = engine->GetSceneByName(name)) UnloadNow(*engine, s);
}

eng::Scene* GetSceneByName(std::string_view name) {
    eng::Engine* engine = eng::Engine::Get();
    return engine ? engine->GetSceneByName(name) : nullptr;
}
eng::Scene* ActiveScene() {
    eng::Engine* engine = eng::Engine::Get();
    return engine ? engine->activeScene() : nullptr;
}
bool SetActiveScene(eng::Scene* scene) {
    eng::Engine* engine = eng::Engine::Get();
    return engine && engine->SetActiveScene(scene);
}
void UnloadUnusedAssets() { eng::Resources::UnloadUnusedAssets(); }
void DisableEventSystems() {}

eng::Event<eng::Scene*, LoadSceneMode>& SceneLoaded() { return LoadedEvent(); }
eng::Event<const std::string&>& SceneUnloaded() { return UnloadedEvent(); }

}  // namespace SceneLoading
