// The reward engine's own screens as a player sees them: the game started in a window under Xvfb,
// each screen brought up in the menu by its grant and drawn by OpenGL. Skips without a display.

#include <cmath>

#include "BootTestEnv.h"
#include "economy/rewards/ChestRewardViewController.h"
#include "economy/rewards/DailyBonusViewController.h"
#include "economy/rewards/MultipleRewardsViewController.h"
#include "economy/rewards/PrizeWheelInteractionController.h"
#include "economy/rewards/PrizeWheelViewController.h"
#include "economy/rewards/RewardManager.h"
#include "economy/rewards/RewardViewController.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Prefix of the scene paths this test looks up; Path() puts it in front, so the strings below
// start at the screen's own object.
constexpr const char* kRoot = "RewardManager/";

// Each screen goes through the same cycle: a grant through the manager, Settled() until it is on
// top and still, Shoot() for the picture, checks on the drawn layout, continue, then Finish() so
// that the next grant starts with no run under way. The manager pointer stays null until the test
// sets it after the boot; Top(), Settled() and Finish() need it.
class RewardScreensScreenshot : public econtest::GameBoot {
protected:
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // The skip returns from here, so the game fixture is not set up without a display, but
        // TearDown() still runs and closes a window that was never opened.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; nothing is looked at";
        GameBoot::SetUp();
    }
    void TearDown() override {
        shots.Close();
        GameBoot::TearDown();
    }
    MGGUI::MGViewController* Top() const { return manager->RewardNavigationController()->LocalTopViewController(); }
    // A screen can be on top while its push is still moving, so both it and the navigation
    // controller must be out of transition; otherwise the picture could catch it halfway.
    bool Settled(MGGUI::MGViewController* screen) {
        return RunRealUntil([&] {
            return Top() == screen && !screen->IsInTransition() && !manager->RewardNavigationController()->IsInTransition();
        }, 20);
    }
    // Taps through what follows a screen until the run is over.
    bool Finish() {
        // The condition also acts: each time it is polled it taps OK if the popup is on top and
        // idle, then asks whether the run is over. It leaves no screen but the popup, so the
        // caller must have continued past its own screen first.
        return RunRealUntil([&] {
            RewardViewController* popup = manager->rewardViewController;
            if (Top() == popup && !popup->isShowingRewardAnimation && !popup->IsInTransition()) popup->OnOkButtonClick();
            return !manager->RewardScreenIsShowing();
        }, 20);
    }
    std::string Shoot(const std::string& name) {
        engine->RunFrames(20);
        std::string png = test::ShotPath("economy", name);
        EXPECT_TRUE(shots.Capture(*engine, png)) << png;
        // These are EXPECTs, so a bad picture is reported while the path still goes back to the
        // caller for its own messages.
        EXPECT_TRUE(test::NotBlackNorFlat(png));
        test::FrameLook look = test::Look(png);
        EXPECT_GT(look.colourful, 0.05f) << "grey; see " << png;
        return png;
    }
    std::string Path(const std::string& rest) const { return kRoot + rest; }

    test::ShotWindow shots;
    RewardManager* manager = nullptr;
};

TEST_F(RewardScreensScreenshot, EachRewardScreenIsSeen) {
    // Written before the boot, so the started game loads this profile.
    WriteReturningPlayer([](PlayerData& p) {
        p.DailyLogins.dailyLoginData.dailyLoginCount = 3;
        p.Currencies.currencyData.goldAmount = 500;
    });
    Boot(true);
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && RewardManager::Exists(); }));
    manager = RewardManager::Instance();

    // Level-up into the silver league.
    PlayerData* p = ProfileLinks::Profile();
    ASSERT_TRUE(p);
    // Searches in steps of 10 for the first experience that gives level 8 or more; the bound of
    // 1000000 ends the loop if no such level exists.
    int xp = 0;
    while (PlayerExperienceModel::LevelForXP(xp) < 8 && xp < 1000000) xp += 10;
    // The rise is set up by hand: experience for level 8 is written straight into the profile with
    // 7 as the previous level, and the grant below only brings up the screen.
    p->Experience.data.experience = xp;
    p->Experience.PreviousLevel = 7;
    auto* levelUp = manager->levelUpViewController;
    manager->Reward(RewardSource::LevelUp, DataReward(2, 300, 0, 0, ""), "Menu", "", nullptr, 0);
    ASSERT_TRUE(Settled(levelUp));
    std::string png = Shoot("LevelUp.png");
    EXPECT_EQ(levelUp->textLevelUp->text(), "Level 8");
    EXPECT_TRUE(levelUp->dailyChallengeContainer->activeSelf());
    EXPECT_TRUE(test::TextFits(Path("LevelUp/Card/Title"), Path("LevelUp/Card/TitleBar"))) << "see " << png;
    EXPECT_TRUE(test::TextFits(Path("LevelUp/Card/Continue/Label"), Path("LevelUp/Card/Continue"))) << "see " << png;
    EXPECT_TRUE(test::Apart(Path("LevelUp/Card/League/Badge"), Path("LevelUp/Card/Row/Panel0"))) << "see " << png;
    levelUp->OnContinueClick();
    ASSERT_TRUE(Finish());

    // A gold chest with three items, opened.
    RewardManager::activeRewardChestType = DailyQuestGrandPrizeChestType::GOLD;
    // 5 diamonds, 250 gold and 40 experience make three items, hence the "Three" row looked up
    // below.
    manager->Reward(RewardSource::Chest, DataReward(5, 250, 40, 0, ""), "Quests", "", nullptr, 0);
    ChestRewardViewController* chest = manager->chestRewardViewController;
    // The entry takes the chest type when it is queued, once the grant's save has answered.
    ASSERT_TRUE(Settled(chest));
    // The type is static and would outlast this grant, so it is cleared, but only once the chest
    // is on screen and its entry has taken the value.
    RewardManager::activeRewardChestType = DailyQuestGrandPrizeChestType::None;
    ASSERT_TRUE(test::TapObject(*engine, Path("Chest/Chests/Gold/Chest"))) << "the chest cannot be tapped";
    // The tap starts the opening; the picture and the tap on Continue have to wait until the chest
    // reports that it is ready.
    ASSERT_TRUE(RunRealUntil([&] { return chest->IsReadyToContinue(); }, 10));
    png = Shoot("Chest.png");
    EXPECT_EQ(chest->textTitle->text(), "Gold chest");
    EXPECT_TRUE(test::Apart(Path("Chest/Rewards/Three/Panel0"), Path("Chest/Rewards/Three/Panel1"))) << "see " << png;
    EXPECT_TRUE(test::TextFits(Path("Chest/Rewards/Continue/Label"), Path("Chest/Rewards/Continue"))) << "see " << png;
    ASSERT_TRUE(test::TapObject(*engine, Path("Chest/Rewards/Continue")));
    ASSERT_TRUE(Finish());

    // The calendar on the player's third login of the month.
    auto* calendar = dynamic_cast<DailyBonusViewController*>(manager->dailyBonusViewController);
    ASSERT_TRUE(calendar);
    manager->Reward(RewardSource::DailyBonus, "Menu", "", "", nullptr, 0);
    ASSERT_TRUE(Settled(calendar));
    // Being settled covers only the transition; the calendar's own animation is waited for
    // separately.
    ASSERT_TRUE(RunRealUntil([&] { return !calendar->IsAnimating(); }, 10));
    png = Shoot("DailyBonus.png");
    // Every month has at least 28 days, so Day28 can be looked up below whatever the date of the
    // run.
    ASSERT_GE(calendar->ActiveGridCells().size(), 28u);
    EXPECT_TRUE(test::TextFits(Path("DailyBonus/Card/Title"), Path("DailyBonus/Card/TitleBar"))) << "see " << png;
    EXPECT_TRUE(test::Apart(Path("DailyBonus/Card/Grid/Day1"), Path("DailyBonus/Card/Grid/Day2"))) << "see " << png;
    EXPECT_TRUE(test::Apart(Path("DailyBonus/Card/Grid/Day1"), Path("DailyBonus/Card/TitleBar"))) << "see " << png;
    // The whole month is on the screen.
    eng::Rect first{}, last{};
    ASSERT_TRUE(test::ScreenRectOf(Path("DailyBonus/Card/Grid/Day1"), first));
    ASSERT_TRUE(test::ScreenRectOf(Path("DailyBonus/Card/Grid/Day28"), last));
    // Screen y grows upwards: Day1's top edge must not pass 720 and Day28's bottom edge must not
    // fall below 0.
    EXPECT_LE(first.y + first.height, 720.0f) << "see " << png;
    EXPECT_GE(last.y, 0.0f) << "see " << png;
    EXPECT_TRUE(test::Apart(Path("DailyBonus/Card/Grid/Day28"), Path("DailyBonus/Card/Continue"))) << "see " << png;
    ASSERT_TRUE(test::TapObject(*engine, Path("DailyBonus/Card/Continue")));
    ASSERT_TRUE(Finish());

    // The prize wheel, flicked and stopped.
    auto* wheel = dynamic_cast<PrizeWheelViewController*>(manager->prizeWheelViewController);
    ASSERT_TRUE(wheel);
    manager->Reward(RewardSource::PrizeWheel, "Menu", "PW_Bronze", "", nullptr, 0);
    ASSERT_TRUE(Settled(wheel));
    PrizeWheelInteractionController* control = wheel->prizeWheelInteractionController;
    eng::Vector2 centre{0.0f};
    ASSERT_TRUE(test::ScreenCenterOf(Path("PrizeWheel/WheelArea/Control"), centre));
    // The wheel takes the finger only inside its circle: its rectangle's corner is outside.
    eng::Rect area{};
    ASSERT_TRUE(test::ScreenRectOf(Path("PrizeWheel/WheelArea/Control"), area));
    // With a 400 by 400 area the first point is 180 from the centre, inside the radius of 200; the
    // second is 194 off on both axes, about 274 away, so outside the circle though inside the
    // rectangle.
    EXPECT_TRUE(control->Raycast(centre + eng::Vector2{0.0f, area.height * 0.45f}));
    EXPECT_FALSE(control->Raycast({area.x + 6.0f, area.y + 6.0f}));
    // Both ends lie about 162 from the centre and a quarter turn apart, so the drag sweeps round
    // the wheel instead of across it.
    test::DragFinger(*engine, centre + eng::Vector2{150.0f, -60.0f}, centre + eng::Vector2{60.0f, 150.0f}, 6);
    ASSERT_FALSE(control->IsInteractable()) << "the flick did not start a spin";
    ASSERT_TRUE(RunRealUntil([&] { return control->IsDoneSpinning() && !wheel->IsAnimating(); }, 30));
    png = Shoot("PrizeWheel.png");
    // The drawn piece is the one under the pointer.
    eng::Vector2 pointer{0.0f};
    ASSERT_TRUE(test::ScreenCenterOf(Path("PrizeWheel/WheelArea/Pointer"), pointer));
    // Compares the pieces' positions on screen after the spin with the pointer's, so the result is
    // checked against what is drawn. The starting distance of 1e9 lets piece 0 be taken first; on
    // a tie the lower index stays.
    int nearest = -1;
    float best = 1e9f;
    for (int k = 0; k < 8; ++k) {
        eng::Vector2 at{0.0f};
        ASSERT_TRUE(test::ScreenCenterOf(Path("PrizeWheel/WheelArea/Wheel/Piece" + std::to_string(k)), at));
        float d = std::hypot(at.x - pointer.x, at.y - pointer.y);
        if (d < best) best = d, nearest = k;
    }
    EXPECT_EQ(nearest, control->DesiredResult) << "see " << png;
    EXPECT_TRUE(test::TextFits(Path("PrizeWheel/Side/Continue/Label"), Path("PrizeWheel/Side/Continue"))) << "see " << png;
    // The wheel's reward popup follows this tap, and Finish() taps it through.
    ASSERT_TRUE(test::TapObject(*engine, Path("PrizeWheel/Side/Continue")));
    ASSERT_TRUE(Finish());
}

}  // namespace
