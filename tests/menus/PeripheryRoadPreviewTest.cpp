// The pack preview as a player reaches it in the started game: a pack cell of the character selection
// opens the pack offer, whose preview button opens the pack preview with its riders on the stage.
// Under Xvfb the preview is drawn and written to screenshots/economy/PackPreview.png.

#include <filesystem>
#include <fstream>

#include "data/ParsedDataSheet.h"
#include "MenuRoadEnv.h"
#include "economy/BootTestEnv.h"
#include "economy/offers/IAPPackView.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/preview/PackPreviewViewController.h"
#include "economy/preview/PreviewModeHandler.h"
#include "economy/rewards/RewardManager.h"
#include "economy/rewards/RewardViewController.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "menus/MenusLinks.h"
#include "menus/selection/SelectableTableViewHandler.h"
#include "menus/selection/SelectionViewController.h"
#include "profile/PlayerData.h"
#include "race/rider/Player.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Root path of the preview screen; the tests append the paths of its buttons and title to it.
constexpr const char* kPreview = "MenuCanvas/PackPreview";

// Walks from the main menu to the pack preview in steps that build on each other: BootGame, then
// OpenPackOffer, then OpenPreview. The helpers return false when a step is not reached, so a test
// should assert on them before going on.
class PeripheryRoadPreview : public menuroad::MenuRoad {
protected:
    // The daily login cooldown is set to now so that the bonus does not come up over the menu. The
    // window flag is passed on for the tests that draw.
    void BootGame(bool window = false) {
        WriteReturningPlayer([](PlayerData& p) {
            p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
            p.Experience.data.experience = 20000;
        });
        BootMenus(window);
    }
    // Counts the stage's riders that are ready to be looked at. Exists is asked before Instance,
    // so a stage that is gone counts as 0, which the closing check relies on.
    int DressedRiders() {
        if (!PreviewModeHandler::Exists()) return 0;
        int n = 0;
        // A slot may hold no player yet, and a player may exist before it is fully initialized or
        // while a parent is inactive; none of these count.
        for (auto& slot : PreviewModeHandler::Instance()->previewPlayerInstances)
            if (Player* p = slot.playerObj.Get(); p && p->IsFullyInitialized() && p->gameObject()->activeInHierarchy()) ++n;
        return n;
    }
    // The character selection's cell of a pack, tapped: the pack offer opens in its preview mode.
    bool OpenPackOffer(int packId) {
        // The tap is skipped when the selection is already on top, so a second pack can be opened
        // after closing the first preview.
        if (Top() != "Selection" && !Tap("MenuCanvas/MainMenu/CharacterButton")) return false;
        if (!RunRealUntil([&] { return Top() == "Selection" && Settled(); }, 20)) return false;
        RunRealUntil([] { return false; }, 1.0);  // the list and panels come in
        auto* selection = At<SelectionViewController>("MenuCanvas/Selection");
        const DataSelectable* cell = nullptr;
        // The pack index alone is not enough: for pack 4 the row must also be identified as
        // "pack4", so another row carrying the same index is not taken for the pack's own cell.
        for (const DataSelectable* row : selection->tableView->selectables)
            if (row->cellPackIndex == packId && row->identifier == "pack" + std::to_string(packId)) cell = row;
        if (!cell) {
            // The identifiers of the rows that are there go into the failure message, which tells
            // an empty list from a list lacking this pack.
            std::string rows;
            for (const DataSelectable* row : selection->tableView->selectables) rows += " " + row->identifier;
            ADD_FAILURE() << "no cell of pack " << packId << " among" << rows;
            return false;
        }
        // The selection is told of the choice directly, so the test does not depend on where the
        // list is scrolled.
        selection->DidSelect(cell, true);
        auto* offer = At<IAPPackView>("MenuCanvas/PackOffer");
        // Waits for the preview button's flag as well as the offer, because OpenPreview taps that
        // button next.
        return RunRealUntil([&] { return offer->IsShowing() && offer->shouldShowPreviewButton; }, 5);
    }
    // From the pack offer's preview button to the preview with its riders.
    bool OpenPreview(int packId) {
        // Adds the last step to OpenPackOffer and returns once the preview is on top and its
        // transition has settled. The riders may still be loading then, so callers wait on
        // DressedRiders themselves.
        if (!OpenPackOffer(packId)) return false;
        if (!Tap("MenuCanvas/PackOffer/Panel/Buttons/Preview")) return false;
        if (!RunRealUntil([&] { return Top() == "PackPreview" && Settled(); }, 20)) return false;
        // This check does not stop the road: an offer still showing is recorded as a failure, yet
        // the result stays true.
        EXPECT_FALSE(At<IAPPackView>("MenuCanvas/PackOffer")->IsShowing()) << "the offer covers the preview";
        return true;
    }
};

// Pack 4 is expected to announce one character, one ride and 100 diamonds, with the character
// selection as the place it was opened from.
TEST_F(PeripheryRoadPreview, PackCellPreviewShowsRiders) {
    BootGame();
    ASSERT_TRUE(MenuReady(true));
    ASSERT_TRUE(OpenPreview(4));
    EXPECT_TRUE(RunRealUntil([&] { return Reported("Pack Preview"); }, 5));
    EXPECT_TRUE(PreviewModeHandler::IsShowingPreviewScreen);
    auto* preview = At<PackPreviewViewController>(kPreview);
    EXPECT_EQ(preview->originLocation, "Character Selection");
    EXPECT_EQ(preview->numberOfCharacters, 1);
    EXPECT_EQ(preview->numberOfRides, 1);
    EXPECT_EQ(preview->numberOfDiamonds, 100);
    // Riders are dressed after the screen has settled, so this wait is given far more time than
    // the ones for the screen.
    EXPECT_TRUE(RunRealUntil([&] { return DressedRiders() >= 1; }, 40)) << "no rider on the stage";
    // The close button leaves the preview for the selection; the stage goes.
    ASSERT_TRUE(Tap(std::string(kPreview) + "/Panel/Close"));
    EXPECT_TRUE(RunRealUntil([&] { return Top() == "Selection" && Settled(); }, 20));
    EXPECT_FALSE(PreviewModeHandler::IsShowingPreviewScreen);
    EXPECT_EQ(DressedRiders(), 0);
}

// Buys pack 5 from inside the preview and never taps Close: after the rewards the preview has to
// give way to the selection on its own.
TEST_F(PeripheryRoadPreview, PackPreviewPurchaseLeavesByItselfAfterTheRewardScreens) {
    BootGame();
    ASSERT_TRUE(MenuReady(true));
    ASSERT_TRUE(OpenPreview(5));
    ASSERT_TRUE(RunRealUntil([&] { return Reported("Pack Preview"); }, 5));
    ASSERT_TRUE(Tap(std::string(kPreview) + "/Panel/Buy/Buy"));
    RewardManager* m = RewardManager::Instance();
    // The reward screen can be showing before its controller is set or while its animation runs;
    // the taps that follow wait for both.
    ASSERT_TRUE(RunRealUntil([&] { return m->RewardScreenIsShowing() && m->rewardViewController &&
                                          !m->rewardViewController->isShowingRewardAnimation; }, 30));
    EXPECT_FALSE(PreviewModeHandler::IsShowingPreviewScreen) << "the stage goes with the purchase";
    ASSERT_TRUE(TapThroughRewards());
    EXPECT_TRUE(RunRealUntil([&] { return Top() == "Selection" && Settled(); }, 20)) << "top " << Top();
    EXPECT_FALSE(At<PackPreviewViewController>(kPreview)->IsShowing());
    // Ownership is read from the saved profile instead of the live one, which shows that the
    // purchase was also written out.
    auto saved = SavedProfile();
    ASSERT_TRUE(saved);
    bool owned = false;
    for (const auto& r : saved->Packs.playerBoughtPacks) owned = owned || r.identifier == 5;
    EXPECT_TRUE(owned);
}

// ----------------------------------------------------------------- screenshot
class PeripheryRoadScreenshot : public PeripheryRoadPreview {
protected:
    // The display is started once for the suite and shared by its tests; each test opens its own
    // window on it.
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // The skip leaves SetUp before the game is booted. The test framework still calls TearDown
        // afterwards.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the preview is not looked at";
        PeripheryRoadPreview::SetUp();
    }
    void TearDown() override {
        // The window was opened on the engine, so it closes before the base fixture takes the game
        // down.
        shots.Close();
        PeripheryRoadPreview::TearDown();
    }
    test::ShotWindow shots;
};

TEST_F(PeripheryRoadScreenshot, PackPreviewScreenshotShowsTheRidersOnTheStage) {
    // The window is opened after the boot because it needs the running engine.
    BootGame(true);
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(MenuReady(true));
    // The menu can be ready while the splash still covers it, and the pictures must not show the
    // splash.
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(OpenPreview(6));
    ASSERT_TRUE(RunRealUntil([&] { return DressedRiders() >= 1; }, 40));
    RunRealUntil([] { return false; }, 1.5);  // the rider settles on the turntable
    EXPECT_TRUE(test::TextFits(std::string(kPreview) + "/Panel/Title", std::string(kPreview) + "/Panel/TitleBanner"));
    std::string png = test::ShotPath("economy", "PackPreview.png");
    ASSERT_TRUE(shots.Capture(*engine, png));
    EXPECT_TRUE(test::NotBlackNorFlat(png)) << png;
    // A second look at the same picture: a stage drawn in shades of grey could pass the
    // black-or-flat check but not this one.
    EXPECT_GT(test::Look(png).colourful, 0.15f) << "grey: " << png;

    // The pack of all outfits slides its riders down the ramp.
    ASSERT_TRUE(Tap(std::string(kPreview) + "/Panel/Close"));
    ASSERT_TRUE(RunRealUntil([&] { return Top() == "Selection" && Settled(); }, 20));
    RunRealUntil([] { return false; }, 1.0);
    ASSERT_TRUE(shots.Capture(*engine, test::ShotPath("economy", "PackPreviewClosed.png")));
    ASSERT_TRUE(OpenPreview(1));
    // Two riders are awaited here, against one for pack 6, so the picture is not taken with a
    // single rider on the ramp.
    ASSERT_TRUE(RunRealUntil([&] { return DressedRiders() >= 2; }, 40));
    RunRealUntil([] { return false; }, 1.0);
    // A file name of its own keeps the first preview's picture beside this one.
    png = test::ShotPath("economy", "PackPreviewRamp.png");
    ASSERT_TRUE(shots.Capture(*engine, png));
    EXPECT_TRUE(test::NotBlackNorFlat(png)) << png;
    EXPECT_GT(test::Look(png).colourful, 0.15f) << "grey: " << png;
}

}  // namespace
