/*
 * Hands its camera to the track hooks once at start, then checks the selected piece every frame to
 * update the delete button.
 */
#include "tracks/editor/LevelEditor.h"

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "tracks/Piece.h"
#include "tracks/TrackHooks.h"
#include "tracks/editor/Manipulator.h"

void LevelEditor::Start() { TrackHooks::Get().setEditorCamera(Camera.Get(), 1.0f); }

void LevelEditor::Update() {
    eng::Button* b = deleteButton.Get();
    if (!b) return;
    Piece* s = Piece::Selected();
    // With nothing selected the button is disabled too; the null test also guards the read of
    // Persistent.
    b->SetInteractable(s && !s->Persistent);
}

ENG_REFLECT {
    eng::Reflect<LevelEditor>("LevelEditor")
        .Field("Camera", &LevelEditor::Camera)
        .Field("InputArea", &LevelEditor::InputArea)
        .Field("Manipulator", &LevelEditor::Manipulator)
        .Field("deleteButton", &LevelEditor::deleteButton);
}
