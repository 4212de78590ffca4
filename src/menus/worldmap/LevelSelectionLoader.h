#pragma once
// Loads the world map's scenes into the menu scene one after another, holding the menu's
// readiness until each is in.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class SceneInitializer;

class LevelSelectionLoader : public eng::Component {
public:
    eng::Ref<SceneInitializer> sceneInitializer;
    std::vector<std::string> SceneNames;
    bool waitingForSceneToLoad = false;

    void Awake() override;

private:
    eng::Routine LoadRoutine();
};
