// The world chooser: in the editor it swaps the world background scene (with "_lowend" on a low-end
// device) behind a panel, ends a swap whose scene never answers, and refuses worlds the data sheet
// lacks; from the menus every click stores the world and opens the editor.
#include "CreatorFixture.h"
#include "engine/data/Application.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {

// Checks how a click on a world is handled in the two modes of the chooser. In the editor, a click
// stores the world and starts a swap that loads the new background scene and unloads the old one
// over several frames, so tests poll IsSwapping before they look at scenes and panel. From the
// menus the same click goes straight on to the editor without a swap. The memory size picks the
// scene names and is a static setting, so the fixture sets it before the base set-up and puts the
// old value back after the base teardown.
class SelectWorld : public CreatorFixture {
protected:
    void SetUp() override {
        memory = eng::Application::systemMemorySize();
        eng::Application::SetSystemMemorySize(8192);
        CreatorFixture::SetUp();
    }
    void TearDown() override {
        CreatorFixture::TearDown();
        eng::Application::SetSystemMemorySize(memory);
    }
    int memory = 0;
    ::PlayerData& Profile() { return *DataManager::PlayerData(); }
    bool Loaded(const std::string& scene) const { return engine->sceneManager().IsSceneLoaded(scene); }
    void InEditor() {
        eng::SceneObject* back = engine->CreateObject("Back", world->gameObject()->transform());
        // The button has to be assigned before SetValues, which shows or hides it according to the
        // type.
        world->backButton = back;
        world->SetValues(SelectWorldViewController::SelectWorldType::Level_Editor);
        Open(world);
    }
};

TEST_F(SelectWorld, InTheEditorANewWorldSwapsTheBackgroundBehindThePanel) {
    struct Case {
        int memory;
        const char* suffix;
    } cases[] = {{8192, ""}, {2048, "_lowend"}};
    for (const Case& c : cases) {
        // In the second round the chooser is already open, so the suffix must follow the memory
        // size at the time of the swap and not at opening.
        eng::Application::SetSystemMemorySize(c.memory);
        const std::string w1 = std::string("GameBackground_World_1") + c.suffix;
        const std::string w2 = std::string("GameBackground_World_2") + c.suffix;
        // The old background is loaded by hand, since the swap waits for its unload to answer.
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow(w1, eng::LoadSceneMode::Additive)) << w1;
        Profile().selectedWorldIndex = 0;  // none chosen yet: counts as world 1
        if (Top() != world) InEditor();
        world->OnWorldClicked(2);
        EXPECT_EQ(Profile().selectedWorldIndex, 2);
        EXPECT_TRUE(world->IsSwapping());
        // The panel is checked one frame after the click, while IsSwapping is true at once.
        engine->RunFrames(1);
        EXPECT_TRUE(world->switchPanel->activeSelf());
        world->OnWorldClicked(3);  // refused while swapping
        EXPECT_EQ(Profile().selectedWorldIndex, 2);
        ASSERT_TRUE(RunRealUntil([&] { return !world->IsSwapping(); })) << c.suffix;
        EXPECT_FALSE(world->switchPanel->activeSelf());
        EXPECT_FALSE(Loaded(w1)) << c.suffix;
        EXPECT_TRUE(Loaded(w2)) << c.suffix;
        EXPECT_EQ(Top(), world) << "the player leaves with the back button";
        // The swap leaves its new scene loaded, so it is removed here before the next round.
        ASSERT_TRUE(engine->sceneManager().UnloadSceneAsync(w2));
        ASSERT_TRUE(RunRealUntil([&] { return !Loaded(w2); }));
    }
}

TEST_F(SelectWorld, TheSelectedWorldAgainChangesNothing) {
    Profile().selectedWorldIndex = 2;
    InEditor();
    world->OnWorldClicked(2);
    EXPECT_FALSE(world->IsSwapping());
    // Two frames give a panel that comes up late the chance to show.
    engine->RunFrames(2);
    EXPECT_FALSE(world->switchPanel->activeSelf());
}

TEST_F(SelectWorld, ASwapWhoseOldSceneNeverAnswersStillEndsAndHidesThePanel) {
    Profile().selectedWorldIndex = 3;  // its background was never loaded: no unload callback comes
    InEditor();
    // Capturing starts before the click so that no message of the swap is missed.
    eng::LogCapture log;
    world->OnWorldClicked(1);
    // The 30 seconds are only the test's upper limit; the swap has to end by itself within them.
    ASSERT_TRUE(RunRealUntil([&] { return !world->IsSwapping(); }, 30.0));
    EXPECT_FALSE(world->switchPanel->activeSelf());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "never finished"));
    EXPECT_TRUE(Loaded("GameBackground_World_1"));
}

TEST_F(SelectWorld, WorldsOutsideTheSheetAreRefused) {
    Profile().selectedWorldIndex = 1;
    InEditor();
    // A stored 0 is read as world 1, but a click on 0 is refused like the others and leaves the
    // stored world alone.
    for (int w : {0, -1, 4, 99}) {
        world->OnWorldClicked(w);
        EXPECT_FALSE(world->IsSwapping()) << w;
        EXPECT_EQ(Profile().selectedWorldIndex, 1) << w;
    }
}

TEST_F(SelectWorld, BackButtonShowsOnlyInTheEditor) {
    eng::SceneObject* back = engine->CreateObject("Back", world->gameObject()->transform());
    world->backButton = back;
    world->SetValues(SelectWorldViewController::SelectWorldType::Level_Editor);
    EXPECT_TRUE(back->activeSelf());
    world->SetValues(SelectWorldViewController::SelectWorldType::Menu_Create);
    EXPECT_FALSE(back->activeSelf());
}

TEST_F(SelectWorld, FromTheMenusEveryClickStoresTheWorldAndOpensTheEditor) {
    Profile().selectedWorldIndex = 2;
    Open(world);
    eng::LogCapture log;
    // World 2 is already stored. In the editor this click would do nothing; from the menus it
    // still has to lead on.
    world->OnWorldClicked(2);
    EXPECT_EQ(Profile().selectedWorldIndex, 2);
    EXPECT_EQ(GameController::Instance()->GameMode, GameMode::UserCreated);
    EXPECT_FALSE(world->IsSwapping());
    // The log is where the test sees the editor being opened, so the capture has to exist before
    // the click.
    ASSERT_TRUE(RunRealUntil([&] { return log.Contains("LevelEditor"); }, 5.0));
}

}  // namespace
