/*
 * Turns pointer input on the editor's input area into camera pans, zooms and piece selection. Two
 * cameras take part: the main camera maps the pointer to points of the build plane, while the
 * editor camera is the one moved and the one whose rays pick pieces. Wheel and pinch both go
 * through Zoom, which clamps, and then SetZoom, which places the camera. A pan is measured from
 * beginDragPosition, so OnBeginDrag has to come before OnDrag.
 */
#include "tracks/editor/LevelEditorInput.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/VertexHelper.h"
#include "tracks/Piece.h"
#include "tracks/TrackManager.h"
#include "tracks/editor/LevelEditorTableViewCell.h"
#include "tracks/editor/LevelEditorViewController.h"

eng::Camera* LevelEditorInput::MainCamera() {
    if (!cachedMainCamera) cachedMainCamera = eng::Ref<eng::Camera>(eng::Camera::main());
    return cachedMainCamera.Get();
}

eng::Camera* LevelEditorInput::EditorCamera() const {
    LevelEditorViewController* vc = viewController.Get();
    return vc ? vc->EditorCamera.Get() : nullptr;
}

void LevelEditorInput::OnEnable() {
    eng::Graphic::OnEnable();
    cachedMainCamera = eng::Ref<eng::Camera>(eng::Camera::main());
}

void LevelEditorInput::Start() { SetZoom(ZoomLevel); }

bool LevelEditorInput::Raycast(eng::Vector2) { return true; }

void LevelEditorInput::OnPopulateMesh(eng::VertexHelper& vh) { vh.Clear(); }

void LevelEditorInput::SetZoom(float level) {
    ZoomLevel = level;
    eng::Camera* cam = EditorCamera();
    if (!cam) return;
    eng::Vector3 p = cam->transform()->position();
    // The distance grows by ZoomFactor for each level down. With the default fields, level 0 gives
    // z = -10 and level -5 gives 1.5^5 * 10, so z is about -75.9.
    p.z = -(std::pow(ZoomFactor, -ZoomLevel) * DefaultZoomDistance);
    cam->transform()->SetPosition(p);
}

void LevelEditorInput::Zoom(float change) {
    // The range is enforced here and not in SetZoom, so Start applies the configured ZoomLevel as
    // it stands.
    float level = ZoomLevel + change;
    if (level < MinZoomLevel) level = MinZoomLevel;
    if (level > MaxZoomLevel) level = MaxZoomLevel;
    SetZoom(level);
}

eng::Vector3 LevelEditorInput::GetDragPosition(const eng::PointerEventData* e) {
    eng::Camera* cam = MainCamera();
    if (!e || !cam) return eng::Vector3(0.0f);
    eng::Ray ray = cam->ScreenPointToRay(eng::Vector3(e->position, 0.0f));
    // A ray parallel to the plane never meets it, and the division below would fail.
    if (ray.direction.z == 0.0f) return eng::Vector3(0.0f);
    // Steps along the ray until z is 0: from origin z -10 with direction z 0.5 the factor is -20,
    // and -10 + 20 * 0.5 = 0.
    return ray.origin - ray.direction * (ray.origin.z / ray.direction.z);
}

void LevelEditorInput::HandleScroll(eng::PointerEventData& e) { Zoom(std::nearbyint(e.scrollDelta.y)); }

void LevelEditorInput::OnBeginDrag(eng::PointerEventData& e) { beginDragPosition = GetDragPosition(&e); }

void LevelEditorInput::OnDrag(eng::PointerEventData& e) {
    const int touches = eng::Input::touchCount();
    if (touches <= 1) {
        eng::Vector3 now = GetDragPosition(&e);
        // When the number of fingers has changed since the last drag event, the pointer may have
        // jumped, so that event just sets a new anchor and the view stays put.
        if (touches == previousTouchCount) {
            if (eng::Camera* cam = EditorCamera()) cam->transform()->Translate(beginDragPosition - now, false);
        } else {
            beginDragPosition = now;
        }
    } else if (touches == 2) {
        eng::Touch t0 = eng::Input::GetTouch(0), t1 = eng::Input::GetTouch(1);
        float now = eng::Vec::Distance(t1.position, t0.position);
        // Taking each finger's delta off its position gives the spread before this event.
        float before = eng::Vec::Distance(t1.position - t1.deltaPosition, t0.position - t0.deltaPosition);
        eng::Camera* cam = EditorCamera();
        int h = cam ? cam->pixelHeight() : 0;
        // The change is relative to the view height: fingers 108 pixels further apart on a 1080
        // pixel view zoom in by one level.
        if (h > 0) Zoom((now - before) / static_cast<float>(h) * 10.0f);
    }
    previousTouchCount = touches;
}

void LevelEditorInput::HandleTap(eng::PointerEventData& e) {
    if (e.dragging) return;
    LevelEditorViewController* vc = viewController.Get();
    if (vc && vc->ActiveCell) {
        eng::Camera* cam = MainCamera();
        LevelEditorTableViewCell* cell = vc->ActiveCell.Get();
        if (cam && TrackManager::Exists() && cell->cachedPiece) {
            // The depth is the camera's distance to z = 0, which holds for a camera looking along
            // +z.
            float depth = -cam->transform()->position().z;
            eng::Vector3 q = cam->ScreenToWorldPoint(eng::Vector3(e.position, depth));
            TrackManager::Instance()->SpawnPieceAt(cell->cachedPiece->pieceRef, eng::Vector3(q.x, q.y, 0.0f), false);
        }
        // With an active cell the tap ends here even if nothing could be placed, and the selection
        // code below is not reached.
        return;
    }
    eng::Camera* editorCam = EditorCamera();
    Piece* selected = Piece::Selected();
    if (editorCam) {
        eng::Ray ray = editorCam->ScreenPointToRay(eng::Vector3(e.pressPosition, 0.0f));
        // A copy: selecting shows the handles, which must not change the list being walked.
        std::vector<Piece*> blocks = Piece::Blocks();
        for (Piece* p : blocks) {
            // Passing over the selected piece lets a second tap reach another piece under the same
            // point; if there is none, the tap falls through and deselects.
            if (p == selected || !p->IntersectsRay(ray)) continue;
            Piece::SetSelected(p);
            if (!p->Persistent && vc) vc->SetDeleteButtonShown(true);
            return;
        }
    }
    Piece::SetSelected(nullptr);
    if (vc) vc->SetDeleteButtonShown(false);
}

ENG_REFLECT {
    eng::Reflect<LevelEditorInput>("LevelEditorInput")
        .Base<eng::Graphic>()
        .Field("viewController", &LevelEditorInput::viewController)
        .Field("ZoomLevel", &LevelEditorInput::ZoomLevel)
        .Field("MinZoomLevel", &LevelEditorInput::MinZoomLevel)
        .Field("MaxZoomLevel", &LevelEditorInput::MaxZoomLevel)
        .Field("DefaultZoomDistance", &LevelEditorInput::DefaultZoomDistance)
        .Field("ZoomFactor", &LevelEditorInput::ZoomFactor);
}
