#pragma once
// The level selection (least form, the world map grows it): the levels of the first world, locked
// until the one before was won; a level opens the selection screen. Tutorial step 7 passes here.

#include <vector>

#include "ui_framework/MGViewController.h"

class WorldLevelNode;
class SelectionViewController;

class LevelSelectionViewController : public MGGUI::MGViewController {
public:
    static constexpr int kTutorialLevel = 2;

    std::vector<eng::Ref<WorldLevelNode>> levelNodes;
    eng::Ref<SelectionViewController> selectionViewController;

    bool IsLevelUnlocked(int levelIndex) const;
    void OnLevelNodeSelected(const WorldLevelNode& node);
    void RefreshNodes();

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
};
