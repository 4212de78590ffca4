#pragma once
// The editor's full-screen input area: pan with one finger or the mouse, zoom with a pinch or the
// wheel, tap to select a piece. It hits every screen point and draws nothing, so it takes whatever
// pointer input no control above it takes.

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace eng {
class Camera;
}
class LevelEditorViewController;

class LevelEditorInput : public eng::Graphic,
                         public eng::IBeginDragHandler,
                         public eng::IDragHandler,
                         public eng::IEndDragHandler,
                         public eng::IScrollHandler,
                         public eng::IPointerClickHandler {
public:
    eng::Ref<LevelEditorViewController> viewController;
    float ZoomLevel = -5.0f;
    float MinZoomLevel = -7.0f;
    float MaxZoomLevel = 0.0f;
    float DefaultZoomDistance = 10.0f;
    float ZoomFactor = 1.5f;
    eng::Vector3 beginDragPosition{0.0f};
    int previousTouchCount = 0;
    eng::Ref<eng::Camera> cachedMainCamera;

    void OnEnable() override;
    void Start() override;
    bool Raycast(eng::Vector2 screenPoint) override;

    void SetZoom(float level);
    void Zoom(float change);
    // The point of the build plane z = 0 under the pointer; zero without an event or a main camera.
    eng::Vector3 GetDragPosition(const eng::PointerEventData* e);
    // The handles pass their wheel and taps on here too.
    void HandleScroll(eng::PointerEventData& e);
    void HandleTap(eng::PointerEventData& e);

    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData& e) override;
    void OnEndDrag(eng::PointerEventData&) override {}
    void OnScroll(eng::PointerEventData& e) override { HandleScroll(e); }
    void OnPointerClick(eng::PointerEventData& e) override { HandleTap(e); }

protected:
    void OnPopulateMesh(eng::VertexHelper& vh) override;

private:
    eng::Camera* MainCamera();
    eng::Camera* EditorCamera() const;
};
