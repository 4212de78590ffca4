// The queue of reward screens: the screens of each source, the order by depth (equal depths in
// arrival order), depth-0 grants waiting for the queue, the run's start and its 0.5 s hide, and the
// callbacks that follow an entry's screens.

#include "EconomyTestEnv.h"
#include "data/DataDailyChallengeModels.h"
#include "economy/rewards/ChestRewardViewController.h"
#include "economy/rewards/FreeRewardViewController.h"
#include "economy/rewards/MultipleRewardsViewController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "online/DailyChallengeController.h"
#include "profile/ProfileLinks.h"

namespace {

using econtest::RewardTest;

class Queue : public RewardTest {
public:
    void SetUp() override {
        RewardTest::SetUp();
        // Saves answer at once and well: the queue is what is looked at here.
        ProfileLinks::Get().savePlayerData = [](bool, std::function<void(bool)> answer) {
            if (answer) answer(true);
        };
    }
    template <typename T>
    T* Screen(const std::string& name) {
        eng::SceneObject* o = engine->CreateObjectWithTransform<eng::RectTransform>(name, stage->root->transform());
        o->AddComponent<eng::CanvasGroup>();
        o->SetActive(false);
        return o->AddComponent<T>();
    }
    // Plays the queue as a player would, until the run is over: each source screen is left once it
    // has appeared, the popup is tapped through. Returns the screens shown, with the popup's first
    // item's value after it ("RewardPopup:50").
    std::vector<std::string> Play(int maxFrames = 3000) {
        std::vector<std::string> shown;
        MGGUI::MGNavigationController* nav = manager->RewardNavigationController();
        MGGUI::MGViewController* last = nullptr;
        for (int i = 0; i < maxFrames && manager->RewardScreenIsShowing(); ++i) {
            MGGUI::MGViewController* top = nav->LocalTopViewController();
            if (top && top != nav->rootViewController && !top->IsInTransition() && !nav->IsInTransition()) {
                if (top != last) {
                    std::string name = top->gameObject()->name();
                    if (top == popup) name += ":" + popup->singleRewardToShow.rewardValue;
                    shown.push_back(name);
                    last = top;
                }
                if (top == popup) {
                    if (!popup->isShowingRewardAnimation) popup->OnOkButtonClick();
                } else {
                    nav->PopViewController(true);
                }
            }
            if (!top || top == nav->rootViewController) last = nullptr;
            Frames(1);
        }
        return shown;
    }
};

TEST_F(Queue, EachSourceShowsItsScreens) {
    manager->dailyBonusViewController = Screen<econtest::TestScreen>("DailyBonus");
    manager->prizeWheelViewController = Screen<econtest::TestScreen>("PrizeWheel");
    manager->levelUpViewController = Screen<LevelUpViewController>("LevelUp");
    manager->dailyChallengeViewController = Screen<DailyChallengeRewardViewController>("DailyChallenge");
    manager->freeRewardViewController = Screen<FreeRewardViewController>("FreeReward");
    manager->chestRewardViewController = Screen<ChestRewardViewController>("Chest");
    manager->levelEditorTeaseViewController = Screen<econtest::TestScreen>("LevelEditorTease");
    manager->rateAppTeaseViewController = Screen<econtest::TestScreen>("RateAppTease");
    manager->kelpieAppTeaseViewController = Screen<econtest::TestScreen>("KelpieTease");
    manager->zindaraShowAppTeaseViewController = Screen<econtest::TestScreen>("ZindaraTease");
    struct Case {
        RewardSource source;
        std::vector<std::string> screens;
    } cases[] = {
        {RewardSource::Other, {"RewardPopup:7"}},
        {RewardSource::Video, {"RewardPopup:7"}},
        {RewardSource::IAP, {"RewardPopup:7"}},
        {RewardSource::Purchase, {"RewardPopup:7"}},
        {RewardSource::CoinDoublerResultsScreen, {"RewardPopup:7"}},
        {RewardSource::RewardDoubler, {"RewardPopup:7"}},
        {RewardSource::DailyQuest, {"RewardPopup:7"}},
        {RewardSource::SpecialOffer, {"RewardPopup:7"}},
        {RewardSource::DailyBonus, {"DailyBonus", "RewardPopup:7"}},
        {RewardSource::PrizeWheel, {"PrizeWheel", "RewardPopup:7"}},
        {RewardSource::SpinAgainPrizeWheel, {"PrizeWheel", "RewardPopup:7"}},
        {RewardSource::LevelUp, {"LevelUp"}},
        {RewardSource::DailyChallenge, {"DailyChallenge"}},
        {RewardSource::FreeReward, {"FreeReward"}},
        {RewardSource::Chest, {"Chest"}},
        {RewardSource::DailyQuestGrandPrizeChest, {"Chest"}},
        {RewardSource::TeaseLevelEditor, {"LevelEditorTease"}},
        {RewardSource::TeaseRateApp, {"RateAppTease"}},
        {RewardSource::TeaseKelpieApp, {"KelpieTease"}},
        {RewardSource::TeaseZindaraApp, {"ZindaraTease"}},
        {RewardSource::FacebookConnect, {}},
        {RewardSource::Achievement, {}},
    };
    RewardManager::activeRewardChestType = DailyQuestGrandPrizeChestType::SILVER;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        bool tease = c.source >= RewardSource::TeaseLevelEditor && c.source <= RewardSource::TeaseZindaraApp;
        if (tease)
            manager->Reward(c.source, "Menu", "", "", nullptr, 0);
        else
            manager->Reward(c.source, DataReward(0, 7, 0, 0, ""), "Menu", "", nullptr, 0);
        EXPECT_EQ(Play(), c.screens);
        EXPECT_FALSE(manager->RewardScreenIsShowing());
    }
    // What the screens were handed before they were pushed.
    EXPECT_EQ(manager->levelUpViewController->rewardsToShow, (std::vector<SingleReward>{{"gold", "7"}}));
    EXPECT_EQ(manager->dailyChallengeViewController->rewardsToShow, (std::vector<SingleReward>{{"gold", "7"}}));
    EXPECT_EQ(manager->freeRewardViewController->rewardToShow, SingleReward("gold", "7"));
    EXPECT_EQ(manager->chestRewardViewController->chestType, DailyQuestGrandPrizeChestType::SILVER);
    // A free reward of other than one item is an error; its screen shows what it showed before.
    eng::LogCapture log;
    manager->Reward(RewardSource::FreeReward, DataReward(1, 2, 0, 0, ""), "Menu", "", nullptr, 0);
    EXPECT_EQ(Play(), std::vector<std::string>{"FreeReward"});
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "FreeRewardViewController must hold 1 reward! The actual number = 2"));
    EXPECT_EQ(manager->freeRewardViewController->rewardToShow, SingleReward("gold", "7"));
}

// Entries of depth 1, 0 and 1 queued in that order: the depth-0 one first, the other two in their order.
TEST_F(Queue, LowerDepthFirstEqualDepthsInArrivalOrder) {
    std::vector<std::function<void(bool)>> held;
    ProfileLinks::Get().savePlayerData = [&](bool, std::function<void(bool)> answer) { held.push_back(answer); };
    manager->Reward(RewardSource::Other, DataReward(0, 1, 0, 0, ""), "Menu", "", nullptr, 1);
    manager->Reward(RewardSource::Other, DataReward(0, 2, 0, 0, ""), "Menu", "", nullptr, 0);
    manager->Reward(RewardSource::Other, DataReward(0, 3, 0, 0, ""), "Menu", "", nullptr, 1);
    ASSERT_EQ(held.size(), 3u);
    for (auto& answer : held) answer(true);
    ASSERT_EQ(manager->QueuedRewards().size(), 3u);
    EXPECT_EQ(Play(), (std::vector<std::string>{"RewardPopup:2", "RewardPopup:1", "RewardPopup:3"}));
}

// A depth-0 grant waits while entries are queued; it goes when the last one has started showing,
// and its screens follow in the same run.
TEST_F(Queue, ADepthZeroGrantWaitsForTheQueue) {
    manager->Reward(RewardSource::Other, DataReward(0, 10, 0, 0, ""), "Menu", "", nullptr, 0);
    manager->Reward(RewardSource::Other, DataReward(0, 20, 0, 0, ""), "Menu", "", nullptr, 1);
    ASSERT_EQ(manager->QueuedRewards().size(), 2u);
    manager->Reward(RewardSource::Other, DataReward(0, 40, 0, 0, ""), "Menu", "", nullptr, 0);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 30);
    ASSERT_TRUE(RunUntil([&] { return PopupOnTop(); }));
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 30);  // one entry still waits
    std::vector<std::string> shown;
    for (int i = 0; i < 3000 && manager->RewardScreenIsShowing(); ++i) {
        if (PopupOnTop() && !popup->isShowingRewardAnimation && !manager->RewardNavigationController()->IsInTransition()) {
            std::string v = popup->singleRewardToShow.rewardValue;
            if (shown.empty() || shown.back() != v) shown.push_back(v);
            popup->OnOkButtonClick();
        }
        Frames(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "20", "40"}));
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 70);
}

TEST_F(Queue, APurchaseAtDepthTwoStartsARun) {
    manager->Reward(RewardSource::IAP, DataReward(80, 0, 0, 0, ""), "Store", "", nullptr, 2);
    EXPECT_TRUE(manager->RewardScreenIsShowing());
    EXPECT_EQ(Play(), std::vector<std::string>{"RewardPopup:80"});
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 0);  // shown, not applied
}

// A deeper entry that arrives after its run has ended starts a run of its own, so its callback runs.
TEST_F(Queue, ALateDeeperEntryStartsARun) {
    int answered = 0;
    manager->Reward(RewardSource::Other, DataReward(0, 1, 0, 0, ""), "Menu", "late", [&] { ++answered; }, 1);
    EXPECT_TRUE(manager->RewardScreenIsShowing());
    EXPECT_EQ(Play(), std::vector<std::string>{"RewardPopup:1"});
    EXPECT_EQ(answered, 1);
}

// The run ends with a 0.5 s hide of real time, during which the screens still count as showing; a
// depth-0 grant made during it starts a new run once it is over, the background fading in again.
TEST_F(Queue, TheHideTakesHalfASecondAndANewGrantWaitsForIt) {
    manager->Reward(RewardSource::Other, DataReward(0, 1, 0, 0, ""), "Menu", "", nullptr, 0);
    ASSERT_TRUE(TapThroughPopup());
    ASSERT_TRUE(RunUntil([&] { return manager->State() == RewardManager::PlayingRewardState::Hiding; }));
    float hideStart = eng::Time::realtimeSinceStartup();
    EXPECT_TRUE(manager->RewardScreenIsShowing());
    manager->Reward(RewardSource::Other, DataReward(0, 2, 0, 0, ""), "Menu", "", nullptr, 0);
    ASSERT_TRUE(RunUntil([&] { return manager->State() != RewardManager::PlayingRewardState::Hiding; }));
    EXPECT_NEAR(eng::Time::realtimeSinceStartup() - hideStart, 0.5f, 0.05f);
    EXPECT_FALSE(manager->backgroundPanel->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return manager->State() == RewardManager::PlayingRewardState::Showing; }, 5));
    ASSERT_TRUE(RunUntil([&] { return manager->backgroundPanel->activeSelf(); }, 5));
    EXPECT_EQ(Play(), std::vector<std::string>{"RewardPopup:2"});
    EXPECT_FALSE(manager->backgroundPanel->activeSelf());
    EXPECT_EQ(stage->mainNavigation->TopViewController(), stage->mainNavigation->rootViewController);
}

// A callback runs once the entry's screens have left the stack; grants sharing a callback
// parameter run all their callbacks when the first such entry is done.
TEST_F(Queue, CallbacksFollowTheScreens) {
    int shared = 0;
    manager->Reward(RewardSource::Other, DataReward(0, 1, 0, 0, ""), "Menu", "level_share_reward", [&] { shared += 1; }, 0);
    manager->Reward(RewardSource::Other, DataReward(0, 2, 0, 0, ""), "Menu", "level_share_reward", [&] { shared += 10; }, 1);
    ASSERT_TRUE(RunUntil([&] { return PopupOnTop(); }));
    EXPECT_EQ(shared, 0);
    eng::LogCapture log;
    Play();
    EXPECT_EQ(shared, 11);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error,
                             "callbackParam is not empty but wasn't found in dictionary! callbackParam = level_share_reward"));
    // A promotion with no items shows its screen only, then its callback runs.
    manager->rateAppTeaseViewController = Screen<econtest::TestScreen>("RateAppTease");
    int tease = 0;
    manager->Reward(RewardSource::TeaseRateApp, "Menu", "", "rate", [&] { ++tease; }, 0);
    EXPECT_EQ(Play(), std::vector<std::string>{"RateAppTease"});
    EXPECT_EQ(tease, 1);
}

// Experience that raises the level shows the grant's own screen first, then the level-up screen.
TEST_F(Queue, ALevelUpFollowsTheGrantThatCausedIt) {
    manager->levelUpViewController = Screen<LevelUpViewController>("LevelUp");
    Profile().Experience.data.experience = 10;
    manager->Reward(RewardSource::Other, DataReward(0, 5, 100, 0, ""), "Menu", "", nullptr, 0);
    EXPECT_EQ(Play(), (std::vector<std::string>{"RewardPopup:5", "LevelUp"}));
    EXPECT_EQ(manager->levelUpViewController->rewardsToShow, (std::vector<SingleReward>{{"gold", "20"}}));
}

// A rise over several levels shows one level-up screen with every level's reward and the league
// that opened on the way.
TEST_F(Queue, ARiseOverSeveralLevelsShowsEveryLevelAndItsLeague) {
    manager->levelUpViewController = Screen<LevelUpViewController>("LevelUp");
    DataDailyChallengeLeagues silver;
    silver.identifier = "DCL_Silver";
    silver.league = "Silver";
    silver.unlockedAtLevel = 3;
    ProfileLinks::Sheet()->DailyChallengeLeagues =
        std::make_shared<DataDailyChallengeLeaguesModel>(std::vector<DataDailyChallengeLeagues>{silver});
    Profile().Experience.data.experience = 10;
    manager->Reward(RewardSource::Other, DataReward(0, 0, 510, 0, ""), "Menu", "", nullptr, 0);  // 520: level 4
    EXPECT_EQ(Play(), (std::vector<std::string>{"RewardPopup:510", "LevelUp"}));
    EXPECT_EQ(manager->levelUpViewController->rewardsToShow,
              (std::vector<SingleReward>{{"gold", "90"}, {"dailychallengeleague", "DCL_Silver"}}));
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 20 + 30 + 40);
}

// A bundle's wheel is drawn, granted and shown after the bundle, at depth 1, in the same run.
TEST_F(Queue, AWheelInsideABundleFollowsIt) {
    auto sheet = ProfileLinks::Sheet();
    econtest::SetWheel("PW_Test", {{"gold", 0, 0}, {"gold", 0, 0}, {"gold", 0, 0}, {"diamond", 9, 1}, {"gold", 0, 0},
                    {"gold", 0, 0}, {"gold", 0, 0}, {"gold", 0, 0}});
    manager->prizeWheelViewController = Screen<econtest::TestScreen>("PrizeWheel");
    manager->Reward(RewardSource::DailyBonus, DataReward(0, 100, 0, 0, "PW_Test"), "Menu", "", nullptr, 0);
    EXPECT_EQ(Play(), (std::vector<std::string>{"RewardPopup:100", "PrizeWheel", "RewardPopup:9"}));
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 9);
    EXPECT_TRUE(manager->PrizewheelRewardedIndexes.size() == 1u && manager->PrizewheelRewardedIndexes.front().RewardedIndex == 3);
}

// Without a main navigation controller nothing can be shown: the entries' screens are skipped, and
// their callbacks still run.
TEST_F(Queue, WithoutAMainNavigationTheScreensAreSkipped) {
    manager->MainNavigationController = nullptr;
    int answered = 0;
    eng::LogCapture log;
    manager->Reward(RewardSource::Other, DataReward(0, 1, 0, 0, ""), "Menu", "cb", [&] { ++answered; }, 0);
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(manager->RewardScreenIsShowing());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "the screens of 1 reward entries are skipped"));
}

}  // namespace
