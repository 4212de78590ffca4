#include "app/SceneHelpers.h"

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/SceneInitializer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

bool IsSceneStartedOnItsOwn(const std::string& sceneName) {
    return !LoadSceneLoader::IsLoadingFromOtherScene && MGSceneManager::IsActiveScene(sceneName);
}

std::map<std::string, eng::Ref<eng::SceneObject>>& SceneContainerObject::ContainerReferences() {
    static std::map<std::string, eng::Ref<eng::SceneObject>> refs;
    return refs;
}

eng::SceneObject* SceneContainerObject::GetReference(const std::string& param) {
    auto it = ContainerReferences().find(param);
    return it == ContainerReferences().end() ? nullptr : it->second.Get();
}

void SceneContainerObject::Awake() {
    if (startingSceneName.empty()) {
        eng::Log::Error("SceneContainerObject", "No starting scene name defined. this is required!");
        return;
    }
    auto& refs = ContainerReferences();
    auto it = refs.find(startingSceneName);
    // A live first container keeps the name; a stale entry (its scene gone) is replaced.
    if (it == refs.end() || !it->second) {
        refs[startingSceneName] = gameObject();
        registered = true;
    } else {
        eng::Log::Warn("SceneContainerObject", "A container is already registered for " + startingSceneName);
    }
    if (disableIfLoadingFromElsewhere && !IsSceneStartedOnItsOwn(startingSceneName)) gameObject()->SetActive(false);
    if (disableOnAwake) gameObject()->SetActive(false);
}

void SceneContainerObject::OnDestroy() {
    if (!registered) return;
    auto& refs = ContainerReferences();
    auto it = refs.find(startingSceneName);
    if (it != refs.end() && (it->second.Get() == gameObject() || !it->second)) refs.erase(it);
}

std::string SceneLoader::JobName() const { return gameObject()->name() + Scene; }

void SceneLoader::Awake() {
    if (SceneLoading::GetSceneByName(Scene)) return;
    // In the game this form never loads (the editor-only shortcut of the original tool chain).
    if (onlyWhenStartingFromCurrentScene) return;
    LoadScene();
}

void SceneLoader::LoadScene() {
    if (SceneInitializer* init = sceneInitializer.Get()) init->WaitForCompletion(JobName());
    eng::Ref<SceneLoader> self(this);
    MGSceneManager::LoadScene(Scene, LoadAsync, LoadSceneMode_, [self] {
        if (SceneLoader* s = self.Get()) s->OnSceneLoaded();
    });
}

void SceneLoader::OnSceneLoaded() {
    if (SceneInitializer* init = sceneInitializer.Get()) init->Complete(JobName());
}

void SceneObjectDestroyer::Awake() {
    bool own = IsSceneStartedOnItsOwn(startingSceneName);
    eng::Engine* engine = eng::Engine::Get();
    if (!engine) return;
    if ((destroyIfStartingFromScene && own) || (destroyIfSceneLoadedElsewhere && !own)) engine->Destroy(gameObject());
}

void SceneObjectEnabler::Awake() {
    bool own = IsSceneStartedOnItsOwn(startingSceneName);
    if ((triggerIfStartingFromScene && own) || (triggerIfSceneLoadedElsewhere && !own))
        if (eng::SceneObject* t = target.Get()) t->SetActive(toActiveState);
}

void SceneRedirector::Start() { StartRoutine(Redirect()); }

eng::Routine SceneRedirector::Redirect() { co_return; }
