/*
 * Keeps the handle group on the selected piece and shows or hides it as a whole. Awake installs
 * the showManipulator hook, through which other code calls Show and Hide, while LateUpdate copies
 * the piece's screen position and z rotation each frame.
 */
#include "tracks/editor/Manipulator.h"

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "tracks/Piece.h"
#include "tracks/TrackHooks.h"
#include "tracks/editor/MoveHandle.h"
#include "tracks/editor/RotateHandle.h"

void Manipulator::Awake() {
    canvasGroup = eng::Ref<eng::CanvasGroup>(GetComponent<eng::CanvasGroup>());
    SetInstance(this);
    // Captures nothing and looks the instance up on each call, so a call made after the
    // manipulator is gone does nothing.
    TrackHooks::Get().showManipulator = [](bool show) {
        if (!Exists()) return;
        if (show)
            Instance()->Show();
        else
            Instance()->Hide();
    };
    if (!Piece::Selected()) Hide();
}

void Manipulator::OnEnable() { cachedMainCamera = eng::Ref<eng::Camera>(eng::Camera::main()); }

void Manipulator::Show() {
    if (eng::CanvasGroup* g = canvasGroup.Get()) {
        g->interactable = true;
        g->blocksRaycasts = true;
        g->SetAlpha(1.0f);
    }
}

void Manipulator::Hide() {
    if (eng::CanvasGroup* g = canvasGroup.Get()) {
        // Zero alpha alone would leave unseen handles catching input; with raycasts off, taps
        // reach the input area beneath.
        g->interactable = false;
        g->blocksRaycasts = false;
        g->SetAlpha(0.0f);
    }
}

void Manipulator::LateUpdate() {
    Piece* piece = Piece::Selected();
    if (!piece) return;
    if (!cachedMainCamera) cachedMainCamera = eng::Ref<eng::Camera>(eng::Camera::main());
    eng::Camera* cam = cachedMainCamera.Get();
    if (!cam) return;
    eng::Vector3 s = cam->WorldToScreenPoint(piece->PivotPosition());
    transform()->SetPosition(eng::Vector3(s.x, s.y, 0.0f));
    transform()->SetRotation(eng::Quat::Euler(0.0f, 0.0f, piece->transform()->localEulerAngles().z));
    // A piece that cannot be rotated keeps its move handle; just the rotate handle fades out.
    if (::RotateHandle* r = RotateHandle.Get())
        if (eng::CanvasGroup* g = r->canvasGroup.Get()) g->SetAlpha(piece->rotatable ? 1.0f : 0.0f);
}

ENG_REFLECT {
    eng::Reflect<Manipulator>("Manipulator")
        .Field("MoveHandle", &Manipulator::MoveHandle)
        .Field("RotateHandle", &Manipulator::RotateHandle);
}
