#include "menus/main/MainMenuViewController.h"

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/SplashScreenShower.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "menus/selection/SelectionViewController.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/RaceLinks.h"
#include "race/Tutorial.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "MainMenuViewController";
}

void MainMenuViewController::Start() {
    MGViewController::Start();
    StartRoutine(RouteRoutine());
}

eng::Routine MainMenuViewController::RouteRoutine() {
    while (!NavigationController() || NavigationController()->IsInTransition() || LoadSceneLoader::IsLoading ||
           !SplashScreenShower::IsDoneWithSplashScreens || !GameController::PlayerData())
        co_await eng::NextFrame{};
    MGGUI::MGNavigationController* nav = NavigationController();
    if (Tutorial::ShouldPlay && !Tutorial::IsActive() && tutorialViewController) {
        // Its step overlays come with the "Tutorial" scene, which loads beside the menu.
        float until = eng::Time::realtimeSinceStartup() + kTutorialSceneWaitSeconds;
        while (!MGSceneManager::HasSceneLoaded(Tutorial::SceneName) && eng::Time::realtimeSinceStartup() < until)
            co_await eng::NextFrame{};
        co_await eng::NextFrame{};
        nav->PushViewController(tutorialViewController.Get(), true);
        co_return;
    }
    ::PlayerData* p = GameController::PlayerData();
    if (!p) co_return;
    NavigateToType first = p->navigateToToken, second = p->navigateToTokenTwo;
    p->navigateToToken = NavigateToType::None;
    p->navigateToTokenTwo = NavigateToType::None;
    if (first != NavigateToType::Worldmap && first != NavigateToType::Worldmap_From_Game) {
        if (first != NavigateToType::None)
            eng::Log::Info(kSrc, "The screen a race asked for comes with the menus; staying on the main menu");
        co_return;
    }
    if (levelSelectionViewController) nav->PushViewController(levelSelectionViewController.Get(), true);
    if ((second == NavigateToType::Select_Ride || second == NavigateToType::Select_Character) && selectionViewController) {
        selectionViewController->SetSelection(LevelSelectionType::Normal, second == NavigateToType::Select_Ride
                                                                              ? SelectionType::Ride
                                                                              : SelectionType::Character);
        nav->PushViewController(selectionViewController.Get(), true);
    }
}

void MainMenuViewController::OnPlayButtonClick() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!nav || nav->IsInTransition() || nav->TopViewController() != this || !levelSelectionViewController) return;
    nav->PushViewController(levelSelectionViewController.Get(), true);
}

void MainMenuViewController::OnSettingsButtonClick() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!nav || nav->IsInTransition() || !settingsViewController) return;
    RaceLinks::Get().enableSettingsBackButton(settingsViewController.Get(), true);
    nav->PushViewController(settingsViewController.Get(), true);
}

ENG_REFLECT {
    using M = MainMenuViewController;
    eng::Reflect<M>("MainMenuViewController")
        .Base<MGGUI::MGViewController>()
        .Field("tutorialViewController", &M::tutorialViewController)
        .Field("levelSelectionViewController", &M::levelSelectionViewController)
        .Field("settingsViewController", &M::settingsViewController)
        .Field("selectionViewController", &M::selectionViewController)
        .Method("OnPlayButtonClick", &M::OnPlayButtonClick)
        .Method("OnSettingsButtonClick", &M::OnSettingsButtonClick);
}
