/*
 * Lets scene objects react to how their scene was entered. The container, destroyer and enabler
 * ask IsSceneStartedOnItsOwn once, in Awake, and hide, destroy or switch an object accordingly;
 * containers also enter themselves in a shared table by scene name. SceneLoader instead brings in
 * another scene and keeps a named job open on a SceneInitializer from before the load until its
 * callback.
 */
#include "app/SceneHelpers.h"

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/SceneInitializer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

// During a switch the answer is false even for the active scene, so the loading flag outweighs the
// name.
bool IsSceneStartedOnItsOwn(const std::string& sceneName) {
    return !LoadSceneLoader::IsLoadingFromOtherScene && MGSceneManager::IsActiveScene(sceneName);
}

// One table for all containers, created on first use, so it exists however early a caller arrives.
std::map<std::string, eng::Ref<eng::SceneObject>>& SceneContainerObject::ContainerReferences() {
    static std::map<std::string, eng::Ref<eng::SceneObject>> refs;
    return refs;
}

// Null both for a name that was never registered and for an entry whose object no longer exists.
eng::SceneObject* SceneContainerObject::GetReference(const std::string& param) {
    auto it = ContainerReferences().find(param);
    return it == ContainerReferences().end() ? nullptr : it->second.Get();
}

void SceneContainerObject::Awake() {
    // Without a name the container stops here, so neither of the disable options below is applied.
    if (startingSceneName.empty()) {
        eng::Log::Error("SceneContainerObject", "No starting scene name defined. this is required!");
        return;
    }
    auto& refs = ContainerReferences();
    auto it = refs.find(startingSceneName);
    // A live first container keeps the name; a stale entry (its scene gone) is replaced.
    if (it == refs.end() || !it->second) {
        refs[startingSceneName] = gameObject();
        // Only the container that wrote the entry may remove it in OnDestroy; one that lost the
        // name to a live container leaves the table alone.
        registered = true;
    } else {
        eng::Log::Warn("SceneContainerObject", "A container is already registered for " + startingSceneName);
    }
    // The object is hidden but stays registered, so GetReference still finds it and other code can
    // switch it on later.
    if (disableIfLoadingFromElsewhere && !IsSceneStartedOnItsOwn(startingSceneName)) gameObject()->SetActive(false);
    if (disableOnAwake) gameObject()->SetActive(false);
}

void SceneContainerObject::OnDestroy() {
    if (!registered) return;
    auto& refs = ContainerReferences();
    auto it = refs.find(startingSceneName);
    // Checks the owner again because the entry may by now hold another container's object; only
    // this object's entry or a dead one is erased.
    if (it != refs.end() && (it->second.Get() == gameObject() || !it->second)) refs.erase(it);
}

// An object called "Loader" with Scene "Debug" gives the job "LoaderDebug". The name is built anew
// for the wait and for the completion, so changing the object's name or Scene in between would
// leave the job open.
std::string SceneLoader::JobName() const { return gameObject()->name() + Scene; }

void SceneLoader::Awake() {
    // A scene that is already loaded is not loaded twice, and no job is opened for it.
    if (SceneLoading::GetSceneByName(Scene)) return;
    // In the game this form never loads (the editor-only shortcut of the original tool chain).
    if (onlyWhenStartingFromCurrentScene) return;
    LoadScene();
}

void SceneLoader::LoadScene() {
    // The job is opened before the load is requested, so the initializer cannot count as ready in
    // between and the completion always has a job to close.
    if (SceneInitializer* init = sceneInitializer.Get()) init->WaitForCompletion(JobName());
    // The callback holds a reference instead of a raw pointer because this loader may be destroyed
    // before it runs, for example when a single load removes its scene.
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
    // With both flags set the object goes in either case; with neither set it stays.
    if ((destroyIfStartingFromScene && own) || (destroyIfSceneLoadedElsewhere && !own)) engine->Destroy(gameObject());
}

// Same choice of cases as SceneObjectDestroyer, but it acts on a separate target and can switch it
// either on or off.
void SceneObjectEnabler::Awake() {
    bool own = IsSceneStartedOnItsOwn(startingSceneName);
    if ((triggerIfStartingFromScene && own) || (triggerIfSceneLoadedElsewhere && !own))
        if (eng::SceneObject* t = target.Get()) t->SetActive(toActiveState);
}

void SceneRedirector::Start() { StartRoutine(Redirect()); }

// The co_return makes this a coroutine, so StartRoutine receives a routine that ends without
// waiting.
eng::Routine SceneRedirector::Redirect() { co_return; }

#include "engine/core/Reflection.h"

// The field LoadSceneMode_ is registered as "LoadSceneMode", without the underscore its C++ name
// needs beside the type.
ENG_REFLECT {
    // The engine's load modes, as the scene-loading component writes them.
    eng::Reflection::Enum<eng::LoadSceneMode>("LoadSceneMode", rttr::value("Single", eng::LoadSceneMode::Single),
                                              rttr::value("Additive", eng::LoadSceneMode::Additive));
    eng::Reflect<SceneContainerObject>("SceneContainerObject")
        .Field("startingSceneName", &SceneContainerObject::startingSceneName)
        .Field("disableIfLoadingFromElsewhere", &SceneContainerObject::disableIfLoadingFromElsewhere)
        .Field("disableOnAwake", &SceneContainerObject::disableOnAwake);
    eng::Reflect<SceneLoader>("SceneLoader")
        .Field("sceneInitializer", &SceneLoader::sceneInitializer)
        .Field("Scene", &SceneLoader::Scene)
        .Field("LoadAsync", &SceneLoader::LoadAsync)
        .Field("LoadSceneMode", &SceneLoader::LoadSceneMode_)
        .Field("onlyWhenStartingFromCurrentScene", &SceneLoader::onlyWhenStartingFromCurrentScene)
        .Method("LoadScene", &SceneLoader::LoadScene)
        .Method("OnSceneLoaded", &SceneLoader::OnSceneLoaded);
    eng::Reflect<SceneObjectDestroyer>("SceneObjectDestroyer")
        .Field("startingSceneName", &SceneObjectDestroyer::startingSceneName)
        .Field("destroyIfStartingFromScene", &SceneObjectDestroyer::destroyIfStartingFromScene)
        .Field("destroyIfSceneLoadedElsewhere", &SceneObjectDestroyer::destroyIfSceneLoadedElsewhere);
    eng::Reflect<SceneObjectEnabler>("SceneObjectEnabler")
        .Field("target", &SceneObjectEnabler::target)
        .Field("startingSceneName", &SceneObjectEnabler::startingSceneName)
        .Field("toActiveState", &SceneObjectEnabler::toActiveState)
        .Field("triggerIfStartingFromScene", &SceneObjectEnabler::triggerIfStartingFromScene)
        .Field("triggerIfSceneLoadedElsewhere", &SceneObjectEnabler::triggerIfSceneLoadedElsewhere);
    eng::Reflect<SceneRedirector>("SceneRedirector")
        .Field("startingScene", &SceneRedirector::startingScene)
        .Field("toScene", &SceneRedirector::toScene);
}
