#pragma once
// One tab screen of the level creator (TopRated, New, Download, Create): the shared tab bar, the
// top bar's back action, the move on to the ride selection or the world chooser.

#include <functional>
#include <vector>

#include "ui_framework/MGViewController.h"

class SelectionViewController;
class TabBarMenuHandler;
class LCTopRatedTableViewHandler;
class LCNewTableViewHandler;
enum class LevelSelectionType;

class LevelCreatorViewController : public MGGUI::MGViewController {
public:
    enum class LevelCreatorType { TopRated = 0, New = 1, Download = 2, Create = 3 };

    LevelCreatorType levelCreatorType = LevelCreatorType::TopRated;
    eng::Ref<MGGUI::MGViewController> levelCreatorTopRatedViewController, levelCreatorNewViewController,
        levelCreatorDownloadViewController, levelCreatorCreateViewController;
    eng::Ref<SelectionViewController> selectionViewController;
    eng::Ref<MGGUI::MGViewController> selectWorldViewController;
    eng::Ref<TabBarMenuHandler> tabBarMenuHandler;
    std::vector<eng::Ref<eng::SceneObject>> controllerTableIcons;
    bool transitioningOutOfCreator = true;
    std::function<void()> externalBackButtonAction;
    eng::Ref<LCTopRatedTableViewHandler> topRatedTableViewHandler;
    eng::Ref<LCNewTableViewHandler> newTableViewHandler;

    void ContinueToRideSelect(LevelSelectionType type);
    void ContinueToWorldSelect();
    void OnTabBarSelectionChanged(int index);
    void OnExternalBackButtonClick();

    void Awake() override;
    void ViewWillAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void OnDestroy() override;

private:
    MGGUI::MGNavigationController* IdleNavigation() const;
    size_t tabSubscription_ = 0;
    bool subscribed_ = false;
};

// A tab of the level creator's bar. Its own click name: the rounded button's sound also answers
// "OnClick", and a click binding calls the first component that knows the name.
class LevelCreatorTabButton : public eng::Component {
public:
    int index = 0;
    eng::Ref<TabBarMenuHandler> tabBar;
    void OnTabButtonClicked();
};
