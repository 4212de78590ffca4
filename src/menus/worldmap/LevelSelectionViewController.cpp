#include "menus/worldmap/LevelSelectionViewController.h"

#include "engine/core/Reflection.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/worldmap/WorldLevelNode.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/Tutorial.h"
#include "ui_framework/MGNavigationController.h"

bool LevelSelectionViewController::IsLevelUnlocked(int levelIndex) const {
    ::PlayerData* p = GameController::PlayerData();
    if (levelIndex <= 1) return true;
    if (!p) return false;
    if (p->WorldmapUnlocks.GetIsUnlocked(levelIndex)) return true;
    // The level before it was won.
    return p->LevelScores.GetLevelFastestTimeById(levelIndex - 1) < 3.0e38f;
}

void LevelSelectionViewController::RefreshNodes() {
    for (const auto& ref : levelNodes)
        if (WorldLevelNode* node = ref.Get()) node->SetUnlocked(IsLevelUnlocked(node->levelIndex));
}

void LevelSelectionViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    RefreshNodes();
}

void LevelSelectionViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    if (Tutorial::Step() != 6) return;
    if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_7", 7);
    if (::PlayerData* p = GameController::PlayerData()) {
        p->navigateToTokenTwo = NavigateToType::None;
        p->WorldmapUnlocks.UnlockLevel(kTutorialLevel);
    }
    RefreshNodes();
}

void LevelSelectionViewController::OnLevelNodeSelected(const WorldLevelNode& node) {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!nav || nav->IsInTransition() || nav->TopViewController() != this) return;
    if (!IsLevelUnlocked(node.levelIndex)) return;
    if (Tutorial::Step() == 7) {
        if (node.levelIndex != kTutorialLevel) return;
        if (Tutorial* t = Tutorial::Instance()) {
            t->HideStep("step_7");
            t->ShowStep("step_9", 9);
        }
    }
    if (::PlayerData* p = GameController::PlayerData()) {
        p->selectedWorldIndex = node.worldIndex;
        p->selectedLevelIndex = node.levelIndex;
    }
    if (SelectionViewController* selection = selectionViewController.Get()) {
        selection->SetSelection(LevelSelectionType::Normal, SelectionType::Character);
        nav->PushViewController(selection, true);
    }
}

ENG_REFLECT {
    using L = LevelSelectionViewController;
    eng::Reflect<L>("LevelSelectionViewController")
        .Base<MGGUI::MGViewController>()
        .Field("levelNodes", &L::levelNodes)
        .Field("selectionViewController", &L::selectionViewController);
}
