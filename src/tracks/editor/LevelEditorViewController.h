#pragma once
// The level editor's screen: test, save, back, clear, delete and world buttons, the piece counter
// and the tutorial overlay, over the input area, the palette and the handles.

#include <vector>

#include "ui_framework/MGViewController.h"

namespace eng {
class Camera;
class ScrollRect;
class Text;
}
class LevelEditorInput;
class LevelEditorTableViewCell;
class Manipulator;

class LevelEditorViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kSrc = "LevelEditorViewController";

    std::vector<eng::Ref<eng::SceneObject>> TutorialObjects;
    eng::Ref<eng::Camera> EditorCamera;
    eng::Ref<LevelEditorInput> InputArea;
    eng::Ref<eng::ScrollRect> PaletteScrollView;
    eng::Ref<::Manipulator> Manipulator;
    eng::Ref<LevelEditorTableViewCell> ActiveCell;
    eng::Ref<eng::SceneObject> DeleteButton;
    eng::Ref<eng::Text> textAmountLeftValue;
    eng::Ref<MGGUI::MGViewController> selectWorldViewController;
    bool isLoadingMainMenu = false;
    bool isShowingWorldSelect = false;
    int previousPiecesLeft = -1;

    // The editor screen of the loaded editor scene, if any (the in-race display pushes it).
    static LevelEditorViewController* SceneInstance();

    LevelEditorViewController() { SetFrameCallbacks(eng::kUpdate); }
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void OnPlayTestButtonClick();
    void OnSaveLevelButtonClick();
    void OnBackButtonClick();
    void OnClearLevelButtonClick();
    void OnDeletePieceButtonClick();
    void OnWorldSelectButtonClick();
    void OnTutorialOverlayClick();
    void Back() override { OnBackButtonClick(); }
    void SetDeleteButtonShown(bool shown);

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;

private:
    bool loggedEditing_ = false;
};
