/*
 * Scrolls a content rectangle inside a view by dragging, wheel, inertia and normalized positions.
 * Everything is computed from two rectangles in the view's local space, refreshed by UpdateBounds,
 * and CalculateOffset tells how far content must move back to cover the view. Pointer handlers
 * move the content directly, while LateUpdate springs it back, lets it coast, measures the drag
 * speed and reports changes. The bounds have to be refreshed after each move, or the next
 * correction works from the old place.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace eng {

ScrollRect::ScrollRect() { SetFrameCallbacks(kLateUpdate); }

// Without a viewport, the object's own rectangle serves as the view.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    RectTransform* c = content.Get();
    viewBounds_ = view ? view->rect() : Rect();
    if (!c || !view) {
        contentBounds_ = Rect();
        return;
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Vector2 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
    for (auto& w : corners) {
        // Going through world corners takes the content's scale and rotation into account when its
        // box in view space is built.
        Vector2 p(view->InverseTransformPoint(w));
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    Vector2 size = mx - mn, pos = (mn + mx) * 0.5f;
    // Content smaller than the view behaves as if as large, grown around its pivot.
    Vector2 excess = viewBounds_.size() - size;
    // Padding small content up to the view size keeps later code free of negative scroll ranges.
    // Content 60 wide in a view of 100 with pivot 1 has its centre moved by 40 * 0.5 = 20 to the
    // left, so its right edge stays where it was.
    for (int a = 0; a < 2; ++a) {
        if (excess[a] > 0.0f) {
            pos[a] -= excess[a] * (c->pivot()[a] - 0.5f);
            size[a] = viewBounds_.size()[a];
        }
    }
    contentBounds_ = Rect(pos.x - size.x * 0.5f, pos.y - size.y * 0.5f, size.x, size.y);
}

// Gives the correction needed if the content were moved by delta from its current bounds. With a
// view from 0 to 100 and content from 20 to 220, the gap at the low end gives -20. Content is at
// least as large as the view, so both ends can't gap at once. Locked axes and unrestricted
// movement give 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = contentBounds_.min(), mx = contentBounds_.max();
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        mn[a] += delta[a];
        mx[a] += delta[a];
        float maxOffset = viewBounds_.max()[a] - mx[a];
        float minOffset = viewBounds_.min()[a] - mn[a];
        if (minOffset < -0.001f) offset[a] = minOffset;
        else if (maxOffset > 0.001f) offset[a] = maxOffset;
    }
    return offset;
}

// Turns an overshoot into a damped one with the same sign that approaches the view size: 100 past
// the edge of a view of 100 shows as about 35.5.
float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - (1.0f / ((std::fabs(over) * 0.55f / viewSize) + 1.0f))) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // A locked axis keeps its current value, whatever the caller worked out for it.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) {
        c->SetAnchoredPosition(p);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    // Pressing down stops coasting content even if no drag follows.
    if (e.button == PointerButton::Left) velocity_ = Vector2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
    UpdateBounds();
    // The drag starts only if the pointer can be mapped into the view; otherwise dragging_ stays
    // false and OnDrag ignores the moves that follow.
    if (!viewRect()->ScreenPointToLocal(e.position, pointerStart_)) return;
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!viewRect()->ScreenPointToLocal(e.position, local)) return;
    UpdateBounds();
    // Measured from the start of the drag rather than added up per event, so errors don't build up
    // and the content returns when the pointer does.
    Vector2 pos = contentStart_ + (local - pointerStart_);
    Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
    pos += offset;
    if (movementType == MovementType::Elastic) {
        // pos was just pulled back to the edge, so the damped overshoot is given back. Dragged 100
        // too far in a view of 100, offset is -100 and the content ends about 35.5 past the edge.
        // Clamped movement skips this and stops at the edge.
        if (offset.x != 0.0f) pos.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0.0f) pos.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // The velocity is kept, so LateUpdate can carry the movement on.
    if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel up shows what is above: content moves down.
    delta.y *= -1.0f;
    // With one axis enabled, the stronger wheel component drives it, so a sideways wheel can still
    // move a vertical list: (3, -1) becomes (0, 3).
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 pos = content->anchoredPosition() + delta * scrollSensitivity;
    // Only clamped content is stopped here; elastic content may pass the edge and is drawn back by
    // LateUpdate.
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - content->anchoredPosition());
    SetContentAnchoredPosition(pos);
}

// Drops an unfinished drag, so the content isn't still held or moving when the component is
// enabled again.
void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    // Unscaled time keeps scrolling alive when the game's time scale is slowed or zero.
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2(0.0f));
    // A held pointer owns the position, so springing and coasting wait until the drag ends.
    if (!dragging_ && dt > 0.0f && (offset != Vector2(0.0f) || velocity_ != Vector2(0.0f))) {
        Vector2 pos = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = velocity_[a];
                // The target is the nearest position without a gap. Speed carries over between
                // frames, which lets the spring take up the movement left by the drag.
                pos[a] = Mathf::SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity,
                                           std::numeric_limits<float>::infinity(), dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[a] = speed;
            } else if (inertia) {
                // The power makes the slowdown independent of frame rate: a rate of 0.25 leaves
                // half the speed after half a second and a quarter after one. Below 1 unit per
                // second it is cut to 0, since decay alone would hardly ever end.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
                pos[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
        SetContentAnchoredPosition(pos);
    }
    // Has to run before prevPosition_ is updated below, or the measured speed would be 0. Blending
    // smooths out jerky input: at a frame time of 0.02, each frame moves the velocity 20% of the
    // way to the newest reading.
    if (dragging_ && inertia && dt > 0.0f) {
        Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
        velocity_ = velocity_ + (v - velocity_) * Mathf::Clamp01(dt * 10.0f);
    }
    if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) || c->anchoredPosition() != prevPosition_) {
        onValueChanged.Invoke(normalizedPosition());
        // Stored after the event, so a change that a listener makes to the content counts as
        // already seen and doesn't raise the event again next frame.
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        prevPosition_ = c->anchoredPosition();
    }
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    // Nothing to scroll on this axis, so the division below would be by zero; the answer is one
    // end or the other.
    if (contentBounds_.width <= viewBounds_.width)
        return viewBounds_.xMin() > contentBounds_.xMin() ? 1.0f : 0.0f;
    // The hidden part before the view's left edge over all that is hidden: view 0 to 100 and
    // content -50 to 250 give 50 / 200 = 0.25.
    return (viewBounds_.xMin() - contentBounds_.xMin()) / (contentBounds_.width - viewBounds_.width);
}

// Since y points up, 0 shows the bottom of the content and 1 the top.
float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    if (contentBounds_.height <= viewBounds_.height)
        return viewBounds_.yMin() > contentBounds_.yMin() ? 1.0f : 0.0f;
    return (viewBounds_.yMin() - contentBounds_.yMin()) / (contentBounds_.height - viewBounds_.height);
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalized(v.x, 0);
    SetNormalized(v.y, 1);
}

// The inverse of the normalized getters: 0.25 with 200 hidden puts the content's low edge 50
// before the view's. The value isn't clamped, and the position is set directly, so this also moves
// an axis locked for the user.
void ScrollRect::SetNormalized(float v, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    UpdateBounds();
    float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    float targetMin = viewBounds_.min()[axis] - v * hidden;
    float delta = targetMin - contentBounds_.min()[axis];
    if (std::fabs(delta) > 0.001f) {
        Vector2 p = c->anchoredPosition();
        p[axis] += delta;
        c->SetAnchoredPosition(p);
        UpdateBounds();
    }
    // Leftover speed would otherwise carry the content away from the position just set.
    velocity_[axis] = 0.0f;
}

ENG_REFLECT {
    Reflection::Enum<ScrollRect::MovementType>("ScrollRect.MovementType",
                                               rttr::value("Unrestricted", ScrollRect::MovementType::Unrestricted),
                                               rttr::value("Elastic", ScrollRect::MovementType::Elastic),
                                               rttr::value("Clamped", ScrollRect::MovementType::Clamped));
    Reflect<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
        .Method("StopMovement", &ScrollRect::StopMovement);
}

}  // namespace eng
