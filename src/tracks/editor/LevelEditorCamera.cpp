/*
 * Makes itself the editor camera instance on waking and sets a hook that looks it up at each call,
 * giving its transform or null without one.
 */
#include "tracks/editor/LevelEditorCamera.h"

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "tracks/TrackHooks.h"

void LevelEditorCamera::Awake() {
    levelEditorCamera = eng::Ref<eng::Camera>(GetComponent<eng::Camera>());
    SetInstance(this);
    TrackHooks::Get().levelEditorCamera = []() -> eng::Transform* {
        if (!Exists()) return nullptr;
        return Instance()->transform();
    };
}

ENG_REFLECT { eng::Reflect<LevelEditorCamera>("LevelEditorCamera"); }
