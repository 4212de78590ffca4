// A new player's road through the tutorial, headless on the real scenes: the game starts with no
// profile, the main menu shows the first-run screen, scripted taps and keys pass the steps in order,
// and every step reaches the publisher's tracking file as its milestone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppServices.h"
#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/Singleton.h"
#include "app/SplashScreenShower.h"
#include "app/UIExtensions.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataServices.h"
#include "economy/EconomyServices.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/EventData.h"
#include "data/DataSelectable.h"
#include "engine/data/Application.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "menus/MenusLinks.h"
#include "menus/selection/SelectableTableViewCell.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/worldmap/WorldController.h"
#include "menus/worldmap/WorldLevelNode.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DesktopServicesSdk.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileServices.h"
#include "race/GameController.h"
#include "race/screens/ResultsViewController.h"
#include "race/tutorial/Tutorial.h"
#include "race/tutorial/TutorialViewController.h"
#include "services/Nubra.h"
#include "services/NubraPrivacyPolicy.h"
#include "services/NubraServices.h"
#include "services/NubraWalletUtil.h"
#include "services/ServicesHooks.h"
#include "support/GameStatics.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

class TutorialRoad : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("sp_tutorial_road_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        platform::SetDataFolder(folder.string());
        sptest::ResetGameStatics();
        platform::DesktopSdkConsent::settings().autoAnswer = platform::DesktopSdkConsent::AutoAnswer::Accept;
        eng::Application::SetSystemLanguage(eng::SystemLanguage::English);
        eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
        eng::Screen::SetSize(1280, 720);
        eng::EngineConfig config;
        config.headless = true;
        engine = std::make_unique<eng::Engine>(config);
        DataServices::Install();
        ProfileServices::Install();
        GameController::Install();
        NubraServices::Install();
        EconomyServices::Install();
        RaceEconomyLinks::Install();
        MenusLinks::Install();
        std::string first = engine->sceneManager().GetScenePathByBuildIndex(0);
        ASSERT_NE(engine->sceneManager().LoadSceneNow(first, eng::LoadSceneMode::Single), nullptr);
    }
    void TearDown() override {
        engine.reset();
        sptest::ResetGameStatics();
        UIExtensions::ResetStatics();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    bool RunRealUntil(const std::function<bool()>& done, double seconds = 60.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // Holds a key down until `done` (or the time runs out), then lets go.
    bool HoldKeyUntil(eng::KeyCode key, const std::function<bool()>& done, double seconds = 10.0) {
        auto& in = eng::InputSystem::Ensure();
        in.PressKey(key);
        bool ok = RunRealUntil(done, seconds);
        in.ReleaseKey(key);
        engine->RunFrames(1);
        return ok;
    }
    // The milestones the tracking file holds, in order.
    std::vector<std::string> Milestones() const {
        std::vector<std::string> out;
        std::ifstream in(folder / platform::DesktopServicesSdk::kTrackingFile);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) continue;
            std::string text = j.dump();
            auto at = text.find("tutorial_step");
            if (at == std::string::npos) continue;
            auto end = text.find('"', at);
            out.push_back(text.substr(at, end - at));
        }
        return out;
    }
    bool Shows(const char* key) const { return Tutorial::IsShowing(key); }
    MGGUI::MGNavigationController* MenuNavigation() const {
        eng::SceneObject* o = engine->Find("MenuCanvas/MenuNavigation");
        return o ? o->GetComponent<MGGUI::MGNavigationController>() : nullptr;
    }
    bool MenuSettled() const {
        MGGUI::MGNavigationController* nav = MenuNavigation();
        return nav && !nav->IsInTransition() && nav->transitionQueue.empty();
    }
    // The map's node of a level once the map has set itself up, and where its camera shows it.
    bool MapNodeOnScreen(int id, eng::Vector2& at) {
        WorldLevelNode* node = nullptr;
        if (!RunRealUntil([&] {
                if (!WorldController::Exists() || !WorldController::Instance()->IsInitialised) return false;
                for (const auto& n : WorldController::Instance()->Nodes)
                    if (n && n->Identifier() == id) node = n.Get();
                return node != nullptr;
            }, 30))
            return false;
        eng::Camera* camera = WorldController::Instance()->cachedCamera.Get();
        if (!camera) return false;
        eng::Vector3 p = camera->WorldToScreenPoint(node->transform()->position() + eng::Vector3(0, 0.5f, 0));
        at = {p.x, p.y};
        return true;
    }
    // The selection list's cell showing a row, once the list has laid it out.
    eng::SceneObject* CellOf(const std::string& identifier) {
        eng::SceneObject* found = nullptr;
        RunRealUntil([&] {
            for (auto* cell : engine->FindObjectsOfType<SelectableTableViewCell>())
                if (cell->cachedData() && cell->cachedData()->identifier == identifier &&
                    cell->gameObject()->activeInHierarchy())
                    found = cell->gameObject();
            return found != nullptr;
        }, 10);
        return found;
    }
    static std::string HitsAt(const std::string& path) {
        eng::Vector2 at;
        return test::ScreenCenterOf(path, at) ? test::HitsAt(at) : path + " is not on screen";
    }
    // Cells share one name, so a cell is placed by its own rectangle rather than by a path.
    static bool CenterOf(eng::SceneObject* o, eng::Vector2& out) {
        auto* rt = o ? dynamic_cast<eng::RectTransform*>(o->transform()) : nullptr;
        if (!rt) return false;
        eng::UiSystem::Ensure().UpdateCanvases(false);
        out = rt->worldRect().center();
        return true;
    }
    // Whether a point on screen lies inside the cut-out of a step's overlay.
    bool HoleCovers(const std::string& step, eng::Vector2 at) {
        eng::Vector2 hole;
        if (!test::ScreenCenterOf("TutorialCanvas/" + step + "/Panel/Hole", hole)) return false;
        auto* rt = dynamic_cast<eng::RectTransform*>(engine->Find("TutorialCanvas/" + step + "/Panel/Hole")->transform());
        eng::Rect r = rt->worldRect();
        return at.x >= r.xMin() && at.x <= r.xMax() && at.y >= r.yMin() && at.y <= r.yMax();
    }
    ::testing::AssertionResult HoleCoversObject(const std::string& step, const std::string& path) {
        eng::Vector2 at;
        if (!test::ScreenCenterOf(path, at)) return ::testing::AssertionFailure() << path << " is not on screen";
        if (HoleCovers(step, at)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the " << step << " cut-out misses " << path << " at " << at.x << ","
                                             << at.y;
    }

    std::filesystem::path folder;
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(TutorialRoad, ANewPlayerIsLedFromTheFirstRunScreenIntoTheGuidedRaces) {
    // A fresh start: no profile on disk, so the tutorial is due and its scene comes along.
    ASSERT_TRUE(RunRealUntil([] {
        return MGSceneManager::Exists() && MGSceneManager::IsActiveScene("MainMenu") &&
               SplashScreenShower::IsDoneWithSplashScreens && MGSceneManager::HasSceneLoaded(Tutorial::SceneName);
    }));
    // The tutorial was due: the main menu's routing has already started it on the first-run screen.
    ASSERT_TRUE(Tutorial::ShouldPlay || Tutorial::Step() == 1);
    for (int n = 1; n <= 16; ++n)
        ASSERT_TRUE(Tutorial::Instance()->FindStep("step_" + std::to_string(n))) << n;

    // The main menu pushes its own first-run screen for a due tutorial; the menu scene's event system
    // and raycaster take the taps.
    eng::SceneObject* navObj = engine->Find("MenuCanvas/MenuNavigation");
    ASSERT_TRUE(navObj);
    auto* nav = navObj->GetComponent<MGGUI::MGNavigationController>();
    ASSERT_TRUE(nav);
    eng::SceneObject* screenObj = engine->Find("MenuCanvas/FirstRunScreen");
    ASSERT_TRUE(screenObj);
    auto* firstRun = screenObj->GetComponent<TutorialViewController>();
    ASSERT_TRUE(firstRun);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == firstRun && !nav->IsInTransition(); }))
        << "the main menu never pushed its first-run screen";
    EXPECT_TRUE(eng::EventSystem::current());

    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_1"); }));
    EXPECT_EQ(Tutorial::Step(), 1);
    EXPECT_FALSE(Tutorial::ShouldPlay);
    engine->RunSeconds(0.5);

    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/FirstRunScreen/Female"));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_2"); }, 5));
    EXPECT_EQ(DataManager::PlayerData()->CharacterSkinSelections.mainSelectedSkin.identifier, "CH_Mia");
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/FirstRunScreen/Continue"));
    EXPECT_EQ(Tutorial::Step(), 2);

    // The first race: it waits for a lean before its countdown.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_3"); }, 120)) << "the first race never showed step 3";
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 1);
    engine->RunSeconds(0.5);
    ASSERT_TRUE(HoldKeyUntil(eng::KeyCode::UpArrow, [&] { return !Shows("step_3"); }));

    // The track's volumes show the two rotation steps; each pauses the race until a rotation.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_4"); }, 120)) << "the rider never reached the step 4 volume";
    EXPECT_EQ(Tutorial::Step(), 4);
    engine->RunSeconds(1.2);
    ASSERT_TRUE(HoldKeyUntil(eng::KeyCode::RightArrow, [&] { return !Shows("step_4"); }));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_5"); }, 120)) << "the rider never reached the step 5 volume";
    engine->RunSeconds(1.2);
    ASSERT_TRUE(HoldKeyUntil(eng::KeyCode::LeftArrow, [&] { return !Shows("step_5"); }));

    // The first race runs to its end; the results show step 6.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_6"); }, 150)) << "the first race's results never showed step 6";
    EXPECT_EQ(Tutorial::Step(), 6);

    // The results' ride button leads back to the main menu, whose world map shows step 7.
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, "IngameCanvas/Screens/ResultsNormal/MenuTutorial/Ride"));
    ASSERT_TRUE(RunRealUntil([] { return MGSceneManager::IsActiveScene("MainMenu"); }, 30))
        << "the ride button never led back to the main menu";
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_7"); }, 30)) << "the world map never showed step 7";
    EXPECT_EQ(Tutorial::Step(), 7);
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("Level_selection"));

    // OK on step 7 moves on to step 8.
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, "TutorialCanvas/step_7/Panel/Bubble/OK"));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_8"); }, 5)) << "OK on step 7 never showed step 8";
    EXPECT_EQ(Tutorial::Step(), 8);

    // Step 8 points at level 2; choosing it opens the ride selection, whose ride list shows step 9.
    eng::Vector2 node2;
    ASSERT_TRUE(MapNodeOnScreen(2, node2));
    engine->RunSeconds(0.5);
    ASSERT_TRUE(MapNodeOnScreen(2, node2));
    EXPECT_TRUE(HoleCovers("step_8", node2)) << "the step 8 cut-out misses level 2 at " << node2.x << "," << node2.y;
    test::TapAt(*engine, node2);
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_9"); }, 10)) << "the ride selection never showed step 9";
    EXPECT_EQ(Tutorial::Step(), 9);
    auto* selection = engine->Find("MenuCanvas/Selection")->GetComponent<SelectionViewController>();
    ASSERT_TRUE(RunRealUntil([&] { return MenuNavigation() && MenuNavigation()->TopViewController() == selection && MenuSettled(); }, 10));
    EXPECT_EQ(selection->SelectionType(), SelectionType::Ride);
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 2);

    // Step 9: the tutorial's ride is in view and under the cut-out; choosing it shows step 10.
    eng::SceneObject* cell = CellOf(SelectionViewController::kTutorialRide);
    ASSERT_TRUE(cell) << "the list shows no cell of the tutorial's ride";
    engine->RunSeconds(0.5);
    eng::Vector2 cellAt;
    ASSERT_TRUE(CenterOf(cell, cellAt));
    EXPECT_TRUE(HoleCovers("step_9", cellAt)) << "the step 9 cut-out misses the ride at " << cellAt.x << "," << cellAt.y;
    test::TapAt(*engine, cellAt);
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_10"); }, 5))
        << "choosing the ride never showed step 10; the tap reached " << test::HitsAt(cellAt);
    EXPECT_EQ(DataManager::PlayerData()->RideSkinSelections.GetSelectedIdentifier(), SelectionViewController::kTutorialRide);

    // Step 10's OK moves on to step 11, which points at a stat of the ride.
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, "TutorialCanvas/step_10/Panel/Bubble/OK"));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_11"); }, 5)) << "OK on step 10 never showed step 11";
    EXPECT_EQ(Tutorial::Step(), 11);
    engine->RunSeconds(0.5);
    const std::string stat = "MenuCanvas/Selection/LeftPanel/Stats/Stat1";
    EXPECT_TRUE(HoleCoversObject("step_11", stat)) << "the step 11 cut-out misses the first stat";
    ASSERT_TRUE(test::TapObject(*engine, stat));

    // Step 12: the upgrade popup sells the next level for gold.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_12"); }, 5)) << "the upgrade popup never showed step 12";
    engine->RunSeconds(0.5);
    const std::string buy = "MenuCanvas/SelectionBoost/Card/Purchase/Buy";
    EXPECT_TRUE(HoleCoversObject("step_12", buy)) << "the step 12 cut-out misses the buy button";
    int levelBefore = DataManager::PlayerData()->RideUnlocks.RetrieveStatLevelForRide(SelectionViewController::kTutorialRide, 1);
    int goldBefore = DataManager::PlayerData()->Currencies.currencyData.goldAmount;
    ASSERT_TRUE(test::TapObject(*engine, buy));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_13"); }, 5))
        << "the gold upgrade never showed step 13 (gold " << goldBefore << "); the tap reached " << HitsAt(buy);
    EXPECT_EQ(DataManager::PlayerData()->RideUnlocks.RetrieveStatLevelForRide(SelectionViewController::kTutorialRide, 1),
              levelBefore + 1);
    EXPECT_LT(DataManager::PlayerData()->Currencies.currencyData.goldAmount, goldBefore);

    // Step 13 points at the start button; the race scene's powerup screen shows step 14.
    engine->RunSeconds(0.5);
    const std::string start = "MenuCanvas/Selection/RightPanel/StartView/Green";
    EXPECT_TRUE(HoleCoversObject("step_13", start)) << "the step 13 cut-out misses the start button";
    ASSERT_TRUE(test::TapObject(*engine, start));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_14"); }, 120)) << "the powerup screen never showed step 14";
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 2);
    engine->RunSeconds(0.5);
    const std::string powerup = "IngameCanvas/Screens/Powerups/Slot0/Buy";
    EXPECT_TRUE(HoleCoversObject("step_14", powerup)) << "the step 14 cut-out misses the turbo's buy button";
    int diamondsBefore = DataManager::PlayerData()->Currencies.currencyData.diamondAmount;
    ASSERT_TRUE(test::TapObject(*engine, powerup));
    ASSERT_TRUE(RunRealUntil([&] { return !Shows("step_14"); }, 5));
    EXPECT_EQ(DataManager::PlayerData()->Currencies.currencyData.diamondAmount, diamondsBefore) << "the turbo was not free";

    // Step 15: the track's volume shows the turbo button; pressing it fires the turbo.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_15"); }, 120)) << "the rider never reached the step 15 volume";
    EXPECT_EQ(Tutorial::Step(), 15);
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, "TutorialCanvas/step_15/Panel/Hole/TurboButton"));
    ASSERT_TRUE(RunRealUntil([&] { return !Shows("step_15"); }, 5));

    // Step 16: the diamond on the track; its OK moves past the last step, and the race's end ends the tutorial.
    // The player leans forward down the slide from here to the finish.
    auto& keys = eng::InputSystem::Ensure();
    keys.PressKey(eng::KeyCode::UpArrow);
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_16"); }, 120)) << "the rider never picked up the diamond";
    EXPECT_EQ(Tutorial::Step(), 16);
    engine->RunSeconds(1.5);
    ASSERT_TRUE(test::TapObject(*engine, "TutorialCanvas/step_16/Panel/Bubble/OK"));
    ASSERT_TRUE(RunRealUntil([&] { return Tutorial::Step() == -1; }, 150)) << "the tutorial never ended";
    keys.ReleaseKey(eng::KeyCode::UpArrow);
    EXPECT_FALSE(Tutorial::ShouldPlay);
    EXPECT_TRUE(DataManager::PlayerData()->didPlayTutorial);

    // The profile on disk has the tutorial played; the next switch unloads its scene.
    std::shared_ptr<::PlayerData> saved;
    EXPECT_TRUE(RunRealUntil([&] {
        saved = DataManager::ReadLocalPlayerDataFile();
        return saved && saved->didPlayTutorial;
    }, 10)) << "the profile on disk does not have the tutorial played (" << (saved ? "saved" : "no file") << ")";
    EXPECT_TRUE(Tutorial::Instance()->WillGetDeleted);
    // The results of the second race show the normal menu again; its menu button goes home.
    const std::string home = "IngameCanvas/Screens/ResultsNormal/MenuNormal/Menu";
    ASSERT_TRUE(RunRealUntil([&] {
        eng::SceneObject* o = engine->Find(home);
        return o && o->activeInHierarchy();
    }, 60)) << "the second race's results never showed their menu";
    auto* results = engine->Find("IngameCanvas/Screens/ResultsNormal")->GetComponent<ResultsViewController>();
    ASSERT_TRUE(results);
    ASSERT_TRUE(RunRealUntil([&] { return results->didCheckLevelUp; }, 30)) << "the results never finished counting";
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, home));
    ASSERT_TRUE(RunRealUntil([] { return MGSceneManager::IsActiveScene("MainMenu"); }, 60))
        << "the results never led back to the main menu; the tap reached " << HitsAt(home) << "; on top "
        << (results->NavigationController() && results->NavigationController()->TopViewController()
                ? results->NavigationController()->TopViewController()->gameObject()->name()
                : std::string("nothing"));
    EXPECT_TRUE(RunRealUntil([] { return !MGSceneManager::HasSceneLoaded(Tutorial::SceneName); }, 10))
        << "the switch to the menu kept the tutorial's scene";

    std::vector<std::string> expected = {"tutorial_step001_charSelect",      "tutorial_step002_continueToLevel1",
                                         "tutorial_step003_moveButtons",     "tutorial_step004_rotateButtons",
                                         "tutorial_step005_stunts",          "tutorial_step006_resultsContinue",
                                         "tutorial_step007_worldmapSelectLevel", "tutorial_step008_recommendedRide",
                                         "tutorial_step009_selectNewRide",   "tutorial_step010_purchaseNewRide",
                                         "tutorial_step011_backToWorldmap",  "tutorial_step012_startLevel2",
                                         "tutorial_step013_purchasePowerup", "tutorial_step014_activatePowerup",
                                         "tutorial_step015_pickupDiamond",   "tutorial_step016_unknown",
                                         "tutorial_step017_unknown",         "tutorial_step016_Completed"};
    std::vector<std::string> got = Milestones();
    EXPECT_EQ(got, expected);
}

}  // namespace
