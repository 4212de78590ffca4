#pragma once
// Per-scene barrier: a scene's parts register named jobs and complete them; the loading screen
// and the splash wait until IsInitialized.

#include <string>
#include <vector>

#include "engine/core/Component.h"

class SceneInitializer : public eng::Component {
public:
    SceneInitializer() { SetFrameCallbacks(eng::kUpdate); }

    std::string SceneName;

    void WaitForCompletion(const std::string& identifierToWaitFor);
    void Complete(const std::string& identifierToWaitFor);
    bool IsInitialized() const { return didWaitFrame && objectsToWaitfor.empty(); }
    const std::vector<std::string>& PendingJobs() const { return objectsToWaitfor; }

    void Awake() override;
    void Update() override;

private:
    std::vector<std::string> objectsToWaitfor;
    bool didWaitFrame = false;
};
