#pragma once
// Sets its canvas's scale factor: constant, or fitted to a reference resolution.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, in between a logarithmic blend.
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;
    float physicalDpi = 96.0f;  // the dpi the design was made for (ConstantPhysicalSize)

    // The scale factor for a screen of that size and dpi.
    float ComputeScale(float screenWidth, float screenHeight, float dpi) const;
};

}  // namespace eng
