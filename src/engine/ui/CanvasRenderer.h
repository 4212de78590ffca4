#pragma once
// Per-element render state of a UI graphic: an opacity and a tint colour on top of the graphic's own.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class CanvasRenderer : public Component {
public:
    float GetAlpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    Color GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    // The platform name of the property: `alpha`.
    float alpha() const { return alpha_; }
    bool cull = false;
    // A running colour fade (buttons' tint transitions).
    void CrossFade(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb);
    // Advances the fade; the UI system calls it each frame.
    void TickFade(float scaledDt, float unscaledDt);
    bool fading() const { return fadeActive_; }

private:
    float alpha_ = 1.0f;
    Color color_{1.0f};
    bool fadeActive_ = false;
    Color fadeFrom_{1.0f}, fadeTo_{1.0f};
    float fadeDuration_ = 0.0f, fadeElapsed_ = 0.0f;
    bool fadeUnscaled_ = true, fadeAlpha_ = true, fadeRgb_ = true;
};

}  // namespace eng
