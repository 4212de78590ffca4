// The world chooser as a player sees it: the game in a window under Xvfb, the chooser reached from the
// main menu's Editor button as a new level's start does, drawn by OpenGL to
// screenshots/menus/WorldChooser.png.
// Skips without a display.

#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "menus/MenusLinks.h"
#include "menus/creator/LevelCreatorViewController.h"
#include "menus/creator/SelectWorldViewController.h"
#include "profile/PlayerData.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

class WorldChooserScreenshot : public econtest::GameBoot {
protected:
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; nothing is looked at";
        GameBoot::SetUp();
    }
    void TearDown() override {
        shots.Close();
        GameBoot::TearDown();
        MenusLinks::ResetStatics();
    }
    template <typename T>
    T* Under(const std::string& path) {
        eng::Transform* t = engine->Find("MenuCanvas")->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    test::ShotWindow shots;
};

TEST_F(WorldChooserScreenshot, TheWorldChooserIsSeen) {
    WriteReturningPlayer([](PlayerData& p) { p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now()); });
    Boot(true);
    RaceEconomyLinks::Install();
    MenusLinks::Install();
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
    auto* nav = Under<MGGUI::MGNavigationController>("MenuNavigation");
    auto* chooser = Under<SelectWorldViewController>("SelectWorld");
    ASSERT_TRUE(nav && chooser);
    ASSERT_TRUE(RunRealUntil([&] { return !nav->IsInTransition() && nav->transitionQueue.empty(); }, 20));
    RunRealUntil([] { return false; }, 3.0);  // the splash and the menu's own fades are over
    // The player's road: the main menu's Editor button, then the Create tab's way on to a new level.
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/MainMenu/EditorButton"));
    auto* create = Under<LevelCreatorViewController>("LevelCreatorCreate");
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == create && !nav->IsInTransition(); }, 20));
    create->ContinueToWorldSelect();
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == chooser && !nav->IsInTransition(); }, 20));
    RunRealUntil([] { return false; }, 2.0);
    std::string png = test::ShotPath("menus", "WorldChooser.png");
    ASSERT_TRUE(shots.Capture(*engine, png)) << png;
    EXPECT_TRUE(test::NotBlackNorFlat(png));
    test::FrameLook look = test::Look(png);
    EXPECT_GT(look.colourful, 0.1f) << "grey; see " << png;
    EXPECT_GT(look.Near(eng::Color(1, 1, 1, 1), 0.1f), 0) << "no readable text; see " << png;
    const std::string root = "MenuCanvas/SelectWorld/";
    EXPECT_TRUE(test::Apart(root + "World1", root + "World2")) << "see " << png;
    EXPECT_TRUE(test::Apart(root + "World2", root + "World3")) << "see " << png;
    EXPECT_FALSE(chooser->backButton->activeSelf()) << "the menus' chooser has no back button of its own";
}

}  // namespace
