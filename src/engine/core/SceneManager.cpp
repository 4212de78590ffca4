/*
 * Resolves scene names to files and drives loads and unloads, either at once or in steps taken in
 * OnFrameStart. LoadScene only queues a path that LoadSceneNow handles at the next frame start,
 * while the async calls add a SceneOperation to ops_ that is advanced there. A single load parses
 * its file before Activate replaces the open scenes; an immediate additive load builds while
 * reading. Both end in Loaded, which records the result and raises the events. The engine owns the
 * scenes, and a scene's loaded_ flag separates one still loading from one in use.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

std::string LastSegment(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

const char* ModeName(LoadSceneMode m) { return m == LoadSceneMode::Single ? "Single" : "Additive"; }

bool SceneFileExists(std::string_view path) { return Resources::Exists(path, {".scene.json"}); }

// Loads every template a scene places (and those they place), so activation finds them cached.
void PreloadTemplates(const SceneNode& n, int depth) {
    // Ends the recursion when a template places itself, directly or through others. Levels of
    // children count towards the limit as well as levels of templates.
    if (depth > 32) return;
    if (!n.templatePath.empty()) {
        if (auto t = Templates::Load(n.templatePath)) PreloadTemplates(t->root, depth + 1);
    }
    for (const auto& c : n.children) PreloadTemplates(c, depth + 1);
}

}  // namespace

SceneManager::SceneManager(Engine& engine)
    : sceneLoaded(engine.sceneLoaded),
      sceneUnloaded(engine.sceneUnloaded),
      activeSceneChanged(engine.activeSceneChanged),
      engine_(engine) {
    // The event belongs to the engine, so the subscription is tagged with this manager as its
    // owner and the destructor removes it by that tag.
    activeSceneChanged.Subscribe(
        [](Scene*, Scene* now) {
            if (now) Log::Infof("SceneManager", "active scene is '{}'", now->name());
        },
        this);
}

SceneManager::~SceneManager() { activeSceneChanged.UnsubscribeOwner(this); }

SceneManager* SceneManager::Get() {
    Engine* e = Engine::Get();
    return e ? &e->sceneManager() : nullptr;
}

// Build list -----------------------------------------------------------------------------------

bool SceneManager::LoadBuildList(std::string_view resourcePath) {
    // Set before reading, so a missing or malformed list is not read again at each lookup. It then
    // counts as empty until LoadBuildList is called again.
    buildListRead_ = true;
    buildList_.clear();
    auto j = Resources::LoadJson(resourcePath);
    if (!j) {
        Log::Warnf("SceneManager", "no build list at '{}'", resourcePath);
        return false;
    }
    auto scenes = j->is_object() ? j->find("scenes") : j->end();
    if (scenes == j->end() || !scenes->is_array()) {
        Log::Errorf("SceneManager", "build list '{}' needs a \"scenes\" array", resourcePath);
        return false;
    }
    for (const auto& s : *scenes) {
        if (!s.is_string()) {
            Log::Errorf("SceneManager", "build list '{}': entries must be scene paths", resourcePath);
            // A skipped entry takes no index: ["Scenes/A", 3, "Scenes/B"] gives "Scenes/B" index
            // 1, and the call still returns true.
            continue;
        }
        buildList_.push_back(s.get<std::string>());
    }
    return true;
}

int SceneManager::sceneCountInBuildSettings() {
    if (!buildListRead_) LoadBuildList();
    return static_cast<int>(buildList_.size());
}

std::string SceneManager::GetScenePathByBuildIndex(int index) {
    if (!buildListRead_) LoadBuildList();
    if (index < 0 || index >= static_cast<int>(buildList_.size())) return {};
    return buildList_[static_cast<size_t>(index)];
}

int SceneManager::GetBuildIndexByPath(std::string_view path) {
    if (!buildListRead_) LoadBuildList();
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == path) return static_cast<int>(i);
    return -1;
}

// A name with "/" must be an exact path and the build list is not asked. For a bare name the first
// list entry with that last segment and an existing file wins: "Arena" finds "Levels/Arena" before
// "Scenes/Arena" is tried. An entry whose file is missing doesn't stop the search.
std::string SceneManager::ResolveScenePath(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return {};
    if (nameOrPath.find('/') != std::string_view::npos)
        return SceneFileExists(nameOrPath) ? std::string(nameOrPath) : std::string();
    if (!buildListRead_) LoadBuildList();
    for (const auto& p : buildList_)
        if (LastSegment(p) == nameOrPath && SceneFileExists(p)) return p;
    std::string guess = "Scenes/" + std::string(nameOrPath);
    return SceneFileExists(guess) ? guess : std::string();
}

// Loading ----------------------------------------------------------------------------------------

Scene* SceneManager::NewScene(const std::string& path) {
    Scene* s = engine_.CreateScene(LastSegment(path), path);
    s->buildIndex_ = GetBuildIndexByPath(path);
    // Until a load sets this to true, the lookups that check isLoaded() pass the scene over and a
    // single load won't unload it.
    s->loaded_ = false;
    return s;
}

void SceneManager::Forget(Scene* scene) {
    auto& list = engine_.scenes_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& s) { return s.get() == scene; });
    if (it != list.end()) {
        // Ownership moves instead of ending here, because a failed operation still holds the raw
        // pointer when its completed event is raised.
        engine_.unloadedScenes_.push_back(std::move(*it));
        list.erase(it);
    }
}

bool SceneManager::Activate(Scene* scene, SceneFileData* data, LoadSceneMode mode) {
    Scene* old = engine_.activeScene();
    scene->loaded_ = true;
    if (mode == LoadSceneMode::Single) {
        // The new scene is active before the old ones go, so nothing made meanwhile lands in them.
        engine_.SetActiveSceneQuietly(scene);
        // Scenes that are still loading are left alone, so an async load under way survives a
        // single load.
        for (Scene* s : engine_.scenes())
            if (s != scene && s->isLoaded()) engine_.UnloadSceneNow(s);
    }
    SceneBuilder builder(engine_);
    builder.BuildScene(std::move(*data), scene);
    Loaded(scene, old, mode, builder);
    return true;
}

void SceneManager::Loaded(Scene* scene, Scene* wasActive, LoadSceneMode mode, const SceneBuilder& builder) {
    // Recorded before the events go out, so a handler that asks for lastErrors() or
    // lastObjectCount() gets this load's values.
    lastErrors_ = builder.errors();
    lastObjectCount_ = builder.objectCount();
    if (mode == LoadSceneMode::Single && wasActive != scene) engine_.activeSceneChanged.Invoke(wasActive, scene);
    Log::Infof("SceneManager", "loaded scene '{}' ({}, {} objects{})", scene->name(), ModeName(mode),
               builder.objectCount(),
               lastErrors_.empty() ? std::string() : ", " + std::to_string(lastErrors_.size()) + " problems");
    // Checked again because code run by the objects' waking or by an activeSceneChanged handler
    // may have unloaded the scene already.
    if (scene->isLoaded()) engine_.sceneLoaded.Invoke(scene, mode);
}

Scene* SceneManager::Failed(const std::vector<std::string>& errors) {
    for (auto& e : errors) Log::Error("SceneManager", e);
    lastErrors_ = errors;
    return nullptr;
}

// Each root object is built as soon as it is read, while the text it came from is still in cache.
// (A single load reads the whole file first: it unloads the open scenes before building, and a file
// found broken halfway must leave them as they were.)
Scene* SceneManager::LoadAdditiveNow(const std::string& path) {
    std::vector<std::string> errors;
    std::optional<std::string> text = SceneFile::ReadText(path, errors);
    // Leaves before NewScene, so a file that can't be read has no scene to take back.
    if (!text) return Failed(errors);
    Scene* old = engine_.activeScene();
    Scene* scene = NewScene(path);
    // Objects are built during the read, so the scene has to count as loaded from the start.
    // Broken JSON may show up only halfway, and then the flag is taken back and the scene
    // forgotten.
    scene->loaded_ = true;
    SceneBuilder builder(engine_);
    if (!builder.BuildSceneWhileReading(*text, path, scene)) {
        scene->loaded_ = false;
        Forget(scene);
        return Failed({path + ": not valid JSON"});
    }
    Loaded(scene, old, LoadSceneMode::Additive, builder);
    return scene;
}

// True means the path was resolved and queued, not that the scene loaded. The file's contents are
// first read at the next frame start, and problems found then go to the log and lastErrors().
bool SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
    std::string path = ResolveScenePath(nameOrPath);
    if (path.empty()) {
        Log::Errorf("SceneManager", "scene '{}' couldn't be loaded: it is not in the build list and has no file",
                    nameOrPath);
        return false;
    }
    queued_.push_back({path, mode});
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string path = GetScenePathByBuildIndex(buildIndex);
    if (path.empty()) {
        Log::Errorf("SceneManager", "no scene at build index {}", buildIndex);
        return false;
    }
    return LoadScene(path, mode);
}

Scene* SceneManager::LoadSceneNow(std::string_view nameOrPath, LoadSceneMode mode) {
    std::string path = ResolveScenePath(nameOrPath);
    if (path.empty()) {
        Log::Errorf("SceneManager", "scene '{}' couldn't be loaded: it is not in the build list and has no file",
                    nameOrPath);
        return nullptr;
    }
    if (mode == LoadSceneMode::Additive) return LoadAdditiveNow(path);
    std::vector<std::string> errors;
    auto data = SceneFile::LoadScene(path, errors);
    // Nothing has been changed yet at this point, so a bad file leaves the open scenes as they
    // were.
    if (!data) return Failed(errors);
    Scene* scene = NewScene(path);
    Activate(scene, data.get(), mode);
    return scene;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
    std::string path = ResolveScenePath(nameOrPath);
    if (path.empty()) {
        Log::Errorf("SceneManager", "scene '{}' couldn't be loaded: it is not in the build list and has no file",
                    nameOrPath);
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>();
    op->kind_ = SceneOperation::Kind::Load;
    op->mode_ = mode;
    op->path_ = path;
    op->startFrame_ = Time::frameCount();
    // The scene exists at once, not yet loaded, so op->scene() can be used while the load is under
    // way. GetSceneByPath can return it too.
    op->scene_ = NewScene(path);
    ops_.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string path = GetScenePathByBuildIndex(buildIndex);
    if (path.empty()) {
        Log::Errorf("SceneManager", "no scene at build index {}", buildIndex);
        return nullptr;
    }
    return LoadSceneAsync(path, mode);
}

// Takes one stage per call: read the file (progress 0.3), preload templates (0.9), activate (1.0).
// OnFrameStart calls it once a frame from the frame after the request, so a load asked for in
// frame 10 reads in 11, preloads in 12 and activates in 13 at the earliest.
void SceneManager::StepLoad(SceneOperation& op) {
    auto fail = [&](const std::vector<std::string>& errors) {
        Failed(errors);
        op.failed_ = true;
        // A failure also counts as done with full progress, so code waiting on isDone() doesn't
        // wait forever; failed() tells the two apart.
        op.done_ = true;
        op.progress_ = 1.0f;
        Forget(op.scene_);
    };
    switch (op.stage_) {
        case 0: {
            std::vector<std::string> errors;
            op.data_ = SceneFile::LoadScene(op.path_, errors);
            if (!op.data_) {
                fail(errors);
                return;
            }
            op.progress_ = 0.3f;
            op.stage_ = 1;
            return;
        }
        case 1:
            for (const auto& n : op.data_->objects) PreloadTemplates(n, 0);
            op.progress_ = 0.9f;
            op.stage_ = 2;
            return;
        default:
            // Stays in this stage with the data kept, and asks again next frame.
            if (!op.allowSceneActivation) return;
            Activate(op.scene_, op.data_.get(), op.mode_);
            op.data_.reset();
            op.progress_ = 1.0f;
            op.done_ = true;
            return;
    }
}

// Unloading --------------------------------------------------------------------------------------

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->isLoaded() || scene->isPersistent()) {
        Log::Error("SceneManager", "scene to unload is not loaded");
        return nullptr;
    }
    int loaded = 0;
    for (Scene* s : engine_.scenes())
        if (s->isLoaded()) ++loaded;
    // Scenes still loading don't count, so with one loaded scene and one on its way the unload is
    // refused.
    if (loaded <= 1) {
        Log::Errorf("SceneManager", "'{}' is the last loaded scene and cannot be unloaded", scene->name());
        return nullptr;
    }
    // Asking twice for the same scene gives both callers the same operation and the same completed
    // event.
    for (auto& op : ops_)
        if (op->kind_ == SceneOperation::Kind::Unload && op->scene_ == scene) return op;
    auto op = std::make_shared<SceneOperation>();
    op->kind_ = SceneOperation::Kind::Unload;
    op->scene_ = scene;
    op->startFrame_ = Time::frameCount();
    ops_.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* s = GetSceneByName(name);
    if (!s) s = GetSceneByPath(name);
    if (!s || !s->isLoaded()) {
        Log::Errorf("SceneManager", "scene '{}' to unload is not loaded", name);
        return nullptr;
    }
    return UnloadSceneAsync(s);
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    Scene* s = GetSceneByBuildIndex(buildIndex);
    if (!s) {
        Log::Errorf("SceneManager", "no loaded scene has build index {}", buildIndex);
        return nullptr;
    }
    return UnloadSceneAsync(s);
}

// Lookups ----------------------------------------------------------------------------------------

int SceneManager::sceneCount() const { return static_cast<int>(engine_.scenes().size()); }

Scene* SceneManager::GetSceneAt(int index) const {
    auto list = engine_.scenes();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)];
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (Scene* s : engine_.scenes())
        if (s->name() == name && s->isLoaded()) return s;
    // Reached when no loaded scene has the name. Loaded ones come first because a scene still
    // loading may share it.
    return engine_.GetSceneByName(name);
}

// Unlike the lookups by name and build index, this takes the first match whether it is loaded or
// not.
Scene* SceneManager::GetSceneByPath(std::string_view path) const {
    for (Scene* s : engine_.scenes())
        if (s->path() == path) return s;
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int index) const {
    // Scenes outside the build list carry index -1, so without this check a search for -1 would
    // find one of them.
    if (index < 0) return nullptr;
    for (Scene* s : engine_.scenes())
        if (s->buildIndex() == index && s->isLoaded()) return s;
    return nullptr;
}

bool SceneManager::IsSceneLoaded(std::string_view name) const {
    for (Scene* s : engine_.scenes())
        if ((s->name() == name || s->path() == name) && s->isLoaded()) return true;
    return false;
}

// Frame ------------------------------------------------------------------------------------------

void SceneManager::OnFrameStart() {
    Resources::Update();
    // Immediate loads asked during the last frame finish now.
    auto queued = std::move(queued_);
    // With the queue held in a local, a LoadScene() called while these scenes wake goes into
    // queued_ for the next frame and can't disturb the loop below.
    queued_.clear();
    for (auto& q : queued) LoadSceneNow(q.path, q.mode);

    long frame = Time::frameCount();
    // Loops over a copy, since handlers may start new operations and so grow ops_. The copied
    // pointers also keep the operations alive meanwhile.
    auto ops = ops_;
    for (auto& op : ops) {
        // An operation asked for in this same frame, perhaps by a scene just loaded from the
        // queue, waits for the next one.
        if (op->done_ || op->startFrame_ >= frame) continue;
        if (op->kind_ == SceneOperation::Kind::Unload) {
            // A single load may have unloaded the scene since the request; the operation then
            // simply completes.
            if (op->scene_->isLoaded()) engine_.UnloadSceneNow(op->scene_);
            op->progress_ = 1.0f;
            op->done_ = true;
        } else {
            StepLoad(*op);
        }
        // Raised for failed loads too. It comes once per operation, because done ones are skipped
        // above and removed below.
        if (op->done_) op->completed.Invoke(op.get());
    }
    std::erase_if(ops_, [](const std::shared_ptr<SceneOperation>& op) { return op->done_; });
}

}  // namespace eng
