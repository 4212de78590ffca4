/*
 * Maps a stored value to anchors on the fill and handle, and maps pointer positions and key moves
 * back to a value. Every change after enabling goes through Set, which clamps, redraws and
 * optionally notifies. Directions are handled by an axis index and a reversed flag, so the same
 * code serves all four.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Reflection.h"

namespace eng {

float Slider::Clamp(float v) const {
    // The inner fmin and fmax order the limits, so a range given backwards still works: with
    // minValue 10 and maxValue 0, an input of 12 becomes 10.
    v = std::fmin(std::fmax(v, std::fmin(minValue, maxValue)), std::fmax(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Rounds on reading too, because wholeNumbers is a public field and can be switched on after a
// fractional value was stored.
float Slider::value() const { return wholeNumbers ? std::round(value_) : value_; }

float Slider::normalizedValue() const {
    // An empty range has no position to compute, so it counts as the start and avoids a division
    // by zero.
    if (minValue == maxValue) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(n)); }

void Slider::Set(float v, bool notify) {
    float nv = Clamp(v);
    // Compared after clamping, so dragging on past the end of the track neither redraws nor
    // notifies again.
    if (nv == value_) return;
    value_ = nv;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(nv);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The limits may have been set without going through Set, so the value is fitted to them here,
    // with no event.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* f = fillRect.Get()) {
        // The fill spans the track from its starting end to n. At n = 0.3 the anchors run from 0
        // to 0.3, or from 0.7 to 1 when reversed.
        Vector2 amin(0.0f), amax(1.0f);
        if (reversed()) amin[a] = 1.0f - n;
        else amax[a] = n;
        f->SetAnchors(amin, amax);
    }
    if (RectTransform* h = handleRect.Get()) {
        Vector2 amin(0.0f), amax(1.0f);
        float p = reversed() ? 1.0f - n : n;
        // Equal anchors pin the handle to a single point along the axis, while it still stretches
        // across the other.
        amin[a] = p;
        amax[a] = p;
        h->SetAnchors(amin, amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // The parent of the handle is the track to measure against; failing that, the parent of the
    // fill, then the slider itself.
    if (RectTransform* h = handleRect.Get()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = dynamic_cast<RectTransform*>(f->parent());
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    Vector2 local;
    if (!area || !area->ScreenPointToLocal(e.position, local)) return;
    Rect r = area->rect();
    int a = axis();
    float size = r.size()[a];
    if (size <= 0.0f) return;
    // On a track starting at -100 with size 200, a local position of 50 gives 0.75, which becomes
    // 0.25 when reversed.
    float n = Mathf::Clamp01((local[a] - r.position()[a]) / size);
    SetNormalizedValue(reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base call comes first to handle selection and the pressed look; the value then jumps to
    // the pointer without waiting for a drag.
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

// Moves along the slider's axis change the value and use up the event, even at an end, so
// selection stays here. Moves across it go to the base class and navigate to a neighbour.
void Slider::OnMove(AxisEventData& e) {
    if (!IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    float sign = reversed() ? -1.0f : 1.0f;
    bool horizontal = axis() == 0;
    if (horizontal && (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)) {
        SetValue(value() + (e.moveDir == MoveDirection::Right ? step : -step) * sign);
        e.Use();
    } else if (!horizontal && (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down)) {
        SetValue(value() + (e.moveDir == MoveDirection::Up ? step : -step) * sign);
        e.Use();
    } else {
        Selectable::OnMove(e);
    }
}

// Writing value by reflection goes through SetValue, so it is clamped and raises onValueChanged.
ENG_REFLECT {
    Reflection::Enum<Slider::Direction>("Slider.Direction", rttr::value("LeftToRight", Slider::Direction::LeftToRight),
                                        rttr::value("RightToLeft", Slider::Direction::RightToLeft),
                                        rttr::value("BottomToTop", Slider::Direction::BottomToTop),
                                        rttr::value("TopToBottom", Slider::Direction::TopToBottom));
    Reflect<Slider>("Slider")
        .Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Method("SetValue", &Slider::SetValue);
}

}  // namespace eng
