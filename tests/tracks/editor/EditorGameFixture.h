#pragma once
// The whole game in the level editor (tests/all): a returning player's profile and sheet loaded as at
// start-up, the popup scene, then the editor scene switched to as the level creator does, and the
// helpers that find the editor's pieces, cells and handles on screen.

#include <string>

#include "app/MGSceneManager.h"
#include "app/PopupController.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/RaceFixture.h"
#include "support/UiTestUtil.h"
#include "tracks/Piece.h"
#include "tracks/TrackManager.h"
#include "tracks/TrackPiece.h"
#include "tracks/editor/LevelEditorTableViewCell.h"
#include "tracks/editor/LevelEditorViewController.h"
#include "tracks/editor/Manipulator.h"
#include "ui_framework/MGNavigationController.h"

class EditorGameFixture : public RaceFixture {
protected:
    static constexpr const char* kScreen = "EditorCanvas/LevelEditor";

    // Switches to the editor scene on the profile's local level (or the template) and waits until
    // the editor screen is shown and settled.
    bool OpenEditor(const std::string& localTrack) {
        MGSceneManager::Init();
        if (!PopupController::Exists() &&
            !engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Single))
            return false;
        Profile().selectedLocalTrackName = localTrack;
        Flow().InitializeUserCreatedGameMode();
        Flow().LoadGameEditorScene(true, true);
        return WaitForEditor();
    }
    bool WaitForEditor(double seconds = 60.0) {
        return RunRealUntil([] {
            LevelEditorViewController* s = LevelEditorViewController::SceneInstance();
            if (!s || !s->gameObject()->activeInHierarchy() || LoadSceneLoader::IsLoading) return false;
            MGGUI::MGNavigationController* nav = s->NavigationController();
            return nav && nav->TopViewController() == s && !nav->IsInTransition() && !s->IsInTransition();
        }, seconds);
    }
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    TrackManager& Tracks() { return *TrackManager::Instance(); }
    static Piece* Find(const std::string& source) {
        for (Piece* p : Piece::Blocks())
            if (p->Data.Source == source) return p;
        return nullptr;
    }
    static eng::Vector2 OnScreen(const eng::Vector3& world) {
        eng::Vector3 s = eng::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static eng::Vector2 CenterOf(eng::SceneObject* o) {
        eng::UiSystem::Ensure().UpdateCanvases(false);
        return dynamic_cast<eng::RectTransform*>(o->transform())->worldRect().center();
    }
    // The shown palette cell of a piece, if the list has laid it out.
    eng::SceneObject* CellOf(const std::string& id) {
        eng::SceneObject* found = nullptr;
        RunRealUntil([&] {
            for (auto* c : engine->FindObjectsOfType<LevelEditorTableViewCell>())
                if (c->cachedPiece && c->cachedPiece->id == id && c->gameObject()->activeInHierarchy())
                    found = c->gameObject();
            return found != nullptr;
        }, 10.0);
        return found;
    }
    // Scrolls the palette by vertical drags until the piece's cell is wholly in view.
    eng::SceneObject* ScrollToCell(const std::string& id) {
        eng::SceneObject* palette = engine->Find(std::string(kScreen) + "/Palette");
        if (!palette) return nullptr;
        eng::UiSystem::Ensure().UpdateCanvases(false);
        eng::Rect view = dynamic_cast<eng::RectTransform*>(palette->transform())->worldRect();
        for (int i = 0; i < 12; ++i) {
            eng::SceneObject* cell = nullptr;
            for (auto* c : engine->FindObjectsOfType<LevelEditorTableViewCell>())
                if (c->cachedPiece && c->cachedPiece->id == id && c->gameObject()->activeInHierarchy()) cell = c->gameObject();
            if (cell) {
                eng::Rect r = dynamic_cast<eng::RectTransform*>(cell->transform())->worldRect();
                if (r.yMin() >= view.yMin() && r.yMax() <= view.yMax()) return cell;
            }
            // Drag up to bring later cells in, down when the cell sits above the view.
            bool up = !cell || dynamic_cast<eng::RectTransform*>(cell->transform())->worldRect().yMin() < view.yMin();
            eng::Vector2 c = view.center();
            float step = cell ? 120.0f : 220.0f;
            test::DragFinger(*engine, c + eng::Vector2(0.0f, up ? -step : step) * 0.5f,
                             c + eng::Vector2(0.0f, up ? step : -step) * 0.5f, 6);
            Wait(0.8);
        }
        return nullptr;
    }
    eng::SceneObject* Handle(const std::string& name) {
        return engine->Find(std::string(kScreen) + "/Manipulator/" + name);
    }
    // Drags a handle so that the selected piece's world point `from` lands on `to`.
    void DragHandleBy(const std::string& name, const eng::Vector3& from, const eng::Vector3& to, int steps = 8) {
        engine->RunFrames(1);
        eng::Vector2 start = CenterOf(Handle(name));
        test::DragFinger(*engine, start, start + (OnScreen(to) - OnScreen(from)), steps);
        engine->RunFrames(2);
    }
    const std::string* ActivePopup() {
        PopupController* c = PopupController::Instance();
        return c ? c->ActiveIdentifier() : nullptr;
    }
};
