// The reward engine's own screens as the shipped stage holds them: the prize wheel (spin, landing,
// continue, what its pieces show), the daily bonus calendar on a set clock, the chest and the
// level-up screen with its league switch.

#include <cmath>

#include "EconomyTestEnv.h"
#include "app/ButtonColliderUtil.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataMonthlyLoginModel.h"
#include "data/DataSettingsModel.h"
#include "data/MGLocalization.h"
#include "economy/rewards/ChestRewardView.h"
#include "economy/rewards/ChestRewardViewController.h"
#include "economy/rewards/DailyBonusGridCell.h"
#include "economy/rewards/DailyBonusViewController.h"
#include "economy/rewards/MultipleRewardsViewController.h"
#include "economy/rewards/PrizeWheelInteractionController.h"
#include "economy/rewards/PrizeWheelViewController.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "online/DailyChallengeController.h"
#include "profile/ProfileLinks.h"

namespace {

using econtest::RewardTest;

// Looks a screen up by name below the root. A child that is not found gives null instead of a
// crash, so SetUp can check all four screens in one assertion.
template <typename T>
T* ScreenOf(eng::SceneObject* root, const char* name) {
    eng::Transform* t = root->transform()->Find(name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Fixture that takes the four reward screens from the stage and hands them to the manager. The
// tests then work in one of two ways: they enter a reward through the manager and wait with
// Settled until its screen has arrived, or they call a screen's own methods directly to check one
// step without any navigation.
class RewardScreens : public RewardTest {
public:
    void SetUp() override {
        // The base runs first because the lines below use stage and manager, which this class does
        // not declare itself.
        RewardTest::SetUp();
        // The save answers true at once and on the same call, so nothing here waits for a file or
        // a server. The callback may be empty, and calling an empty std::function throws, hence
        // the check.
        ProfileLinks::Get().savePlayerData = [](bool, std::function<void(bool)> answer) {
            if (answer) answer(true);
        };
        wheel = ScreenOf<PrizeWheelViewController>(stage->root, "PrizeWheel");
        calendar = ScreenOf<DailyBonusViewController>(stage->root, "DailyBonus");
        chest = ScreenOf<ChestRewardViewController>(stage->root, "Chest");
        levelUp = ScreenOf<LevelUpViewController>(stage->root, "LevelUp");
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // screen. It must also stand before the wheel is dereferenced for its control.
        ASSERT_TRUE(wheel && calendar && chest && levelUp) << "the stage template lacks a reward screen";
        manager->prizeWheelViewController = wheel;
        manager->dailyBonusViewController = calendar;
        manager->chestRewardViewController = chest;
        manager->levelUpViewController = levelUp;
        control = wheel->prizeWheelInteractionController;
        ASSERT_NE(control, nullptr);
    }
    // Asks the navigation controller each time instead of keeping the result, since the waiting
    // lambdas need the value of the current frame.
    MGGUI::MGViewController* Top() const { return manager->RewardNavigationController()->LocalTopViewController(); }
    // Being on top is not enough: a screen may already be the top one while it is still moving in.
    // The wait therefore also needs both the screen and the navigation controller to be out of
    // their transitions, so that a tap made afterwards is not taken during one.
    bool Settled(MGGUI::MGViewController* screen) {
        return RunUntil([&] {
            return Top() == screen && !screen->IsInTransition() && !manager->RewardNavigationController()->IsInTransition();
        });
    }
    // A missing label turns into readable text, so a comparison fails with a message instead of
    // dereferencing null.
    static std::string TextOf(eng::Text* t) { return t ? t->text() : "<none>"; }

    PrizeWheelViewController* wheel = nullptr;
    PrizeWheelInteractionController* control = nullptr;
    DailyBonusViewController* calendar = nullptr;
    ChestRewardViewController* chest = nullptr;
    LevelUpViewController* levelUp = nullptr;
};

// ------------------------------------------------------------------------------------ prize wheel

const std::vector<PrizeWheelOptionData> kWheel = {{"gold", 100, 0}, {"gold", 250, 0}, {"diamond", 5, 0},
                                                  {"xp", 40, 0},    {"gold", 500, 0}, {"diamond", 9, 1},
                                                  {"gold", 50, 0},  {"xp", 80, 0}};

// Follows one wheel from the reward to the popup: the draw is made when the reward is entered, the
// spin only has to come to rest on it, and continue counts only after that.
TEST_F(RewardScreens, TheWheelStopsOnTheDrawnPieceAndOnlyThenLetsThePlayerGoOn) {
    // Only the option at index 5 has 1 as its third value, the others have 0. That fixes the draw,
    // and DesiredResult can be compared with 5 below.
    econtest::SetWheel("PW_Test", kWheel);
    manager->Reward(RewardSource::PrizeWheel, "Menu", "PW_Test", "", nullptr, 0);
    ASSERT_TRUE(Settled(wheel));
    // The queue is already empty when the screen has settled, so the same draw cannot be used
    // again by a later showing.
    EXPECT_TRUE(manager->PrizewheelRewardedIndexes.empty()) << "the screen takes its draw";
    EXPECT_EQ(manager->LastPrizeWheelIdentifer, "PW_Test");
    EXPECT_EQ(control->DesiredResult, 5);
    EXPECT_TRUE(control->IsInteractable());
    // The pieces show the options' amounts in order.
    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ(TextOf(control->pieceRewardTextValues[k]), std::to_string(kWheel[k].amount)) << "piece " << k;
    // Set before the release, because the check of the resting angle further down allows only
    // about three degrees.
    control->useFixedJitter = true;
    control->Release(360.0f);
    EXPECT_FALSE(control->IsInteractable()) << "one spin per showing";
    // The wheel was released just above and no frame has run since, so this tap falls into the
    // spin. The five frames after it give a wrongly accepted tap time to change the top screen.
    wheel->OnContinueClick();
    Frames(5);
    EXPECT_EQ(Top(), wheel) << "continue while it turns does nothing";
    // This wait gets its own limit, 60 * 30 = 1800, where the other waits in this class use the
    // default.
    ASSERT_TRUE(RunUntil([&] { return control->IsDoneSpinning(); }, 60 * 30));
    EXPECT_GT(control->TicksPlayed(), 0);
    // Piece 5 under the pointer: shifted result -2.5 pieces.
    float fromCentre = std::fmod(control->WheelRotation() + 2.5f * 45.0f + 720.0f + 180.0f, 360.0f) - 180.0f;
    // Eight pieces take 45 degrees each, so piece 5 is centred at -2.5 * 45 = -112.5. For that
    // rotation the sum is -112.5 + 112.5 + 720 + 180 = 900, its remainder by 360 is 180, and
    // taking 180 off leaves 0. Full turns drop out in the same way. The 720 keeps the sum positive
    // for moderate negative rotations, since fmod keeps the sign of its first argument. A stop on
    // a neighbouring piece would be 45 off, far outside the tolerance.
    EXPECT_NEAR(fromCentre, 0.0f, 3.01f);
    // Done spinning and done animating are waited for separately: the screen may go on animating
    // after the wheel itself has stopped, and continue is tapped only after both.
    ASSERT_TRUE(RunUntil([&] { return !wheel->IsAnimating(); }));
    EXPECT_FALSE(wheel->prizeWheelCanvasGroup->blocksRaycasts);
    wheel->OnContinueClick();
    ASSERT_TRUE(RunUntil([&] { return PopupOnTop(); }));
    EXPECT_TRUE(TapThroughPopup());
}

TEST_F(RewardScreens, AWheelShownWithoutADrawSkipsItself) {
    // The last argument of this DataReward is the wheel's identifier. It is left empty, so this
    // entry queues no draw for the wheel that is pushed below.
    manager->Reward(RewardSource::DailyBonus, DataReward(0, 0, 0, 0, ""), "Menu", "", nullptr, 0);
    manager->prizeWheelViewController = wheel;
    // Straight onto the stack, as a source without a queued draw would.
    manager->RewardNavigationController()->PushViewController(wheel, true);
    // Both conditions have to hold in the same frame: the wheel has left the top, and it does not
    // report itself ready to play.
    EXPECT_TRUE(RunUntil([&] { return Top() != wheel && wheel->IsReadyToPlay() == false; }));
}

// Granting the reward changes the profile, so turning the same option into a reward a second time
// can give another result. The wheel has to show the first result.
TEST_F(RewardScreens, TheDrawnPieceShowsWhatWasGrantedNotTheOptionReadAgain) {
    // The character must be locked at the start. If it were owned already, the draw itself would
    // give the compensation and the two readings could not be told apart.
    Profile().CharacterUnlocks = PlayerCharacterUnlockModel();
    ASSERT_FALSE(Profile().CharacterUnlocks.HasUnlocked("CH_A"));
    // With this setting a character the player already owns is worth 700 gold, an amount that no
    // option of the wheel has.
    ProfileLinks::Sheet()->Settings =
        std::make_shared<DataSettingsModel>(std::vector<DataSetting>{{"chest_duplicate_gold_compensation", "700"}});
    // A copy, because the other tests share kWheel. Index 5 keeps 1 as its third value, so the
    // draw still falls on the replaced option.
    std::vector<PrizeWheelOptionData> options = kWheel;
    options[5] = {"CH_A", 1, 1};
    econtest::SetWheel("PW_Test", options);
    manager->Reward(RewardSource::PrizeWheel, "Menu", "PW_Test", "", nullptr, 0);
    ASSERT_TRUE(Settled(wheel));
    // The character is unlocked before any spin: the grant belongs to entering the reward, not to
    // the wheel's landing.
    EXPECT_TRUE(Profile().CharacterUnlocks.HasUnlocked("CH_A"));
    // Read again now, the option would be 700 gold; the player got the character.
    EXPECT_EQ(DataReward(options[5]).goldAmount, 700);
    EXPECT_EQ(TextOf(control->pieceRewardTextValues[5]), "1");
    eng::Image* icon = control->pieceRewardImageValues[5];
    EXPECT_EQ(icon->sprite(), RewardManager::GetSprite(SpriteSize::Small, "character", "CH_A"));
}

// Covers both mismatches between options and pieces: more options than pieces must not write past
// the eighth, and fewer must leave the remaining pieces alone.
TEST_F(RewardScreens, AWheelFillsEightPiecesAtMostAndOnlyThoseItHas) {
    // A marker that no option produces, so a label the reset did not touch can be recognised
    // afterwards.
    for (size_t k = 0; k < 8; ++k) control->pieceRewardTextValues[k]->SetText("old");
    std::vector<PrizeWheelOptionData> nine = kWheel;
    nine.push_back({"gold", 999, 5});
    econtest::SetWheel("PW_Nine", nine);
    // The ninth option, 999 gold, has no piece. The first eight must still show their amounts in
    // order.
    control->ResetWheel("PW_Nine", 2);
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(TextOf(control->pieceRewardTextValues[k]), std::to_string(nine[k].amount));
    // The markers are put back because the wheel of nine has overwritten all eight labels.
    for (size_t k = 0; k < 8; ++k) control->pieceRewardTextValues[k]->SetText("old");
    econtest::SetWheel("PW_Three", {{"gold", 1, 1}, {"gold", 2, 1}, {"gold", 3, 1}});
    // Three options fill indexes 0 to 2. Index 3 is the first label without an option and still
    // reads "old".
    control->ResetWheel("PW_Three", 1);
    EXPECT_EQ(TextOf(control->pieceRewardTextValues[2]), "3");
    EXPECT_EQ(TextOf(control->pieceRewardTextValues[3]), "old");
    EXPECT_EQ(control->DesiredResult, 1);
}

TEST_F(RewardScreens, TwoWheelRewardsTakeOneDrawEachInOrder) {
    econtest::SetWheel("PW_Test", kWheel);
    // The queue is filled by hand with two draws of the same wheel, so only their order and index
    // tell them apart.
    manager->PrizewheelRewardedIndexes = {PrizeOption{"PW_Test", 2}, PrizeOption{"PW_Test", 6}};
    // Each appearance takes one draw from the front: the first gives 2, the second 6, and then the
    // queue is empty. Taking both at once, or the last one first, would fail at one of the two
    // checks.
    wheel->ViewWillAppear(false);
    EXPECT_EQ(control->DesiredResult, 2);
    wheel->ViewWillAppear(false);
    EXPECT_EQ(control->DesiredResult, 6);
    EXPECT_TRUE(manager->PrizewheelRewardedIndexes.empty());
}

// ------------------------------------------------------------------------------------ calendar

std::vector<DataMonthlyLogin> Table(int days, int goldPerDay, int diamondsPerDay) {
    // Day d pays d times the daily rate, so an amount also tells which row it came from: Table(31,
    // 10, 0) pays 30 gold on day 3. DataReward takes the diamonds first and the gold second.
    std::vector<DataMonthlyLogin> rows;
    for (int d = 1; d <= days; ++d)
        rows.push_back({d, DataReward(diamondsPerDay ? diamondsPerDay * d : 0, goldPerDay * d, 0, 0, "")});
    return rows;
}

// Checks each cell against the login count of 3: days 1 and 2 are received, day 3 is the new one,
// days 4 to 9 lie open ahead and day 10 onwards is hidden.
TEST_F(RewardScreens, TheCalendarMarksReceivedTodayShownAndHiddenDays) {
    SetUtc(2024, 11, 5, 12);  // November: 30 days, an odd month
    // The first table serves odd months and the second even ones. One pays only gold and the other
    // only diamonds, so a cell filled from the wrong table shows at once.
    ProfileLinks::Sheet()->MonthlyLoginData =
        std::make_shared<DataMonthlyLoginModel>(Table(31, 10, 0), Table(31, 0, 1));
    Profile().DailyLogins.dailyLoginData.dailyLoginCount = 3;
    manager->Reward(RewardSource::DailyBonus, "Menu", "", "", nullptr, 0);
    ASSERT_TRUE(Settled(calendar));
    const auto& cells = calendar->ActiveGridCells();
    // The table has 31 rows but November has 30 days, so the last row gets no cell.
    ASSERT_EQ(cells.size(), 30u);
    // Tapped right after the screen has settled, while its cells are still appearing. The two
    // frames give a wrongly accepted tap time to act.
    calendar->OnContinueClick();
    Frames(2);
    EXPECT_EQ(Top(), calendar) << "continue while cells appear does nothing";
    for (const DailyBonusGridCell* cell : cells) {
        int day = cell->DayNumber();
        SCOPED_TRACE("day " + std::to_string(day));
        EXPECT_EQ(TextOf(cell->textDayNumberValue), std::to_string(day));
        EXPECT_EQ(cell->IsReceived(), day < 3);
        EXPECT_EQ(cell->isNewReceivedReward, day == 3);
        EXPECT_EQ(cell->imageReceivedBackground->gameObject()->activeSelf(), day < 3);
        // Day 3 is not counted as received yet, so it keeps the background of an unreceived day
        // together with the two backgrounds that mark a new one.
        EXPECT_EQ(cell->imageNotReceivedBackground->gameObject()->activeSelf(), day >= 3);
        EXPECT_EQ(cell->imageNewReceivedBackground->gameObject()->activeSelf(), day == 3);
        EXPECT_EQ(cell->imageDayNewReceivedBackground->gameObject()->activeSelf(), day == 3);
        // The last visible day is the login count plus six: 3 + 6 = 9, so the question marks begin
        // at day 10.
        EXPECT_EQ(cell->ShowsQuestionmark(), day >= 10);
        // Gold from the odd-month table; nothing past the week ahead.
        EXPECT_EQ(TextOf(cell->textRewardValue), day < 10 ? std::to_string(10 * day) : "");
        auto expected = day < 10 ? RewardManager::GetSprite(SpriteSize::Small, "gold", "gold")
                                 : RewardManager::GetSprite(SpriteSize::Small, "questionmark", "questionmark");
        EXPECT_EQ(cell->imageForeground->sprite(), expected);
    }
    ASSERT_TRUE(RunUntil([&] { return !calendar->IsAnimating(); }));
    // While the cells appear some may still be inactive, so this is checked only after the
    // animation has ended.
    for (const DailyBonusGridCell* cell : cells) EXPECT_TRUE(cell->gameObject()->activeSelf());
    calendar->OnContinueClick();
    // The popup follows with the day's reward.
    ASSERT_TRUE(RunUntil([&] { return PopupOnTop(); }));
    // Day 3 of the gold table pays 3 * 10 = 30, and the popup must list that reward and nothing
    // else.
    EXPECT_EQ(popup->rewardsToShow, (std::vector<SingleReward>{{"gold", "30"}}));
    EXPECT_TRUE(calendar->ActiveGridCells().empty()) << "its cells go when it has disappeared";
}

TEST_F(RewardScreens, TheCalendarHasOneCellPerDayOfTheMonthThatTheTableCovers) {
    // The expected number of cells is the smaller of the month's days and the table's rows:
    // January with 28 rows gives 28, and February 2024 with 31 rows gives 29.
    struct Case {
        const char* what;
        int year, month, tableDays;
        size_t cells;
        bool diamonds;  // the even table pays diamonds
    };
    const Case cases[] = {
        {"January, 31 days, table to 28", 2025, 1, 28, 28, false},
        {"February of a leap year, table to 31", 2024, 2, 31, 29, true},
        {"February, table to 31", 2025, 2, 31, 28, true},
        {"April, table to 31", 2025, 4, 31, 30, true},
        {"March, table to 31", 2025, 3, 31, 31, false},
    };
    // The calendar is not pushed onto the stack in this test, so its object is switched on by hand
    // before its cells are built.
    calendar->gameObject()->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUtc(c.year, c.month, 2, 12);
        ProfileLinks::Sheet()->MonthlyLoginData =
            std::make_shared<DataMonthlyLoginModel>(Table(c.tableDays, 10, 0), Table(c.tableDays, 0, 1));
        Profile().DailyLogins.dailyLoginData.dailyLoginCount = 1;
        // Rebuilds the cells directly for the clock and table just set. The count below would be
        // wrong in a later case if cells of the previous month stayed behind.
        calendar->UpdateUserValues();
        ASSERT_EQ(calendar->ActiveGridCells().size(), c.cells);
        // Index 1 is day 2. Its icon tells which of the two tables was read, gold in odd months
        // and diamonds in even ones.
        const DailyBonusGridCell* second = calendar->ActiveGridCells()[1];
        EXPECT_EQ(second->imageForeground->sprite(),
                  RewardManager::GetSprite(SpriteSize::Small, c.diamonds ? "diamond" : "gold", c.diamonds ? "diamond" : "gold"));
        // Login 1: days 1-7 visible, day 8 on hidden.
        EXPECT_FALSE(calendar->ActiveGridCells()[6]->ShowsQuestionmark());
        // With a login count of 1 the last visible day is 1 + 6 = 7, at index 6. Index 7 is the
        // first hidden one.
        EXPECT_TRUE(calendar->ActiveGridCells()[7]->ShowsQuestionmark());
    }
}

// ------------------------------------------------------------------------------------ chest

TEST_F(RewardScreens, TheChestTypeChoosesChestTitleAndTheItemCountItsLayout) {
    // One row gives the chest type and the number of items, and then the chest object, layout and
    // title key expected for them. Type and count vary independently, so neither may decide the
    // other's part.
    struct Case {
        DailyQuestGrandPrizeChestType type;
        size_t items;
        ChestContainerObject* chest;
        ChestRewardView* layout;
        const char* title;
    };
    // Five items, one more than the largest layout holds, so the platinum case also covers the
    // overflow.
    const std::vector<SingleReward> items = {{"gold", "10"}, {"xp", "20"}, {"diamond", "3"}, {"gold", "40"},
                                             {"xp", "50"}};
    using T = DailyQuestGrandPrizeChestType;
    // None and the value 9, which no other row names, both fall back to the bronze chest with the
    // free title. Counts of 0, 4 and 5 all take the layout of four.
    const Case cases[] = {
        {T::GOLD, 3, chest->gold, chest->rewardViewThree, "chest_gold_txt"},
        {T::None, 1, chest->bronze, chest->rewardViewOne, "chest_free_txt"},
        {T::BRONZE, 2, chest->bronze, chest->rewardViewTwo, "chest_bronze_txt"},
        {T::SILVER, 4, chest->silver, chest->rewardViewFour, "chest_silver_txt"},
        {T::PLATINUM, 5, chest->platinum, chest->rewardViewFour, "chest_surprisechest_text"},
        {static_cast<T>(9), 0, chest->bronze, chest->rewardViewFour, "chest_free_txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::string(" with ") + std::to_string(c.items));
        chest->SetRewards(c.type, std::vector<SingleReward>(items.begin(), items.begin() + c.items));
        EXPECT_EQ(chest->ActiveChest(), c.chest);
        // Exactly one container may be active. The same screen serves every case in turn, so a
        // chest left on from the case before would be found here.
        for (ChestContainerObject* each : {chest->bronze, chest->silver, chest->gold, chest->platinum})
            EXPECT_EQ(each->chestContainer->activeSelf(), each == c.chest);
        EXPECT_EQ(c.chest->chestImage->sprite(), c.chest->closedSprite);
        EXPECT_EQ(chest->ActiveRewardView(), c.layout);
        for (ChestRewardView* each : {chest->rewardViewOne, chest->rewardViewTwo, chest->rewardViewThree, chest->rewardViewFour})
            EXPECT_EQ(each->gameObject()->activeSelf(), each == c.layout);
        EXPECT_EQ(chest->textTitle->text(), MGLocalization::GetTranslation(c.title));
        // At most four panels can be filled: five items show four, and none leaves every panel of
        // the layout hidden.
        size_t shown = std::min<size_t>(c.items, 4);
        for (size_t i = 0; i < c.layout->chestRewards.size(); ++i) {
            EXPECT_EQ(c.layout->chestRewards[i].panelObject->activeSelf(), i < shown) << "panel " << i;
            // The guard also protects the index, since a panel past the shown items has no
            // matching text to compare with.
            if (i < shown) {
                EXPECT_EQ(c.layout->chestRewards[i].textRewardValue->text(), items[i].rewardValue);
            }
        }
    }
}

TEST_F(RewardScreens, TheChestOpensOnceOnATapAndClosesOnlyWhenOpened) {
    // The chest's type does not travel with the reward. It is read from this static, so it is set
    // before the reward is entered.
    RewardManager::activeRewardChestType = DailyQuestGrandPrizeChestType::GOLD;
    manager->Reward(RewardSource::Chest, DataReward(0, 100, 0, 0, "PW_Test"), "Quests", "", nullptr, 0);
    econtest::SetWheel("PW_Test", kWheel);
    ASSERT_TRUE(Settled(chest));
    EXPECT_FLOAT_EQ(chest->textTapToOpen->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(chest->rewardsContainer->GetAlpha(), 0.0f);
    // A wheel in a chest: its icon and no amount.
    ChestRewardView* two = chest->rewardViewTwo;
    // 100 gold and one wheel make two items, hence the layout of two, with the wheel in the second
    // panel.
    ASSERT_EQ(chest->ActiveRewardView(), two);
    EXPECT_EQ(two->chestRewards[1].textRewardValue->text(), "");
    // Continue on a closed chest comes first and must be ignored. The two open taps then lie one
    // frame apart, so the second one meets a chest that is already opening.
    chest->OnContinueClick();
    chest->OnOpenChestClick();
    Frames(1);
    chest->OnOpenChestClick();
    EXPECT_TRUE(chest->IsOpening());
    EXPECT_FALSE(chest->ActiveChest()->buttonChest->raycastTarget);
    // The second continue falls into the opening, where it must be ignored just like the one on
    // the closed chest.
    chest->OnContinueClick();
    Frames(2);
    EXPECT_EQ(Top(), chest) << "continue before the chest is open does nothing";
    // Only here does continue count. The open sprite, the sunburst and the fully visible rewards
    // are checked at this moment, before the tap that leaves the screen.
    ASSERT_TRUE(RunUntil([&] { return chest->IsReadyToContinue(); }));
    EXPECT_EQ(chest->gold->chestImage->sprite(), chest->gold->openSprite);
    EXPECT_TRUE(chest->gold->sunburstContainer->activeSelf());
    EXPECT_FLOAT_EQ(chest->rewardsContainer->GetAlpha(), 1.0f);
    chest->OnContinueClick();
    // Its own wheel follows the chest.
    ASSERT_TRUE(Settled(wheel));
}

// Both rewards use the same screen object, so whatever the first opening changed has to be reset
// before the second showing.
TEST_F(RewardScreens, ASecondChestStartsClosedAgain) {
    RewardManager::activeRewardChestType = DailyQuestGrandPrizeChestType::SILVER;
    manager->Reward(RewardSource::Chest, DataReward(0, 100, 0, 0, ""), "Quests", "", nullptr, 0);
    manager->Reward(RewardSource::Chest, DataReward(5, 0, 0, 0, ""), "Quests", "", nullptr, 0);
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        ASSERT_TRUE(Settled(chest));
        EXPECT_EQ(chest->silver->chestImage->sprite(), chest->silver->closedSprite);
        EXPECT_FALSE(chest->silver->sunburstContainer->activeSelf());
        EXPECT_FLOAT_EQ(chest->textTapToOpen->GetAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(chest->rewardsContainer->GetAlpha(), 0.0f);
        // Opening switches the button's raycast target off. If it stayed off, the second chest
        // could not be tapped.
        EXPECT_TRUE(chest->silver->buttonChest->raycastTarget);
        chest->OnOpenChestClick();
        ASSERT_TRUE(RunUntil([&] { return chest->IsReadyToContinue(); }));
        chest->OnContinueClick();
        // Waits until the chest has left the top. Without this the next pass could find the first
        // showing still settled and check its opened chest.
        ASSERT_TRUE(RunUntil([&] { return Top() != chest; }));
    }
}

// ------------------------------------------------------------------------------------ level-up

TEST_F(RewardScreens, TheLevelUpRowSkipsTheLeagueItem) {
    // The checks below read panels 0 to 2 directly, so a row with fewer panels has to stop the
    // test here.
    ASSERT_GE(levelUp->levelUpRewards.size(), 3u);
    // Four items but only three panels in use: the league is dropped without leaving a gap, so the
    // character moves from index 3 to panel 2.
    levelUp->SetRewards({{"gold", "100"}, {"xp", "20"}, {"dailychallengeleague", "DCL_Silver"}, {"character", "CH_A"}});
    EXPECT_EQ(TextOf(levelUp->levelUpRewards[0].textRewardValue), "100");
    EXPECT_EQ(TextOf(levelUp->levelUpRewards[1].textRewardValue), "20");
    // The character takes the league's panel: its small icon, no amount.
    EXPECT_TRUE(levelUp->levelUpRewards[2].panelObject->activeSelf());
    EXPECT_EQ(TextOf(levelUp->levelUpRewards[2].textRewardValue), "");
    EXPECT_EQ(levelUp->levelUpRewards[2].imageReward->sprite(),
              RewardManager::GetSprite(SpriteSize::Small, "character", "CH_A"));
    for (size_t i = 3; i < levelUp->levelUpRewards.size(); ++i)
        EXPECT_FALSE(levelUp->levelUpRewards[i].panelObject->activeSelf()) << "panel " << i;
    // More items than panels: the row shows what fits.
    std::vector<SingleReward> many(levelUp->levelUpRewards.size() + 1, SingleReward{"gold", "5"});
    // One item more than there are panels. All panels fill, and the extra one must not be written
    // past the end of the row.
    levelUp->SetRewards(many);
    for (const auto& panel : levelUp->levelUpRewards) EXPECT_TRUE(panel.panelObject->activeSelf());
}

// The last value of a league row is the level that opens it, 0 for bronze and 3 for silver. The
// screen compares the previous level with the one reached and acts only if a league opens between
// them.
TEST_F(RewardScreens, ALevelThatOpensALeagueAnnouncesAndSelectsIt) {
    ProfileLinks::Sheet()->DailyChallengeLeagues = std::make_shared<DataDailyChallengeLeaguesModel>(
        std::vector<DataDailyChallengeLeagues>{{"DCL_Bronze", "Bronze", "dc_league_bronze", 0},
                                               {"DCL_Silver", "Silver", "dc_league_silver", 3}});
    // The experience stands for the new level: 100 gives level 2, 250 gives 3 and 500 gives 4, as
    // the names of the cases say.
    struct Case {
        const char* what;
        int xp, previous;
        bool announced;
    };
    const Case cases[] = {{"2 to 3 opens silver", 250, 2, true}, {"3 to 4 stays in silver", 500, 3, false},
                          {"1 to 2 stays in bronze", 100, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The league is static and keeps its value between cases. Without the reset the silver
        // chosen by the first case would fail the next two. It also shows that going from 3 to 4
        // selects nothing, since bronze stays.
        DailyChallengeController::League = DailyChallengeLeague::Bronze;
        Profile().Experience.data.experience = c.xp;
        Profile().Experience.PreviousLevel = c.previous;
        levelUp->ViewWillAppear(false);
        EXPECT_EQ(levelUp->dailyChallengeContainer->activeSelf(), c.announced);
        EXPECT_EQ(DailyChallengeController::League,
                  c.announced ? DailyChallengeLeague::Silver : DailyChallengeLeague::Bronze);
        if (c.announced) {
            EXPECT_EQ(TextOf(levelUp->leagueLevelNumberText), "3");
            EXPECT_EQ(levelUp->levelBackgroundImage->sprite(), levelUp->levelBackgroundSprites[1].sprite);
            // Two null sprites would pass the comparison above, so this one makes sure that a
            // picture is really set.
            EXPECT_NE(levelUp->levelBackgroundImage->sprite(), nullptr);
        }
    }
}

// The level-up screen already lists the reward, so after continue the row of screens ends and the
// popup must not repeat it.
TEST_F(RewardScreens, ALevelUpEntryShowsOnlyTheLevelUpScreen) {
    manager->Reward(RewardSource::LevelUp, DataReward(0, 40, 0, 0, ""), "Menu", "", nullptr, 0);
    ASSERT_TRUE(Settled(levelUp));
    EXPECT_EQ(TextOf(levelUp->levelUpRewards[0].textRewardValue), "40");
    levelUp->OnContinueClick();
    EXPECT_TRUE(RunUntil([&] { return !manager->RewardScreenIsShowing(); }));
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

}  // namespace
