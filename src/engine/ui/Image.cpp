/*
 * Turns a sprite or a texture into textured triangles for the canvas, and answers size and
 * hit-test questions about the same picture. Image::OnPopulateMesh records the current settings
 * with Take, then hands over to Simple, Sliced or Filled. NeedsRebuild compares a new snapshot
 * with that record, which is how direct writes to the public fields are noticed. Lengths in canvas
 * units go through pixelsPerUnit, and DrawingRect gives drawing and hit testing the same
 * aspect-corrected rectangle. RawImage does without snapshots: it draws one quad from its UV
 * rectangle and relies on its setters to mark the mesh dirty.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"

namespace eng {

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    // Setting the same sprite again costs no mesh rebuild.
    if (s == sprite_) return;
    sprite_ = std::move(s);
    SetVerticesDirty();
}

std::shared_ptr<Texture2D> Image::mainTexture() const {
    auto s = overrideSprite();
    // With no sprite the white texture leaves just the vertex colour, so an empty Image shows as a
    // plain coloured rectangle.
    return s ? s->texture() : Texture2D::White();
}

// Sprite density divided by the canvas reference, times the multiplier: a 200 ppu sprite on a
// canvas with reference 100 gives 2, so 64 texels cover 32 units. Without a canvas or a sprite the
// missing value counts as 100, and a multiplier of zero or less counts as 1, which keeps it from
// making the result zero or negative for the callers that divide by it.
float Image::pixelsPerUnit() const {
    auto s = overrideSprite();
    float ref = 100.0f;
    if (Canvas* c = canvas()) ref = c->referencePixelsPerUnit;
    float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
    return spritePpu / ref * (pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f);
}

void Image::SetNativeSize() {
    auto s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    float ppu = pixelsPerUnit();
    // The anchors are joined before the size delta is set. A 200 x 100 sprite at 2 texels per unit
    // then gets a delta of (100, 50).
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(Vector2(s->rect().width / ppu, s->rect().height / ppu));
    SetVerticesDirty();
}

float Image::preferredWidth() {
    auto s = overrideSprite();
    if (!s) return 0.0f;
    // Sliced and tiled sprites ask only for room for their left and right borders, since the
    // middle can stretch: borders of 12 and 20 texels at 2 texels per unit give 16.
    if (type == Type::Sliced || type == Type::Tiled) return (s->border().x + s->border().z) / pixelsPerUnit();
    return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() {
    auto s = overrideSprite();
    if (!s) return 0.0f;
    // The same rule for height, with y as the bottom border and w as the top one.
    if (type == Type::Sliced || type == Type::Tiled) return (s->border().y + s->border().w) / pixelsPerUnit();
    return s->rect().height / pixelsPerUnit();
}

// Collects the settings that shape the mesh. Colour and rectangle size are not among them, so
// NeedsRebuild does not report a change in those. The sprite is kept as a bare address, used only
// for comparison.
Image::Snapshot Image::Take() const {
    Snapshot s;
    s.sprite = overrideSprite().get();
    s.type = static_cast<int>(type);
    s.method = static_cast<int>(fillMethod);
    s.origin = fillOrigin;
    s.fill = fillAmount_;
    s.ppuMul = pixelsPerUnitMultiplier;
    s.aspect = preserveAspect;
    s.center = fillCenter;
    s.clockwise = fillClockwise;
    return s;
}

bool Image::NeedsRebuild() { return !(Take() == built_); }

// Fits the sprite's proportions inside the rectangle when preserveAspect is set, and otherwise
// returns the rectangle unchanged. A sprite or rectangle without height is also left alone,
// because both ratios divide by height.
Rect Image::DrawingRect(const Sprite* s) const {
    Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    if (!preserveAspect || !s || s->rect().height <= 0.0f || r.height <= 0.0f) return r;
    float spriteRatio = s->rect().width / s->rect().height;
    float rectRatio = r.width / r.height;
    Vector2 pivot = rectTransform()->pivot();
    // The sprite is relatively wider, so the width stays and the height shrinks. A 2:1 sprite in a
    // 100 x 100 rectangle becomes 100 x 50, and the pivot shares out the spare 50: pivot.y of 0.5
    // moves it up by 25, 0 leaves it at the bottom.
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    // Recorded before any early return, so that an image without a sprite also counts as built and
    // is not reported again by NeedsRebuild.
    built_ = Take();
    const Sprite* s = overrideSprite().get();
    if (!s) {
        Simple(vh, nullptr);
        return;
    }
    switch (type) {
        case Type::Simple: Simple(vh, s); break;
        case Type::Sliced:
        case Type::Tiled: Sliced(vh, s); break;
        case Type::Filled: Filled(vh, s); break;
    }
}

namespace {
// Adds an axis-aligned rectangle from its minimum corner p0 to its maximum corner p1. Indices
// start at the current vertex count, so quads can be added one after another: with 4 vertices
// present, the triangles are 4-5-6 and 6-7-4.
void Quad(VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, Color32 c) {
    int i = vh.currentVertCount();
    vh.AddVert(Vector3(p0.x, p0.y, 0), c, {uv0.x, uv0.y});
    vh.AddVert(Vector3(p0.x, p1.y, 0), c, {uv0.x, uv1.y});
    vh.AddVert(Vector3(p1.x, p1.y, 0), c, {uv1.x, uv1.y});
    vh.AddVert(Vector3(p1.x, p0.y, 0), c, {uv1.x, uv0.y});
    vh.AddTriangle(i, i + 1, i + 2);
    vh.AddTriangle(i + 2, i + 3, i);
}
}  // namespace

void Image::Simple(VertexHelper& vh, const Sprite* s) {
    Rect r = DrawingRect(s);
    Vector4 uv = s ? s->uv() : Vector4(0, 0, 1, 1);
    Quad(vh, r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, vertexColor());
}

// Cuts the rectangle into a 3 x 3 grid whose corner cells keep their border size while the rest
// stretches. It needs a sprite, which OnPopulateMesh ensures, and it uses the full rectangle, so
// preserveAspect matters only when there is no border and Simple takes over.
void Image::Sliced(VertexHelper& vh, const Sprite* s) {
    Vector4 b = s->border();
    if (b == Vector4(0.0f)) {
        Simple(vh, s);
        return;
    }
    Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    float ppu = pixelsPerUnit();
    Vector4 pb = b / ppu;  // border in canvas units: left, bottom, right, top
    // Borders wider than the rectangle shrink in proportion so the corners still meet.
    for (int axis = 0; axis < 2; ++axis) {
        float size = axis == 0 ? r.width : r.height;
        float sum = pb[axis] + pb[axis + 2];
        if (sum > size && sum > 0.0f) {
            // Borders of 30 and 30 on a width of 40 give k = 2/3, so each becomes 20 and no width
            // is left for the middle column.
            float k = size / sum;
            pb[axis] *= k;
            pb[axis + 2] *= k;
        }
    }
    Vector4 outer = s->uv(), inner = s->innerUv();
    // The four cut positions along each axis, paired by index with the texture coordinates below.
    // Cell x runs from xs[x] to xs[x + 1] and samples us[x] to us[x + 1].
    float xs[4] = {r.xMin(), r.xMin() + pb.x, r.xMax() - pb.z, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + pb.y, r.yMax() - pb.w, r.yMax()};
    float us[4] = {outer.x, inner.x, inner.z, outer.z};
    float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    Color32 c = vertexColor();
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter && x == 1 && y == 1) continue;
            // Cells without area are left out, such as the left column of a sprite with no left
            // border.
            if (xs[x + 1] - xs[x] <= 0.0f || ys[y + 1] - ys[y] <= 0.0f) continue;
            Quad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
    }
}

// Draws the filled share of the picture. Positions and texture coordinates are cut alike, so a
// partial fill uncovers the sprite instead of squeezing it. The work is done in a unit square,
// which map converts into both spaces at the end.
void Image::Filled(VertexHelper& vh, const Sprite* s) {
    float amount = fillAmount_;
    if (amount <= 0.0f) return;
    Rect r = DrawingRect(s);
    Vector4 uv = s->uv();
    Color32 c = vertexColor();
    auto map = [&](Vector2 u) {
        return std::make_pair(Vector2(r.x + u.x * r.width, r.y + u.y * r.height),
                              Vector2(uv.x + u.x * (uv.z - uv.x), uv.y + u.y * (uv.w - uv.y)));
    };
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vector2 u0(0.0f), u1(1.0f);
        // Origin 1 (right or top) moves the near edge, any other value the far one. An amount of
        // 0.25 from the right draws 0.75 to 1, from the left 0 to 0.25.
        if (fillOrigin == 1) u0[axis] = 1.0f - amount;
        else u1[axis] = amount;
        auto [p0, t0] = map(u0);
        auto [p1, t1] = map(u1);
        Quad(vh, p0, p1, t0, t1, c);
        return;
    }
    if (amount >= 1.0f) {
        Quad(vh, r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, c);
        return;
    }
    // Radial: the part of the unit square swept by a ray turning about the centre.
    Vector2 center;
    float startAngle, total;
    // fillOrigin is a free integer, so it is clamped before it indexes the four-entry tables.
    int o = std::clamp(fillOrigin, 0, 3);
    if (fillMethod == FillMethod::Radial360) {
        static const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        center = {0.5f, 0.5f};
        startAngle = starts[o];
        total = 360.0f;
    } else {
        float inward;
        if (fillMethod == FillMethod::Radial180) {
            static const Vector2 centers[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
            static const float normals[4] = {90.0f, 0.0f, -90.0f, 180.0f};
            center = centers[o];
            inward = normals[o];
            total = 180.0f;
        } else {
            static const Vector2 centers[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
            static const float diagonals[4] = {45.0f, -45.0f, -135.0f, 135.0f};
            center = centers[o];
            inward = diagonals[o];
            total = 90.0f;
        }
        // The half and quarter fills point at the middle of their range, so the start lies half a
        // range to one side. A clockwise Radial90 at the bottom left has its diagonal at 45
        // degrees, starts at 90 and turns towards 0.
        startAngle = fillClockwise ? inward + total * 0.5f : inward - total * 0.5f;
    }
    float sweep = total * amount;
    float dir = fillClockwise ? -1.0f : 1.0f;
    // Finds where a ray from the centre leaves the unit square, by taking the nearest side it is
    // heading for. The 1e-6 limits matter when the ray runs along a side: rounding can leave a
    // tiny component towards that side, which would otherwise give t = 0 and collapse the point
    // onto the centre.
    auto hit = [&](float deg) {
        float a = deg * Mathf::Deg2Rad;
        Vector2 d(std::cos(a), std::sin(a));
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (1.0f - center.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -center.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1.0f - center.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -center.y / d.y);
        Vector2 p = center + d * t;
        return Vector2(Mathf::Clamp01(p.x), Mathf::Clamp01(p.y));
    };
    std::vector<std::pair<float, Vector2>> pts;
    static const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vector2 k : corners) {
        Vector2 d = k - center;
        // In Radial90 the centre is itself a corner and has no direction from the centre.
        if (d.x * d.x + d.y * d.y < 1e-8f) continue;
        float ang = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Angle from the start, measured in the turning direction and wrapped to 0 to 360; adding
        // 720 keeps the fmod argument positive. For a clockwise Radial360 from the bottom at 0.5,
        // start is -90 and sweep 180: the left corners get 45 and 135 and are kept, the right ones
        // get 315 and 225 and are dropped.
        float rel = std::fmod((ang - startAngle) * dir + 720.0f, 360.0f);
        // Corners lying on either end of the sweep are left out because hit already supplies those
        // points.
        if (rel > 1e-4f && rel < sweep - 1e-4f) pts.emplace_back(rel, k);
    }
    // The corner table has a fixed order, while the outline must follow the turning direction.
    std::sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Vector2> poly;
    poly.push_back(hit(startAngle));
    for (auto& p : pts) poly.push_back(p.second);
    poly.push_back(hit(startAngle + dir * sweep));
    int base = vh.currentVertCount();
    auto [cp, ct] = map(center);
    vh.AddVert(Vector3(cp, 0.0f), c, ct);
    for (Vector2 u : poly) {
        auto [p, t] = map(u);
        vh.AddVert(Vector3(p, 0.0f), c, t);
    }
    // A fan around the centre vertex at base: n outline points make n - 1 triangles, 3 in the
    // half-circle example with its two corners and two ray ends.
    for (size_t i = 0; i + 1 < poly.size(); ++i)
        vh.AddTriangle(base, base + 1 + static_cast<int>(i), base + 2 + static_cast<int>(i));
}

// Accepts or rejects a pointer position by the sprite's alpha. The point is turned into a fraction
// of the drawn rectangle and then into the sprite's part of the texture. A threshold of 0 accepts
// everything without sampling, and one above 1 accepts nothing.
bool Image::IsRaycastLocationValid(Vector2 screenPoint) {
    if (alphaHitTestMinimumThreshold <= 0.0f) return true;
    if (alphaHitTestMinimumThreshold > 1.0f) return false;
    auto s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return true;
    Vector2 local;
    if (!rt->ScreenPointToLocal(screenPoint, local)) return false;
    Rect r = DrawingRect(s.get());
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    Vector2 n((local.x - r.x) / r.width, (local.y - r.y) / r.height);
    Vector4 uv = s->uv();
    float u = uv.x + n.x * (uv.z - uv.x), v = uv.y + n.y * (uv.w - uv.y);
    const Texture2D* tex = s->texture().get();
    // Without readable pixels there is no alpha to compare, so the point counts as a hit.
    if (!tex->isReadable) return true;
    return tex->GetPixelBilinear(u, v).a >= alphaHitTestMinimumThreshold;
}

void RawImage::SetTexture(std::shared_ptr<Texture2D> t) {
    if (t == texture_) return;
    texture_ = std::move(t);
    SetVerticesDirty();
}

void RawImage::SetUvRect(Rect r) {
    if (r == uvRect_) return;
    uvRect_ = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture_ || !rt) return;
    rt->SetAnchorMax(rt->anchorMin());
    // One texel becomes one unit here, with no pixels-per-unit scaling, and only the shown part
    // counts: a 256-wide texture with a UV width of 0.5 gives 128.
    rt->SetSizeDelta(Vector2(texture_->width() * uvRect_.width, texture_->height() * uvRect_.height));
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    Rect r = rectTransform() ? rectTransform()->rect() : Rect();
    Quad(vh, r.min(), r.max(), uvRect_.min(), uvRect_.max(), vertexColor());
}

// Entries with a setter keep its effects, such as the clamping of fillAmount or the dirty mark of
// sprite. The plain fields have no setter, and for those that shape the mesh NeedsRebuild finds
// the change.
ENG_REFLECT {
    Reflection::Enum<Image::Type>("Image.Type", rttr::value("Simple", Image::Type::Simple),
                                  rttr::value("Sliced", Image::Type::Sliced), rttr::value("Tiled", Image::Type::Tiled),
                                  rttr::value("Filled", Image::Type::Filled));
    Reflection::Enum<Image::FillMethod>(
        "Image.FillMethod", rttr::value("Horizontal", Image::FillMethod::Horizontal),
        rttr::value("Vertical", Image::FillMethod::Vertical), rttr::value("Radial90", Image::FillMethod::Radial90),
        rttr::value("Radial180", Image::FillMethod::Radial180), rttr::value("Radial360", Image::FillMethod::Radial360));
    Reflect<Image>("Image")
        .Base<Graphic>()
        .Property("sprite", &Image::sprite, &Image::SetSprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillMethod", &Image::fillMethod)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    Reflect<RawImage>("RawImage")
        .Base<Graphic>()
        .Property("texture", &RawImage::texture, &RawImage::SetTexture);
}

}  // namespace eng
