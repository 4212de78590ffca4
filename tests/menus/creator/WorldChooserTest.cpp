// The world chooser's ends: a swap cut off by the screen closing (the player leaves with the back
// button mid-swap) leaves no panel up and no clicks refused when it comes back; the selection's
// start in the level creator's context pushes the chooser, and a press works again after it.
#include "CreatorFixture.h"
#include "menus/selection/SelectionStartController.h"

namespace {

class WorldChooser : public CreatorFixture {
protected:
    ::PlayerData& Profile() { return *DataManager::PlayerData(); }
};

TEST_F(WorldChooser, ASwapCutOffByTheScreenClosingLeavesNothingBehind) {
    Profile().selectedWorldIndex = 1;
    eng::SceneObject* back = engine->CreateObject("Back", world->gameObject()->transform());
    world->backButton = back;
    world->SetValues(SelectWorldViewController::SelectWorldType::Level_Editor);
    Open(world);
    world->OnWorldClicked(2);
    engine->RunFrames(2);
    ASSERT_TRUE(world->IsSwapping());
    eng::LogCapture log;
    world->OnExternalBackButtonClick();
    ASSERT_TRUE(RunRealUntil([&] { return Top() == root && Idle() && !world->gameObject()->activeSelf(); }));
    EXPECT_FALSE(world->IsSwapping());
    EXPECT_FALSE(world->switchPanel->activeSelf());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "the background swap ended with the screen"));
    Open(world);
    world->OnWorldClicked(3);
    EXPECT_EQ(Profile().selectedWorldIndex, 3) << "clicks are taken again";
    EXPECT_TRUE(world->IsSwapping());
}

TEST_F(WorldChooser, TheLevelCreatorsStartPushesTheChooserAndMayBePressedAgain) {
    eng::SceneObject* o = engine->CreateObject("Start", selection->gameObject()->transform());
    auto* start = o->AddComponent<SelectionStartController>();
    start->selectionViewController = selection;
    start->selectWorldViewController = world;
    Open(selection);
    start->currentType = LevelSelectionType::LevelEditorCreate;
    int counter = Profile().normalFreeStartCounter;
    start->OnStartLevelButtonClicked(true);
    ASSERT_TRUE(RunRealUntil([&] { return Top() == world && Idle(); }));
    EXPECT_EQ(Profile().normalFreeStartCounter, counter);
    EXPECT_EQ(world->selectWorldType, SelectWorldViewController::SelectWorldType::Menu_Create);
    EXPECT_FALSE(start->ignoreButtons);
    nav->PopViewController(false);
    ASSERT_TRUE(RunRealUntil([&] { return Top() == selection && Idle(); }));
    start->OnStartLevelButtonClicked(true);
    ASSERT_TRUE(RunRealUntil([&] { return Top() == world && Idle(); }));
}

}  // namespace
