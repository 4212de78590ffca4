/*
 * Fades an element's tint from its present colour to a target over time, driven by per-frame
 * ticks.
 */
#include "engine/ui/CanvasRenderer.h"

#include "engine/core/Reflection.h"

namespace eng {

void CanvasRenderer::CrossFade(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                               bool useRgb) {
    Color to = color_;
    if (useRgb) to = Color(target.r, target.g, target.b, to.a);
    if (useAlpha) to.a = target.a;
    // A zero or negative duration lands at once and drops any running fade, which also keeps
    // TickFade from dividing by zero.
    if (duration <= 0.0f) {
        color_ = to;
        fadeActive_ = false;
        return;
    }
    fadeFrom_ = color_;
    fadeTo_ = to;
    fadeDuration_ = duration;
    fadeElapsed_ = 0.0f;
    fadeUnscaled_ = ignoreTimeScale;
    fadeAlpha_ = useAlpha;
    fadeRgb_ = useRgb;
    fadeActive_ = true;
}

void CanvasRenderer::TickFade(float scaledDt, float unscaledDt) {
    if (!fadeActive_) return;
    fadeElapsed_ += fadeUnscaled_ ? unscaledDt : scaledDt;
    // At 0.05 s of a 0.2 s fade t is 0.25, so an alpha going from 1 to 0 stands at 0.75. The clamp
    // stops a long frame from overshooting.
    float t = Mathf::Clamp01(fadeElapsed_ / fadeDuration_);
    color_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1.0f) fadeActive_ = false;
}

ENG_REFLECT {
    Reflect<CanvasRenderer>("CanvasRenderer").Field("cull", &CanvasRenderer::cull)
        .Property("alpha", &CanvasRenderer::GetAlpha, &CanvasRenderer::SetAlpha)
        .Method("SetAlpha", &CanvasRenderer::SetAlpha)
        .Method("GetAlpha", &CanvasRenderer::GetAlpha);
}

}  // namespace eng
