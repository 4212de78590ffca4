/*
 * Shows one palette piece and turns a drag on it into either a palette scroll or a new piece in
 * the level. UpdateCellVisuals fills the cell, and Update then keeps the remaining amount in step
 * with the pieces used. OnBeginDrag picks the mode that the later drag events follow: Scroll
 * passes them to the palette's scroll view, while CreatePiece waits for the pointer to leave the
 * palette side, spawns the piece and becomes DragPiece, which passes them to the scene's move
 * handle.
 */
#include "tracks/editor/LevelEditorTableViewCell.h"

#include <climits>
#include <cmath>
#include <string>

#include "app/Constants.h"
#include "engine/core/Reflection.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tracks/TrackManager.h"
#include "tracks/editor/LevelEditorViewController.h"
#include "tracks/editor/Manipulator.h"
#include "tracks/editor/MoveHandle.h"

eng::Camera* LevelEditorTableViewCell::MainCamera() {
    if (!cachedMainCamera) cachedMainCamera = eng::Ref<eng::Camera>(eng::Camera::main());
    return cachedMainCamera.Get();
}

void LevelEditorTableViewCell::OnEnable() { cachedMainCamera = eng::Ref<eng::Camera>(eng::Camera::main()); }

void LevelEditorTableViewCell::UpdateCellVisuals(const TrackPieceViewData* entry) {
    if (!entry) return;
    // The cell keeps its own copy, so it does not depend on the caller's entry staying alive after
    // a palette reload.
    cachedPiece = *entry;
    if (eng::Image* img = backgroundImageGraphic.Get()) img->SetSprite(entry->icon);
    if (eng::Text* t = nameTextGraphic.Get()) t->SetText(entry->name);
    // An amount of -1 means unlimited, which needs no count badge.
    if (eng::SceneObject* badge = objectAmount.Get()) badge->SetActive(entry->maxAmount != -1);
}

void LevelEditorTableViewCell::SetAvailable(int v) {
    if (eng::Text* t = amountTextGraphic.Get()) t->SetText(std::to_string(v));
    if (eng::Image* img = backgroundImageGraphic.Get()) img->SetColor(v != 0 ? eng::Color(1.0f, 1.0f, 1.0f, 1.0f) : faded);
    _available = v;
}

void LevelEditorTableViewCell::Update() {
    if (!cachedPiece || !TrackManager::Exists()) return;
    // Unlimited pieces count as INT_MAX, so the zero check at drag begin never stops them. A limit
    // of 3 with 2 used leaves 1.
    int left = cachedPiece->maxAmount == -1
                   ? INT_MAX
                   : cachedPiece->maxAmount - TrackManager::Instance()->GetBuildingBlockUsedAmount(cachedPiece->id);
    if (left == _available) return;
    SetAvailable(left);
    // Replaces the text SetAvailable has just written, which for an unlimited piece would be the
    // digits of INT_MAX.
    if (eng::Text* t = amountTextGraphic.Get()) t->SetText(cachedPiece->maxAmount == -1 ? "0" : std::to_string(left));
}

namespace {
eng::ScrollRect* PaletteScroll(LevelEditorViewController* vc) { return vc ? vc->PaletteScrollView.Get() : nullptr; }

MoveHandle* SceneMoveHandle() {
    if (!Manipulator::Exists()) return nullptr;
    return Manipulator::Instance()->MoveHandle.Get();
}
}  // namespace

void LevelEditorTableViewCell::OnBeginDrag(eng::PointerEventData& e) {
    // The main direction since the press decides: 30 pixels sideways and 10 up creates a piece,
    // while an exact diagonal scrolls.
    eng::Vector2 dir = eng::Vec::Normalize(e.position - e.pressPosition);
    int used = TrackManager::Exists() ? TrackManager::Instance()->GetTotalBlocksUsed() : 0;
    // Set at every drag begin: at the piece limit a sideways drag scrolls rather than keeping the
    // last drag's mode (which would carry on moving a piece that drag made).
    if (_available == 0 || std::fabs(dir.x) <= std::fabs(dir.y) || Constants::C_LEVELEDITOR_MAXPIECES - used < 1) {
        dragMode = DragMode::Scroll;
        if (eng::ScrollRect* s = PaletteScroll(ViewController.Get())) s->OnBeginDrag(e);
        return;
    }
    dragMode = DragMode::CreatePiece;
}

void LevelEditorTableViewCell::OnDrag(eng::PointerEventData& e) {
    switch (dragMode) {
        case DragMode::Scroll:
            if (eng::ScrollRect* s = PaletteScroll(ViewController.Get())) s->OnDrag(e);
            return;
        case DragMode::CreatePiece: {
            int h = eng::Screen::height();
            // Nothing is spawned until the pointer is more than a quarter of the screen's height
            // from the left edge: beyond x = 270 on a screen 1080 high, whatever its width.
            if (h <= 0 || e.position.x / static_cast<float>(h) <= 0.25f) return;
            eng::Camera* cam = MainCamera();
            if (!cam || !TrackManager::Exists() || !cachedPiece) return;
            float depth = -cam->transform()->position().z;
            // Uses the press position because MoveHandle::OnDrag adds the whole movement since the
            // press. Pressed at world x 2 with the pointer now at 5, the piece starts at 2 and the
            // handle moves it to 5; spawning at 5 would put it at 8.
            eng::Vector3 q = cam->ScreenToWorldPoint(eng::Vector3(e.pressPosition, depth));
            TrackManager::Instance()->SpawnPieceAt(cachedPiece->pieceRef, eng::Vector3(q.x, q.y, 0.0f), true);
            if (LevelEditorViewController* vc = ViewController.Get()) vc->SetDeleteButtonShown(true);
            MoveHandle* move = SceneMoveHandle();
            // The handle gets no begin event for this drag, so its start position is set here. It
            // reads the selected piece, so this must follow the spawn and come before OnDrag.
            if (move) move->SetStartDragPos(false);
            // Leaving CreatePiece keeps the following drag events from spawning more pieces.
            dragMode = DragMode::DragPiece;
            if (move) move->OnDrag(e);
            return;
        }
        case DragMode::DragPiece:
            if (MoveHandle* move = SceneMoveHandle()) move->OnDrag(e);
            return;
    }
}

// A drag that ends while still in CreatePiece has spawned nothing, so there is nothing to finish.
void LevelEditorTableViewCell::OnEndDrag(eng::PointerEventData& e) {
    if (dragMode == DragMode::Scroll) {
        if (eng::ScrollRect* s = PaletteScroll(ViewController.Get())) s->OnEndDrag(e);
    } else if (dragMode == DragMode::DragPiece) {
        if (MoveHandle* move = SceneMoveHandle()) move->OnEndDrag(e);
    }
}

ENG_REFLECT {
    using C = LevelEditorTableViewCell;
    eng::Reflection::Enum<C::DragMode>("LevelEditorTableViewCell.DragMode",
                                       rttr::value("Scroll", C::DragMode::Scroll),
                                       rttr::value("CreatePiece", C::DragMode::CreatePiece),
                                       rttr::value("DragPiece", C::DragMode::DragPiece));
    eng::Reflect<C>("LevelEditorTableViewCell")
        .Field("cellIdentifier", &C::cellIdentifier)
        .Field("ViewController", &C::ViewController)
        .Field("backgroundImageGraphic", &C::backgroundImageGraphic)
        .Field("nameTextGraphic", &C::nameTextGraphic)
        .Field("amountTextGraphic", &C::amountTextGraphic)
        .Field("objectAmount", &C::objectAmount);
}
