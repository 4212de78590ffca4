/*
 * Declares a button that also receives drag and scroll events and stores a start position for the
 * piece it moves.
 */
#pragma once
// The handle that moves the selected piece in the build plane, keeping the finger's offset.

#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"

namespace eng {
class Camera;
}
class LevelEditorViewController;

class MoveHandle : public eng::Button,
                   public eng::IBeginDragHandler,
                   public eng::IDragHandler,
                   public eng::IEndDragHandler,
                   public eng::IScrollHandler {
public:
    eng::Ref<LevelEditorViewController> viewController;
    eng::Vector3 startBlockPosition{0.0f};
    eng::Ref<eng::Camera> cachedMaincamera;

    void OnEnable() override;
    void SetStartDragPos(bool pivot);
    // Stores the given world point unchanged. Pass a real Vector3: a plain number would convert to
    // bool and pick the other overload.
    void SetStartDragPos(const eng::Vector3& worldPosition) { startBlockPosition = worldPosition; }

    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData& e) override;
    void OnScroll(eng::PointerEventData& e) override;
    void OnPointerClick(eng::PointerEventData& e) override;

private:
    eng::Camera* MainCamera();
};
