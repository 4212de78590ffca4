/*
 * Passes taps on to the track manager or the piece selection. Save and clear do nothing while no
 * track manager exists; delete needs none, as it calls a static method of Piece.
 */
#include "tracks/editor/EditorButtons.h"

#include "engine/core/Reflection.h"
#include "tracks/Piece.h"
#include "tracks/TrackManager.h"

void SaveButton::OnPointerClick(eng::PointerEventData&) {
    if (TrackManager::Exists()) TrackManager::Instance()->Save();
}

void DeleteButton::OnPointerClick(eng::PointerEventData&) { Piece::DeleteSelected(); }

void ClearButton::OnPointerClick(eng::PointerEventData&) {
    if (TrackManager::Exists()) TrackManager::Instance()->Clear();
}

// The base set-up runs first, while the object has not yet been switched off here.
void LevelEditorButton::Awake() {
    eng::Button::Awake();
    gameObject()->SetActive(false);
}

ENG_REFLECT {
    eng::Reflect<SaveButton>("SaveButton");
    eng::Reflect<DeleteButton>("DeleteButton");
    eng::Reflect<ClearButton>("ClearButton");
    eng::Reflect<LevelEditorButton>("LevelEditorButton").Base<eng::Button>();
}
