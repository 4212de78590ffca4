// The reward popup as a player sees it: the game started in a window under Xvfb, a daily bonus
// granted in the menu, its popup drawn by OpenGL. Skips without a display.

#include <cmath>
#include <cstdlib>

#include "BootTestEnv.h"
#include "data/DataManager.h"
#include "economy/rewards/DailyBonusViewController.h"
#include "economy/rewards/RewardManager.h"
#include "economy/rewards/RewardViewController.h"
#include "support/Screenshots.h"
#include "engine/ui/Texture2D.h"
#include "profile/PlayerData.h"
#include "race/tutorial/Tutorial.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Creates the screenshots folder under the build directory when it is absent; an existing one is
// left as it is. The full path returned also appears in the failure messages, so a failed check
// points at its picture.
std::string ScreenshotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(SP_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// How many sampled pixels are near a colour.
int Near(const std::string& png, eng::Color c, float tolerance) {
    auto img = eng::Texture2D::LoadFile(png);
    // An image that can't be loaded gives -1, which fails every threshold below, since they are
    // all positive.
    if (!img) return -1;
    int n = 0;
    // One pixel in sixteen is looked at, so a count of 2000 stands for roughly 32000 pixels on
    // screen.
    for (int y = 2; y < img->height(); y += 4)
        for (int x = 2; x < img->width(); x += 4) {
            eng::Color p = img->GetPixel(x, y);
            // Each channel must be within the tolerance on its own; alpha is ignored.
            if (std::abs(p.r - c.r) < tolerance && std::abs(p.g - c.g) < tolerance && std::abs(p.b - c.b) < tolerance) ++n;
        }
    return n;
}

// The display is shared by the whole suite, while the window belongs to a single test and is
// opened only after the game has booted.
class RewardPopupRender : public econtest::GameBoot {
protected:
    static void SetUpTestSuite() {
        test::ShotDisplay::Start();
    }
    static void TearDownTestSuite() {
        test::ShotDisplay::Stop();
    }
    void SetUp() override {
        // The skip returns before the game is set up. GoogleTest still calls TearDown after it, so
        // closing has to work without an open window.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the popup is not looked at";
        GameBoot::SetUp();
    }
    void TearDown() override {
        shots.Close();
        GameBoot::TearDown();
    }
    bool OpenWindow() { return shots.Open(*engine); }
    bool Capture(const std::string& png) { return shots.Capture(*engine, png); }
    // True only when the popup is on top and neither the navigation nor the item change is still
    // moving; a capture taken earlier could catch a half-drawn panel.
    bool PopupSettled(RewardManager* m) {
        MGGUI::MGNavigationController* nav = m->RewardNavigationController();
        RewardViewController* popup = m->rewardViewController;
        return nav && popup && nav->LocalTopViewController() == popup && !nav->IsInTransition() &&
               !popup->isShowingRewardAnimation;
    }

    test::ShotWindow shots;
};

TEST_F(RewardPopupRender, TheDailyBonusPopupIsSeen) {
    WriteReturningPlayer([](PlayerData& p) { p.DailyLogins.dailyLoginData.dailyLoginCount = 3; });
    Boot(true);
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && SingleSceneSingleton<RewardManager>::Exists(); }));
    RewardManager* manager = RewardManager::Instance();
    manager->Reward(RewardSource::DailyBonus, "Menu", "", "", nullptr, 0);
    // The calendar comes first; the player leaves it once its days are in.
    auto* calendar = dynamic_cast<DailyBonusViewController*>(manager->dailyBonusViewController);
    // The condition also acts: each poll that finds the calendar on top and at rest presses
    // continue, until the popup behind it has settled.
    ASSERT_TRUE(RunRealUntil([&] {
        if (calendar && manager->RewardNavigationController()->LocalTopViewController() == calendar &&
            !calendar->IsAnimating())
            calendar->OnContinueClick();
        return PopupSettled(manager);
    }));
    engine->RunFrames(30);
    std::string gold = ScreenshotPath("reward-popup-gold.png");
    ASSERT_TRUE(Capture(gold));
    // The card's blue, the OK button's green and the coin's gold are on screen.
    EXPECT_GT(Near(gold, eng::Color(0x2A / 255.f, 0x95 / 255.f, 0xE5 / 255.f, 1), 0.12f), 2000) << "no card; see " << gold;
    EXPECT_GT(Near(gold, eng::Color(0x55 / 255.f, 0xC8 / 255.f, 0x52 / 255.f, 1), 0.15f), 200) << "no OK; see " << gold;
    EXPECT_GT(Near(gold, eng::Color(1.0f, 0.78f, 0.1f, 1), 0.15f), 150) << "no coin; see " << gold;

    // A pack from a purchase, with the video buttons offered.
    manager->rewardViewController->OnOkButtonClick();
    ASSERT_TRUE(RunRealUntil([&] { return !manager->RewardScreenIsShowing(); }, 20));
    manager->Reward(RewardSource::IAP, DataReward(0, 0, 0, 0, "PACK_4"), "Store", "", nullptr, 0);
    ASSERT_TRUE(RunRealUntil([&] { return PopupSettled(manager); }));
    // No wheel was spun here, so its identifier is set by hand, before the availability call that
    // updates the buttons.
    manager->LastPrizeWheelIdentifer = "PW_Daily";
    manager->rewardViewController->SetAdAvailability(true);
    engine->RunFrames(40);
    std::string pack = ScreenshotPath("reward-popup-pack.png");
    ASSERT_TRUE(Capture(pack));
    EXPECT_GT(Near(pack, eng::Color(0xE5 / 255.f, 0x39 / 255.f, 0x35 / 255.f, 1), 0.12f), 100) << "no truck; see " << pack;
}

}  // namespace
