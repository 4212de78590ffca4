#pragma once
// Keeps an orthographic interface camera matched to the main camera's pixel rectangle, one world
// unit a pixel with the origin at the bottom-left, and hides the main camera during scene loads.

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace eng {
class Camera;
}

class GUICamera : public eng::Component {
public:
    GUICamera() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<eng::Camera> camera;
    eng::Rect rect;
    eng::Ref<eng::Camera> cachedMaincamera;

    void OnEnable() override;
    void Update() override;
};
