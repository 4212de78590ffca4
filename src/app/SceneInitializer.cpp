/*
 * Holds a scene back until its named jobs are complete: Awake announces the initializer to
 * MGSceneManager, other components add and complete jobs, and Update switches itself off once a
 * frame has passed and the list is empty.
 */
#include "app/SceneInitializer.h"

#include <algorithm>

#include "app/MGSceneManager.h"

void SceneInitializer::Awake() { MGSceneManager::OnSceneInitializeStarted(this); }

// A name is listed once, so two waits under the same name are closed by a single Complete.
void SceneInitializer::WaitForCompletion(const std::string& id) {
    if (std::find(objectsToWaitfor.begin(), objectsToWaitfor.end(), id) == objectsToWaitfor.end())
        objectsToWaitfor.push_back(id);
}

// An unknown or already completed name is ignored.
void SceneInitializer::Complete(const std::string& id) {
    auto it = std::find(objectsToWaitfor.begin(), objectsToWaitfor.end(), id);
    if (it != objectsToWaitfor.end()) objectsToWaitfor.erase(it);
}

void SceneInitializer::Update() {
    // The first update only notes that a frame has passed, giving other components time to open
    // their jobs before an empty list counts as ready.
    if (!didWaitFrame) {
        didWaitFrame = true;
        return;
    }
    if (objectsToWaitfor.empty()) SetEnabled(false);
}

#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<SceneInitializer>("SceneInitializer")
        .Field("SceneName", &SceneInitializer::SceneName)
        .Method("WaitForCompletion", &SceneInitializer::WaitForCompletion)
        .Method("Complete", &SceneInitializer::Complete);
}
