/*
 * On start, if no other scene is loading this one and LaunchScene is not active, sets
 * CanShowDailyLogin and also CanPlayTransition, which ends the wait in the top bar's
 * ActivationRoutine.
 */
#include "menus/main/PlayerStatsEnablerFromGUI.h"

#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "engine/core/Reflection.h"
#include "menus/main/MainMenuViewController.h"
#include "menus/main/PlayerStatsViewController.h"

void PlayerStatsEnablerFromGUI::Start() {
    if (!LoadSceneLoader::IsLoadingFromOtherScene && !MGSceneManager::IsActiveScene("LaunchScene")) {
        MainMenuViewController::CanShowDailyLogin = true;
        PlayerStatsViewController::CanPlayTransition = true;
    }
}

ENG_REFLECT { eng::Reflect<PlayerStatsEnablerFromGUI>("PlayerStatsEnablerFromGUI"); }
