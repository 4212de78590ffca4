// The menu half of the road into the level editor, in the running game with scripted taps: the main
// menu's editor button opens the level creator's Create tab, the tab bar switches tabs, an empty slot
// leads to the world chooser, and a world opens the editor on the template level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/UIExtensions.h"
#include "app/WebRequest.h"
#include "data/DataManager.h"
#include "data/DataServices.h"
#include "economy/EconomyServices.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/data/Application.h"
#include "engine/input/Screen.h"
#include "menus/MenusLinks.h"
#include "menus/creator/LCCreateTableViewHandler.h"
#include "menus/creator/LevelCreatorViewController.h"
#include "menus/creator/SelectWorldViewController.h"
#include "menus/main/MainMenuViewController.h"
#include "menus/selection/TabBarMenuHandler.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerData.h"
#include "profile/ProfileServices.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "tracks/editor/LevelEditorViewController.h"
#include "services/NubraServices.h"
#include "support/GameStatics.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// The saved values differ from what the test later expects: world 1 must become 2 and "local_9"
// must become empty, so those checks pass only if the menus really wrote to the profile.
constexpr const char* kReturningPlayer = R"({"didPlayTutorial": true,
 "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
 "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}},
 "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Mia"}]},
 "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Tube"}]},
 "selectedWorldIndex": 1, "selectedLevelIndex": 1, "selectedLocalTrackName": "local_9"})";

// Walks from t up to the root and puts each name in front, so a Main under FirstCell under List
// gives "List/FirstCell/Main". Null gives an empty string. Siblings with the same name give the
// same path.
std::string PathOf(eng::Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// Boots the whole game headless for a test, on a data folder of its own. Tests then advance it
// frame by frame through RunRealUntil, since nothing moves between those calls.
class EditorMenuRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder;
        // the removal below clears what an earlier process with the same id left behind.
        folder = std::filesystem::temp_directory_path() / ("sp_editor_menu_road_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Player");
        // The temporary stream closes at the end of this statement, so the profile is completely
        // on disk before any service could read it.
        std::ofstream(folder / "Player" / "PlayerData.txt") << kReturningPlayer;
        platform::SetDataFolder(folder.string());
        sptest::ResetGameStatics();
        platform::DesktopSdkConsent::settings().autoAnswer = platform::DesktopSdkConsent::AutoAnswer::Accept;
        eng::Application::SetSystemLanguage(eng::SystemLanguage::English);
        eng::Screen::SetSize(1280, 720);
        WebRequestBase::server_url().clear();
        eng::EngineConfig config;
        config.headless = true;
        engine = std::make_unique<eng::Engine>(config);
        // The services go in after the engine exists and before the first scene loads, so objects
        // that start with the scene find them in place.
        DataServices::Install();
        ProfileServices::Install();
        GameController::Install();
        NubraServices::Install();
        EconomyServices::Install();
        RaceEconomyLinks::Install();
        MenusLinks::Install();
        // Starts from the first scene of the build list, as the game does. A fatal failure here in
        // SetUp keeps the test body from running.
        std::string first = engine->sceneManager().GetScenePathByBuildIndex(0);
        ASSERT_NE(engine->sceneManager().LoadSceneNow(first, eng::LoadSceneMode::Single), nullptr);
    }
    void TearDown() override {
        // The engine goes first, while the statics its objects may still use are intact; only then
        // are they reset for the next test.
        engine.reset();
        sptest::ResetGameStatics();
        UIExtensions::ResetStatics();
        MenusLinks::ResetStatics();
        // With an error code the removal reports failure instead of throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Checks done() before running a frame, so a condition that already holds costs none. The
    // limit is wall-clock time, looked at between frames; running out returns false and leaves the
    // assertion to the caller.
    bool RunRealUntil(const std::function<bool()>& done, double seconds = 60.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // Splits at the first slash: "MenuCanvas/MainMenu" looks up the root MenuCanvas, then MainMenu
    // below it. A path without a slash gives null even when such a root exists.
    template <typename T>
    T* At(const std::string& path) {
        // Inactive screens too: from the root's transform.
        size_t slash = path.find('/');
        eng::SceneObject* root = engine->Find(path.substr(0, slash));
        eng::Transform* t = root && slash != std::string::npos ? root->transform()->Find(path.substr(slash + 1)) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    // Null while screens are moving, and also once the main menu is gone. Comparing the result
    // with a screen therefore tests both that it is on top and that the transition has ended.
    MGGUI::MGViewController* Top() {
        auto* menu = At<MainMenuViewController>("MenuCanvas/MainMenu");
        auto* nav = menu ? menu->NavigationController() : nullptr;
        return nav && !nav->IsInTransition() ? nav->TopViewController() : nullptr;
    }
    // Taps the object and waits until the given screen is on top and idle.
    void TapTo(const std::string& path, MGGUI::MGViewController* screen, const char* what) {
        // A null screen would equal the null that Top() returns during a transition, and the wait
        // below would end at once.
        ASSERT_NE(screen, nullptr) << what;
        eng::Vector2 at;
        ASSERT_TRUE(test::ScreenCenterOf(path, at)) << what << ": no " << path;
        test::TapAt(*engine, at);
        ASSERT_TRUE(RunRealUntil([&] { return Top() == screen; }, 20.0))
            << what << ": " << path << " reached " << test::HitsAt(at) << "; on top "
            << (Top() ? Top()->gameObject()->name() : std::string("(moving)"));
    }

    std::filesystem::path folder;
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(EditorMenuRoad, FromTheMainMenuThroughTheCreatorAndTheWorldChooserToTheEditorOnTheTemplate) {
    // Created before the first frame runs, because later waits look for messages logged at any
    // point along the way.
    eng::LogCapture log;
    ASSERT_TRUE(RunRealUntil([&] {
        auto* menu = At<MainMenuViewController>("MenuCanvas/MainMenu");
        // Being on top is not enough: the tap is held back until the menu has also stopped
        // ignoring its buttons.
        return menu && Top() == menu && !menu->ignoreButtons;
    })) << "the main menu never showed";
    // Both tabs use the same controller class and are told apart by object path. These pointers
    // belong to the menu scene, so they are used only before the switch to the editor.
    auto* create = At<LevelCreatorViewController>("MenuCanvas/LevelCreatorCreate");
    auto* newTab = At<LevelCreatorViewController>("MenuCanvas/LevelCreatorNew");
    auto* chooser = At<SelectWorldViewController>("MenuCanvas/SelectWorld");
    auto* bar = At<TabBarMenuHandler>("MenuCanvas/LevelCreatorTabBar");
    ASSERT_TRUE(create && newTab && chooser && bar);

    TapTo("MenuCanvas/MainMenu/EditorButton", create, "editor button");
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
    EXPECT_EQ(bar->currentSelectedIndex, 3);
    TapTo("MenuCanvas/LevelCreatorTabBar/New", newTab, "New tab");
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy()) << "the tab bar stays while switching tabs";
    TapTo("MenuCanvas/LevelCreatorTabBar/Create", create, "Create tab");

    auto* list = At<LCCreateTableViewHandler>("MenuCanvas/LevelCreatorCreate");
    ASSERT_NE(list, nullptr);
    // The list has ten entries even though the profile has no levels of its own.
    ASSERT_TRUE(RunRealUntil([&] { return list->cellData.size() == 10u; }, 5.0));
    LCCreateTableViewCell* first = nullptr;
    ASSERT_TRUE(RunRealUntil([&] {
        // Cell objects can lag behind the data, so the search repeats each frame; inactive cells
        // are passed over even if their index is 0.
        for (auto* c : engine->FindObjectsOfType<LCCreateTableViewCell>())
            if (c->cachedData.index == 0 && c->gameObject()->activeInHierarchy()) first = c;
        return first != nullptr;
    }, 5.0)) << "no cell shows";
    EXPECT_FALSE(first->cachedData.code) << "no own levels yet: a new slot";
    first->gameObject()->SetName("FirstCell");  // the list's cells share their template's name
    // The path is built after the rename, so it contains FirstCell and cannot match another cell.
    TapTo(PathOf(first->transform()) + "/Main", chooser, "new level");
    EXPECT_FALSE(bar->gameObject()->activeInHierarchy()) << "leaving the creator hides the tab bar";
    EXPECT_EQ(DataManager::PlayerData()->selectedLocalTrackName, "") << "the editor opens \"TEMPLATE\"";
    EXPECT_EQ(DataManager::PlayerData()->userCreatedSource, NavigateToType::LevelCreator_Create);

    // TapTo does not fit here: the next screen is in another scene, where Top() finds no main
    // menu.
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/SelectWorld/World2"));
    EXPECT_EQ(DataManager::PlayerData()->selectedWorldIndex, 2);
    EXPECT_EQ(GameController::Instance()->GameMode, GameMode::UserCreated);
    // The menu switches to the editor scene, which opens "TEMPLATE" for an empty track name.
    const char* missing = "Could not find scene \"LevelEditor\"";
    // Also stops on the missing-scene message, so that case fails at once instead of after 30
    // seconds. The two assertions below then tell a timeout from a missing scene.
    bool reached = RunRealUntil([&] {
        return (engine->sceneManager().IsSceneLoaded("LevelEditor") && LevelManager::Exists()) || log.Contains(missing);
    }, 30.0);
    ASSERT_TRUE(reached);
    ASSERT_FALSE(log.Contains(missing));
    EXPECT_FALSE(engine->sceneManager().IsSceneLoaded("MainMenu"));
    EXPECT_EQ(DataManager::PlayerData()->selectedLocalTrackName, "");
    ASSERT_TRUE(LevelManager::Exists());
    EXPECT_TRUE(LevelManager::Instance()->isLevelEditor);
    // The editor screen is pushed on the new level.
    EXPECT_TRUE(RunRealUntil([&] {
        // Fetched anew on each pass, since the instance may not exist yet when the wait begins.
        LevelEditorViewController* s = LevelEditorViewController::SceneInstance();
        return s && s->gameObject()->activeInHierarchy() && log.Contains("editing \"TEMPLATE\"");
    }, 60.0)) << "the editor never opened \"TEMPLATE\"";
}

}  // namespace
