#pragma once
// Sets its canvas's scale factor: constant, or fitted to a reference resolution.

#include <cstring>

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
    float ComputeScale(float screenWidth, float screenHeight, float dpi) const {
        // Compared bit for bit: the answer is a function of the bits alone.
        const Inputs now{uiScaleMode,        screenMatchMode, scaleFactor,  referenceResolution.x,
                         referenceResolution.y, matchWidthOrHeight, physicalDpi, screenWidth,
                         screenHeight,       dpi};
        if (answered_ && std::memcmp(&now, &asked_, sizeof now) == 0) return answer_;
        return Answer(now);
    }

    // Bumped whenever a scaler is made or goes: unchanged, each object's first scaler is the same.
    static unsigned madeOrGone() { return madeOrGone_; }

private:
    // Every constructor and the destructor count, copies included.
    struct Counted {
        Counted() { ++madeOrGone_; }
        Counted(const Counted&) { ++madeOrGone_; }
        Counted& operator=(const Counted&) = default;
        ~Counted() { ++madeOrGone_; }
    };
    static inline unsigned madeOrGone_ = 0;
    Counted counted_;
    // Everything the scale is worked out from, as last asked, and its answer: asked every frame
    // with the same screen and fields, the answer is found without the logarithms.
    struct Inputs {
        ScaleMode mode;
        ScreenMatchMode match;
        float scaleFactor, refX, refY, matchWidthOrHeight, physicalDpi, w, h, dpi;
    };
    mutable Inputs asked_{};
    mutable float answer_ = 0.0f;
    mutable bool answered_ = false;
    float Answer(const Inputs& now) const;
    float Compute(float screenWidth, float screenHeight, float dpi) const;
};

}  // namespace eng
