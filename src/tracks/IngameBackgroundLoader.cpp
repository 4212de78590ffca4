/*
 * Chooses a background scene once the game data is ready and reports its loading to a
 * SceneInitializer. Start runs WaitForData, which polls each frame and then calls Initialize; that
 * builds the scene name and may call LoadScene. The wait opened there is closed by OnSceneLoaded.
 */
#include "tracks/IngameBackgroundLoader.h"

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "data/DataManager.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "tracks/TrackHooks.h"

void IngameBackgroundLoader::Start() { StartRoutine(WaitForData()); }

eng::Routine IngameBackgroundLoader::WaitForData() {
    while (!DataManager::DataSheet() || !DataManager::PlayerData()) co_await eng::NextFrame{};
    Initialize();
}

void IngameBackgroundLoader::Initialize() {
    int world = DefaultWorldIndex;
    // Index 0 falls back to world 1 and also stores that choice in the player data.
    if (world == 0) {
        if (auto p = DataManager::PlayerData()) p->selectedWorldIndex = 1;
        world = 1;
    }
    // World 2 on a low-end device gives "GameBackground_World_2_lowend".
    sceneToLoad = "GameBackground_World_" + std::to_string(world);
    if (TrackHooks::Get().isLowEndDevice()) sceneToLoad += "_lowend";
    if (MGSceneManager::HasSceneLoaded(sceneToLoad)) return;
    if (!onlyWhenStartingFromCurrentScene ||
        (!LoadSceneLoader::IsLoadingFromOtherScene && MGSceneManager::IsActiveScene(startingSceneName)))
        LoadScene();
}

void IngameBackgroundLoader::LoadScene() {
    // The wait is registered before loading starts, so completion cannot come first. OnSceneLoaded
    // rebuilds the same key, so sceneToLoad must not change in between.
    if (SceneInitializer* s = sceneInitializer.Get()) s->WaitForCompletion(gameObject()->name() + sceneToLoad);
    // The load may finish after this component is gone, so the callback tests the reference first.
    eng::Ref<IngameBackgroundLoader> self(this);
    MGSceneManager::LoadScene(sceneToLoad, LoadAsync, LoadSceneMode, [self] {
        if (self) self->OnSceneLoaded();
    });
}

void IngameBackgroundLoader::OnSceneLoaded() {
    if (SceneInitializer* s = sceneInitializer.Get()) s->Complete(gameObject()->name() + sceneToLoad);
}

ENG_REFLECT {
    eng::Reflect<IngameBackgroundLoader>("IngameBackgroundLoader")
        .Field("sceneInitializer", &IngameBackgroundLoader::sceneInitializer)
        .Field("DefaultWorldIndex", &IngameBackgroundLoader::DefaultWorldIndex)
        .Field("LoadAsync", &IngameBackgroundLoader::LoadAsync)
        .Field("LoadSceneMode", &IngameBackgroundLoader::LoadSceneMode)
        .Field("startingSceneName", &IngameBackgroundLoader::startingSceneName)
        .Field("onlyWhenStartingFromCurrentScene", &IngameBackgroundLoader::onlyWhenStartingFromCurrentScene)
        .Method("LoadScene", &IngameBackgroundLoader::LoadScene);
}
