#pragma once
// The world map's test bench: the race bench's game flow, shipped sheet and returning profile, the
// popup scene, the map's four scenes loaded as the menu loads them, and a menu-like stage with a
// navigation controller whose root is the level selection screen and a selection screen to push.

#include <string>
#include <vector>

#include "app/PopupController.h"
#include "app/SceneHelpers.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/worldmap/LevelSelectionViewController.h"
#include "menus/worldmap/WorldAvatar.h"
#include "menus/worldmap/WorldCamera.h"
#include "menus/worldmap/WorldController.h"
#include "menus/worldmap/WorldLevelNode.h"
#include "menus/worldmap/WorldLevelNodeParts.h"
#include "menus/worldmap/GlowRingAnimation.h"
#include "race/RaceFixture.h"
#include "ui_framework/MGNavigationController.h"

class WorldMapFixture : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        if (HasFatalFailure()) return;
        AppServices::Get().playEffect = [this](const std::string& name) { sounds.push_back(name); };
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow("PopupScene", eng::LoadSceneMode::Additive));
        // The menu's rider container, which the map takes turns with.
        eng::SceneObject* rider = engine->CreateObject("CharacterRideInMenu");
        rider->SetActive(false);
        rider->AddComponent<SceneContainerObject>()->startingSceneName = "CharacterRideInMenu";
        rider->SetActive(true);
    }

    // The map's scenes, as the loader brings them in one after another.
    void LoadMap() {
        for (const char* s : {"Level_selection", "Level_selection_world1", "Level_selection_world2",
                              "Level_selection_world3"})
            ASSERT_TRUE(engine->sceneManager().LoadSceneNow(s, eng::LoadSceneMode::Additive)) << s;
        // Loaded into another scene they start hidden, until the map is shown.
        Flow().ShowWorldmapView();
        ASSERT_TRUE(RunRealUntil([] { return WorldController::Exists() && Map().IsInitialised && Map().SelectedNode; }));
    }

    // The menu: a canvas with the navigation controller, the level selection screen as its root and the
    // selection screen beside it. Built before the map so the map finds the screen.
    void BuildMenu(MGGUI::MGViewController* store = nullptr) {
        eng::SceneObject* canvas = engine->CreateObject("MenuCanvas");
        canvas->AddComponent<eng::Canvas>();
        eng::SceneObject* ls = engine->CreateObject("LevelSelection", canvas->transform());
        ls->SetActive(false);
        ls->AddComponent<eng::CanvasGroup>();
        ls->AddComponent<SceneContainerObject>()->startingSceneName = LevelSelectionViewController::kContainerName;
        screen = ls->AddComponent<LevelSelectionViewController>();
        eng::SceneObject* sel = engine->CreateObject("Selection", canvas->transform());
        sel->SetActive(false);
        sel->AddComponent<eng::CanvasGroup>();
        selection = sel->AddComponent<SelectionViewController>();
        screen->selectionViewController = selection;
        screen->storeViewController = store;
        eng::SceneObject* mainObj = engine->CreateObject("Main", canvas->transform());
        mainObj->AddComponent<eng::CanvasGroup>();
        auto* mainMenu = mainObj->AddComponent<MGGUI::MGViewController>();
        eng::SceneObject* navObj = engine->CreateObject("Navigation", canvas->transform());
        navObj->SetActive(false);
        nav = navObj->AddComponent<MGGUI::MGNavigationController>();
        nav->rootViewController = mainMenu;
        navObj->SetActive(true);
        // The main menu opens the level selection, as its map button does.
        nav->PushViewController(screen, true);
        ASSERT_TRUE(RunRealUntil([this, mainMenu] { return nav->TopViewController() != mainMenu && !nav->IsInTransition(); }));
    }

    static WorldController& Map() { return *WorldController::Instance(); }
    WorldLevelNode* Node(int id) {
        for (const auto& n : Map().Nodes)
            if (n && n->Identifier() == id) return n.Get();
        return nullptr;
    }
    // A finished run of a level: a time its stars count.
    void Finish(int level, float time) { Profile().LevelScores.SetLevelScore(level, 1000, time, false); }
    std::string ActivePopup() {
        const std::string* id = PopupController::Exists() ? PopupController::Instance()->ActiveIdentifier() : nullptr;
        return id ? *id : std::string();
    }
    // Headless frames are 1/60 s of the virtual clock.
    void Seconds(float s) { engine->RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }

    std::vector<std::string> sounds;
    LevelSelectionViewController* screen = nullptr;
    SelectionViewController* selection = nullptr;
    MGGUI::MGNavigationController* nav = nullptr;
};
