#pragma once
// The world chooser: one button per world. From the menus it stores the world of a new level and
// opens the level editor; inside the editor it swaps the world background behind it.

#include <functional>
#include <string>
#include <vector>

#include "ui_framework/MGViewController.h"

namespace MGGUI {
class MGEffectsGroup;
}

class SelectWorldViewController : public MGGUI::MGViewController {
public:
    enum class SelectWorldType { Menu_Create = 0, Level_Editor = 1 };
    // A scene operation whose callback never comes (a missing scene) gives up after this long.
    static constexpr float kSceneCallbackTimeoutSeconds = 10.0f;

    SelectWorldType selectWorldType = SelectWorldType::Menu_Create;
    eng::Ref<eng::SceneObject> backButton;
    eng::Ref<eng::SceneObject> switchPanel;
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> backgroundInEffects, backgroundOutEffects;
    std::function<void()> externalBackButtonAction;

    void SetValues(SelectWorldType type);
    void OnWorldClicked(int worldIndex);
    void OnExternalBackButtonClick();
    bool IsSwapping() const { return swapping_; }
    // "GameBackground_World_" + the world (0 counts as 1), "_lowend" on a low-end device.
    static std::string BackgroundSceneName(int world);

    void ViewWillAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    eng::Routine SwapBackgroundRoutine(int oldWorld, int newWorld);
    bool swapping_ = false;
};

// A world button of the chooser: passes its world number to the chooser.
class SelectWorldButton : public eng::Component {
public:
    int worldIndex = 1;
    eng::Ref<SelectWorldViewController> selectWorldViewController;
    void OnWorldButtonClicked() {
        if (SelectWorldViewController* s = selectWorldViewController.Get()) s->OnWorldClicked(worldIndex);
    }
};
