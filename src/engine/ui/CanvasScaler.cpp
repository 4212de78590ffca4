/*
 * Turns a screen size and dpi into a canvas scale factor. ComputeScale in the header compares its
 * inputs with the last ones and comes here only when they differ; Answer then runs Compute and
 * stores the result with those inputs. Inputs that cannot give a scale, such as a zero size, yield
 * 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Reflection.h"

namespace eng {

float CanvasScaler::Answer(const Inputs& now) const {
    // Only size and dpi are passed; Compute reads the rest from the fields, which ComputeScale has
    // just copied into now.
    answer_ = Compute(now.w, now.h, now.dpi);
    asked_ = now;
    answered_ = true;
    return answer_;
}

float CanvasScaler::Compute(float w, float h, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor > 0.0f ? scaleFactor : 1.0f;
        // A 192 dpi screen with physicalDpi 96 gives 2.
        case ScaleMode::ConstantPhysicalSize: return dpi > 0.0f && physicalDpi > 0.0f ? dpi / physicalDpi : 1.0f;
        case ScaleMode::ScaleWithScreenSize: break;
    }
    // Guards the divisions and logarithms below, which need ratios above zero.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || w <= 0.0f || h <= 0.0f) return 1.0f;
    // A 1600 by 600 screen against 800 by 600 gives sx 2 and sy 1: Expand picks 1, Shrink picks 2,
    // and a match of 0.5 gives 2 to the power 0.5, about 1.41.
    float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(sx, sy);
        case ScreenMatchMode::Shrink: return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blend in log space so that doubling the width and halving the height at 0.5 keeps scale 1.
    float t = Mathf::Clamp01(matchWidthOrHeight);
    float lw = std::log2(sx), lh = std::log2(sy);
    return std::pow(2.0f, lw + (lh - lw) * t);
}

ENG_REFLECT {
    Reflection::Enum<CanvasScaler::ScaleMode>(
        "CanvasScaler.ScaleMode", rttr::value("ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize),
        rttr::value("ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize),
        rttr::value("ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize));
    Reflection::Enum<CanvasScaler::ScreenMatchMode>(
        "CanvasScaler.ScreenMatchMode",
        rttr::value("MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight),
        rttr::value("Expand", CanvasScaler::ScreenMatchMode::Expand),
        rttr::value("Shrink", CanvasScaler::ScreenMatchMode::Shrink));
    Reflect<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
        .Field("physicalDpi", &CanvasScaler::physicalDpi);
}

}  // namespace eng
