/*
 * Turns the pointer's movement around the handle into a rotation of the selected piece.
 * OnBeginDrag records the piece's angle, the pointer's angle and the pivot position, and OnDrag
 * works out each new angle from those, so rounding does not add up over a drag. OnEndDrag has the
 * piece update its transform data. Scrolls and clicks are also handed to the editor's input area.
 */
#include "tracks/editor/RotateHandle.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "tracks/Piece.h"
#include "tracks/editor/LevelEditorInput.h"
#include "tracks/editor/LevelEditorViewController.h"

namespace {
Piece* RotatablePiece() {
    Piece* p = Piece::Selected();
    return p && p->rotatable ? p : nullptr;
}
}  // namespace

// The pointer angles are in radians, the others in degrees. From a block angle of 30, a pointer
// turn of 0.5 radians gives about 58.65; with a snap of 15 that is 3.91 steps, rounded to 4, so
// 60. A snap of 0 skips the rounding and avoids a division by zero.
float RotateHandle::StepAngle(float startBlockAngle, float startAngle, float pointerAngle, float snap) {
    float d = startBlockAngle + (pointerAngle - startAngle) * 57.29578f;
    if (snap != 0.0f) d = std::nearbyint(d / snap) * snap;
    return d;
}

void RotateHandle::OnBeginDrag(eng::PointerEventData& e) {
    Piece* p = RotatablePiece();
    if (!p) return;
    eng::Vector3 h = transform()->position();
    startBlockAngle = p->transform()->eulerAngles().z;
    startAngle = std::atan2(e.pressPosition.y - h.y, e.pressPosition.x - h.x);
    pivotWorldPosition = p->PivotPosition();
}

void RotateHandle::OnDrag(eng::PointerEventData& e) {
    Piece* p = RotatablePiece();
    if (!p) return;
    eng::Vector3 h = transform()->position();
    float a = std::atan2(e.position.y - h.y, e.position.x - h.x);
    float d = StepAngle(startBlockAngle, startAngle, a, Snap);
    if (d == snappedAngle) return;
    snappedAngle = d;
    p->transform()->SetRotation(eng::Quat::Euler(0.0f, 0.0f, d));
    // The rotation can shift the pivot, so the piece is moved back by the difference: a pivot
    // recorded at (5, 0) and now at (4, 1) gives a move of (1, -1).
    p->transform()->Translate(-(p->PivotPosition() - pivotWorldPosition), false);
    p->Disconnect();
}

void RotateHandle::OnEndDrag(eng::PointerEventData&) {
    if (Piece* p = RotatablePiece()) p->UpdateTransformData();
}

void RotateHandle::OnScroll(eng::PointerEventData& e) {
    if (LevelEditorViewController* vc = viewController.Get())
        if (LevelEditorInput* in = vc->InputArea.Get()) in->HandleScroll(e);
}

void RotateHandle::OnPointerClick(eng::PointerEventData& e) {
    eng::Button::OnPointerClick(e);
    if (LevelEditorViewController* vc = viewController.Get())
        if (LevelEditorInput* in = vc->InputArea.Get()) in->HandleTap(e);
}

ENG_REFLECT {
    eng::Reflect<RotateHandle>("RotateHandle")
        .Base<eng::Button>()
        .Field("viewController", &RotateHandle::viewController)
        .Field("Snap", &RotateHandle::Snap)
        .Field("canvasGroup", &RotateHandle::canvasGroup);
}
