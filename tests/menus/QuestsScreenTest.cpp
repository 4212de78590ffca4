// The daily-quests screen on the profile bench's clock (2024-03-10 10:00 UTC): the ticket row by day,
// a finished quest that becomes claimable only when its count has run, the panels without quests and
// without replacements, and the month names.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "MenuTestEnv.h"
#include "data/DataLinks.h"
#include "data/MGLocalization.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/DateTime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/quests/DailyQuestViewController.h"
#include "menus/quests/QuestScreenItems.h"
#include "profile/ProfileLinks.h"
#include "profile/VLQuestManager.h"
#include "race/tutorial/Tutorial.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Builds the daily-quests screen from its template, fills a quest manager by hand and reads the
// widgets back by path. The fixture's own manager is handed to the screen through ProfileLinks, so
// a test changes quests and tickets directly and then calls the appear callbacks to have them
// drawn. Frames moves the headless clock, which lets the tests look at the screen before and after
// an effect has run. The results fixture puts the same screen on a navigation stack to follow
// where its buttons lead.
constexpr const char* kScreen = "Canvas/DailyQuests";

class QuestsScreen : public menutest::MenuTest {
public:
    void SetUp() override {
        MenuTest::SetUp();
        // The month names are translated: the table must be in before the screen is read.
        DataLinks::Get().systemLanguage = [] { return std::string("English"); };
        MGLocalization* texts = MGLocalization::Init();
        // Loading needs frames as well as real time, so each turn gives both; after 3000 turns the
        // assertion below reports that the texts never came.
        for (int i = 0; i < 3000 && !texts->isInitialized(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(texts->isInitialized());
        // Linked before the scene is built, so the screen cannot come up without its quests.
        ProfileLinks::Get().questManager = [this] { return &quests; };
        Build(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "template": "Templates/Menus/QuestsDailyQuests", "name": "DailyQuests" } ] } ] })");
        screen = At<DailyQuestViewController>(kScreen);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        // The link returns the address of a member of this fixture and must not outlast it.
        ProfileLinks::Get().questManager = nullptr;
        MenuTest::TearDown();
    }
    // Looks at the object's own switch, not at its parents, so a child of a hidden panel can still
    // count as shown. A path that does not exist reads as hidden, so check the spelling when
    // expecting false.
    bool Shown(const std::string& path) {
        eng::SceneObject* o = Obj(std::string(kScreen) + "/" + path);
        return o && o->activeSelf();
    }
    std::string TextOf(const std::string& path) {
        eng::Text* t = At<eng::Text>(std::string(kScreen) + "/" + path);
        return t ? t->text() : "<none>";
    }
    // The time of 09:30 lies half an hour before the bench's clock, so a ticket dated March 10 is
    // from today and already in the past. Tickets count as shown unless told otherwise, which
    // keeps the arrival effect out of the way.
    void Ticket(int y, int mo, int d, bool shown = true) {
        quests.Tickets().push_back(
            VLTicket{eng::DateTime(y, mo, d, 9, 30, 0, 0, eng::DateTimeKind::Utc).Ticks(), shown});
    }
    // There is no navigation controller in this scene, so the two callbacks are called by hand in
    // the order of a real appearance.
    void Appear() {
        screen->ViewWillAppear(false);
        screen->ViewDidAppear(false);
    }
    VLQuestManager quests;
    DailyQuestViewController* screen = nullptr;
};

struct TicketRow {
    const char* name;
    std::vector<std::array<int, 3>> tickets;  // UTC dates of the gathered tickets
    int today;                                // the position marked as today's, -1 for none
    std::vector<std::string> dates;           // the date label of each position ("" hidden)
};

TEST_F(QuestsScreen, TheTicketRowMarksTodayAndDatesEarlierTickets) {
    const std::string march = TicketItem::MonthName(3);
    const std::string feb = TicketItem::MonthName(2);
    // The expected labels are built from the same function the screen uses; this pins one name so
    // that an empty result cannot match itself.
    ASSERT_EQ(march, "March");
    // Today's position is that of today's ticket, or the first free one if it has not been
    // gathered. One ticket from yesterday gives 1, and adding today's still gives 1; five earlier
    // tickets would give 5, outside the row, so nothing is marked.
    const TicketRow rows[] = {
        {"none", {}, 0, {"", "", "", "", ""}},
        {"one yesterday", {{2024, 3, 9}}, 1, {march + " 9", "", "", "", ""}},
        {"yesterday and today", {{2024, 3, 9}, {2024, 3, 10}}, 1, {march + " 9", "", "", "", ""}},
        {"days without a leading zero", {{2024, 2, 28}, {2024, 3, 5}}, 2, {feb + " 28", march + " 5", "", "", ""}},
        {"a full row of earlier days", {{2024, 3, 1}, {2024, 3, 2}, {2024, 3, 3}, {2024, 3, 4}, {2024, 3, 6}}, -1,
         {march + " 1", march + " 2", march + " 3", march + " 4", march + " 6"}},
    };
    for (const TicketRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one screen, so each starts from an empty list and has it drawn again;
        // anything left visible from the row before would fail the checks.
        quests.Tickets().clear();
        for (const auto& d : row.tickets) Ticket(d[0], d[1], d[2]);
        screen->ViewWillAppear(false);
        Frames(1);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const std::string at = "Tickets/Ticket" + std::to_string(i) + "/";
            const bool holds = i < static_cast<int>(row.tickets.size());
            EXPECT_EQ(Shown(at + "Ticket"), holds);
            // The day marker also appears on a position still without a ticket, while the Today
            // label below needs one.
            EXPECT_EQ(Shown(at + "CurrentDay"), i == row.today);
            EXPECT_EQ(Shown(at + "Status"), holds);
            EXPECT_EQ(Shown(at + "Today"), holds && i == row.today);
            EXPECT_EQ(Shown(at + "Date"), !row.dates[static_cast<size_t>(i)].empty());
            if (!row.dates[static_cast<size_t>(i)].empty()) {
                EXPECT_EQ(TextOf(at + "Date"), row.dates[static_cast<size_t>(i)]);
            }
            if (holds) {
                // These tickets were marked as shown, so they stand at full size at once instead
                // of growing in.
                EXPECT_FLOAT_EQ(Obj(std::string(kScreen) + "/" + at + "Ticket")->transform()->localScale().x, 1.0f);
                auto* status = At<eng::Image>(std::string(kScreen) + "/" + at + "Status");
                EXPECT_EQ(status->sprite(), i == row.today ? screen->thumbsSprite : screen->checkSprite);
            }
        }
    }
}

TEST_F(QuestsScreen, ANewTicketComesInWithItsEffectAndIsMarkedShown) {
    Ticket(2024, 3, 10, false);
    Appear();
    Frames(30);
    EXPECT_TRUE(Shown("Tickets/Ticket0/Ticket"));
    // Read from the manager, not the screen: the mark is what keeps the effect from being played
    // again.
    EXPECT_TRUE(quests.Tickets()[0].HasShownReceivedEffect);
}

TEST_F(QuestsScreen, AFinishedQuestIsClaimableOnlyWhenItsCountHasRun) {
    quests.AddQuest(QuestType::RACES);  // 3 races
    ASSERT_EQ(quests.GetAllQuests().size(), 1u);
    VLQuest& q = quests.GetAllQuests()[0];
    q.IsNewQuest = false;
    q.Progress = 1.0f;
    // The bar starts from the progress last seen, 1 of 3, and counts up to the real 3 of 3; this
    // gap is what makes the count run.
    q.PreviousVisualProgress = 1.0f / 3.0f;
    q.CompletedTimestamp = eng::DateTime::UtcNow();
    // The panel is named after the slot the manager gave the quest, so the test does not assume
    // which one that is.
    const std::string panel = "Panels/Quest" + std::to_string(q.SlotIndex) + "/";
    Appear();
    Frames(1);
    // A quest seen before keeps its panel as laid out: no new-quest effect shrinks it.
    EXPECT_FLOAT_EQ(Obj(std::string(kScreen) + "/" + panel + "Content")->transform()->localScale().x, 1.0f);
    // The quest is complete in the data, but the claim button waits for the count, and until then
    // the panel still offers a replacement.
    EXPECT_FALSE(Shown(panel + "Content/Claim"));
    EXPECT_TRUE(Shown(panel + "Content/Replace"));
    EXPECT_EQ(TextOf(panel + "Content/BarBack/ProgressText"), "1/3");
    Frames(54);  // 0.9 s on the headless clock
    EXPECT_FALSE(Shown(panel + "Content/Claim"));
    // The seen progress is written only when the count has finished, so it still holds the old
    // value here.
    EXPECT_FLOAT_EQ(quests.GetAllQuests()[0].PreviousVisualProgress, 1.0f / 3.0f);
    // With the first frame, 55 frames or about 0.92 s have passed; ten more make 65, about 1.08 s.
    // The count must end between the two, so changing its length means changing these numbers.
    Frames(10);
    EXPECT_TRUE(Shown(panel + "Content/Claim"));
    EXPECT_FALSE(Shown(panel + "Content/Replace"));
    EXPECT_TRUE(Shown(panel + "ComeBack"));
    EXPECT_EQ(TextOf(panel + "Content/BarBack/ProgressText"), "3/3");
    EXPECT_FLOAT_EQ(At<eng::Image>(std::string(kScreen) + "/" + panel + "Content/BarBack/Bar")->fillAmount(), 1.0f);
    EXPECT_EQ(At<eng::Image>(std::string(kScreen) + "/" + panel + "MainBackground")->sprite(),
              screen->orangeMainBackground);
    EXPECT_FLOAT_EQ(quests.GetAllQuests()[0].PreviousVisualProgress, 1.0f);
    EXPECT_TRUE(quests.HasSeenQuestsForToday);
}

TEST_F(QuestsScreen, AQuestWhoseProgressWentDownShowsTheLowerValueAtOnce) {
    quests.AddQuest(QuestType::RACES);
    VLQuest& q = quests.GetAllQuests()[0];
    q.IsNewQuest = false;
    // Seen at 2 of 3 and now at 0: there is no counting down, so the text and the bar are right
    // after a single frame.
    q.PreviousVisualProgress = 2.0f / 3.0f;
    q.Progress = 0.0f;
    const std::string panel = "Panels/Quest" + std::to_string(q.SlotIndex) + "/Content/BarBack/";
    Appear();
    Frames(1);
    EXPECT_EQ(TextOf(panel + "ProgressText"), "0/3");
    EXPECT_FLOAT_EQ(At<eng::Image>(std::string(kScreen) + "/" + panel + "Bar")->fillAmount(), 0.0f);
}

TEST_F(QuestsScreen, EmptySlotsShowTheNoticeAndUsedUpReplacementsHideTheReplaceButtons) {
    quests.AddQuest(QuestType::RACES);
    quests.GetAllQuests()[0].IsNewQuest = false;
    // The slot is read back from the manager; the two other panels must show the notice instead of
    // a quest.
    const int used = quests.GetAllQuests()[0].SlotIndex;
    const std::string replace = "Panels/Quest" + std::to_string(used) + "/Content/Replace";
    Appear();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::string panel = "Panels/Quest" + std::to_string(i) + "/";
        EXPECT_EQ(Shown(panel + "Content"), i == used);
        EXPECT_EQ(Shown(panel + "ComeBack"), i != used);
    }
    EXPECT_TRUE(Shown(replace));
    // The day's one replacement is spent elsewhere: a tap that still arrives only refreshes the panels.
    quests.TryReplaceQuest(quests.GetAllQuests()[0].Identifier());
    ASSERT_FALSE(quests.CanReplaceQuest());
    // The replacement was spent in the manager without telling the screen, so its button is still
    // up. The handler is called directly and has to check again, not trust what is visible.
    screen->OnClickedReplaceQuest(used);
    EXPECT_FALSE(Shown(replace));
}

TEST_F(QuestsScreen, MonthsOutsideTheYearLogAndGiveNoName) {
    eng::LogCapture log;
    // 0 and 13 lie just outside the range, and each has to log its own error; 12 is the last month
    // and must still have a name.
    EXPECT_EQ(TicketItem::MonthName(0), "");
    EXPECT_EQ(TicketItem::MonthName(13), "");
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "We have no other months :'("));
    EXPECT_NE(TicketItem::MonthName(12), "");
}

TEST_F(QuestsScreen, TheNextButtonAndTheScreenNameFollowTheMode) {
    for (bool results : {false, true}) {
        SCOPED_TRACE(results);
        // The mode is read when the screen is about to appear, so it is set first. Running both
        // values on one screen also shows that the group is switched, not merely left as laid out.
        screen->SwitchSceneToMainMenu = results;
        screen->ViewWillAppear(false);
        EXPECT_EQ(Shown("NextGroup"), results);
        EXPECT_EQ(screen->ScreenName(), results ? "Daily Quest Results" : "Daily Quest Main Menu");
    }
}

// After a race: the next button, and the back press like it, go on to the special offer, except in
// the tutorial.
class QuestsResults : public QuestsScreen {
public:
    void SetUp() override {
        QuestsScreen::SetUp();
        // This second scene is added beside the first; the screen built there stays alive and is
        // pushed onto this stack.
        Build(R"({ "objects": [ { "name": "Stack", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Root", "components": [ { "type": "MGViewController" } ] },
            { "name": "Offer", "active": false, "components": [ { "type": "MGViewController" } ] },
            { "name": "Nav", "components": [ { "type": "MGNavigationController", "rootViewController": "Stack/Root",
                                               "canvas": "Stack" } ] } ] } ] })");
        nav = At<MGGUI::MGNavigationController>("Stack/Nav");
        ASSERT_NE(nav, nullptr);
        screen->specialofferViewController = At<MGGUI::MGViewController>("Stack/Offer");
        // The offer and the mode are set before the push, because the push makes the screen appear
        // and settles whether the next button is shown.
        screen->SwitchSceneToMainMenu = true;
        Frames(2);
        nav->PushViewController(screen, false);
        Frames(5);
        ASSERT_EQ(nav->TopViewController(), screen);
    }
    MGGUI::MGNavigationController* nav = nullptr;
};

TEST_F(QuestsResults, TheBackPressGoesOnToTheSpecialOfferAsTheNextButtonDoes) {
    EXPECT_TRUE(Shown("NextGroup"));
    // An ordinary back press would return to Root; in this mode it has to move forward to the
    // offer.
    screen->Back();
    Frames(30);
    EXPECT_EQ(nav->TopViewController(), screen->specialofferViewController.Get());
}

TEST_F(QuestsResults, InTheTutorialTheNextButtonLeavesForTheMenuInsteadOfTheOffer) {
    // Any step of the tutorial would do here; -1 below means that none is running.
    Tutorial::CurrentStep = 3;
    screen->OnClickedNextButton();
    Frames(30);
    // The offer was not pushed: the quests screen is still on top of the stack after the frames a
    // push would have needed.
    EXPECT_EQ(nav->TopViewController(), screen);
    // The step is static, so it is put back for the tests that follow.
    Tutorial::CurrentStep = -1;
}

}  // namespace
