/*
 * Routes scene requests either to builders registered in code or to the engine's scene manager,
 * with a registered name taking precedence. Requests for built scenes are queued with the current
 * frame number and carried out by an engine system at a later frame start, which then marks their
 * operation done. Engine scenes mostly return a wrapper around the engine's own operation. Without
 * an engine, the calls return null or false or do nothing.
 */
#include "app/SceneLoading.h"

#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

// The friend of SceneOperation that lets this file set its private done flag.
struct SceneLoadingImpl {
    static void Finish(SceneOperation& op) { op.done_ = true; }
};

namespace {

struct Entry {
    SceneLoading::SceneBuilder builder;
    int buildIndex = -1;
};

// The transparent comparator lets find take a string_view without building a string.
std::map<std::string, Entry, std::less<>>& Builders() {
    static std::map<std::string, Entry, std::less<>> b;
    return b;
}

void BuildScene(eng::Engine& engine, const std::string& name, LoadSceneMode mode) {
    auto it = Builders().find(name);
    // The builder may have been unregistered after the request was queued; then nothing is loaded
    // or unloaded.
    if (it == Builders().end()) return;
    if (mode == LoadSceneMode::Single)
        for (eng::Scene* s : engine.scenes()) engine.UnloadSceneNow(s);
    eng::Scene* scene = engine.CreateScene(name);
    scene->SetBuildIndex(it->second.buildIndex);
    // A single load is the active scene while its objects wake.
    if (mode == LoadSceneMode::Single) engine.SetActiveScene(scene);
    engine.BeginConstruction();
    if (it->second.builder) it->second.builder(scene);
    engine.EndConstruction();
    // An additive load leaves the active scene alone unless there is none, in which case the new
    // scene takes the role.
    if (!engine.activeScene()) engine.SetActiveScene(scene);
    // Raised last, so listeners find the content built and the active scene settled.
    engine.sceneLoaded.Invoke(scene, mode);
}

// Carries out the operations on code-built scenes at the start of the frame after they were asked for.
class BuiltSceneOps : public eng::EngineSystem {
public:
    struct Pending {
        bool load = true;
        std::string name;
        int index = -1;
        LoadSceneMode mode = LoadSceneMode::Additive;
        std::shared_ptr<SceneOperation> op;
        long askedFrame = 0;
    };
    int Order() const override { return -1001; }
    void OnFrameStart() override {
        eng::Engine* engine = eng::Engine::Get();
        if (!engine) return;
        long frame = eng::Time::frameCount();
        std::vector<Pending> now, later;
        // A request runs only in a frame after the one it was made in: asked in frame 10, it is
        // kept at a frame 10 start and runs at the start of frame 11.
        for (auto& p : pending) (p.askedFrame < frame ? now : later).push_back(std::move(p));
        // The queue is replaced before any work starts, because builders and sceneLoaded listeners
        // may queue more requests; those land in pending and do not disturb the loop over now.
        pending = std::move(later);
        for (auto& p : now) {
            if (p.load) {
                BuildScene(*engine, p.name, p.mode);
            } else {
                // A request with an index is matched by build index alone; the name is used only
                // when the index is negative.
                eng::Scene* s = p.index < 0 ? engine->GetSceneByName(p.name) : nullptr;
                if (p.index >= 0)
                    for (eng::Scene* c : engine->scenes())
                        if (c->buildIndex() == p.index) s = c;
                if (s) engine->UnloadSceneNow(s);
            }
            // Marked done even when no scene was found, so code polling isDone does not wait
            // forever.
            SceneLoadingImpl::Finish(*p.op);
        }
    }
    std::vector<Pending> pending;
};

// The system is added to the engine at the first request and found again afterwards.
BuiltSceneOps* Ops() {
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return nullptr;
    if (auto* s = engine->GetSystem<BuiltSceneOps>()) return s;
    return engine->AddOwnedSystem<BuiltSceneOps>();
}

SceneOperationPtr Queue(BuiltSceneOps::Pending p) {
    BuiltSceneOps* ops = Ops();
    if (!ops) return nullptr;
    p.op = std::make_shared<SceneOperation>();
    p.askedFrame = eng::Time::frameCount();
    // The caller and the queue share one operation; this copy is taken before p is moved into the
    // queue.
    auto op = p.op;
    ops->pending.push_back(std::move(p));
    return op;
}

bool IsBuilt(std::string_view name) { return Builders().find(name) != Builders().end(); }

eng::SceneManager* Manager() {
    eng::Engine* engine = eng::Engine::Get();
    return engine ? &engine->sceneManager() : nullptr;
}

}  // namespace

namespace SceneLoading {

// Registering a name again replaces its builder and index.
void RegisterBuilder(const std::string& name, SceneBuilder builder, int buildIndex) {
    Builders()[name] = Entry{std::move(builder), buildIndex};
}
void UnregisterBuilder(const std::string& name) {
    auto it = Builders().find(name);
    if (it != Builders().end()) Builders().erase(it);
}
bool CanLoad(std::string_view name) {
    if (IsBuilt(name)) return true;
    eng::SceneManager* m = Manager();
    return m && !m->ResolveScenePath(name).empty();
}

SceneOperationPtr LoadScene(const std::string& name, LoadSceneMode mode) {
    // The values follow Pending's field order; the null operation and frame 0 are placeholders
    // that Queue fills in.
    if (IsBuilt(name)) return Queue({true, name, -1, mode, nullptr, 0});
    eng::SceneManager* m = Manager();
    if (!m || !m->LoadScene(name, mode)) return nullptr;
    // The engine's queued load finishes at the next frame start; nobody waits on it.
    auto op = std::make_shared<SceneOperation>();
    // On this path isDone is true at once, while the operation of a built scene turns true only
    // when the scene has been built.
    SceneLoadingImpl::Finish(*op);
    return op;
}

SceneOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    // A built scene is made in one go at a frame start, so here the async call acts just like
    // LoadScene.
    if (IsBuilt(name)) return Queue({true, name, -1, mode, nullptr, 0});
    eng::SceneManager* m = Manager();
    if (!m) return nullptr;
    auto op = m->LoadSceneAsync(name, mode);
    return op ? std::make_shared<SceneOperation>(op) : nullptr;
}

SceneOperationPtr UnloadSceneAsync(const std::string& name) {
    eng::Scene* scene = GetSceneByName(name);
    if (!scene) return nullptr;
    if (IsBuilt(name)) return Queue({false, name, -1, LoadSceneMode::Additive, nullptr, 0});
    // Manager cannot be null at this point: finding the scene above already required an engine.
    auto op = Manager()->UnloadSceneAsync(scene);
    return op ? std::make_shared<SceneOperation>(op) : nullptr;
}

SceneOperationPtr UnloadSceneAsync(int buildIndex) {
    eng::SceneManager* m = Manager();
    if (!m) return nullptr;
    eng::Scene* scene = m->GetSceneByBuildIndex(buildIndex);
    if (!scene) return nullptr;
    // Passing the index along makes the queue unload by index, which matters when loaded scenes
    // share a name.
    if (IsBuilt(scene->name())) return Queue({false, scene->name(), buildIndex, LoadSceneMode::Additive, nullptr, 0});
    auto op = m->UnloadSceneAsync(scene);
    return op ? std::make_shared<SceneOperation>(op) : nullptr;
}

// The scene is removed before the call returns, whereas UnloadSceneAsync hands back an operation
// to wait on.
void UnloadSceneNow(const std::string& name) {
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return;
    if (eng::Scene* s = engine->GetSceneByName(name)) engine->UnloadSceneNow(s);
}

eng::Scene* GetSceneByName(std::string_view name) {
    eng::Engine* engine = eng::Engine::Get();
    return engine ? engine->GetSceneByName(name) : nullptr;
}
eng::Scene* GetSceneByBuildIndex(int buildIndex) {
    eng::SceneManager* m = Manager();
    return m ? m->GetSceneByBuildIndex(buildIndex) : nullptr;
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
void DisableEventSystems() {
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return;
    // The event systems are disabled, not destroyed, and nothing here enables them again.
    for (auto* es : engine->FindObjectsOfType<eng::EventSystem>()) es->SetEnabled(false);
}

}  // namespace SceneLoading
