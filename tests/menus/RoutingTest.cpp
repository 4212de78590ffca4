// The main menu's routing by the navigation tokens a race left in the profile.

#include "MenuTestEnv.h"
#include "engine/data/Application.h"
#include "menus/main/MainMenuViewController.h"
#include "menus/selection/SelectionViewController.h"
#include "tracks/Parallax.h"
#include "ui_framework/MGNavigationController.h"

namespace {

using menutest::MenuTest;

// Checks which screens the main menu opens for the navigation tokens in the profile, on a small
// scene whose level and selection screens start inactive. A routing test sets the tokens, calls
// NavigateToOtherViewControllers, waits with Settle, and reads the stack, the tokens and
// Parallax::Active. That flag is the sign that the main menu has shown itself. The last two tests
// cover the menu's own start-up look at the tokens and the timed input block.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Nav", "components": [ { "type": "MGNavigationController", "rootViewController": "Canvas/Main" } ] },
    { "name": "Main", "components": [ { "type": "CanvasGroup" },
        { "type": "MainMenuViewController", "selectionViewController": "Canvas/Selection",
          "levelSelectionViewController": "Canvas/Levels" } ] },
    { "name": "Levels", "active": false, "components": [ { "type": "CanvasGroup" }, { "type": "MGViewController" } ] },
    { "name": "Selection", "active": false, "components": [ { "type": "CanvasGroup" }, { "type": "SelectionViewController" } ] }
  ] } ] })";

class Routing : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Build(kScene);
        Frames(3);
        nav = At<MGGUI::MGNavigationController>("Canvas/Nav");
        menu = At<MainMenuViewController>("Canvas/Main");
        selection = At<SelectionViewController>("Canvas/Selection");
        ASSERT_TRUE(nav && menu && selection);
        // The first transition has to be over before the flag is lowered, because the main menu
        // raises it while coming in. Lowered earlier, it could be true again before a test begins.
        ASSERT_TRUE(Settle());
        Parallax::Active = false;
    }
    // Waits for an empty queue as well as an ended transition, as two pushes in a row run one
    // after the other. The result is false when the limit of 600 is reached first.
    bool Settle() {
        return engine->RunUntil([&] { return !nav->IsInTransition() && nav->transitionQueue.empty(); }, 600);
    }
    // Names run from the first pushed screen to the top one. The root is not among them, so an
    // empty list means that the main menu is on top.
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (auto* vc : nav->NavigationStack()) names.push_back(vc->gameObject()->name());
        return names;
    }
    MGGUI::MGNavigationController* nav = nullptr;
    MainMenuViewController* menu = nullptr;
    SelectionViewController* selection = nullptr;
};

TEST_F(Routing, NextAfterARacePushesTheLevelSelectionThenTheCharacterSelection) {
    Profile().navigateToToken = NavigateToType::Worldmap;
    // As a second token Select_Ride opens the characters, not the rides. The same value as the
    // first token opens the rides, as a later test shows.
    Profile().navigateToTokenTwo = NavigateToType::Select_Ride;
    menu->NavigateToOtherViewControllers(false);
    // The main menu does not show itself.
    EXPECT_FALSE(Parallax::Active);
    // Both tokens are spent within the call, so they are compared before the transitions have run.
    EXPECT_EQ(Profile().navigateToToken, NavigateToType::None);
    EXPECT_EQ(Profile().navigateToTokenTwo, NavigateToType::None);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Levels", "Selection"}));
    EXPECT_EQ(selection->SelectedLevelType(), LevelSelectionType::Normal);
    EXPECT_EQ(selection->SelectionType(), SelectionType::Character);
}

TEST_F(Routing, TokensThatOpenNothingShowTheMainMenu) {
    for (int token : {2, 4, 12, 0}) {
        SCOPED_TRACE(token);
        // The round before leaves the flag true, so it is lowered again. Otherwise a token that
        // failed to bring the main menu in would go unnoticed.
        Parallax::Active = false;
        Profile().navigateToToken = static_cast<NavigateToType>(token);
        menu->NavigateToOtherViewControllers(false);
        ASSERT_TRUE(Settle());
        EXPECT_TRUE(Stack().empty());
        EXPECT_TRUE(Parallax::Active);  // the main menu's own transition-in
        EXPECT_EQ(Profile().navigateToToken, NavigateToType::None);
    }
}

TEST_F(Routing, TheDailyChallengeOfflineOpensNothing) {
    // The reachability is static state, so the end of the test puts it back for the tests that
    // follow.
    eng::Application::SetInternetReachability(eng::NetworkReachability::NotReachable);
    Profile().navigateToToken = NavigateToType::DailyChallenge;
    menu->NavigateToOtherViewControllers(false);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(Parallax::Active);
    EXPECT_EQ(Profile().navigateToToken, NavigateToType::None);
    eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(Routing, SelectTokensOpenTheirKindAndASecondTokenOpensCharacters) {
    Profile().navigateToToken = NavigateToType::Select_Ride;
    menu->NavigateToOtherViewControllers(false);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Selection"}));
    EXPECT_EQ(selection->SelectionType(), SelectionType::Ride);
    EXPECT_EQ(selection->SelectedLevelType(), LevelSelectionType::Normal);
    // A second token other than 3 or 5 is left for later.
    nav->PopToRootViewController(false);
    // The pop has to finish first, so that the next call finds the main menu on top.
    ASSERT_TRUE(Settle());
    Profile().navigateToTokenTwo = NavigateToType::Store;
    menu->NavigateToOtherViewControllers(false);
    EXPECT_EQ(Profile().navigateToTokenTwo, NavigateToType::Store);
}

// Uses the plain MenuTest fixture, because Routing's SetUp runs frames and settles. The menu's
// start-up would then have looked before these tokens were set.
TEST_F(MenuTest, TheStartUpKeepsTheTokensWhenAnotherScreenIsOnTop) {
    Build(kScene);
    Profile().navigateToToken = NavigateToType::Worldmap;
    Profile().navigateToTokenTwo = NavigateToType::Select_Character;
    // Another screen is pushed before the main menu's start-up looks.
    auto* nav = At<MGGUI::MGNavigationController>("Canvas/Nav");
    nav->PushViewController(At<SelectionViewController>("Canvas/Selection"), false);
    // Gives the start-up ample frames to look at the tokens. Unchanged values afterwards show that
    // it left them for a later visit.
    Frames(30);
    EXPECT_EQ(Profile().navigateToToken, NavigateToType::Worldmap);
    EXPECT_EQ(Profile().navigateToTokenTwo, NavigateToType::Select_Character);
}

TEST_F(Routing, TheInputBlockReleasesItselfAfterFiveSecondsOfRealTime) {
    menu->SetIgnoreInput(true);
    EXPECT_TRUE(menu->ignoreButtons);
    // Nothing here lifts the block, so the flag can drop only by itself. The 2000 just bounds the
    // wait if it never does.
    engine->RunUntil([&] { return !menu->ignoreButtons; }, 2000);
    EXPECT_FALSE(menu->ignoreButtons);
}

}  // namespace
