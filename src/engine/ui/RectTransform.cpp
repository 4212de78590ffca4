/*
 * Turns anchors, pivot, anchored position and size delta into a cached rectangle and a local
 * position, and maps screen points back into that rectangle. Nearly all changes end in Apply,
 * which recomputes the cached values and, when the size may have changed, repeats the work down
 * through the child rectangles. Moves made directly on the transform come in through OnPoseChanged
 * and are folded into the anchored position, so both descriptions stay in step. The applying_ flag
 * tells the two directions apart.
 */
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/WorldCanvas.h"

namespace eng {

RectTransform* RectTransform::parentRect_() const { return uicast::As<RectTransform>(parent()); }

Rect RectTransform::parentRect() const {
    if (auto* p = parentRect_()) return p->rect();
    return Rect();
}

// The rectangle is kept up to date by Apply: it runs whenever anchors, pivot or size change,
// and for every descendant when an ancestor's rectangle changes.

Vector2 RectTransform::AnchorReference() const {
    // The point anchoredPosition is measured from, in the parent's local space. In a parent
    // spanning -200 to 200, anchors 0 and 1 with pivot 0.25 give -200 + 400 * 0.25 = -100.
    Rect pr = parentRect();
    return pr.position() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::Apply(bool sizeMayHaveChanged) {
    // The counter is shared by all rectangles, so no two of them get the same stamp.
    setStamp_ = ++setStamps_;
    if (sizeMayHaveChanged) {
        // The anchors take a share of the parent and sizeDelta adds to it: in a parent 400 wide,
        // anchors 0.25 and 0.75 with a delta of -20 give 180. With pivot 0.5 the rectangle then
        // runs from -90 to 90.
        Vector2 size = parentRect().size() * (anchorMax_ - anchorMin_) + sizeDelta_;
        rect_ = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
    }
    Vector2 local = AnchorReference() + anchoredPosition_;
    expectedLocal_ = local;
    if (sizeMayHaveChanged) ++rectStamp_;
    if (Vector2(localPosition()) != local) {
        // While the flag is set, OnPoseChanged doesn't take this move for an outside one and
        // leaves the anchored position alone.
        applying_ = true;
        SetLocalPosition(Vector3(local, localPosition().z));
        applying_ = false;
    }
    // Comes last because the children read this rectangle through parentRect.
    if (sizeMayHaveChanged) ChildrenFollow();
}

// Each child's Apply(true) goes on to its own children. A child that isn't a RectTransform ends
// the walk on its branch.
void RectTransform::ChildrenFollow() {
    for (Transform* c : children())
        if (auto* r = uicast::As<RectTransform>(c)) r->Apply(true);
}

void RectTransform::OnPoseChanged() {
    setStamp_ = ++setStamps_;
    // A sibling reorder moves the parent; canvases draw and hit-test in children order.
    const auto& kids = children();
    // A lone child can't be reordered, so no list is stored until there are two. Once a list
    // exists, shrinking to one or none is noticed too.
    if ((kids.size() > 1 || !seenChildren_.empty()) && kids != seenChildren_) {
        seenChildren_ = kids;
        Canvas::MarkWalkDirty();
    }
    if (applying_) return;
    Vector2 local(localPosition());
    // A move from 10 to 25 adds 15 to the anchored position, so the next Apply arrives at the same
    // place instead of undoing it.
    if (local != expectedLocal_) {
        // Someone moved the transform directly: keep the anchors, move the anchored position.
        anchoredPosition_ += local - expectedLocal_;
        expectedLocal_ = local;
    }
}

// The anchored values are kept but now refer to another parent's rectangle, so size and position
// are worked out afresh.
void RectTransform::OnTransformParentChanged() {
    Canvas::MarkWalkDirty();
    Apply(true);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    Apply(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    Apply(true);
}
// Sets both anchors with one Apply, where two separate setters could walk the subtree twice.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    anchorMin_ = min;
    anchorMax_ = max;
    Apply(true);
}
void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    Apply(true);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    // Moving leaves the size alone, so the rectangle, its stamp and the children need no update.
    Apply(false);
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    anchoredPosition_ = Vector2(v);
    Vector3 lp = localPosition();
    if (lp.z != v.z) {
        // Anchors don't cover z, so it is written straight to the transform. The Apply below then
        // sets x and y and keeps this z.
        applying_ = true;
        SetLocalPosition(Vector3(lp.x, lp.y, v.z));
        applying_ = false;
    }
    Apply(false);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    Apply(true);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + sizeDelta_ * (Vector2(1.0f) - pivot_); }

// Moves the lower-left corner and leaves the opposite one in place. With pivot 0.5, raising the
// offset by 10 takes 10 off the size and adds 5 to the position, so offsetMax stays the same.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 off = v - offsetMin();
    sizeDelta_ -= off;
    anchoredPosition_ += off * (Vector2(1.0f) - pivot_);
    Apply(true);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 off = v - offsetMax();
    sizeDelta_ += off;
    anchoredPosition_ += off * pivot_;
    Apply(true);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = Vector3(r.xMin(), r.yMin(), 0.0f);
    out[1] = Vector3(r.xMin(), r.yMax(), 0.0f);
    out[2] = Vector3(r.xMax(), r.yMax(), 0.0f);
    out[3] = Vector3(r.xMax(), r.yMin(), 0.0f);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    Matrix4x4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(out[i], 1.0f));
}

Rect RectTransform::worldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    // All four corners are compared, since after a rotation any of them can be the outermost.
    Vector2 mn(c[0]), mx(c[0]);
    for (int i = 1; i < 4; ++i) {
        mn = glm::min(mn, Vector2(c[i]));
        mx = glm::max(mx, Vector2(c[i]));
    }
    return Rect::MinMax(mn.x, mn.y, mx.x, mx.y);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 sd = sizeDelta_;
    // Subtracts what the anchors already provide: a size of 300 in a parent 400 wide with anchors
    // 0 and 1 needs a delta of -100.
    sd[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition_;
    amin[axis] = anchor;
    amax[axis] = anchor;
    sd[axis] = size;
    // Measures from the edge to the pivot. An inset of 10, size 50 and pivot 0.5 give 35 from the
    // left edge, or -35 from the top, where y points up.
    ap[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    // Layouts place their children like this every frame: nothing changed, nothing to redo.
    if (amin == anchorMin_ && amax == anchorMax_ && sd == sizeDelta_ && ap == anchoredPosition_) return;
    // Writes the fields directly so that one Apply covers all four changes.
    anchorMin_ = amin;
    anchorMax_ = amax;
    sizeDelta_ = sd;
    anchoredPosition_ = ap;
    Apply(true);
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    // On a world-space canvas the point is the event camera's ray meeting the rectangle's plane.
    if (Canvas* world = WorldCanvas::Of(this)) {
        Ray ray;
        return WorldCanvas::ScreenRay(*world, screen, ray) && WorldCanvas::RayToLocal(localToWorldMatrix(), ray, local);
    }
    // Screen-space canvases map pixels to world units one to one; the rectangle may be rotated
    // or scaled, so go through the inverse of its matrix on the z = 0 plane of the rectangle.
    Matrix4x4 m = localToWorldMatrix();
    // The matrix columns are the rectangle's x and y axes and its origin in world space. The code
    // solves for the local point by Cramer's rule: at scale 2 with origin (100, 50), screen point
    // (140, 50) gives x = 40 * 2 / 4 = 20.
    Vector3 origin(m[3]);
    Vector3 ax(m[0]), ay(m[1]);
    Vector2 d = screen - Vector2(origin);
    float det = ax.x * ay.y - ax.y * ay.x;
    // The determinant vanishes when the rectangle is scaled flat or seen edge-on; no single local
    // point exists then, and local is left unwritten.
    if (std::abs(det) < 1e-12f) return false;
    local.x = (d.x * ay.y - d.y * ay.x) / det;
    local.y = (ax.x * d.y - ax.y * d.x) / det;
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    if (!ScreenPointToLocal(screen, local)) return false;
    Rect r = rect();
    // The borders count as inside, so a point on an edge shared by two rectangles hits both.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace eng

#include "engine/core/Reflection.h"

namespace eng {
// Registered as properties so that writes through reflection pass through the setters and run
// Apply.
ENG_REFLECT {
    Reflect<RectTransform>("RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
}
}  // namespace eng
