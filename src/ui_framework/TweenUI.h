#pragma once
// Tweeners of interface values: opacity, colours, width and height, and a camera's lens.

#include <memory>

#include "engine/core/Math.h"
#include "ui_framework/UITweener.h"

namespace eng {
class Material;
class CanvasRenderer;
class CanvasGroup;
class Image;
class Text;
class RectTransform;
class Camera;
class SpriteRenderer;
}  // namespace eng

namespace MGGUI {

// Opacity of a canvas renderer (TweenAlpha) or a canvas group (TweenAlphaCanvasGroup) on the driven
// object, else of its sprite or its renderer's material, else of the first such component below it.
template <typename C>
class TweenAlphaOf : public UITweener {
public:
    float from = 1.0f, to = 1.0f;
    float alpha();
    void SetAlpha(float a);
    void SetStartToCurrentValue() override { from = alpha(); }
    void SetEndToCurrentValue() override { to = alpha(); }
    void Cache() override;

protected:
    void OnUpdate(float factor, bool) override { SetAlpha(eng::Mathf::Lerp(from, to, factor)); }
    bool mCached = false;
    C* mTarget = nullptr;
    // Fallback for 3D objects: the renderer's own material copy.
    std::shared_ptr<eng::Material> mMat;
    eng::Ref<eng::SpriteRenderer> mSr;
};
class TweenAlpha : public TweenAlphaOf<eng::CanvasRenderer> {
public:
    float value() { return alpha(); }
    static TweenAlpha* Begin(eng::SceneObject* go, float duration, float alpha);
};
class TweenAlphaCanvasGroup : public TweenAlphaOf<eng::CanvasGroup> {
public:
    static TweenAlphaCanvasGroup* Begin(eng::SceneObject* go, float duration, float alpha);
};

// Colour of an image (TweenColorImage) or a text label (TweenColorText).
template <typename G>
class TweenGraphicColor : public UITweener {
public:
    eng::Color from{1.0f}, to{1.0f};
    eng::Color color();
    void SetColor(const eng::Color& c);
    void SetStartToCurrentValue() override { from = color(); }
    void SetEndToCurrentValue() override { to = color(); }
    void SetCurrentValueToStart() { SetColor(from); }
    void SetCurrentValueToEnd() { SetColor(to); }
    void Cache() override;

protected:
    void OnUpdate(float factor, bool) override;
    bool mCached = false;
    G* graphic = nullptr;
};
class TweenColorImage : public TweenGraphicColor<eng::Image> {
public:
    static TweenColorImage* Begin(eng::SceneObject* go, float duration, const eng::Color& c);
};
class TweenColorText : public TweenGraphicColor<eng::Text> {
public:
    static TweenColorText* Begin(eng::SceneObject* go, float duration, const eng::Color& c);
};

// Width (axis 0) or height (axis 1) of a rectangle, written to its size delta.
class TweenRectSize : public UITweener {
public:
    float from = 0.0f, to = 0.0f;
    bool updateTable = false;
    float value();
    void SetValue(float v);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { SetValue(from); }
    void SetCurrentValueToEnd() { SetValue(to); }

protected:
    explicit TweenRectSize(int axis) : axis_(axis) {}
    void OnUpdate(float factor, bool) override { SetValue(eng::Mathf::Lerp(from, to, factor)); }
    eng::RectTransform* Rect();
    int axis_;
};
class TweenWidth : public TweenRectSize {
public:
    TweenWidth() : TweenRectSize(0) {}
    static TweenWidth* Begin(eng::SceneObject* go, float duration, float width);
};
class TweenHeight : public TweenRectSize {
public:
    TweenHeight() : TweenRectSize(1) {}
    static TweenHeight* Begin(eng::SceneObject* go, float duration, float height);
};

class TweenFOV : public UITweener {
public:
    float from = 60.0f, to = 60.0f;
    float fov();
    void SetFov(float v);
    static TweenFOV* Begin(eng::SceneObject* go, float duration, float fov);
    void SetStartToCurrentValue() override { from = fov(); }
    void SetEndToCurrentValue() override { to = fov(); }

protected:
    void OnUpdate(float factor, bool) override { SetFov(eng::Mathf::Lerp(from, to, factor)); }
};

class TweenOrthoSize : public UITweener {
public:
    float from = 5.0f, to = 5.0f;
    float orthoSize();
    void SetOrthoSize(float v);
    static TweenOrthoSize* Begin(eng::SceneObject* go, float duration, float size);
    void SetStartToCurrentValue() override { from = orthoSize(); }
    void SetEndToCurrentValue() override { to = orthoSize(); }

protected:
    void OnUpdate(float factor, bool) override { SetOrthoSize(eng::Mathf::Lerp(from, to, factor)); }
};

}  // namespace MGGUI
