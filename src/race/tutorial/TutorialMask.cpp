/*
 * Draws a screen-covering mask around its parent rectangle, the hole, and decides which touches it
 * catches. Enabling it or a changed transform starts UpdateRect, which waits for a laid-out
 * canvas, takes over that canvas's size and position and asks for new vertices. OnPopulateMesh
 * then builds the frame and the hole's quad, and Raycast samples the sprite's alpha at the touched
 * point.
 */
#include "race/tutorial/TutorialMask.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"

namespace {

// Affine point transform (no perspective divide).
eng::Vector3 Apply(const eng::Matrix4x4& m, const eng::Vector3& p) {
    // The first index is the column, so m[3] holds the translation: the point (0, 0, 0) maps to
    // m[3].
    return eng::Vector3(m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
                        m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
                        m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]);
}

}  // namespace

void TutorialMask::OnEnable() {
    eng::Image::OnEnable();
    // A hole set beforehand is kept; otherwise the parent serves, if it has a RectTransform.
    if (!parentRectTransform)
        if (eng::Transform* parent = transform()->parent())
            parentRectTransform = dynamic_cast<eng::RectTransform*>(parent);
    SetDirty();
}

void TutorialMask::OnDisable() {
    SetVerticesDirty();
    eng::Image::OnDisable();
}

void TutorialMask::SetDirty() {
    if (isActiveAndEnabled()) StartRoutine(UpdateRect());
}

void TutorialMask::Update() {
    if (!transform()->hasChanged) return;
    // Cleared before the refit starts, so one change is handled once and not in each frame.
    transform()->hasChanged = false;
    SetDirty();
}

// The canvas the mask sits on: the nearest enabled one up its parents (known before the first draw).
eng::Canvas* TutorialMask::OwnCanvas() const {
    for (eng::Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<eng::Canvas>(); c && c->enabled()) return c;
    // Null makes UpdateRect keep waiting, as a mask without a canvas has nothing to cover.
    return nullptr;
}

eng::Routine TutorialMask::UpdateRect() {
    // A canvas not yet fitted to the screen has no size to cover: the mask would shrink to the hole.
    auto laidOut = [this] {
        eng::Canvas* c = OwnCanvas();
        auto* r = c ? dynamic_cast<eng::RectTransform*>(c->transform()) : nullptr;
        return c && (!r || (r->sizeDelta().x > 0.0f && r->sizeDelta().y > 0.0f));
    };
    while (!laidOut()) co_await eng::NextFrame{};
    eng::Canvas* c = OwnCanvas();
    if (auto* canvasRect = dynamic_cast<eng::RectTransform*>(c->transform())) {
        if (eng::RectTransform* own = rectTransform()) {
            own->SetSizeDelta(canvasRect->sizeDelta());
            own->SetPosition(canvasRect->position());
        }
    }
    // Our own fitting is no outside change to react to.
    transform()->hasChanged = false;
    SetVerticesDirty();
    mesh();
}

void TutorialMask::OnPopulateMesh(eng::VertexHelper& vh) {
    vh.Clear();
    eng::RectTransform* own = rectTransform();
    eng::RectTransform* hole = parentRectTransform.Get();
    if (!own) return;
    eng::Rect outer = own->rect();
    // Without a hole, inner equals outer: the frame has no area and the middle quad spreads the
    // sprite over the whole mask.
    eng::Rect inner = outer;
    if (hole) {
        // Takes the hole's corners through world space into the mask's own space, where the
        // vertices are given. Two opposite corners are enough as long as the hole is not rotated
        // against the mask.
        eng::Matrix4x4 m = own->worldToLocalMatrix() * hole->localToWorldMatrix();
        eng::Rect r = hole->rect();
        eng::Vector3 a = Apply(m, eng::Vector3(r.xMin(), r.yMin(), 0.0f));
        eng::Vector3 b = Apply(m, eng::Vector3(r.xMax(), r.yMax(), 0.0f));
        inner = eng::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    }
    eng::Color32 c = vertexColor();
    auto add = [&](float x, float y, float u, float v) { vh.AddVert(eng::Vector3(x, y, 0.0f), c, eng::Vector2(u, v)); };
    // Even indices are inner corners and odd ones outer corners, and the triangles below depend on
    // this order. Each pair shares its texture coordinates, so the frame stretches the sprite's
    // edge pixels outwards.
    add(inner.xMin(), inner.yMin(), 0, 0);
    add(outer.xMin(), outer.yMin(), 0, 0);
    add(inner.xMax(), inner.yMin(), 1, 0);
    add(outer.xMax(), outer.yMin(), 1, 0);
    add(inner.xMax(), inner.yMax(), 1, 1);
    add(outer.xMax(), outer.yMax(), 1, 1);
    add(inner.xMin(), inner.yMax(), 0, 1);
    add(outer.xMin(), outer.yMax(), 0, 1);
    static const int kFrame[8][3] = {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {4, 3, 5},
                                     {4, 5, 6}, {6, 5, 7}, {6, 7, 0}, {0, 7, 1}};
    for (const auto& t : kFrame) vh.AddTriangle(t[0], t[1], t[2]);
    // These two triangles fill the hole itself with the full sprite, whose transparent part forms
    // the visible opening.
    vh.AddTriangle(0, 2, 4);
    vh.AddTriangle(0, 4, 6);
}

bool TutorialMask::Raycast(eng::Vector2 screenPoint) {
    eng::RectTransform* hole = parentRectTransform.Get();
    if (!hole) return eng::Graphic::Raycast(screenPoint);
    eng::Vector3 local = hole->InverseTransformPoint(eng::Vector3(screenPoint.x, screenPoint.y, 0.0f));
    eng::Vector2 size = hole->sizeDelta();
    eng::Vector2 pivot = hole->pivot();
    // Turns the local point into a 0 to 1 position in the hole: x 50 in a width of 200 with pivot
    // 0.5 gives 0.25 + 0.5 = 0.75. A zero size falls back to the pivot and avoids a division by
    // zero.
    float u = size.x != 0.0f ? local.x / size.x + pivot.x : pivot.x;
    float v = size.y != 0.0f ? local.y / size.y + pivot.y : pivot.y;
    if (!eng::Graphic::Raycast(screenPoint)) return false;
    std::shared_ptr<eng::Sprite> s = overrideSprite();
    // With no texture to sample, the mask catches the touch everywhere, the hole included.
    if (!s || !s->texture()) return true;
    // Alpha above 0.5 catches the touch; at 0.5 or less it passes through the opening.
    return s->texture()->GetPixelBilinear(u, v).a > 0.5f;
}

ENG_REFLECT {
    eng::Reflect<TutorialMask>("TutorialMask")
        .Base<eng::Image>()
        .Field("parentRectTransform", &TutorialMask::parentRectTransform);
}
