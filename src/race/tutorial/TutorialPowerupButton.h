#pragma once
// The turbo button of the tutorial's overlays: fires the super turbo through the input controller.

#include "engine/core/Component.h"

class TutorialPowerupButton : public eng::Component {
public:
    eng::Ref<eng::SceneObject> graphic;
    void OnClickedTurboButton();
};
