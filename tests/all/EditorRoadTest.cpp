// A player's road into and through the level editor, in the game started as a player starts it, with
// scripted touches: the main menu's editor button opens the level creator's Create tab, the tab bar
// switches tabs, an empty slot leads to the world chooser, and a world opens the editor on the
// template. There a straight is pulled out of the palette, turned by its ring and moved by its arrows
// onto the start, the finish is moved onto the straight; the world button swaps the world behind the
// editor; the level is saved (a save that cannot write says so), test-raced to the finish, edited on
// after the test and reopened from its file after leaving for the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/LoadSceneLoader.h"
#include "app/UIExtensions.h"
#include "app/WebRequest.h"
#include "data/DataManager.h"
#include "data/DataServices.h"
#include "economy/EconomyServices.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Application.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Text.h"
#include "menus/MenusLinks.h"
#include "menus/creator/LCCreateTableViewHandler.h"
#include "menus/creator/LevelCreatorViewController.h"
#include "menus/creator/SelectWorldViewController.h"
#include "menus/main/MainMenuViewController.h"
#include "menus/selection/TabBarMenuHandler.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DeviceFolders.h"
#include "profile/NavigateToType.h"
#include "profile/PlayerData.h"
#include "profile/ProfileServices.h"
#include "race/screens/GameHUDViewController.h"
#include "services/NubraServices.h"
#include "support/GameStatics.h"
#include "tracks/Track.h"
#include "tracks/editor/EditorGameFixture.h"

namespace {

constexpr const char* kReturningPlayer = R"({"didPlayTutorial": true,
 "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
 "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}},
 "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Mia"}]},
 "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Tube"}]},
 "selectedWorldIndex": 1, "selectedLevelIndex": 1, "selectedLocalTrackName": "local_9"})";

std::string PathOf(eng::Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// The editor's helpers over the whole game, booted from the first scene of the build list.
class EditorRoad : public EditorGameFixture {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() / ("sp_editor_road_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir / "Player");
        std::ofstream(dataDir / "Player" / "PlayerData.txt") << kReturningPlayer;
        platform::SetDataFolder(dataDir.string());
        sptest::ResetGameStatics();
        platform::DesktopSdkConsent::settings().autoAnswer = platform::DesktopSdkConsent::AutoAnswer::Accept;
        eng::Application::SetSystemLanguage(eng::SystemLanguage::English);
        eng::Screen::SetSize(1280, 720);
        WebRequestBase::server_url().clear();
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
        MenusLinks::ResetStatics();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    template <typename T>
    T* At(const std::string& path) {
        // Inactive screens too: from the root's transform.
        size_t slash = path.find('/');
        eng::SceneObject* root = engine->Find(path.substr(0, slash));
        eng::Transform* t = root && slash != std::string::npos ? root->transform()->Find(path.substr(slash + 1)) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    MGGUI::MGViewController* Top() {
        auto* menu = At<MainMenuViewController>("MenuCanvas/MainMenu");
        auto* nav = menu ? menu->NavigationController() : nullptr;
        return nav && !nav->IsInTransition() ? nav->TopViewController() : nullptr;
    }
    // Taps the object and waits until the given menu screen is on top and idle.
    void TapTo(const std::string& path, MGGUI::MGViewController* screen, const char* what) {
        ASSERT_NE(screen, nullptr) << what;
        eng::Vector2 at;
        ASSERT_TRUE(test::ScreenCenterOf(path, at)) << what << ": no " << path;
        test::TapAt(*engine, at);
        ASSERT_TRUE(RunRealUntil([&] { return Top() == screen; }, 20.0))
            << what << ": " << path << " reached " << test::HitsAt(at) << "; on top "
            << (Top() ? Top()->gameObject()->name() : std::string("(moving)"));
    }
    // The menu's road to the editor on a new level in world 2.
    void FromTheMainMenuToTheEditor() {
        eng::LogCapture log;
        ASSERT_TRUE(RunRealUntil([&] {
            auto* menu = At<MainMenuViewController>("MenuCanvas/MainMenu");
            return menu && Top() == menu && !menu->ignoreButtons;
        }, 60.0)) << "the main menu never showed";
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
        ASSERT_TRUE(RunRealUntil([&] { return list->cellData.size() == 10u; }, 5.0));
        LCCreateTableViewCell* first = nullptr;
        ASSERT_TRUE(RunRealUntil([&] {
            for (auto* c : engine->FindObjectsOfType<LCCreateTableViewCell>())
                if (c->cachedData.index == 0 && c->gameObject()->activeInHierarchy()) first = c;
            return first != nullptr;
        }, 5.0)) << "no cell shows";
        EXPECT_FALSE(first->cachedData.code) << "no own levels yet: a new slot";
        first->gameObject()->SetName("FirstCell");  // the list's cells share their template's name
        TapTo(PathOf(first->transform()) + "/Main", chooser, "new level");
        EXPECT_FALSE(bar->gameObject()->activeInHierarchy()) << "leaving the creator hides the tab bar";
        EXPECT_EQ(Profile().selectedLocalTrackName, "") << "the editor opens \"TEMPLATE\"";
        EXPECT_EQ(Profile().userCreatedSource, NavigateToType::LevelCreator_Create);

        ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/SelectWorld/World2"));
        EXPECT_EQ(Profile().selectedWorldIndex, 2);
        EXPECT_EQ(GameController::Instance()->GameMode, GameMode::UserCreated);
        // The menu switches to the editor scene, which opens "TEMPLATE" for an empty track name.
        const char* missing = "Could not find scene \"LevelEditor\"";
        ASSERT_TRUE(RunRealUntil([&] {
            return (engine->sceneManager().IsSceneLoaded("LevelEditor") && LevelManager::Exists()) || log.Contains(missing);
        }, 30.0));
        ASSERT_FALSE(log.Contains(missing));
        EXPECT_FALSE(engine->sceneManager().IsSceneLoaded("MainMenu"));
        EXPECT_EQ(Profile().selectedLocalTrackName, "");
        ASSERT_TRUE(LevelManager::Exists());
        EXPECT_TRUE(LevelManager::Instance()->isLevelEditor);
        // The editor screen is pushed on the new level.
        EXPECT_TRUE(RunRealUntil([&] {
            LevelEditorViewController* s = LevelEditorViewController::SceneInstance();
            return s && s->gameObject()->activeInHierarchy() && log.Contains("editing \"TEMPLATE\"");
        }, 60.0)) << "the editor never opened \"TEMPLATE\"";
        ASSERT_TRUE(WaitForEditor());
    }
};

// Each piece's source and its two links by source, as the file or the level holds them.
std::map<std::string, std::pair<std::string, std::string>> Links(const std::vector<PieceData>& blocks) {
    std::map<std::string, std::string> sourceOf;
    for (const auto& b : blocks) sourceOf[b.ID] = b.Source;
    std::map<std::string, std::pair<std::string, std::string>> out;
    for (const auto& b : blocks) {
        auto name = [&](int i) { return b.Neighbor(i).empty() ? std::string("-") : sourceOf[b.Neighbor(i)]; };
        out[b.Source] = {name(0), name(1)};
    }
    return out;
}
std::vector<PieceData> LevelBlocks() {
    std::vector<PieceData> out;
    for (Piece* p : Piece::Blocks()) out.push_back(p->Data);
    return out;
}

TEST_F(EditorRoad, FromTheMenuToTheEditorWherePiecesArePulledTurnedMovedLinkedSavedTestedAndReopened) {
    FromTheMainMenuToTheEditor();
    if (HasFatalFailure()) return;
    const std::string screen = kScreen;
    EXPECT_EQ(Tracks().tracks->front().levelName, "TEMPLATE");
    ASSERT_TRUE(test::TapObject(*engine, screen + "/Tutorial/GotIt"));
    engine->RunFrames(2);
    LevelEditorViewController* editor = LevelEditorViewController::SceneInstance();
    ASSERT_EQ(editor->TutorialObjects.size(), 1u);
    EXPECT_FALSE(editor->TutorialObjects[0]->activeSelf());
    auto* start = dynamic_cast<TrackPiece*>(Find("Start"));
    auto* finish = dynamic_cast<TrackPiece*>(Find("Finish"));
    ASSERT_TRUE(start && finish);

    // A straight pulled sideways out of the palette lands under the finger, selected.
    eng::SceneObject* cell = ScrollToCell("Straight");
    ASSERT_NE(cell, nullptr);
    eng::Vector2 drop = OnScreen(start->GetWorldNode(1) + eng::Vector3(14.0f, 6.0f, 0.0f));
    test::DragFinger(*engine, CenterOf(cell), drop, 12);
    engine->RunFrames(2);
    auto* straight = dynamic_cast<TrackPiece*>(Find("Straight"));
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(Piece::Selected(), straight);
    EXPECT_LT(eng::Vec::Distance(OnScreen(straight->PivotPosition()), drop), 2.0f);
    EXPECT_TRUE(editor->DeleteButton->activeSelf());
    EXPECT_EQ(engine->Find(screen + "/TopBar/Counter/Value")->GetComponent<eng::Text>()->text(), "3 / 100");

    // Circling the ring from its top a third of a right angle clockwise turns the piece by 30 degrees.
    eng::Vector2 pivot = CenterOf(Handle("RotateHandle"));
    eng::Vector2 top = pivot + eng::Vector2(0.0f, 110.0f);
    eng::Vector2 turned = pivot + eng::Vector2(110.0f * std::cos(1.0471976f), 110.0f * std::sin(1.0471976f));
    test::DragFinger(*engine, top, turned, 6);
    engine->RunFrames(2);
    EXPECT_NEAR(straight->transform()->eulerAngles().z, 330.0f, 1e-2f);
    EXPECT_NEAR(eng::Quat::EulerAngles(straight->Data.Rotation).z, 330.0f, 1e-2f);

    // The arrows bring its start next to the start line's end: it snaps on and links.
    DragHandleBy("MoveHandle", straight->GetWorldNode(0), start->GetWorldNode(1) + eng::Vector3(0.8f, -0.6f, 0.0f));
    EXPECT_EQ(straight->Neighbors[0].Get(), start);
    EXPECT_LT(eng::Vec::Distance(straight->GetWorldNode(0), start->GetWorldNode(1)), 1e-3f);

    // A tap selects the finish (persistent: no delete button); its arrows link it to the straight.
    test::TapAt(*engine, OnScreen(finish->PivotPosition()));
    engine->RunFrames(2);
    ASSERT_EQ(Piece::Selected(), finish);
    EXPECT_TRUE(editor->DeleteButton->activeSelf()) << "a persistent piece leaves the delete button as it was";
    DragHandleBy("MoveHandle", finish->GetWorldNode(0), straight->GetWorldNode(1) + eng::Vector3(-0.7f, 0.9f, 0.0f));
    EXPECT_EQ(finish->Neighbors[0].Get(), straight);
    EXPECT_EQ(straight->Neighbors[1].Get(), finish);
    const auto links = Links(LevelBlocks());
    EXPECT_EQ(links.at("Start").second, "Straight");
    EXPECT_EQ(links.at("Straight"), (std::pair<std::string, std::string>{"Start", "Finish"}));

    // The world button pushes the world chooser, with its back button, over the editor: no test starts.
    LevelManager* level = LevelManager::Instance();
    auto* chooser = At<SelectWorldViewController>("EditorCanvas/SelectWorld");
    ASSERT_NE(chooser, nullptr);
    const std::string world2 = SelectWorldViewController::BackgroundSceneName(2);
    const std::string world3 = SelectWorldViewController::BackgroundSceneName(3);
    EXPECT_TRUE(engine->sceneManager().IsSceneLoaded(world2)) << "the chosen world is behind the editor";
    EXPECT_FALSE(engine->sceneManager().IsSceneLoaded(SelectWorldViewController::BackgroundSceneName(1)));
    ASSERT_TRUE(test::TapObject(*engine, screen + "/TopBar/World"));
    ASSERT_TRUE(RunRealUntil([&] {
        MGGUI::MGNavigationController* nav = editor->NavigationController();
        return nav && !nav->IsInTransition() && nav->TopViewController() == chooser;
    }, 10.0));
    EXPECT_TRUE(editor->isShowingWorldSelect);
    EXPECT_TRUE(chooser->backButton->activeSelf());
    EXPECT_FALSE(level->IsLevelEditorTesting) << "the editor went away for the chooser, not for a test";
    // World 3 swaps the background behind the editor while the switch panel shows.
    ASSERT_TRUE(test::TapObject(*engine, "EditorCanvas/SelectWorld/World3"));
    EXPECT_EQ(Profile().selectedWorldIndex, 3);
    eng::SceneObject* panel = chooser->switchPanel.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    ASSERT_TRUE(RunRealUntil([&] { return !panel->activeSelf(); }, 20.0)) << "the swap never ended";
    EXPECT_TRUE(engine->sceneManager().IsSceneLoaded(world3));
    EXPECT_FALSE(engine->sceneManager().IsSceneLoaded(world2));
    EXPECT_FALSE(engine->sceneManager().IsSceneLoaded("MainMenu"));
    // Its back button returns to the editor, pieces as they were, still no test.
    ASSERT_TRUE(test::TapObject(*engine, "EditorCanvas/SelectWorld/Back"));
    ASSERT_TRUE(WaitForEditor(10.0));
    EXPECT_FALSE(editor->isShowingWorldSelect);
    EXPECT_FALSE(level->IsLevelEditorTesting);
    EXPECT_EQ(Links(LevelBlocks()), links);
    Wait(0.5);

    // A save that cannot write its file says so; once the folder can be written, it is saved.
    const auto folder = dataDir / "Tracks";
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    ASSERT_TRUE(test::TapObject(*engine, screen + "/TopBar/Save"));
    ASSERT_TRUE(RunRealUntil([&] { return ActivePopup() != nullptr; }, 5.0));
    EXPECT_EQ(*ActivePopup(), "error_generic");
    PopupController::Instance()->CloseAllPopups(false);
    std::filesystem::remove(folder);
    ASSERT_TRUE(RunRealUntil([&] { return ActivePopup() == nullptr; }, 5.0));
    Wait(0.5);
    ASSERT_TRUE(test::TapObject(*engine, screen + "/TopBar/Save"));
    ASSERT_TRUE(RunRealUntil([&] { return ActivePopup() != nullptr; }, 5.0));
    EXPECT_EQ(*ActivePopup(), "PopupLevelSaved");
    PopupController::Instance()->CloseAllPopups(false);
    ASSERT_TRUE(RunRealUntil([&] { return ActivePopup() == nullptr; }, 5.0));
    EXPECT_EQ(Tracks().tracks->front().levelName, "local_0");
    auto saved = Track::InternalLoadTrack(*Track::LoadJson("local_0", TrackFileLocation::LocalFolder));
    ASSERT_TRUE(saved);
    EXPECT_EQ(Links(saved->Blocks), links);
    EXPECT_EQ(saved->WorldIndex, 3) << "the level keeps the world chosen in the editor";

    // The test button saves and starts a test race; going back to the editor keeps the edits.
    std::filesystem::remove(folder / "local_0.json");
    Wait(0.5);
    ASSERT_TRUE(test::TapObject(*engine, screen + "/TopBar/Test"));
    ASSERT_TRUE(RunRealUntil([&] { return level->IsLevelEditorTesting; }, 20.0));
    EXPECT_TRUE(std::filesystem::exists(folder / "local_0.json"));
    // The short slide is raced to the finish; the test-complete screen's edit button goes back.
    GameHUDViewController* hud = level->gameHUDViewController.Get();
    ASSERT_NE(hud, nullptr);
    auto topIs = [&](const char* name) {
        MGGUI::MGNavigationController* nav = hud->NavigationController();
        return nav && !nav->IsInTransition() && nav->TopViewController() &&
               nav->TopViewController()->gameObject()->name() == name;
    };
    ASSERT_TRUE(RunRealUntil([&] { return topIs("TestComplete"); }, 90.0)) << "the test race did not finish";
    ASSERT_TRUE(test::TapObject(*engine, "IngameCanvas/Screens/TestComplete/Edit"));
    ASSERT_TRUE(WaitForEditor(20.0));
    EXPECT_FALSE(level->IsLevelEditorTesting);
    EXPECT_EQ(Links(LevelBlocks()), links);
    EXPECT_EQ(Tracks().GetTotalBlocksUsed(), 3);

    // Back leaves for the menu once, asking it to open the level creator's Create tab.
    ASSERT_TRUE(test::TapObject(*engine, screen + "/TopBar/Back"));
    EXPECT_EQ(Profile().navigateToToken, NavigateToType::LevelCreator_Create);
    ASSERT_TRUE(RunRealUntil([] {
        return MGSceneManager::IsActiveScene("MainMenu") && !LoadSceneLoader::IsLoading &&
               LevelEditorViewController::SceneInstance() == nullptr;
    }, 60.0));

    // Reopened from its file (as the level creator's edit does), the level has the same blocks and links.
    ASSERT_TRUE(OpenEditor("local_0"));
    EXPECT_EQ(Tracks().tracks->front().levelName, "local_0");
    EXPECT_EQ(Links(LevelBlocks()), links);
    auto* reopened = Find("Straight");
    ASSERT_NE(reopened, nullptr);
    EXPECT_NEAR(reopened->transform()->eulerAngles().z, 330.0f, 1e-2f);
}

}  // namespace
