// The free-reward screen as a player sees it: the game in a window under Xvfb, a reminder opened in
// the menu and its ride shown, drawn by OpenGL to screenshots/economy/FreeReward.png. Skips without
// a display.

#include "economy/BootTestEnv.h"
#include "app/NotificationsHandler.h"
#include "economy/rewards/FreeRewardNotifications.h"
#include "economy/rewards/FreeRewardViewController.h"
#include "economy/rewards/RewardManager.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "support/Screenshots.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Runs the whole game in a real window, so the layout checks at the end see the screen as it is
// drawn. The display is shared by the suite, while the window belongs to the test.
class FreeRewardScreenshot : public econtest::GameBoot {
protected:
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; nothing is looked at";
        GameBoot::SetUp();
        // The notification state is static and outlives a test, so it is cleared both before and
        // after.
        FreeRewardNotifications::Reset();
    }
    void TearDown() override {
        shots.Close();
        FreeRewardNotifications::Reset();
        GameBoot::TearDown();
    }
    test::ShotWindow shots;
};

TEST_F(FreeRewardScreenshot, TheFreeRideIsSeen) {
    // With the daily bonus on cooldown, no other reward screen competes with the one under test.
    WriteReturningPlayer([](PlayerData& p) { p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now()); });
    Boot(true);
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && RewardManager::Exists(); }));
    // The reminder is opened only after the game has written its notification data, so that
    // start-up work is over by then.
    ASSERT_TRUE(RunRealUntil([&] { return !ReadFile("NotificationData/NotificationData.json").empty(); }));
    RewardManager* manager = RewardManager::Instance();
    FreeRewardViewController* screen = manager->freeRewardViewController;
    ASSERT_NE(screen, nullptr);
    // Stands in for the player tapping the one-day reminder: the handler is called with that
    // reminder's id.
    FreeRideNotificationHandler::NotificationOpened(FreeRideNotificationHandler::C_NOTIFICATION_ID_ONE_DAY);
    auto* nav = manager->RewardNavigationController();
    ASSERT_TRUE(RunRealUntil([&] {
        // Being on top is not enough: both the navigation and the screen must have finished
        // moving, or the picture would catch them halfway.
        return nav->LocalTopViewController() == screen && !nav->IsInTransition() && !screen->IsInTransition();
    }, 20));
    engine->RunFrames(20);
    std::string png = test::ShotPath("economy", "FreeReward.png");
    ASSERT_TRUE(shots.Capture(*engine, png)) << png;
    EXPECT_TRUE(test::NotBlackNorFlat(png));
    test::FrameLook look = test::Look(png);
    EXPECT_GT(look.colourful, 0.05f) << "grey; see " << png;
    // Counts as readable when at least some of the picture is within 0.1 of white, the colour
    // looked for as text.
    EXPECT_GT(look.Near(eng::Color(1, 1, 1, 1), 0.1f), 0) << "no readable text; see " << png;
    const std::string root = "RewardManager/FreeReward/Card/";
    // The labels must stay inside their boxes, and the ride's picture must not run into the race
    // button.
    EXPECT_TRUE(test::TextFits(root + "Title", root + "TitleBar")) << "see " << png;
    EXPECT_TRUE(test::TextFits(root + "Race/Label", root + "Race")) << "see " << png;
    EXPECT_TRUE(test::Apart(root + "Picture", root + "Race")) << "see " << png;
}

}  // namespace
