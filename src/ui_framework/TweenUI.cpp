/*
 * Applies tweened values to interface parts: opacity, graphic colour, rectangle size and camera
 * lens. A sample reaches a setter, which finds its component on the driven object and writes the
 * value, or does nothing if there is none. The opacity and colour tweeners remember the component
 * after the first lookup, while the size and camera tweeners search again on each call. In both
 * cases the base Cache runs before DrivenObject, which depends on what it finds.
 */
#include "ui_framework/TweenUI.h"

#include "engine/core/Reflection.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace MGGUI {

namespace {
// The material of the object's renderer (its own copy, so shared assets stay untouched), or null.
std::shared_ptr<eng::Material> RendererMaterial(eng::SceneObject* go) {
    auto* r = go->GetComponent<eng::Renderer>();
    return r ? r->material() : nullptr;
}

// Sprite colour with only the alpha replaced.
void SetSpriteAlpha(eng::SpriteRenderer& sr, float a) { sr.color.a = a; }
}  // namespace

// Picks what carries the opacity, in order: the canvas component on the object, its sprite, its
// renderer's material, and last a canvas component found through the child search. The old
// pointers are cleared first, so a repeated call cannot leave a target of the previous object
// behind. The result is kept even if nothing was found.
template <typename C>
void TweenAlphaOf<C>::Cache() {
    UITweener::Cache();
    mCached = true;
    mTarget = nullptr;
    mMat = nullptr;
    mSr = nullptr;
    eng::SceneObject* go = DrivenObject();
    if (!go) return;
    mTarget = go->GetComponent<C>();
    mSr = go->GetComponent<eng::SpriteRenderer>();
    // Leaves before the material is requested, so an object with a canvas component or sprite does
    // not get its own material copy for nothing.
    if (mTarget || mSr) return;
    mMat = RendererMaterial(go);
    if (!mMat) mTarget = go->GetComponentInChildren<C>(true);
}
template <typename C>
float TweenAlphaOf<C>::alpha() {
    if (!mCached) Cache();
    // Same order of preference as in SetAlpha, so reading and writing reach the same target. If
    // both a canvas component and a sprite exist, only the canvas component counts.
    if (mTarget) return mTarget->GetAlpha();
    if (mSr) return mSr->color.a;
    if (mMat) return mMat->color.a;
    return 1.0f;
}
template <typename C>
void TweenAlphaOf<C>::SetAlpha(float a) {
    if (!mCached) Cache();
    if (mTarget) {
        mTarget->SetAlpha(a);
    } else if (mSr) {
        SetSpriteAlpha(*mSr, a);
    } else if (mMat) {
        // Works on a copy of the colour so that red, green and blue go back unchanged with the new
        // alpha.
        eng::Color c = mMat->color;
        c.a = a;
        mMat->SetColor("_Color", c);
    }
}
// The member bodies live in this source file, so other files can link only against the types
// instantiated here. A tweener for another component type needs its own line.
template class TweenAlphaOf<eng::CanvasRenderer>;
template class TweenAlphaOf<eng::CanvasGroup>;

TweenAlpha* TweenAlpha::Begin(eng::SceneObject* go, float duration, float a) {
    return UITweener::BeginFromCurrent<TweenAlpha>(go, duration, a);
}
TweenAlphaCanvasGroup* TweenAlphaCanvasGroup::Begin(eng::SceneObject* go, float duration, float a) {
    return UITweener::BeginFromCurrent<TweenAlphaCanvasGroup>(go, duration, a);
}

template <typename G>
void TweenGraphicColor<G>::Cache() {
    UITweener::Cache();
    mCached = true;
    eng::SceneObject* go = DrivenObject();
    graphic = go ? go->GetComponent<G>() : nullptr;
}
template <typename G>
eng::Color TweenGraphicColor<G>::color() {
    if (!mCached) Cache();
    // With no graphic the answer is opaque black, which SetStartToCurrentValue would then store as
    // the start colour.
    return graphic ? graphic->color() : eng::Color(0.0f, 0.0f, 0.0f, 1.0f);
}
template <typename G>
void TweenGraphicColor<G>::SetColor(const eng::Color& c) {
    if (!mCached) Cache();
    if (graphic) graphic->SetColor(c);
}
template <typename G>
void TweenGraphicColor<G>::OnUpdate(float factor, bool) {
    // An animation curve can return values outside 0 to 1; clamping keeps the colour between its
    // end points. From 0.2 to 0.8 with factor 1.3, a channel stops at 0.8 instead of reaching
    // 0.98.
    const float t = eng::Mathf::Clamp01(factor);
    SetColor(from + (to - from) * t);
}
template class TweenGraphicColor<eng::Image>;
template class TweenGraphicColor<eng::Text>;

TweenColorImage* TweenColorImage::Begin(eng::SceneObject* go, float duration, const eng::Color& c) {
    return UITweener::BeginFromCurrent<TweenColorImage>(go, duration, c);
}
TweenColorText* TweenColorText::Begin(eng::SceneObject* go, float duration, const eng::Color& c) {
    return UITweener::BeginFromCurrent<TweenColorText>(go, duration, c);
}

// Nothing is cached here, so a change of driven object is picked up at the next call. The cast
// gives null for an object whose transform is not a rectangle, and callers must check for it.
eng::RectTransform* TweenRectSize::Rect() {
    UITweener::Cache();
    eng::SceneObject* go = DrivenObject();
    return go ? dynamic_cast<eng::RectTransform*>(go->transform()) : nullptr;
}
float TweenRectSize::value() {
    eng::RectTransform* r = Rect();
    if (!r) return 0.0f;
    return axis_ == 0 ? r->rect().width : r->rect().height;
}
void TweenRectSize::SetValue(float v) {
    eng::RectTransform* r = Rect();
    if (!r) return;
    // Reads both components first because they are written back together: for axis 1, a size delta
    // of (100, 40) and v = 60 give (100, 60).
    eng::Vector2 s = r->sizeDelta();
    (axis_ == 0 ? s.x : s.y) = v;
    r->SetSizeDelta(s);
}
TweenWidth* TweenWidth::Begin(eng::SceneObject* go, float duration, float w) {
    return UITweener::BeginFromCurrent<TweenWidth>(go, duration, w);
}
TweenHeight* TweenHeight::Begin(eng::SceneObject* go, float duration, float h) {
    return UITweener::BeginFromCurrent<TweenHeight>(go, duration, h);
}

namespace {
// Shared by both lens tweeners. Cache has to come first, or DrivenObject could still name the
// tweener's own object instead of its parent.
eng::Camera* CameraOf(UITweener& t) {
    t.Cache();
    eng::SceneObject* go = t.DrivenObject();
    return go ? go->GetComponent<eng::Camera>() : nullptr;
}
}  // namespace
float TweenFOV::fov() {
    eng::Camera* c = CameraOf(*this);
    // Zero stands for "no camera" and is no usable lens value, so check for a camera before taking
    // it as an end point.
    return c ? c->fieldOfView() : 0.0f;
}
void TweenFOV::SetFov(float v) {
    if (eng::Camera* c = CameraOf(*this)) c->SetFieldOfView(v);
}
TweenFOV* TweenFOV::Begin(eng::SceneObject* go, float duration, float v) {
    return UITweener::BeginFromCurrent<TweenFOV>(go, duration, v);
}
float TweenOrthoSize::orthoSize() {
    eng::Camera* c = CameraOf(*this);
    return c ? c->orthographicSize() : 0.0f;
}
void TweenOrthoSize::SetOrthoSize(float v) {
    if (eng::Camera* c = CameraOf(*this)) c->SetOrthographicSize(v);
}
TweenOrthoSize* TweenOrthoSize::Begin(eng::SceneObject* go, float duration, float v) {
    return UITweener::BeginFromCurrent<TweenOrthoSize>(go, duration, v);
}

// Base links the inherited timing and easing fields; only the end points are added here.
ENG_REFLECT {
    eng::Reflect<TweenAlpha>("TweenAlpha").Base<UITweener>().Field("from", &TweenAlpha::from).Field("to", &TweenAlpha::to);
    eng::Reflect<TweenAlphaCanvasGroup>("TweenAlphaCanvasGroup")
        .Base<UITweener>()
        .Field("from", &TweenAlphaCanvasGroup::from)
        .Field("to", &TweenAlphaCanvasGroup::to);
    eng::Reflect<TweenColorImage>("TweenColorImage")
        .Base<UITweener>()
        .Field("from", &TweenColorImage::from)
        .Field("to", &TweenColorImage::to);
    eng::Reflect<TweenColorText>("TweenColorText")
        .Base<UITweener>()
        .Field("from", &TweenColorText::from)
        .Field("to", &TweenColorText::to);
    eng::Reflect<TweenWidth>("TweenWidth").Base<UITweener>().Field("from", &TweenWidth::from).Field("to", &TweenWidth::to);
    eng::Reflect<TweenHeight>("TweenHeight").Base<UITweener>().Field("from", &TweenHeight::from).Field("to", &TweenHeight::to);
    eng::Reflect<TweenFOV>("TweenFOV").Base<UITweener>().Field("from", &TweenFOV::from).Field("to", &TweenFOV::to);
    eng::Reflect<TweenOrthoSize>("TweenOrthoSize")
        .Base<UITweener>()
        .Field("from", &TweenOrthoSize::from)
        .Field("to", &TweenOrthoSize::to);
}

}  // namespace MGGUI
