/*
 * Drags the selected piece and passes wheel and taps on to the input area. SetStartDragPos must
 * run before OnDrag, either from OnBeginDrag or from the palette cell that has just spawned a
 * piece.
 */
#include "tracks/editor/MoveHandle.h"

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "tracks/Piece.h"
#include "tracks/editor/LevelEditorInput.h"
#include "tracks/editor/LevelEditorViewController.h"

eng::Camera* MoveHandle::MainCamera() {
    if (!cachedMaincamera) cachedMaincamera = eng::Ref<eng::Camera>(eng::Camera::main());
    return cachedMaincamera.Get();
}

void MoveHandle::OnEnable() {
    eng::Button::OnEnable();
    cachedMaincamera = eng::Ref<eng::Camera>(eng::Camera::main());
}

void MoveHandle::SetStartDragPos(bool pivot) {
    Piece* p = Piece::Selected();
    if (!p) return;
    startBlockPosition = pivot ? p->PivotPosition() : p->transform()->position();
}

void MoveHandle::OnBeginDrag(eng::PointerEventData&) { SetStartDragPos(false); }

void MoveHandle::OnDrag(eng::PointerEventData& e) {
    eng::Camera* cam = MainCamera();
    Piece* p = Piece::Selected();
    if (!cam || !p) return;
    float depth = -cam->transform()->position().z;
    eng::Vector3 now = cam->ScreenToWorldPoint(eng::Vector3(e.position, depth));
    eng::Vector3 press = cam->ScreenToWorldPoint(eng::Vector3(e.pressPosition, depth));
    // Adds the whole movement since the press to the start position, so rounding does not build up
    // over events: start x 4, pressed at 1, now at 3 gives 6.
    p->transform()->SetPosition(startBlockPosition + (now - press));
    p->PostTransform();
}

void MoveHandle::OnEndDrag(eng::PointerEventData&) {
    // The piece's transform data is updated once, when the drag ends.
    if (Piece* p = Piece::Selected()) p->UpdateTransformData();
}

void MoveHandle::OnScroll(eng::PointerEventData& e) {
    if (LevelEditorViewController* vc = viewController.Get())
        if (LevelEditorInput* in = vc->InputArea.Get()) in->HandleScroll(e);
}

void MoveHandle::OnPointerClick(eng::PointerEventData& e) {
    eng::Button::OnPointerClick(e);
    // The handle lies over the input area, so without this a tap on it could not select another
    // piece beneath.
    if (LevelEditorViewController* vc = viewController.Get())
        if (LevelEditorInput* in = vc->InputArea.Get()) in->HandleTap(e);
}

ENG_REFLECT {
    eng::Reflect<MoveHandle>("MoveHandle").Base<eng::Button>().Field("viewController", &MoveHandle::viewController);
}
