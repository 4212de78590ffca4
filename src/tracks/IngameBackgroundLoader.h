/*
 * Declares a component that waits for game data before choosing and loading its scene.
 */
#pragma once
// Loads the background scene of the world ("GameBackground_World_" + n, "_lowend" on low-end devices).

#include <string>

#include "app/SceneInitializer.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

class IngameBackgroundLoader : public eng::Component {
public:
    eng::Ref<SceneInitializer> sceneInitializer;
    // 0 means world 1.
    int DefaultWorldIndex = 1;
    bool LoadAsync = true;
    eng::LoadSceneMode LoadSceneMode = eng::LoadSceneMode::Single;
    std::string startingSceneName;
    bool onlyWhenStartingFromCurrentScene = false;
    // Filled by Initialize; LoadScene and OnSceneLoaded both build their wait key from it.
    std::string sceneToLoad;

    void Start() override;
    void Initialize();
    void LoadScene();
    void OnSceneLoaded();

private:
    eng::Routine WaitForData();
};
