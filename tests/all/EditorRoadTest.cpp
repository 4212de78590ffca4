// A player's road through the level editor, headless on the real scenes with scripted touches: the
// editor opens on the template, a straight is pulled out of the palette, turned by its ring and moved
// by its arrows onto the start, the finish is moved onto the straight, the level is saved (a save
// that cannot write says so), test-raced to the finish, edited on after the test and reopened from its
// file after leaving for the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/LoadSceneLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "profile/NavigateToType.h"
#include "race/screens/GameHUDViewController.h"
#include "tracks/Track.h"
#include "tracks/editor/EditorGameFixture.h"

namespace {

class EditorRoad : public EditorGameFixture {};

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

TEST_F(EditorRoad, PiecesArePulledTurnedMovedLinkedSavedTestedAndReopened) {
    ASSERT_TRUE(OpenEditor(""));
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

    // The test button saves and starts a test race; going back to the editor keeps the edits.
    std::filesystem::remove(folder / "local_0.json");
    Wait(0.5);
    ASSERT_TRUE(test::TapObject(*engine, screen + "/TopBar/Test"));
    LevelManager* level = LevelManager::Instance();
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
