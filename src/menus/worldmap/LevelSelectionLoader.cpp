/*
 * Loads the listed scenes additively, strictly one at a time, from a routine started in Awake.
 * Each scene is announced to the SceneInitializer under an id, and that id is completed when the
 * load calls back or the scene is skipped.
 */
#include "menus/worldmap/LevelSelectionLoader.h"

#include "app/MGSceneManager.h"
#include "app/SceneInitializer.h"
#include "app/SceneLoading.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "race/tutorial/Tutorial.h"

void LevelSelectionLoader::Awake() {
    // The tutorial's first steps run without the map.
    if (!Tutorial::IsActive() || Tutorial::Step() > 2) StartRoutine(LoadRoutine());
}

eng::Routine LevelSelectionLoader::LoadRoutine() {
    // The routine sleeps between scenes, so it walks its own copy and a change to SceneNames
    // cannot upset the loop.
    std::vector<std::string> names = SceneNames;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        std::string id = gameObject()->name() + name;
        if (SceneInitializer* init = sceneInitializer.Get()) init->WaitForCompletion(id);
        while (waitingForSceneToLoad) co_await eng::NextFrame{};
        // A scene that cannot load would hold the menu's readiness for ever: it is skipped.
        if (!SceneLoading::CanLoad(name) || !MGSceneManager::Exists()) {
            eng::Log::Error("LevelSelectionLoader", "Unable to load the world map scene " + name);
            if (SceneInitializer* init = sceneInitializer.Get()) init->Complete(id);
            continue;
        }
        // Set before the load is requested, so a callback that comes at once is not overwritten.
        waitingForSceneToLoad = true;
        // The callback looks both objects up through references, so the wait is completed even if
        // this loader is gone by then.
        eng::Ref<SceneInitializer> initRef = sceneInitializer;
        eng::Ref<LevelSelectionLoader> self(this);
        MGSceneManager::LoadScene(name, true, LoadSceneMode::Additive, [initRef, self, id] {
            if (SceneInitializer* init = initRef.Get()) init->Complete(id);
            if (LevelSelectionLoader* loader = self.Get()) loader->waitingForSceneToLoad = false;
        });
    }
}

ENG_REFLECT {
    using L = LevelSelectionLoader;
    eng::Reflect<L>("LevelSelectionLoader")
        .Field("sceneInitializer", &L::sceneInitializer)
        .Field("SceneNames", &L::SceneNames);
}
