/*
 * Runs the editor screen: its buttons act on the track manager, the navigation stack and the track
 * hooks, and Update keeps the piece counter current. Awake registers the screen for SceneInstance
 * and hides it until it is pushed. Leaving the screen is what starts a test: the play button saves
 * and pops, and ViewDidDisappear then calls the hook. Opening the world chooser makes the screen
 * disappear too, so isShowingWorldSelect has to be set first to keep a test from starting.
 */
#include "tracks/editor/LevelEditorViewController.h"

#include "app/Constants.h"
#include "app/LoadSceneLoader.h"
#include "app/PopupUtil.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "profile/NavigateToType.h"
#include "profile/PlayerData.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "tracks/Piece.h"
#include "tracks/RaycastHitExtension.h"
#include "tracks/TrackHooks.h"
#include "tracks/TrackManager.h"
#include "tracks/editor/LevelEditorCamera.h"
#include "tracks/editor/LevelEditorInput.h"
#include "tracks/editor/LevelEditorTableViewCell.h"
#include "tracks/editor/Manipulator.h"
#include "ui_framework/MGNavigationController.h"

namespace {
eng::Ref<LevelEditorViewController>& SceneScreen() {
    static eng::Ref<LevelEditorViewController> screen;
    return screen;
}

TrackManager* Manager() { return TrackManager::Exists() ? TrackManager::Instance() : nullptr; }
}  // namespace

LevelEditorViewController* LevelEditorViewController::SceneInstance() { return SceneScreen().Get(); }

void LevelEditorViewController::Awake() {
    for (auto& o : TutorialObjects)
        if (eng::SceneObject* t = o.Get()) t->SetActive(true);
    // A camera assigned in the scene takes precedence; the LevelEditorCamera singleton fills in
    // when there is none.
    if (!EditorCamera && LevelEditorCamera::Exists()) EditorCamera = LevelEditorCamera::Instance()->levelEditorCamera;
    SceneScreen() = eng::Ref<LevelEditorViewController>(this);
    // The scene keeps the screen active so that it registers as it loads; it stays out of sight
    // until the in-race display pushes it.
    if (!NavigationController()) gameObject()->SetActive(false);
}

void LevelEditorViewController::OnDestroy() {
    // Clears the registration just when it is still this screen's own, since a newer screen may
    // have registered before this one is destroyed.
    if (SceneScreen().Get() == this) SceneScreen().Reset();
    MGGUI::MGViewController::OnDestroy();
}

void LevelEditorViewController::SetDeleteButtonShown(bool shown) {
    if (eng::SceneObject* b = DeleteButton.Get()) b->SetActive(shown);
}

void LevelEditorViewController::OnPlayTestButtonClick() {
    ExtensionMethods::RaycastHitExtension::ClearMeshCache();
    TrackManager* manager = Manager();
    if (manager) {
        if (!manager->trackContainers.empty())
            if (TrackContainer* c = manager->trackContainers[0].Get()) c->RecalculateBounds();
        manager->Save();
    }
    MGGUI::MGNavigationController* nav = NavigationController();
    // The pop leads to ViewDidDisappear, which starts the test. During a transition the pop is
    // skipped, though the save above has already been done.
    if (nav && !nav->IsInTransition()) nav->PopViewController(true);
}

void LevelEditorViewController::OnSaveLevelButtonClick() {
    TrackManager* manager = Manager();
    bool saved = manager && manager->Save();
    // Telling the player the level is saved when the file was not written would lose their work.
    PopupUtil::Show(saved ? "PopupLevelSaved" : "error_generic", true, nullptr);
}

void LevelEditorViewController::OnBackButtonClick() {
    // Further presses are ignored once the menu is loading. Back() comes through here as well, so
    // the two cannot start the load twice.
    if (isLoadingMainMenu) return;
    // Left in the player data before the load starts, so that it is in place when the menu scene
    // comes up.
    if (auto& p = DataManager::PlayerData()) p->navigateToToken = NavigateToType::LevelCreator_Create;
    TrackHooks::Get().loadMainMenuScene(false, true, false);
    isLoadingMainMenu = true;
}

void LevelEditorViewController::OnClearLevelButtonClick() {
    if (TrackManager* manager = Manager()) manager->Clear();
}

void LevelEditorViewController::OnDeletePieceButtonClick() {
    if (TrackManager* manager = Manager()) manager->Delete();
    // The button goes with the selection it acted on; the Delete key takes this same path from
    // Update.
    SetDeleteButtonShown(false);
}

void LevelEditorViewController::OnWorldSelectButtonClick() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!nav || nav->IsInTransition()) return;
    MGGUI::MGViewController* chooser = selectWorldViewController.Get();
    // The hook prepares the chooser and can refuse it; both a refusal and an unset chooser leave
    // the editor on screen and the flag below untouched.
    if (!chooser || !TrackHooks::Get().prepareEditorWorldChooser(chooser)) {
        eng::Log::Warn(kSrc, "no world chooser to open");
        return;
    }
    // Must be set before the push: ViewDidDisappear reads it, and would otherwise take opening the
    // chooser for the start of a test run.
    isShowingWorldSelect = true;
    nav->PushViewController(chooser, true);
}

void LevelEditorViewController::OnTutorialOverlayClick() {
    for (auto& o : TutorialObjects)
        if (eng::SceneObject* t = o.Get()) t->SetActive(false);
}

void LevelEditorViewController::ViewWillAppear(bool animated) {
    MGGUI::MGViewController::ViewWillAppear(animated);
    // Coming back from the chooser resets the flag, so that the next time the screen disappears a
    // test can start.
    isShowingWorldSelect = false;
    if (TrackHooks::Get().levelManagerExists()) TrackHooks::Get().setEditorCamera(EditorCamera.Get(), 0.0f);
}

void LevelEditorViewController::ViewDidAppear(bool animated) {
    MGGUI::MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen(VLScreenNames::LevelEditor);
    // The log line is written once for each screen object, not on each return from a test or the
    // chooser.
    if (loggedEditing_) return;
    loggedEditing_ = true;
    TrackManager* manager = Manager();
    // The name stays empty when there is no manager or it holds no track.
    std::string name = manager && !manager->tracks->empty() ? manager->tracks->front().levelName : "";
    eng::Log::Infof(kSrc, "editing \"{}\", {} / {} pieces", name, manager ? manager->GetTotalBlocksUsed() : 0,
                    Constants::C_LEVELEDITOR_MAXPIECES);
}

void LevelEditorViewController::ViewDidDisappear(bool animated) {
    MGGUI::MGViewController::ViewDidDisappear(animated);
    // Applies to whatever takes the screen away, not just the play button; the world chooser is
    // the one exception.
    if (!isShowingWorldSelect) TrackHooks::Get().startEditorTest();
}

void LevelEditorViewController::Update() {
    // While a scene is loading, neither the Delete key nor the counter is handled.
    if (LoadSceneLoader::IsLoading) return;
    if (eng::Input::GetKeyDown(eng::KeyCode::Delete)) OnDeletePieceButtonClick();
    TrackManager* manager = Manager();
    if (!manager) return;
    int used = manager->GetTotalBlocksUsed();
    // Despite its name, previousPiecesLeft holds the number of pieces used. It starts at -1, so
    // the first pass writes the text even for an empty level, as "0 / " and the maximum.
    if (used == previousPiecesLeft) return;
    previousPiecesLeft = used;
    if (eng::Text* t = textAmountLeftValue.Get())
        t->SetText(std::to_string(used) + " / " + std::to_string(Constants::C_LEVELEDITOR_MAXPIECES));
}

ENG_REFLECT {
    using V = LevelEditorViewController;
    eng::Reflect<V>("LevelEditorViewController")
        .Base<MGGUI::MGViewController>()
        .Field("TutorialObjects", &V::TutorialObjects)
        .Field("EditorCamera", &V::EditorCamera)
        .Field("InputArea", &V::InputArea)
        .Field("PaletteScrollView", &V::PaletteScrollView)
        .Field("Manipulator", &V::Manipulator)
        .Field("ActiveCell", &V::ActiveCell)
        .Field("DeleteButton", &V::DeleteButton)
        .Field("textAmountLeftValue", &V::textAmountLeftValue)
        .Field("selectWorldViewController", &V::selectWorldViewController)
        .Method("OnPlayTestButtonClick", &V::OnPlayTestButtonClick)
        .Method("OnSaveLevelButtonClick", &V::OnSaveLevelButtonClick)
        .Method("OnBackButtonClick", &V::OnBackButtonClick)
        .Method("OnClearLevelButtonClick", &V::OnClearLevelButtonClick)
        .Method("OnDeletePieceButtonClick", &V::OnDeletePieceButtonClick)
        .Method("OnWorldSelectButtonClick", &V::OnWorldSelectButtonClick)
        .Method("OnTutorialOverlayClick", &V::OnTutorialOverlayClick);
}
