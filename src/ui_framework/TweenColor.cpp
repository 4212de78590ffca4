/*
 * Blends between two colours and writes the result to a single target on the driven object. Cache
 * picks that target and clears the other pointers, so color() and SetColor() always address the
 * same one. The first read or write triggers the look-up; a component added later is noticed only
 * when Cache runs again.
 */
#include "ui_framework/TweenColor.h"

#include "engine/core/Reflection.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Renderer.h"
#include "engine/render/Light.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasRenderer.h"

namespace MGGUI {

// Look-up order: canvas renderer, sprite renderer, renderer's material, light, then the first canvas
// renderer below.
void TweenColor::Cache() {
    UITweener::Cache();
    // Set before the search, so an object without a target is not searched again on every call;
    // color() then answers opaque black and SetColor does nothing.
    mCached = true;
    canvasRenderer = nullptr;
    mMat = nullptr;
    mLight = nullptr;
    mSr = nullptr;
    eng::SceneObject* go = DrivenObject();
    if (!go) return;
    canvasRenderer = go->GetComponent<eng::CanvasRenderer>();
    if (canvasRenderer) return;
    mSr = go->GetComponent<eng::SpriteRenderer>();
    if (mSr) return;
    // The renderer's own copy, so tweening one object never recolours every user of the asset.
    if (auto* r = go->GetComponent<eng::Renderer>()) mMat = r->material();
    if (mMat) return;
    mLight = go->GetComponent<eng::Light>();
    if (mLight) return;
    canvasRenderer = go->GetComponentInChildren<eng::CanvasRenderer>(true);
}

eng::Color TweenColor::color() {
    if (!mCached) Cache();
    // Cache leaves at most one target set, so the order of these tests does not matter.
    if (canvasRenderer) return canvasRenderer->GetColor();
    if (mMat) return mMat->color;
    if (mSr) return mSr->color;
    if (mLight) return mLight->color;
    return eng::Color(0.0f, 0.0f, 0.0f, 1.0f);
}

void TweenColor::SetColor(const eng::Color& c) {
    if (!mCached) Cache();
    if (canvasRenderer) {
        canvasRenderer->SetColor(c);
    } else if (mMat) {
        mMat->SetColor("_Color", c);
    } else if (mSr) {
        mSr->color = c;
    } else if (mLight) {
        mLight->color = c;
        mLight->SetEnabled(c.r + c.g + c.b > 0.01f);
    }
}

void TweenColor::OnUpdate(float factor, bool) {
    // A factor outside 0 to 1 cannot overshoot: 1.2 still gives exactly the end of the range.
    const float t = eng::Mathf::Clamp01(factor);
    SetColor(from + (to - from) * t);
}

TweenColor* TweenColor::Begin(eng::SceneObject* go, float duration, const eng::Color& c) {
    return UITweener::BeginFromCurrent<TweenColor>(go, duration, c);
}

ENG_REFLECT {
    eng::Reflect<TweenColor>("TweenColor").Base<UITweener>().Field("from", &TweenColor::from).Field("to", &TweenColor::to);
}

}  // namespace MGGUI
