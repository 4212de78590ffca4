/*
 * Turns pointer drags into steps of the preview camera's local position, while its own mesh stays
 * empty.
 */
#include "economy/preview/PreviewCameraNav.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventData.h"

void PreviewCameraNav::OnPopulateMesh(eng::VertexHelper& vh) { vh.Clear(); }

void PreviewCameraNav::OnDrag(eng::PointerEventData& e) {
    eng::Camera* camera = Camera.Get();
    if (!camera) return;
    eng::Transform* t = camera->transform();
    // Panning is negated so the picture follows the pointer: at the default factor, a drag of 10
    // to the right moves the camera 0.1 to the left. Zooming uses only the vertical part.
    eng::Vector3 step = eng::Input::GetKey(eng::KeyCode::LeftShift)
                            ? eng::Vector3(0.0f, 0.0f, e.delta.y) * zoomFactor
                            : -eng::Vector3(e.delta.x, e.delta.y, 0.0f) * panFactor;
    t->SetLocalPosition(t->localPosition() + step);
}

ENG_REFLECT {
    eng::Reflect<PreviewCameraNav>("PreviewCameraNav")
        .Base<eng::Graphic>()
        .Field("panFactor", &PreviewCameraNav::panFactor)
        .Field("zoomFactor", &PreviewCameraNav::zoomFactor)
        .Field("Camera", &PreviewCameraNav::Camera);
}
