/*
 * Adds a numeric value to Selectable, along with the drag handling and key steps that change it.
 * SetValue and SetValueWithoutNotify share one path and differ only in whether onValueChanged
 * fires.
 */
#pragma once
// A value between a minimum and a maximum, set by dragging along its track or by keys.

#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    // May be greater than maxValue; clamping orders the two itself.
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Without a threshold, even the smallest pointer movement counts as a drag and moves the
    // value.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnMove(AxisEventData& e) override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    // Also the component index into Vector2: 0 for x, 1 for y.
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    // As last clamped; read it through value(), which applies wholeNumbers.
    float value_ = 0.0f;
};

}  // namespace eng
