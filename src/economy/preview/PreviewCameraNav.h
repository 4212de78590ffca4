#pragma once
// An invisible drag surface over the pack preview: dragging pans the preview camera, dragging with
// the left Shift key held moves it nearer or farther.

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace eng {
class Camera;
}

class PreviewCameraNav : public eng::Graphic, public eng::IDragHandler {
public:
    float panFactor = 0.01f;
    float zoomFactor = 0.01f;
    eng::Ref<eng::Camera> Camera;

    void OnDrag(eng::PointerEventData& e) override;

protected:
    // Draws nothing; the rectangle still takes the hits.
    void OnPopulateMesh(eng::VertexHelper& vh) override;
};
