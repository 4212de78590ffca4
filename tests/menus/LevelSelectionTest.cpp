// The level selection screen over the shipped map: choosing a level opens the ride selection after
// half a second, a second tap meanwhile is refused, the tutorial's map steps, the move on after a
// race, back, the level gate notice and the map's pack tease.

#include <filesystem>
#include <functional>
#include <optional>

#include "WorldMapFixture.h"
#include "economy/offers/IAPPackView.h"
#include "economy/store/TesselIAP.h"
#include "profile/PlayerData.h"
#include "race/PreviewModeHandler.h"
#include "menus/worldmap/LevelGateViewController.h"
#include "app/MGSceneManager.h"
#include "app/SceneInitializer.h"
#include "app/SceneLoading.h"
#include "engine/render/Camera.h"
#include "menus/worldmap/LevelSelectionLoader.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "support/UiTestUtil.h"

namespace {

// What the selection screen was set to, by whichever accessors it offers.
template <typename S>
LevelSelectionType LevelTypeOf(const S& s) {
    // Picks the accessor method if the class has one, and the plain field otherwise. The branch
    // not chosen is never compiled for that class because it depends on S, so the tests build with
    // either form.
    if constexpr (requires { s.SelectedLevelType(); })
        return s.SelectedLevelType();
    else
        return s.selectedLevelType;
}
template <typename S>
SelectionType KindOf(const S& s) {
    // The same choice for the kind of selection, where the field goes by the name type.
    if constexpr (requires { s.SelectionType(); })
        return s.SelectionType();
    else
        return s.type;
}

class LevelSelectionTest : public WorldMapFixture {
protected:
    // The menu is built before the map is loaded, so tokens and tutorial steps that the screen
    // reads when it comes up must be set before Open is called.
    void Open() {
        BuildMenu();
        // A failed ASSERT inside BuildMenu leaves only BuildMenu, so the failure has to be asked
        // for here before going on with a half-built menu.
        if (HasFatalFailure()) return;
        LoadMap();
    }
    // True as soon as the selection is on top, which may be before its transition is over. Tests
    // that go back or tap afterwards also wait for IsInTransition to clear.
    bool SelectionOpen() const { return nav->TopViewController() == selection; }
};

TEST_F(LevelSelectionTest, ATappedLevelOpensTheRideSelectionHalfASecondLater) {
    // With level 1 finished, level 2 can be chosen on the map.
    Finish(1, 20.0f);
    Open();
    Map().OnLevelNodeClicked(Node(2));
    // The flag is raised by the tap, not by the opening, and is what marks a choice as pending
    // during the delay. The profile gets the level at once too.
    EXPECT_TRUE(screen->IsShowingPopup);
    EXPECT_EQ(Profile().selectedLevelIndex, 2);
    EXPECT_EQ(Profile().selectedWorldIndex, 1);
    // 0.45 s is just short of the half-second delay, so the selection must not be open yet.
    Seconds(0.45f);
    EXPECT_FALSE(SelectionOpen());
    ASSERT_TRUE(RunRealUntil([&] { return SelectionOpen() && !nav->IsInTransition(); }, 5));
    EXPECT_EQ(LevelTypeOf(*selection), LevelSelectionType::Normal);
    EXPECT_EQ(KindOf(*selection), SelectionType::Ride);
    // Once the selection covers the map, the rest of the game must no longer think that the map is
    // showing.
    EXPECT_FALSE(Flow().IsShowingWorldMap);
}

TEST_F(LevelSelectionTest, ASecondTapWithinTheDelayIsIgnored) {
    Finish(1, 20.0f);
    Open();
    Map().OnLevelNodeClicked(Node(2));
    // 0.1 s is well inside the half-second delay, so the first choice is still pending.
    Seconds(0.1f);
    Map().OnLevelNodeClicked(Node(1));
    // Both the map's selection and the stored level must keep the first choice; if only one of
    // them moved, the selection would open for a level other than the one marked.
    EXPECT_EQ(Map().SelectedNode.Get(), Node(2));
    EXPECT_EQ(Profile().selectedLevelIndex, 2);
    ASSERT_TRUE(RunRealUntil([&] { return SelectionOpen(); }, 5));
}

TEST_F(LevelSelectionTest, TappingTheSelectedLevelOpensAtOnce) {
    Open();
    // The map comes up with level 1 selected, so this tap is the second choice of the same node
    // and skips the delay.
    ASSERT_EQ(Map().SelectedNode.Get(), Node(1));
    Map().OnLevelNodeClicked(Node(1));
    // Either state will do: the push may still be moving or already be done when the call returns.
    EXPECT_TRUE(nav->IsInTransition() || SelectionOpen());
}

TEST_F(LevelSelectionTest, ArrowKeysAndTheStartUpOnlyStoreTheLevel) {
    Finish(1, 20.0f);
    Open();
    // Selects without a tap. The level is stored, but no choice becomes pending.
    Map().Select(Node(2), false, false);
    EXPECT_EQ(Profile().selectedLevelIndex, 2);
    EXPECT_FALSE(screen->IsShowingPopup);
    // Twice the delay, so a selection that was merely late would be open by now.
    Seconds(1.0f);
    EXPECT_FALSE(SelectionOpen());
}

TEST_F(LevelSelectionTest, ALevelChosenDuringATransitionOpensWhenItEnds) {
    Finish(1, 20.0f);
    Open();
    // Set by hand to hold the navigation in a transition for as long as the test needs.
    nav->SetIsInTransition(true);
    Map().OnLevelNodeClicked(Node(2));
    // The delay runs out after 0.5 s, but the opening has to wait for the transition. The choice
    // stays pending meanwhile and is not dropped.
    Seconds(1.0f);
    EXPECT_FALSE(SelectionOpen());
    EXPECT_TRUE(screen->IsShowingPopup);
    nav->SetIsInTransition(false);
    ASSERT_TRUE(RunRealUntil([&] { return SelectionOpen(); }, 5));
    EXPECT_EQ(Profile().selectedLevelIndex, 2);
}

TEST_F(LevelSelectionTest, TheFlagsClearWhenTheScreenIsBack) {
    Finish(1, 20.0f);
    Open();
    Map().OnLevelNodeClicked(Node(2));
    ASSERT_TRUE(RunRealUntil([&] { return SelectionOpen() && !nav->IsInTransition(); }, 5));
    // The screen's buttons stay locked while the selection lies over it, and only the return
    // unlocks them.
    EXPECT_TRUE(screen->ignoreButtons);
    nav->PopViewController(true);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == screen && !nav->IsInTransition(); }, 5));
    // If either flag stayed set after the return, the map would refuse every further tap.
    EXPECT_FALSE(screen->IsShowingPopup);
    EXPECT_FALSE(screen->ignoreButtons);
    EXPECT_TRUE(Flow().IsShowingWorldMap);
    // And the map takes taps again.
    Map().OnLevelNodeClicked(Node(1));
    EXPECT_EQ(Map().SelectedNode.Get(), Node(1));
}

TEST_F(LevelSelectionTest, TutorialStepSevenReactsOnlyToLevelTwo) {
    AddTutorialStep("step_7");
    AddTutorialStep("step_9");
    // Puts the tutorial on step 7 before the screen comes up.
    Guide().ShowStep("step_7", 7);
    Open();
    // No race has been finished in this test, so level 2 has to be unlocked by hand before it can
    // be tapped.
    Map().UnlockLevel(2);
    Map().OnLevelNodeClicked(Node(1));
    // Level 1 could be chosen at any other time. In this step the tap must change nothing: the
    // step stays and no choice becomes pending.
    EXPECT_EQ(Tutorial::Step(), 7);
    EXPECT_FALSE(screen->IsShowingPopup);
    Map().OnLevelNodeClicked(Node(2));
    // The accepted tap moves the tutorial from 7 straight to 9, whose panel was added above.
    EXPECT_EQ(Tutorial::Step(), 9);
    EXPECT_TRUE(Tutorial::IsShowing("step_9"));
    EXPECT_EQ(Profile().selectedLevelIndex, 2);
}

TEST_F(LevelSelectionTest, TutorialStepSixOpensLevelTwoOnTheMap) {
    AddTutorialStep("step_6");
    AddTutorialStep("step_7");
    Guide().ShowStep("step_6", 6);
    // Showing and then hiding the panel leaves the tutorial at step 6 with nothing on screen, the
    // state in which the player reaches the map.
    Guide().HideStep("step_6");
    Profile().navigateToTokenTwo = NavigateToType::Worldmap;
    Open();
    // The step has already changed when Open returns, while the unlocking of level 2 comes later
    // and is waited for.
    EXPECT_EQ(Tutorial::Step(), 7);
    ASSERT_TRUE(RunRealUntil([&] { return Profile().WorldmapUnlocks.GetIsUnlocked(2); }, 5));
    EXPECT_FALSE(Node(2)->Locked());
    // The token is used up; left in place, it would start the same move on the next visit.
    EXPECT_EQ(Profile().navigateToTokenTwo, NavigateToType::None);
}

TEST_F(LevelSelectionTest, AfterARaceTheMapMovesOnToTheNextLevel) {
    Finish(1, 20.0f);
    Profile().selectedLevelIndex = 1;
    // This token means arriving from a race. Unlike the plain map token, it makes the map move its
    // selection from level 1 to level 2.
    Profile().navigateToTokenTwo = NavigateToType::Worldmap_From_Game;
    Open();
    ASSERT_TRUE(RunRealUntil([&] { return Map().SelectedNode.Get() == Node(2); }, 5));
    EXPECT_EQ(Profile().navigateToTokenTwo, NavigateToType::None);
    EXPECT_TRUE(Profile().WorldmapUnlocks.GetIsUnlocked(2));
    // Moving on only selects the level; the player still has to tap it to open the ride selection.
    EXPECT_FALSE(SelectionOpen());
}

TEST_F(LevelSelectionTest, BackIsRefusedDuringTheTutorialAndDuringATransition) {
    Open();
    // Step 7 stands for a running tutorial, and -1 below for none.
    Tutorial::CurrentStep = 7;
    screen->OnExternalBackButtonClick();
    EXPECT_FALSE(screen->ignoreButtons);
    Tutorial::CurrentStep = -1;
    nav->SetIsInTransition(true);
    screen->OnExternalBackButtonClick();
    EXPECT_FALSE(screen->ignoreButtons) << "a refused back must not lock the screen";
    nav->SetIsInTransition(false);
    screen->OnExternalBackButtonClick();
    // An accepted back locks the buttons, so that no second tap can start another move while the
    // screen leaves.
    EXPECT_TRUE(screen->ignoreButtons);
    EXPECT_TRUE(screen->isNavigatingToMainMenu);
}

TEST_F(LevelSelectionTest, TheStoreTokenOpensTheStoreOverTheMap) {
    eng::SceneObject* storeObj = engine->CreateObject("Store");
    storeObj->SetActive(false);
    storeObj->AddComponent<eng::CanvasGroup>();
    auto* store = storeObj->AddComponent<MGGUI::MGViewController>();
    // The token must be set before the menu is built, since it is read and cleared while the
    // screen comes up, as the next check shows.
    Profile().navigateToToken = NavigateToType::Store;
    BuildMenu(store);
    EXPECT_EQ(Profile().navigateToToken, NavigateToType::None);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == store; }, 5));
}

TEST_F(LevelSelectionTest, FingersOnTheMapTapNodesAndPanTheMap) {
    Finish(1, 20.0f);
    // Taps and drags reach the map through the event system, which the other tests bypass by
    // calling the map directly.
    eng::SceneObject* events = engine->CreateObject("EventSystem");
    events->AddComponent<eng::EventSystem>();
    Open();
    // Gives the map's camera time to settle; a tap point worked out from a moving camera would
    // miss the node.
    engine->RunFrames(60);
    eng::Camera* camera = Map().cachedCamera.Get();
    ASSERT_TRUE(camera);
    // Aims half a unit above the node's origin and lets the map's camera turn that into a screen
    // position.
    eng::Vector3 at = camera->WorldToScreenPoint(Node(2)->transform()->position() + eng::Vector3(0, 0.5f, 0));
    test::TapAt(*engine, {at.x, at.y});
    EXPECT_EQ(Map().SelectedNode.Get(), Node(2));
    EXPECT_TRUE(screen->IsShowingPopup);
    ASSERT_TRUE(RunRealUntil([&] { return SelectionOpen() && !nav->IsInTransition(); }, 5));
    nav->PopViewController(true);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == screen && !nav->IsInTransition(); }, 5));
    // A drag over open water pans the map the other way and selects nothing.
    float before = WorldCamera::Instance()->targetPosition.x;
    // The finger moves 400 pixels to the left, so the camera's target must move right, by more
    // than one unit.
    test::DragFinger(*engine, {900, 120}, {500, 120}, 8);
    EXPECT_GT(WorldCamera::Instance()->targetPosition.x, before + 1.0f);
    // Level 2 is still selected from the tap before, so the drag was not taken as a tap.
    EXPECT_EQ(Map().SelectedNode.Get(), Node(2));
}

TEST_F(LevelSelectionTest, TheLoaderBringsTheMapInOneSceneAfterAnotherAndHoldsTheMenuMeanwhile) {
    if (!MGSceneManager::Exists()) MGSceneManager::Init();
    eng::SceneObject* initObj = engine->CreateObject("SceneInitializer");
    auto* init = initObj->AddComponent<SceneInitializer>();
    eng::SceneObject* loaderObj = engine->CreateObject("Loader");
    // The loader starts work when it becomes active, so it is kept inactive until its scene list
    // and initializer are set.
    loaderObj->SetActive(false);
    auto* loader = loaderObj->AddComponent<LevelSelectionLoader>();
    loader->sceneInitializer = init;
    // An empty entry is skipped, and a scene that cannot load does not hold the menu for ever.
    loader->SceneNames = {"Level_selection", "", "Level_selection_world1", "Level_selection_nowhere",
                          "Level_selection_world2", "Level_selection_world3"};
    loaderObj->SetActive(true);
    EXPECT_FALSE(init->IsInitialized());
    // Two jobs are pending straight after the start: the first scene and the next one with a name.
    // The empty entry between them gets none. As the next scene's job is already there, finishing
    // the first cannot leave the list empty and let the menu go too early.
    ASSERT_EQ(init->PendingJobs().size(), 2u);
    EXPECT_EQ(init->PendingJobs()[0], "LoaderLevel_selection");
    EXPECT_EQ(init->PendingJobs()[1], "LoaderLevel_selection_world1");
    // Reaching this at all shows that the scene that cannot load gave its job back; otherwise the
    // initializer would wait until the time runs out.
    ASSERT_TRUE(RunRealUntil([&] { return init->IsInitialized(); }, 20));
    for (const char* s : {"Level_selection", "Level_selection_world1", "Level_selection_world2", "Level_selection_world3"})
        EXPECT_TRUE(SceneLoading::GetSceneByName(s)) << s;
    EXPECT_TRUE(WorldController::HasWorldLevelselectionsLoaded());
}

TEST_F(LevelSelectionTest, TheLoaderWaitsOutTheTutorialsFirstSteps) {
    if (!MGSceneManager::Exists()) MGSceneManager::Init();
    // Step 2 is one of the early steps during which the map is not needed yet.
    Tutorial::CurrentStep = 2;
    eng::SceneObject* loaderObj = engine->CreateObject("Loader");
    loaderObj->SetActive(false);
    loaderObj->AddComponent<LevelSelectionLoader>()->SceneNames = {"Level_selection"};
    loaderObj->SetActive(true);
    // Thirty frames without the scene appearing show that the loader is waiting and has not merely
    // been slow on its first frame.
    engine->RunFrames(30);
    EXPECT_FALSE(SceneLoading::GetSceneByName("Level_selection"));
}

TEST_F(LevelSelectionTest, TheLevelGateShowsOnceAndClosesAfterItsFade) {
    // The gate belongs to the map, so this test needs no menu around it.
    LoadMap();
    LevelGateViewController* gate = Map().levelGatePopup.Get();
    ASSERT_TRUE(gate);
    EXPECT_FALSE(gate->IsShowing());
    // The first number is the player's level, the second the one the gate asks for.
    Map().ShowLevelGatePopup(3, 5);
    EXPECT_TRUE(gate->IsShowing());
    EXPECT_TRUE(gate->gameObject()->activeSelf());
    EXPECT_EQ(gate->textCurrentLevel->text(), "3");
    EXPECT_EQ(gate->textRequiredLevel->text(), "5");
    // Lets the fade in finish, so that the next call meets a notice that is fully shown.
    Seconds(0.5f);
    Map().ShowLevelGatePopup(4, 9);
    EXPECT_EQ(gate->textCurrentLevel->text(), "3") << "a showing notice is not restarted";
    gate->StartTransitionOut();
    // Two frames into the fade out the notice still counts as showing, so a new request is refused
    // here as well.
    engine->RunFrames(2);
    EXPECT_TRUE(gate->IsShowing()) << "still closing";
    Map().ShowLevelGatePopup(4, 9);
    EXPECT_EQ(gate->textRequiredLevel->text(), "5") << "a closing notice is not restarted";
    // After the fade the object is switched off too, and only then does the gate accept new
    // numbers.
    Seconds(0.5f);
    EXPECT_FALSE(gate->IsShowing());
    EXPECT_FALSE(gate->gameObject()->activeSelf());
    Map().ShowLevelGatePopup(4, 9);
    EXPECT_TRUE(gate->IsShowing());
    EXPECT_EQ(gate->textRequiredLevel->text(), "9");
}

}  // namespace

namespace {

// The map's pack tease: a pack offer beside the screen, the store up, a player who has raced.
class MapPackTease : public LevelSelectionTest {
protected:
    void SetUp() override {
        LevelSelectionTest::SetUp();
        if (HasFatalFailure()) return;
        // The flag is static, so it is cleared before and after each test; the last test of this
        // fixture leaves it set.
        PreviewModeHandler::IsShowingPreviewScreen = false;
        TesselIAP::Init();
        // The store comes up over some frames, so it is waited for here and not in the tests.
        ASSERT_TRUE(RunRealUntil([] { return TesselIAP::IsInitialized(); }, 10));
        // Far more races than the offer asks for, so this condition holds unless a test lowers the
        // number.
        Profile().NumberOfTimesStartedAnyRace = 50;
        eng::SceneObject* o = engine->CreateObject("PackOffer");
        packView = o->AddComponent<IAPPackView>();
    }
    void TearDown() override {
        PreviewModeHandler::IsShowingPreviewScreen = false;
        LevelSelectionTest::TearDown();
    }
    // The screen comes up; its tease runs 0.6 s after it has appeared.
    void ShowScreen() {
        BuildMenu();
        if (HasFatalFailure()) return;
        // Set after the menu is built but before the 0.6 s are over, which is early enough because
        // the pack view is looked at only when the tease runs.
        screen->packIAPPopupView = packView;
        EXPECT_FALSE(packView->IsShowing()) << "not before 0.6 s";
        // 0.1 s more than the tease waits.
        Seconds(0.7f);
    }
    int TeaseStamps() {
        // Tells whether the cooldown was ever started. IsOnCooldown alone could not tell a missing
        // record from one that has run out.
        PlayerCooldownTime* t = Profile().CooldownTimes.GetById("worldmap_pack_tease");
        return t ? 1 : 0;
    }
    IAPPackView* packView = nullptr;
};

TEST_F(MapPackTease, TheSelectedGendersPackIsOfferedOncePerCooldownAndTheStartIsSaved) {
    struct Case {
        const char* character;
        int pack;  // "worldmap_girls_pack_id" 4, "worldmap_boys_pack_id" 3
    };
    for (const Case& c : {Case{"CH_Mia", 4}, Case{"CH_Leo", 3}}) {
        SCOPED_TRACE(c.character);
        Profile().CharacterSkinSelections.mainSelectedSkin.identifier = c.character;
        // Without this the second character would be held back by the cooldown that the first one
        // started.
        Profile().CooldownTimes = {};
        // The old save is removed so that the file found below must come from this tease. Removing
        // a file that is not there is no error.
        std::filesystem::remove(dataDir / "Player" / "PlayerData.txt");
        // The first case brings the screen up and waits for the tease; the second has the screen
        // already and runs the check directly.
        if (!screen) {
            ShowScreen();
            if (HasFatalFailure()) return;
        } else {
            screen->CheckToShowWorldmapTease();
        }
        engine->RunFrames(2);
        ASSERT_TRUE(packView->IsShowing());
        EXPECT_EQ(packView->cellpackIndex, c.pack);
        EXPECT_EQ(packView->originLocation, "Level Select");
        EXPECT_EQ(packView->popupType, PopupEventType::InstantBuyPopup) << "the buy face, not the preview";
        EXPECT_TRUE(Profile().CooldownTimes.IsOnCooldown("worldmap_pack_tease"));
        // The save may come some frames after the offer. Without it, a restart of the game would
        // forget the cooldown and offer the pack again.
        EXPECT_TRUE(RunRealUntil([&] { return std::filesystem::exists(dataDir / "Player" / "PlayerData.txt"); }, 5))
            << "the cooldown's start is saved";
        packView->Hide();
        engine->RunFrames(2);
        // Within the cooldown the map offers nothing more.
        screen->CheckToShowWorldmapTease();
        engine->RunFrames(2);
        EXPECT_FALSE(packView->IsShowing());
    }
}

TEST_F(MapPackTease, NothingIsOfferedWhenAConditionFails) {
    ShowScreen();
    if (HasFatalFailure()) return;
    // Proves first that the offer does appear in this setup; otherwise the cases below would pass
    // for the wrong reason.
    ASSERT_TRUE(packView->IsShowing()) << "the bench must tease once its conditions hold";
    packView->Hide();
    engine->RunFrames(2);
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    // Each case breaks one condition and has an undo for it. The setting is broken in three ways
    // that take different paths: a pack of -1, no setting at all, and a number that is not in the
    // sheet.
    const std::vector<Case> cases = {
        {"a bought pack", [&] { Profile().Packs.playerBoughtPacks.push_back({4, 0}); },
         [&] { Profile().Packs.playerBoughtPacks.clear(); }},
        {"the tutorial", [] { Tutorial::CurrentStep = 7; }, [] { Tutorial::CurrentStep = -1; }},
        {"the remote setting", [&] { screen->popupsAreDisabledForThisRegion = true; },
         [&] { screen->popupsAreDisabledForThisRegion = false; }},
        {"no pack view", [&] { screen->packIAPPopupView = nullptr; }, [&] { screen->packIAPPopupView = packView; }},
        {"a player who has not raced",
         [&] {
             // The count of 0 has to lie below the 3 races asked for, and the remembered flag is
             // cleared as well, since the player had 50 races when the screen came up.
             Profile().NumberOfTimesStartedAnyRace = 0;
             Flow().playerHasRacedEnoughLevelsToShowAds = false;
             Flow().nrOfRacesNeededToEnableAds = 3;
         },
         [&] { Profile().NumberOfTimesStartedAnyRace = 50; }},
        {"no pack (-1)", [&] { SetSetting("worldmap_girls_pack_id", "-1"); },
         [&] { SetSetting("worldmap_girls_pack_id", "4"); }},
        {"a missing setting", [&] { SetSetting("worldmap_girls_pack_id", std::nullopt); },
         [&] { SetSetting("worldmap_girls_pack_id", "4"); }},
        {"a pack the sheet lacks", [&] { SetSetting("worldmap_girls_pack_id", "999"); },
         [&] { SetSetting("worldmap_girls_pack_id", "4"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tease shown at the start began a cooldown. Clearing it leaves the case's own
        // condition as the only reason for no offer.
        Profile().CooldownTimes = {};
        c.set();
        screen->CheckToShowWorldmapTease();
        engine->RunFrames(2);
        EXPECT_FALSE(packView->IsShowing());
        // If a refused offer started the cooldown, the player would miss the next one that is
        // allowed.
        EXPECT_EQ(TeaseStamps(), 0) << "a tease not shown starts no cooldown";
        c.undo();
    }
    // The pack preview screen showing holds the whole tease routine back.
    Profile().CooldownTimes = {};
    // This flag is tested through the screen's own timed routine and not by a direct call, so the
    // screen has to appear once more: the selection is pushed over it and popped again.
    PreviewModeHandler::IsShowingPreviewScreen = true;
    nav->PushViewController(selection, false);
    ASSERT_TRUE(RunRealUntil([&] { return SelectionOpen() && !nav->IsInTransition(); }, 5));
    nav->PopViewController(false);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == screen && !nav->IsInTransition(); }, 5));
    // Longer than the 0.6 s wait, so the routine has had its chance to offer the pack.
    Seconds(0.8f);
    EXPECT_FALSE(packView->IsShowing());
    EXPECT_EQ(TeaseStamps(), 0);
}

}  // namespace
