#pragma once
// The handle group that follows the selected piece on screen: a move handle and a rotate handle.

#include "app/SingleSceneSingleton.h"

namespace eng {
class Camera;
class CanvasGroup;
}
class MoveHandle;
class RotateHandle;

class Manipulator : public SingleSceneSingleton<Manipulator> {
public:
    eng::Ref<::MoveHandle> MoveHandle;
    eng::Ref<::RotateHandle> RotateHandle;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Camera> cachedMainCamera;

    Manipulator() { SetFrameCallbacks(eng::kLateUpdate); }
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void Show();
    void Hide();
};
