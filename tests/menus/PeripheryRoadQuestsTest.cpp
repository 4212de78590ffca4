// The daily quests and the missions as a returning player reaches them in the started game: the main
// menu's missions button opens the daily quests, their missions button the missions, the top bar's
// back button returns; a finished quest is claimed and a full ticket row opens the grand prize.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/PopupUtil.h"
#include "data/ParsedDataSheet.h"
#include "MenuRoadEnv.h"
#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/rewards/RewardManager.h"
#include "economy/rewards/RewardViewController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "menus/MenusLinks.h"
#include "menus/quests/DailyQuestViewController.h"
#include "menus/quests/MissionsTableViewHandler.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Root path of the daily quests screen; panels, tickets and the chest are addressed beneath it.
constexpr const char* kQuests = "MenuCanvas/DailyQuests";

// The started game around one road; the suite is shared with other roads, so it is a plain TEST.
class QuestsRoad : public menuroad::MenuRoad {
public:
    using MenuRoad::MenuReady;
    using MenuRoad::Obj;
    using MenuRoad::On;
    using MenuRoad::Reported;
    using MenuRoad::RunRealUntil;
    using MenuRoad::Shown;
    using MenuRoad::Tap;
    using MenuRoad::TapThroughRewards;
    using MenuRoad::engine;
    // Road creates this fixture as an ordinary object, which needs the framework's pure virtual
    // body defined. It stays empty because the road passed in does the work.
    void TestBody() override {}
    // Opens the protected set-up to Road, which has to call it by hand since the framework does
    // not run this object. End does the same for the tear-down.
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    // The edit runs after the defaults and before the profile is written, so a road can override
    // either of them.
    void BootGame(const std::function<void(PlayerData&)>& edit = nullptr) {
        WriteReturningPlayer([&](PlayerData& p) {
            p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
            p.Currencies.currencyData.goldAmount = 100;
            if (edit) edit(p);
        });
        BootMenus();
    }
};

// Runs a road between the fixture's set-up and tear-down, whatever the road's assertions do.
void Road(const std::function<void(QuestsRoad&)>& road) {
    QuestsRoad r;
    r.Begin();
    // A fatal assertion returns from the road's own function and no further, so control comes back
    // here and End still runs.
    road(r);
    r.End();
}

// Goes two screens deep and back again, checking that the mark on the missions button is there
// before the visit and gone after it.
TEST(PeripheryRoadQuests, MissionsButtonToDailyQuestsToMissionsAndBack) {
    Road([](QuestsRoad& r) {
        r.BootGame();
        ASSERT_TRUE(r.MenuReady());
        // A new day's quests: the missions button carries the mark until they are seen.
        EXPECT_TRUE(r.Shown("MenuCanvas/MainMenu/MissionsButton/NewMark"));
        ASSERT_TRUE(r.Tap("MenuCanvas/MainMenu/MissionsButton"));
        ASSERT_TRUE(r.On("DailyQuests"));
        EXPECT_TRUE(r.RunRealUntil([&] { return r.Reported("Daily Quest Overview"); }, 5));
        VLQuestManager* quests = GameController::QuestManager();
        ASSERT_NE(quests, nullptr);
        EXPECT_TRUE(quests->HasSeenQuestsForToday);
        // Panels are named by the quest's slot, not by its place in the list, so the path is built
        // from SlotIndex.
        for (const VLQuest& q : quests->GetAllQuests())
            EXPECT_TRUE(r.Shown(std::string(kQuests) + "/Panels/Quest" + std::to_string(q.SlotIndex) + "/Content"));
        // In the menu the next button stays away and the missions button is there.
        EXPECT_FALSE(r.Shown(std::string(kQuests) + "/NextGroup"));

        ASSERT_TRUE(r.Tap(std::string(kQuests) + "/MissionsButton"));
        ASSERT_TRUE(r.On("Missions"));
        EXPECT_TRUE(r.RunRealUntil([&] { return r.Reported("Missions"); }, 5));
        auto* list = r.Obj("MenuCanvas/Missions/List")->GetComponent<MissionsTableViewHandler>();
        auto sheet = GameController::DataSheet();
        // The list can still be empty when the screen arrives. Once filled, it must hold as many
        // entries as the sheet has achievements.
        ASSERT_TRUE(r.RunRealUntil([&] { return !list->missionsData.empty(); }, 5));
        EXPECT_EQ(list->missionsData.size(), sheet->Achievements->data.size());
        EXPECT_TRUE(r.Shown("MenuCanvas/Missions/List/Content"));

        // Each tap goes back one screen: missions to daily quests here, then daily quests to the
        // main menu.
        ASSERT_TRUE(r.Tap("MenuCanvas/TopBar/BackButton/Button"));
        ASSERT_TRUE(r.On("DailyQuests"));
        ASSERT_TRUE(r.Tap("MenuCanvas/TopBar/BackButton/Button"));
        ASSERT_TRUE(r.On("MainMenu"));
        EXPECT_FALSE(r.Shown("MenuCanvas/MainMenu/MissionsButton/NewMark"));
    });
}

// Puts a finished quest and a full ticket row in place before the screen opens, then claims the
// quest first and opens the grand prize second, since the claim's reward screens come in between.
TEST(PeripheryRoadQuests, AFinishedQuestIsClaimedAndAFullTicketRowOpensTheGrandPrize) {
    Road([](QuestsRoad& r) {
        r.BootGame();
        ASSERT_TRUE(r.MenuReady());
        VLQuestManager* quests = GameController::QuestManager();
        ASSERT_NE(quests, nullptr);
        ASSERT_FALSE(quests->GetAllQuests().empty());
        // A reference into the manager's own list, so the edits below change the live quest.
        // Claiming removes that quest, which is why its identifier, reward and panel path are
        // copied out beforehand.
        VLQuest& finished = quests->GetAllQuests()[0];
        finished.IsNewQuest = false;
        finished.Progress = 1.0f;
        // Leaves the shown progress at 0 while the real progress is 1, so the panel has a full
        // count to run before the claim button appears.
        finished.PreviousVisualProgress = 0.0f;
        finished.CompletedTimestamp = eng::DateTime::UtcNow();
        const std::string id = finished.Identifier();
        const int reward = finished.RewardQuantity();
        const QuestRewardType type = finished.RewardType();
        const std::string claim = std::string(kQuests) + "/Panels/Quest" + std::to_string(finished.SlotIndex) +
                                  "/Content/Claim";
        // Five tickets fill the row, whose positions 0 to 4 are checked at the end.
        quests->AddTicketsCheat(5);

        ASSERT_TRUE(r.Tap("MenuCanvas/MainMenu/MissionsButton"));
        ASSERT_TRUE(r.On("DailyQuests"));
        // Claimable once the count has run; then the reward engine pays it.
        ASSERT_TRUE(r.RunRealUntil([&] { return r.Shown(claim); }, 5));
        PlayerData* p = GameController::PlayerData();
        // The balances are taken right before the tap, so the difference is the claim's alone: a
        // reward of 50 on a balance of 100 must read 150.
        const int gold = p->Currencies.currencyData.goldAmount;
        const int diamonds = p->Currencies.currencyData.diamondAmount;
        ASSERT_TRUE(r.Tap(claim));
        // The quest no longer being found is the sign that the claim went through; the balances
        // are compared after that.
        ASSERT_TRUE(r.RunRealUntil([&] { return quests->GetQuestById(id) == nullptr; }, 5));
        // The reward type depends on the quest that was drawn, so the matching balance is checked;
        // a type other than these two has no balance check here.
        if (type == QuestRewardType::GOLD) {
            EXPECT_EQ(p->Currencies.currencyData.goldAmount, gold + reward);
        } else if (type == QuestRewardType::DIAMONDS) {
            EXPECT_EQ(p->Currencies.currencyData.diamondAmount, diamonds + reward);
        }
        RewardManager* rewards = RewardManager::Instance();
        ASSERT_TRUE(r.RunRealUntil([&] { return rewards->RewardScreenIsShowing(); }, 5));
        // The reward screens lie between the claim and the chest, so they are tapped away before
        // the daily quests can be on top again.
        ASSERT_TRUE(r.TapThroughRewards());

        // The full row opens the grand prize: the row empties, today is position 0, the button goes.
        ASSERT_TRUE(r.On("DailyQuests"));
        ASSERT_TRUE(r.Shown(std::string(kQuests) + "/Chest/Open"));
        auto* screen = r.Obj(kQuests)->GetComponent<DailyQuestViewController>();
        ASSERT_TRUE(r.Tap(std::string(kQuests) + "/Chest/Open"));
        // Opening the prize uses up the tickets, so an empty row shows that it has been opened;
        // the counter and the pictures are read afterwards.
        ASSERT_TRUE(r.RunRealUntil([&] { return quests->Tickets().empty(); }, 5));
        EXPECT_EQ(quests->NumberOfTimesOpenedGrandPrize(), 1);
        EXPECT_FALSE(r.Shown(std::string(kQuests) + "/Chest/Open"));
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const std::string at = std::string(kQuests) + "/Tickets/Ticket" + std::to_string(i) + "/";
            EXPECT_FALSE(r.Shown(at + "Ticket"));
            // With the row empty again, the current-day marker belongs to position 0 and the other
            // four positions must not show it.
            EXPECT_EQ(r.Shown(at + "CurrentDay"), i == 0);
        }
        auto* chest = r.Obj(std::string(kQuests) + "/Chest/Image")->GetComponent<eng::Image>();
        EXPECT_EQ(chest->sprite(), screen->silverChestSprite) << "the next row's chest";
        // The two checks differ on purpose: the screen already shows the silver chest of the next
        // row, while the active reward is still the bronze one just opened.
        EXPECT_EQ(RewardManager::activeRewardChestType, DailyQuestGrandPrizeChestType::BRONZE);
    });
}

// Replaces one quest through the popup and follows it by slot, because the slot stays while the
// quest in it changes.
TEST(PeripheryRoadQuests, AQuestIsReplacedAfterThePopupsYesOncePerDay) {
    Road([](QuestsRoad& r) {
        r.BootGame();
        ASSERT_TRUE(r.MenuReady());
        VLQuestManager* quests = GameController::QuestManager();
        ASSERT_NE(quests, nullptr);
        // The replacement must still be available at the start, or its being spent later would
        // prove nothing.
        ASSERT_TRUE(quests->CanReplaceQuest());
        const VLQuest* first = nullptr;
        // Picks the quest in the lowest slot whatever the list's order: slots 2, 0, 1 give the one
        // in slot 0.
        for (const VLQuest& q : quests->GetAllQuests())
            if (!first || q.SlotIndex < first->SlotIndex) first = &q;
        ASSERT_NE(first, nullptr);
        const int slot = first->SlotIndex;
        // Slot and identifier are copied now, since the pointer must not be relied on once the
        // manager has replaced the quest.
        const std::string old = first->Identifier();
        const std::string panel = std::string(kQuests) + "/Panels/Quest" + std::to_string(slot) + "/";
        ASSERT_TRUE(r.Tap("MenuCanvas/MainMenu/MissionsButton"));
        ASSERT_TRUE(r.On("DailyQuests"));
        r.RunRealUntil([] { return false; }, 0.6);  // the new quests come in
        ASSERT_TRUE(r.Tap(panel + "Content/Replace"));
        ASSERT_TRUE(r.RunRealUntil([] { return PopupUtil::IsShowingAnyPopup(); }, 5));
        // A popup can count as showing before its button has a place on screen, so the wait goes
        // on until the button's centre can be found; the position itself is not used.
        ASSERT_TRUE(r.RunRealUntil([] {
            eng::Vector2 at;
            return test::ScreenCenterOf("PopupCanvas/Container/PopupReplaceQuest/Yes", at);
        }, 5));
        r.RunRealUntil([] { return false; }, 0.5);  // the popup comes in
        ASSERT_TRUE(test::TapObject(*r.engine, "PopupCanvas/Container/PopupReplaceQuest/Yes"));
        // The spent replacement is the sign that the answer was handled, so the quest list is read
        // after it.
        ASSERT_TRUE(r.RunRealUntil([&] { return !quests->CanReplaceQuest(); }, 5));
        EXPECT_EQ(quests->GetQuestById(old), nullptr);
        // The list is searched again by slot instead of reusing the earlier pointer.
        const VLQuest* now = nullptr;
        for (const VLQuest& q : quests->GetAllQuests())
            if (q.SlotIndex == slot) now = &q;
        ASSERT_NE(now, nullptr) << "the slot holds a newly drawn quest";
        // Unlike the quests of a new day, the replacement is not flagged as new.
        EXPECT_FALSE(now->IsNewQuest);
        // The day's one replacement is spent: no panel offers another.
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(r.Shown(std::string(kQuests) + "/Panels/Quest" + std::to_string(i) + "/Content/Replace")) << i;
        // Both the event's name and the replaced quest's identifier must turn up in the reports;
        // the new quest's identifier would not do.
        EXPECT_TRUE(r.RunRealUntil([&] { return r.Reported("VL_replacedDailyQuest") && r.Reported(old); }, 5));
    });
}

}  // namespace
