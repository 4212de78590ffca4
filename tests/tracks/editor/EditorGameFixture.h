#pragma once
// The whole game in the level editor (tests/all): a returning player's profile and sheet loaded as at
// start-up, the popup scene, then the editor scene switched to as the level creator does, and the
// helpers that find the editor's pieces, cells and handles on screen.

#include <algorithm>
#include <string>

#include "app/MGSceneManager.h"
#include "app/PopupController.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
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
    // Scrolls the palette by vertical drags until the piece's cell is wholly in view: by most of the
    // view while the cell is not laid out (it lies further down), then by what brings it to the middle.
    eng::SceneObject* ScrollToCell(const std::string& id) {
        eng::SceneObject* palette = engine->Find(std::string(kScreen) + "/Palette");
        if (!palette) return nullptr;
        eng::UiSystem::Ensure().UpdateCanvases(false);
        eng::Rect view = dynamic_cast<eng::RectTransform*>(palette->transform())->worldRect();
        for (int i = 0; i < 24; ++i) {
            eng::SceneObject* cell = nullptr;
            for (auto* c : engine->FindObjectsOfType<LevelEditorTableViewCell>())
                if (c->cachedPiece && c->cachedPiece->id == id && c->gameObject()->activeInHierarchy()) cell = c->gameObject();
            float by = view.height * 0.6f;
            if (cell) {
                eng::Rect r = dynamic_cast<eng::RectTransform*>(cell->transform())->worldRect();
                if (r.yMin() >= view.yMin() && r.yMax() <= view.yMax()) return cell;
                by = std::clamp(view.center().y - r.center().y, -view.height * 0.6f, view.height * 0.6f);
            }
            eng::Vector2 c = view.center();
            DragListStill(c - eng::Vector2(0.0f, by * 0.5f), c + eng::Vector2(0.0f, by * 0.5f));
            SettlePalette();
        }
        return nullptr;
    }
    // A drag that rests before the finger lifts, so the list is not flung: how far a fling carries
    // would depend on how many frames a busy machine draws in a wait.
    void DragListStill(eng::Vector2 from, eng::Vector2 to, int steps = 6) {
        auto& in = eng::InputSystem::Ensure();
        in.TouchDown(0, from);
        engine->RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            in.TouchMove(0, from + (to - from) * (float(i) / float(steps)));
            engine->RunFrames(1);
        }
        for (int i = 0; i < 40; ++i) {
            in.TouchMove(0, to);
            engine->RunFrames(1);
        }
        in.TouchUp(0, to);
        engine->RunFrames(1);
    }
    // Frames, not real time, until the palette has stopped moving (its spring back at either end too).
    void SettlePalette() {
        LevelEditorViewController* e = LevelEditorViewController::SceneInstance();
        eng::ScrollRect* list = e ? e->PaletteScrollView.Get() : nullptr;
        for (int i = 0, still = 0; i < 600 && still < 3; ++i) {
            engine->RunFrames(1);
            still = (!list || list->velocity() == eng::Vector2(0.0f)) ? still + 1 : 0;
        }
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
