/*
 * Runs the same step from Start and from each Return press: photograph and remove the piece on
 * show, then create the one at currentIndex and advance the index.
 */
#include "menus/tools/RenderPieces.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "menus/tools/SnapShot.h"

void RenderPieces::MakeSnapShot(const std::string& name) { SnapShot::Make("RenderPieces", name); }

void RenderPieces::Start() { StartRoutine(NextPiece()); }

void RenderPieces::Update() {
    if (eng::Input::GetKeyDown(eng::KeyCode::Return)) StartRoutine(NextPiece());
}

eng::Routine RenderPieces::NextPiece() {
    // With nothing on show, as at a start with currentPiece unset, the picture and the wait are
    // skipped.
    if (eng::SceneObject* shown = currentPiece.Get()) {
        MakeSnapShot(shown->name());
        co_await eng::WaitSeconds{0.5f};
        eng::Engine::Get()->Destroy(shown);
    }
    // An index outside the list or a null entry creates nothing, but the index still advances.
    if (currentIndex >= 0 && static_cast<size_t>(currentIndex) < Pieces.size() && Pieces[currentIndex])
        currentPiece = eng::Templates::Instantiate(*Pieces[currentIndex]);
    currentIndex += 1;
}

ENG_REFLECT {
    eng::Reflect<RenderPieces>("RenderPieces")
        .Field("Pieces", &RenderPieces::Pieces)
        .Field("currentPiece", &RenderPieces::currentPiece)
        .Field("currentIndex", &RenderPieces::currentIndex);
}
