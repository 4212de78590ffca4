#pragma once
// The handle that turns the selected piece about its pivot, in steps of Snap degrees.

#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"

namespace eng {
class CanvasGroup;
}
class LevelEditorViewController;

class RotateHandle : public eng::Button,
                     public eng::IBeginDragHandler,
                     public eng::IDragHandler,
                     public eng::IEndDragHandler,
                     public eng::IScrollHandler {
public:
    eng::Ref<LevelEditorViewController> viewController;
    float Snap = 0.0f;
    float startBlockAngle = 0.0f;
    float startAngle = 0.0f;
    float snappedAngle = 0.0f;
    eng::Vector3 pivotWorldPosition{0.0f};
    eng::Ref<eng::CanvasGroup> canvasGroup;

    // The angle a drag step sets, in degrees, before the equal-angle check.
    static float StepAngle(float startBlockAngle, float startAngle, float pointerAngle, float snap);

    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;
    void OnScroll(eng::PointerEventData& e) override;
    void OnPointerClick(eng::PointerEventData& e) override;
};
