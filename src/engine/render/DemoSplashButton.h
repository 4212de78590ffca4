#pragma once
// The demo scene's button: counts clicks on the Button beside it and shows the count in a label.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Math.h"

namespace eng {

class Text;

class DemoSplashButton : public Component {
public:
    Ref<Text> label;
    std::string format = "Splashes: {0}";
    Color pressedColor{1.0f, 0.55f, 0.1f, 1.0f};
    int clicks() const { return clicks_; }

    void Start() override;
    void OnDestroy() override;
    void OnClick();

private:
    int clicks_ = 0;
};

}  // namespace eng
