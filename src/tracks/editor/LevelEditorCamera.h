#pragma once
// Holds the level editor's camera, which pan and zoom move and the track placement sets.

#include "app/SingleSceneSingleton.h"

namespace eng {
class Camera;
}

class LevelEditorCamera : public SingleSceneSingleton<LevelEditorCamera> {
public:
    eng::Ref<eng::Camera> levelEditorCamera;

    void Awake() override;
};
