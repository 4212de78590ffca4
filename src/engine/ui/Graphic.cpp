/*
 * Keeps the local mesh of a drawable UI component up to date and tests screen points against it.
 * Changes only mark the vertices dirty; mesh() rebuilds when next asked, first through
 * OnPopulateMesh and then through the object's mesh modifiers. SetDrawState stores the canvas,
 * depth, alpha and clip that drawing and Raycast rely on, so hit tests reflect the last state
 * written there.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/UiCast.h"

namespace eng {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

void Graphic::SetColor(const Color& c) {
    if (c == color_) return;
    color_ = c;
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const { return uicast::As<RectTransform>(transform()); }

void Graphic::OnAttached() {
    if (!rectTransform()) gameObject()->ReplaceTransform<RectTransform>();
}

// Finds the renderer or adds one on first use, then keeps the pointer. Null only while there is no
// object to add it to.
CanvasRenderer* Graphic::canvasRenderer() {
    if (!renderer_ && gameObject()) {
        renderer_ = GetComponent<CanvasRenderer>();
        if (!renderer_) renderer_ = gameObject()->AddComponent<CanvasRenderer>();
    }
    return renderer_;
}

void Graphic::OnEnable() {
    canvasRenderer();
    SetVerticesDirty();
    Canvas::MarkHierarchyDirty();
}

void Graphic::OnDisable() {
    // A negative depth marks the graphic as not drawn, and GraphicRaycaster skips it.
    depth_ = -1;
    Canvas::MarkHierarchyDirty();
}

void Graphic::SetDrawState(Canvas* canvas, int depth, float inheritedAlpha, const UiClipRect& clip, bool blocks) {
    if (canvas_.Get() != canvas) canvas_ = Ref<Canvas>(canvas);
    depth_ = depth;
    inheritedAlpha_ = inheritedAlpha;
    clip_ = clip;
    groupBlocks_ = blocks;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRgb) {
    if (auto* r = canvasRenderer()) r->CrossFade(target, duration, ignoreTimeScale, useAlpha, useRgb);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // Only alpha is faded, so the white in this colour has no effect.
    if (auto* r = canvasRenderer()) r->CrossFade(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

bool Graphic::Raycast(Vector2 screenPoint) {
    RectTransform* rt = rectTransform();
    if (!rt || !rt->ContainsScreenPoint(screenPoint)) return false;
    if (!clip_.Contains(screenPoint)) return false;
    // Filters on the object and its ancestors (the platform's rule), up to the canvas.
    for (Transform* t = rt; t; t = t->parent()) {
        SceneObject* o = t->gameObject();
        // Disabled filters have no say; a single enabled one that refuses ends the test.
        for (auto& c : o->components()) {
            auto* f = uicast::As<ICanvasRaycastFilter>(c.get());
            if (f && c->enabled() && !f->IsRaycastLocationValid(screenPoint)) return false;
        }
        bool isCanvas = false;
        for (auto& c : o->components()) isCanvas = isCanvas || uicast::As<Canvas>(c.get());
        // Checked after the filters, so those on the canvas object itself still count, while
        // anything above the nearest canvas does not.
        if (isCanvas) break;
    }
    return true;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    Color32 c = vertexColor();
    // Corners run bottom left, top left, top right, bottom right; the two triangles share the
    // diagonal from vertex 0 to vertex 2.
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, {0, 0});
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, {0, 1});
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, {1, 1});
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, {1, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::Rebuild() {
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    // Modifiers run in component order, each working on the mesh the previous one left.
    for (auto& c : gameObject()->components()) {
        auto* m = uicast::As<IMeshModifier>(c.get());
        if (m && c->enabled()) m->ModifyMesh(mesh_);
    }
}

const VertexHelper& Graphic::mesh() {
    RectTransform* rt = rectTransform();
    unsigned stamp = rt ? rt->rectStamp() : 0;
    bool rectChanged = false;
    // The stamp is a cheap first check. If it moved but the rectangle is equal, as after a change
    // that was undone, the mesh is kept.
    if (stamp != builtStamp_) {
        Rect r = rt ? rt->rect() : Rect();
        rectChanged = !(r == builtRect_);
        builtRect_ = r;
        builtStamp_ = stamp;
    }
    if (verticesDirty_ || rectChanged || NeedsRebuild()) {
        // Cleared before the rebuild, so a SetVerticesDirty call made during it survives and
        // triggers another on the next mesh() call.
        verticesDirty_ = false;
        Rebuild();
    }
    return mesh_;
}

ENG_REFLECT {
    Reflect<Graphic>("Graphic")
        .Property("color", &Graphic::color, &Graphic::SetColor)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Method("SetNativeSize", &Graphic::SetNativeSize)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty);
}

}  // namespace eng
