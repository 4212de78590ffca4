#pragma once
// Small scene components that make a scene behave both when the game's flow loads it and when
// the game is started in it.

#include <map>
#include <string>

#include "app/SceneLoading.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class SceneInitializer;

// Started on its own: no switch under way and it is the active scene.
bool IsSceneStartedOnItsOwn(const std::string& sceneName);

// Registers a scene's content root under a scene name so other scenes can show or hide it.
class SceneContainerObject : public eng::Component {
public:
    std::string startingSceneName;
    bool disableIfLoadingFromElsewhere = false;
    bool disableOnAwake = false;

    static eng::SceneObject* GetReference(const std::string& param);

    void Awake() override;
    void OnDestroy() override;

private:
    static std::map<std::string, eng::Ref<eng::SceneObject>>& ContainerReferences();
    bool registered = false;
};

// Loads another scene when created, holding its own scene's initializer until that scene is loaded.
class SceneLoader : public eng::Component {
public:
    eng::Ref<SceneInitializer> sceneInitializer;
    std::string Scene = "Debug";
    bool LoadAsync = true;
    LoadSceneMode LoadSceneMode_ = LoadSceneMode::Single;
    bool onlyWhenStartingFromCurrentScene = false;

    void LoadScene();
    void OnSceneLoaded();
    void Awake() override;

private:
    std::string JobName() const;
};

class SceneObjectDestroyer : public eng::Component {
public:
    std::string startingSceneName;
    bool destroyIfStartingFromScene = false;
    bool destroyIfSceneLoadedElsewhere = false;
    void Awake() override;
};

class SceneObjectEnabler : public eng::Component {
public:
    eng::Ref<eng::SceneObject> target;
    std::string startingSceneName;
    bool toActiveState = true;
    bool triggerIfStartingFromScene = false;
    bool triggerIfSceneLoadedElsewhere = false;
    void Awake() override;
};

// Holds two scene names; it loads or redirects nothing in the game.
class SceneRedirector : public eng::Component {
public:
    std::string startingScene;
    std::string toScene;
    void Start() override;

private:
    eng::Routine Redirect();
};
