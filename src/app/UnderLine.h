#pragma once
// Draws a line under a text label in the label's colour, following the text as it changes.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace eng

class UnderLine : public eng::Component {
public:
    static constexpr const char* C_UNDERLINE_GAMEOBJECT_NAME = "Underline";

    UnderLine() { SetFrameCallbacks(eng::kUpdate); }

    int underlineStart = 0;
    bool Underline = false;
    float heightDivisionFactor = 10.0f;
    eng::Ref<eng::Canvas> parentCanvas;
    eng::Ref<eng::Text> textComponent;
    // The line: a child object named "Underline" with an image.
    eng::Ref<eng::Image> lineImage;
    eng::Ref<eng::RectTransform> lineRectTransform;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void UpdateUnderline();

    int underlineEnd() const { return underlineEnd_; }
    const std::string& lastSetText() const { return lastSetText_; }
    bool currentUnderlineState() const { return currentUnderlineState_; }

private:
    std::string lastSetText_;
    int underlineEnd_ = 0;
    bool currentUnderlineState_ = false;
};
