#pragma once
// Base of everything a canvas draws: colour, material, raycast target, a mesh built in local space.

#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/VertexHelper.h"

namespace eng {

class Canvas;
class CanvasRenderer;

// A component that may veto a raycast hit on its object's graphics (alpha tests, round buttons).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) = 0;
};

class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    const Color& color() const { return color_; }
    void SetColor(const Color& c);
    bool raycastTarget = true;
    std::shared_ptr<UiMaterial> material() const { return material_; }
    void SetMaterial(std::shared_ptr<UiMaterial> m) { material_ = std::move(m); }

    RectTransform* rectTransform() const;
    CanvasRenderer* canvasRenderer();
    // The canvas that draws this graphic (found during the last canvas update).
    Canvas* canvas() const { return canvas_.Get(); }
    // Place in its canvas's drawing order; -1 when not drawn this frame.
    int depth() const { return depth_; }

    // The texture the mesh samples (white by default).
    virtual std::shared_ptr<Texture2D> mainTexture() const { return Texture2D::White(); }
    virtual void SetNativeSize() {}
    // Hit test in screen pixels: inside the rectangle and accepted by the raycast filters.
    virtual bool Raycast(Vector2 screenPoint);

    void SetVerticesDirty() { verticesDirty_ = true; }
    void SetAllDirty() { verticesDirty_ = true; }
    // Fades the canvas renderer's tint (button transitions).
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // The local mesh, rebuilt when dirty or when the rectangle changed.
    const VertexHelper& mesh();
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { SetVerticesDirty(); }
    // A graphic draws over its rectangle: on a plain object it brings a RectTransform along.
    void OnAttached() override;

    // Internal: written by the canvas update.
    void SetDrawState(Canvas* canvas, int depth, float inheritedAlpha, const UiClipRect& clip, bool blocksRaycasts);
    float inheritedAlpha() const { return inheritedAlpha_; }
    const UiClipRect& clip() const { return clip_; }
    bool raycastBlockedByGroups() const { return !groupBlocks_; }

protected:
    // Fills the mesh in local space; the default is a quad over the rectangle.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // Dirties when the subclass's own state changes (font atlases, textures).
    virtual bool NeedsRebuild() { return false; }
    Color32 vertexColor() const { return Color32::From(color_); }

private:
    void Rebuild();
    Color color_{1.0f};
    std::shared_ptr<UiMaterial> material_;
    VertexHelper mesh_;
    bool verticesDirty_ = true;
    unsigned builtStamp_ = 0;
    Rect builtRect_;
    Ref<Canvas> canvas_;
    CanvasRenderer* renderer_ = nullptr;
    int depth_ = -1;
    float inheritedAlpha_ = 1.0f;
    UiClipRect clip_;
    bool groupBlocks_ = true;
};

}  // namespace eng
