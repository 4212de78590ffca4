#pragma once
// Loads and unloads scene files by name, single or additive, at once or over frames.
//
// Names come from the build list "Scenes/BuildList" ({"scenes": ["Scenes/LaunchScene", ...]}; a
// scene's build index is its place there); a name outside the list is looked for as "Scenes/<name>",
// and a name with "/" is taken as a resource path.
//
// Order of events. Single: the old scenes' objects are disabled and destroyed and sceneUnloaded is
// raised for each, the new scene's objects wake (Awake, OnEnable), then activeSceneChanged(old, new),
// then sceneLoaded(new, Single); Start runs before their first Update. Additive: the objects wake,
// then sceneLoaded(new, Additive); the active scene stays.
// LoadScene() finishes later, at the start of the next frame (the caller's code after it runs before
// the new objects exist); LoadSceneNow() finishes at once; LoadSceneAsync() over several frames.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace eng {

struct SceneFileData;
class SceneBuilder;

// A load or unload under way over frames.
class SceneOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // False holds a load at 0.9 until it is set again (the scene is then activated).
    bool allowSceneActivation = true;
    Scene* scene() const { return scene_; }
    bool failed() const { return failed_; }
    // Raised once, on the main thread, when done.
    Event<SceneOperation*> completed;

private:
    friend class SceneManager;
    enum class Kind { Load, Unload };
    Kind kind_ = Kind::Load;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    std::string path_;
    int stage_ = 0;
    long startFrame_ = 0;
    Scene* scene_ = nullptr;
    std::shared_ptr<SceneFileData> data_;
    bool done_ = false;
    bool failed_ = false;
    float progress_ = 0.0f;
};

class SceneManager : public EngineSystem {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager() override;
    static SceneManager* Get();
    int Order() const override { return -1000; }

    // Build list ---------------------------------------------------------------------------
    // Reads the build list; called on first use with the default path.
    bool LoadBuildList(std::string_view resourcePath = "Scenes/BuildList");
    int sceneCountInBuildSettings();
    std::string GetScenePathByBuildIndex(int index);
    int GetBuildIndexByPath(std::string_view path);
    // Resource path of a scene name, index or path; empty when there is no such scene file.
    std::string ResolveScenePath(std::string_view nameOrPath);

    // Loading ------------------------------------------------------------------------------
    // False (logged) when there is no such scene.
    bool LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* LoadSceneNow(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    // Null (logged) when there is no such scene.
    std::shared_ptr<SceneOperation> LoadSceneAsync(std::string_view nameOrPath,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    // Unloading (done on the next frame); null (logged) when the scene is not loaded or is the last one.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);
    std::shared_ptr<SceneOperation> UnloadSceneAsync(int buildIndex);
    std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene* scene);

    // Lookups --------------------------------------------------------------------------------
    Scene* GetActiveScene() const { return engine_.activeScene(); }
    bool SetActiveScene(Scene* scene) { return engine_.SetActiveScene(scene); }
    // Loaded (or loading) scenes, persistent scene excluded.
    int sceneCount() const;
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneByPath(std::string_view path) const;
    Scene* GetSceneByBuildIndex(int index) const;
    bool IsSceneLoaded(std::string_view name) const;

    // The problems met by the last load (also logged).
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }
    // The objects the last load created.
    int lastObjectCount() const { return lastObjectCount_; }

    Event<Scene*, LoadSceneMode>& sceneLoaded;
    Event<Scene*>& sceneUnloaded;
    Event<Scene*, Scene*>& activeSceneChanged;

    void OnFrameStart() override;

private:
    Scene* NewScene(const std::string& path);
    // A scene that never loaded leaves without an unload event.
    void Forget(Scene* scene);
    // Builds the scene from `data`, using it up, and raises the events of the mode.
    bool Activate(Scene* scene, SceneFileData* data, LoadSceneMode mode);
    // What follows a scene's building: the mode's events and the load's record.
    void Loaded(Scene* scene, Scene* wasActive, LoadSceneMode mode, const SceneBuilder& builder);
    Scene* LoadAdditiveNow(const std::string& path);
    Scene* Failed(const std::vector<std::string>& errors);
    void StepLoad(SceneOperation& op);

    Engine& engine_;
    bool buildListRead_ = false;
    std::vector<std::string> buildList_;
    struct Queued {
        std::string path;
        LoadSceneMode mode;
    };
    std::vector<Queued> queued_;
    std::vector<std::shared_ptr<SceneOperation>> ops_;
    std::vector<std::string> lastErrors_;
    int lastObjectCount_ = 0;
};

}  // namespace eng
