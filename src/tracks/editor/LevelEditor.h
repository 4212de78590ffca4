#pragma once
// The older editor set-up, kept for scenes that still use it: on start the camera director blends to
// its camera; its delete button is usable only while a deletable piece is selected.

#include "app/SingleSceneSingleton.h"

namespace eng {
class Button;
class Camera;
class Graphic;
}
class Manipulator;

class LevelEditor : public SingleSceneSingleton<LevelEditor> {
public:
    eng::Ref<eng::Camera> Camera;
    eng::Ref<eng::Graphic> InputArea;
    eng::Ref<::Manipulator> Manipulator;
    eng::Ref<eng::Button> deleteButton;

    LevelEditor() { SetFrameCallbacks(eng::kUpdate); }
    void Awake() override { SetInstance(this); }
    void Start() override;
    void Update() override;
};
