#pragma once
// The shell's door to the engine's scene loading: load by name (single/additive, queued or over
// frames), unload, look-up and the loaded/unloaded events. Everything scene-related in the app
// goes through here so the engine's loader can change under it in one place.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using LoadSceneMode = eng::LoadSceneMode;

// A scene operation of the engine (or of a scene built in code); done once the scene is loaded or gone.
class SceneOperation {
public:
    explicit SceneOperation(std::shared_ptr<eng::SceneOperation> op = nullptr) : engineOp_(std::move(op)) {}
    bool isDone() const { return engineOp_ ? engineOp_->isDone() : done_; }
    float progress() const { return isDone() ? 1.0f : (engineOp_ ? engineOp_->progress() : 0.0f); }

private:
    friend struct SceneLoadingImpl;
    std::shared_ptr<eng::SceneOperation> engineOp_;
    bool done_ = false;
};
using SceneOperationPtr = std::shared_ptr<SceneOperation>;

namespace SceneLoading {
// Builds a scene's content in code instead of from its file (tests).
using SceneBuilder = std::function<void(eng::Scene*)>;
void RegisterBuilder(const std::string& name, SceneBuilder builder, int buildIndex = -1);
void UnregisterBuilder(const std::string& name);
bool CanLoad(std::string_view name);

// Scene events are the engine's: Engine::sceneLoaded, sceneUnloaded, activeSceneChanged.
// Asks for a load that happens at the start of the next frame; null when no scene has that name.
SceneOperationPtr LoadScene(const std::string& name, LoadSceneMode mode);
// Loads over frames; null when no scene has that name.
SceneOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode);
// Null when no loaded scene has that name (or index).
SceneOperationPtr UnloadSceneAsync(const std::string& name);
SceneOperationPtr UnloadSceneAsync(int buildIndex);
void UnloadSceneNow(const std::string& name);

eng::Scene* GetSceneByName(std::string_view name);
eng::Scene* GetSceneByBuildIndex(int buildIndex);
eng::Scene* ActiveScene();
bool SetActiveScene(eng::Scene* scene);
// Switches off every input event system of the loaded scenes (before a single load).
void DisableEventSystems();
// Drops unreferenced assets (the loading screen does this between outgoing and incoming scenes).
void UnloadUnusedAssets();
}  // namespace SceneLoading
