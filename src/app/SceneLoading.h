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

enum class LoadSceneMode { Single = 0, Additive = 1 };

// An engine scene operation; done once the scene is loaded (or gone).
class SceneOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }

private:
    friend struct SceneLoadingImpl;
    bool done_ = false;
    float progress_ = 0.0f;
};
using SceneOperationPtr = std::shared_ptr<SceneOperation>;

namespace SceneLoading {
// Builds a scene's content in code; tests and scenes without a file use it.
using SceneBuilder = std::function<void(eng::Scene*)>;
void RegisterBuilder(const std::string& name, SceneBuilder builder, int buildIndex = -1);
void UnregisterBuilder(const std::string& name);
bool CanLoad(std::string_view name);

// Asks for a load that happens at the start of the next frame; null when no scene has that name.
SceneOperationPtr LoadScene(const std::string& name, LoadSceneMode mode);
// Loads over frames; null when no scene has that name.
SceneOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode);
// Null when no loaded scene has that name (or index).
SceneOperationPtr UnloadSceneAsync(const std::string& name);
SceneOperationPtr UnloadSceneAsync(int buildIndex);
void UnloadSceneNow(const std::string& name);

eng::Scene* GetSceneByName(std::string_view name);
eng::Scene* ActiveScene();
bool SetActiveScene(eng::Scene* scene);
// Switches off every input event system of the loaded scenes (before a single load).
void DisableEventSystems();
// Drops unreferenced assets (the loading screen does this between outgoing and incoming scenes).
void UnloadUnusedAssets();

// Raised after a scene's objects exist and woke.
eng::Event<eng::Scene*, LoadSceneMode>& SceneLoaded();
// Raised with the name after a scene was unloaded.
eng::Event<const std::string&>& SceneUnloaded();
}  // namespace SceneLoading
