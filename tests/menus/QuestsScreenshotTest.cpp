// The daily quests and the missions drawn by OpenGL under Xvfb, as a returning player with a finished
// quest and two tickets sees them; written to screenshots/menus/. Skips without a display.

#include <string>

#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/DateTime.h"
#include "menus/MenusLinks.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"
#include "support/Screenshots.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

namespace {

// Boots the whole game, goes from the main menu to the daily quests and then to the missions by
// taps, and saves a picture of both. The suite holds one display, while the test boots its own
// game and opens a window on it. On waits until a named screen is on top and at rest, and Shot
// then captures it and judges the picture, so a Shot belongs after a successful On.
class QuestsScreenshot : public econtest::GameBoot {
protected:
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // A skip in SetUp leaves before the game is set up. The test body is not run then, but
        // gtest still calls TearDown.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the quests are not looked at";
        GameBoot::SetUp();
    }
    void TearDown() override {
        shots.Close();
        GameBoot::TearDown();
        MenusLinks::ResetStatics();
    }
    // The canvas and its navigation may not exist yet while the menu loads, so a lookup that finds
    // nothing counts as "not yet" and the wait goes on. The empty queue matters as much as the
    // finished transition: a queued one could still replace the top screen.
    bool On(const std::string& screen) {
        return RunRealUntil([&] {
            eng::SceneObject* canvas = engine->Find("MenuCanvas");
            eng::Transform* t = canvas ? canvas->transform()->Find("MenuNavigation") : nullptr;
            auto* nav = t ? t->gameObject()->GetComponent<MGGUI::MGNavigationController>() : nullptr;
            auto* top = nav ? nav->TopViewController() : nullptr;
            return top && top->gameObject()->name() == screen && !nav->IsInTransition() && nav->transitionQueue.empty();
        }, 30);
    }
    void Shot(const std::string& name) {
        std::string png = test::ShotPath("menus", name);
        // A failed ASSERT in a helper returns from the helper alone, so the test carries on with
        // its next step.
        ASSERT_TRUE(shots.Capture(*engine, png));
        EXPECT_TRUE(test::NotBlackNorFlat(png)) << png;
        // A picture may be neither black nor flat and still have lost its colours, so that is
        // checked apart.
        EXPECT_GT(test::Look(png).colourful, 0.15f) << "grey: " << png;
    }
    test::ShotWindow shots;
};

TEST_F(QuestsScreenshot, TheDailyQuestsAndTheMissionsScreenshots) {
    WriteReturningPlayer([](PlayerData& p) { p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now()); });
    Boot(true);
    RaceEconomyLinks::Install();
    MenusLinks::Install();
    if (!shots.Open(*engine)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && On("MainMenu"); }, 60));
    ASSERT_TRUE(WaitForSplashGone());
    VLQuestManager* quests = GameController::QuestManager();
    ASSERT_NE(quests, nullptr);
    ASSERT_FALSE(quests->GetAllQuests().empty());
    // Taken by reference, so the edits land on the quest in the list and not on a copy.
    VLQuest& finished = quests->GetAllQuests()[0];
    finished.Progress = 1.0f;
    finished.PreviousVisualProgress = 0.0f;
    finished.CompletedTimestamp = eng::DateTime::UtcNow();
    // One day of ticks is taken off the present UTC time, so the two tickets carry different days.
    const eng::DateTime yesterday(eng::DateTime::UtcNow().Ticks() - eng::TimeSpan::TicksPerDay, eng::DateTimeKind::Utc);
    quests->Tickets().push_back(VLTicket{yesterday.Ticks(), true});
    quests->Tickets().push_back(VLTicket{eng::DateTime::UtcNow().Ticks(), true});

    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/MainMenu/MissionsButton"));
    ASSERT_TRUE(On("DailyQuests"));
    // The condition is never true, so this simply runs the game for the whole time, and its result
    // is ignored.
    RunRealUntil([] { return false; }, 2.0);  // the counts run and the panels come in
    const std::string me = "MenuCanvas/DailyQuests/";
    for (int i = 0; i < 3; ++i) {
        const std::string panel = me + "Panels/Quest" + std::to_string(i);
        EXPECT_TRUE(test::TextFits(panel + "/Content/Title", panel, 4.0f)) << i;
    }
    EXPECT_TRUE(test::Apart(me + "Tickets", me + "Chest"));
    Shot("DailyQuests.png");

    ASSERT_TRUE(test::TapObject(*engine, me + "MissionsButton"));
    ASSERT_TRUE(On("Missions"));
    RunRealUntil([] { return false; }, 1.5);
    Shot("Missions.png");
}

}  // namespace
