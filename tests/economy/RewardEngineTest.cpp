// The reward engine's grants: what each source resolves to, what goes into the profile (items in
// order, every prize split), the wallet reasons, the save by source, callbacks, nested wheels, the
// waiting of depth-0 grants, level rises of several levels, and what a scene that ends still owes.

#include <fstream>

#include <nlohmann/json.hpp>

#include "EconomyTestEnv.h"
#include "data/DataManager.h"
#include "app/IOUtil.h"
#include "app/SplashScreenShower.h"
#include "economy/rewards/FreeRewardNotifications.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "platform/DesktopAnalytics.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraWalletUtil.h"

namespace {

using econtest::RewardTest;

// A grant without the stage: no screens, so each entry's callback follows its save.
class Grants : public proftest::ProfileTest {
public:
    void SetUp() override {
        ProfileTest::SetUp();
        RewardManager::activeRewardChestType = DailyQuestGrandPrizeChestType::None;
        manager = engine->CreateObject("RewardManager")->AddComponent<RewardManager>();
    }
    // The "Reason" of the engine's analytics events of that name, in order.
    std::vector<std::string> Reasons(const std::string& event) {
        std::vector<std::string> out;
        std::ifstream in(dir / platform::AppAnalyticsClient::kFile);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded() || j.value("sink", "") != "engine" || j.value("event", "") != event) continue;
            const auto& p = j["params"];
            if (p.is_object() && p.contains("Reason")) out.push_back(p["Reason"].get<std::string>());
            if (p.is_array())
                for (const auto& kv : p)
                    if (kv.is_array() && kv.size() == 2 && kv[0] == "Reason") out.push_back(kv[1].get<std::string>());
        }
        return out;
    }
    RewardManager* manager = nullptr;
};

TEST_F(Grants, ABundleIsAppliedSavedOnlineAndAnsweredAfterTheSave) {
    std::vector<std::pair<int, int>> wallet;
    PlayerCurrencyModel::onUserCurrencyDataUpdated.Subscribe([&](int g, int d) { wallet.emplace_back(g, d); });
    int answered = 0;
    manager->Reward(RewardSource::Other, DataReward(5, 100, 40, 7, ""), "Menu", "level_share_reward",
                    [&] { ++answered; }, 0);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 100);
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 5);
    EXPECT_EQ(Profile().Currencies.currencyData.diffGoldSinceUpdate, 100);  // tracked for the merge
    EXPECT_EQ(Profile().Experience.data.experience, 40);
    EXPECT_EQ(NubraWalletUtil::Queued("Reward"), nullptr);  // sent with the grant
    EXPECT_TRUE(manager->isWaitingForSave);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].online);
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(wallet.size(), 1u);
    AnswerSaves(true);
    EXPECT_FALSE(manager->isWaitingForSave);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(wallet.size(), 2u);
    // Without a callback parameter no callback is kept.
    manager->Reward(RewardSource::Other, DataReward(0, 1, 0, 0, ""), "Menu", "", [&] { ++answered; }, 0);
    AnswerSaves(false);
    EXPECT_EQ(answered, 1);
}

// Which saves follow a grant, by source: online for most, local for a few, a second online save for
// purchases, none for a purchase shown (its flow saved it).
TEST_F(Grants, TheSourceDecidesTheSave) {
    struct Case {
        RewardSource source;
        std::vector<bool> saves;  // online flag of each save, in order
    } cases[] = {{RewardSource::Other, {true}},
                 {RewardSource::FacebookConnect, {true}},
                 {RewardSource::Video, {true}},
                 {RewardSource::DailyChallenge, {true}},
                 {RewardSource::IAP, {}},
                 {RewardSource::Purchase, {false, true}},
                 {RewardSource::Achievement, {false}},
                 {RewardSource::Chest, {false}},
                 {RewardSource::CoinDoublerResultsScreen, {true}},
                 {RewardSource::RewardDoubler, {true}},
                 {RewardSource::DailyQuest, {false}},
                 {RewardSource::DailyQuestGrandPrizeChest, {false}},
                 {RewardSource::SpecialOffer, {true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        std::vector<bool> seen;
        int answered = 0;
        manager->Reward(c.source, DataReward(1, 0, 0, 0, ""), "Menu", "p", [&] { ++answered; }, 0);
        while (!saves.empty()) {
            seen.push_back(saves[0].online);
            AnswerSaves(true);
        }
        EXPECT_EQ(seen, c.saves);
        EXPECT_EQ(answered, 1);
    }
    EXPECT_TRUE(Profile().Achievements.completedNewAchievement);
    // A purchase is only shown: nothing of it is applied.
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 12);
}

// The reason each source's currencies are tracked under, and whether they count as earned.
TEST_F(Grants, WalletReasonsBySource) {
    struct Case {
        RewardSource source;
        DataReward bundle;
        std::string location;
        const char* diamondsReason;  // of "VL_EarnedDiamonds"; null: not reported as earned
        const char* goldReason;
    } cases[] = {
        {RewardSource::Video, DataReward(5, 0, 0, 0, ""), "Menu", "Reward Ads - 5x Free Diamonds - Menu", nullptr},
        {RewardSource::Video, DataReward(0, 30, 0, 0, ""), "Selection", nullptr, "Reward Ads - 30x Free Gold - Selection"},
        {RewardSource::CoinDoublerResultsScreen, DataReward(0, 40, 0, 0, ""), "Game Results", nullptr,
         "Reward Ads - Coin Doubler - Game Results"},
        {RewardSource::DailyBonus, DataReward(2, 10, 0, 0, ""), "Menu", "Daily Login", "Daily Login"},
        {RewardSource::DailyQuestGrandPrizeChest, DataReward(3, 0, 0, 0, ""), "Menu", "DQ Chest Gold", nullptr},
        {RewardSource::RewardDoubler, DataReward(0, 7, 0, 0, ""), "Double Reward Button", nullptr,
         "Reward Ads - Double Rewards - Double Reward Button"},
        {RewardSource::Purchase, DataReward(4, 9, 0, 0, ""), "Store", nullptr, nullptr},
        {RewardSource::Chest, DataReward(1, 0, 0, 0, ""), "Menu", "Reward", nullptr},
    };
    RewardManager::activeRewardChestType = DailyQuestGrandPrizeChestType::GOLD;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        std::filesystem::remove(dir / platform::AppAnalyticsClient::kFile);
        manager->Reward(c.source, c.bundle, c.location, "", nullptr, 0);
        while (!saves.empty()) AnswerSaves(true);
        std::vector<std::string> diamonds = Reasons("VL_EarnedDiamonds"), gold = Reasons("VL_EarnedGold");
        EXPECT_EQ(diamonds, c.diamondsReason ? std::vector<std::string>{c.diamondsReason} : std::vector<std::string>{});
        EXPECT_EQ(gold, c.goldReason ? std::vector<std::string>{c.goldReason} : std::vector<std::string>{});
    }
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 5 + 2 + 3 + 4 + 1);
}

// Every prize of a bundle is granted, for every source, so what a screen lists is what was given.
TEST_F(Grants, EveryPrizeIsSplitAndGrantedForEverySource) {
    for (RewardSource source : {RewardSource::LevelUp, RewardSource::DailyBonus, RewardSource::Other}) {
        SCOPED_TRACE(static_cast<int>(source));
        Profile().CharacterUnlocks.playerCharacterUnlocks.clear();
        Profile().RideUnlocks.playerRideUnlocks.clear();
        manager->Reward(source, DataReward(0, 0, 0, 0, "CH_A,  RI_A ,CH_NOPE"), "Menu", "", nullptr, 0);
        EXPECT_TRUE(Profile().CharacterUnlocks.HasUnlocked("CH_A"));
        EXPECT_TRUE(Profile().RideUnlocks.HasUnlocked("RI_A"));
        AnswerSaves(true);
    }
    eng::LogCapture log;
    manager->Reward(RewardSource::Other, DataReward(0, 0, 0, 0, "CH_NOPE, RI_NOPE"), "Menu", "", nullptr, 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unable to find character with id: CH_NOPE"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unable to find ride with id: RI_NOPE"));
}

TEST_F(Grants, TheItemsOfABundleComeInTheirOrder) {
    DataReward bundle(5, 100, 40, 7, "CH_A, RI_A, PW_Test, PACK_3, DCL_Gold, ODD_1");
    std::vector<SingleReward> items = bundle.CreateRewardCollection();
    std::vector<SingleReward> expected = {{"diamond", "5"},  {"gold", "100"},         {"xp", "40"},
                                          {"score", "7"},    {"character", "CH_A"},   {"ride", "RI_A"},
                                          {"prizewheel", "PW_Test"}, {"pack", "PACK_3"}, {"dailychallengeleague", "DCL_Gold"},
                                          {"", ""}};
    EXPECT_EQ(items, expected);
    // The display rule: amounts show their number by their type's icon; identifiers show a picture only.
    struct Row {
        SingleReward item;
        const char* parameter;
        const char* amount;
    } rows[] = {{{"gold", "100"}, "gold", "100"},
                {{"character", "CH_A"}, "CH_A", ""},
                {{"prizewheel", "PW_Test"}, "prizewheel", ""},
                {{"pack", "PACK_3"}, "PACK_3", ""},
                {{"diamond", " 12"}, "diamond", "12"}};
    for (const Row& r : rows) {
        EXPECT_EQ(RewardManager::IconParameter(r.item), r.parameter) << r.item.rewardValue;
        EXPECT_EQ(RewardManager::AmountText(r.item), r.amount) << r.item.rewardValue;
    }
}

TEST_F(Grants, AchievementAndFacebookQueueNothingAndAnswerAfterTheSave) {
    for (RewardSource source : {RewardSource::Achievement, RewardSource::FacebookConnect}) {
        int answered = 0;
        manager->Reward(source, DataReward(1, 0, 0, 0, ""), "Menu", "", [&] { ++answered; }, 0);
        EXPECT_EQ(answered, 0);
        AnswerSaves(true);
        EXPECT_EQ(answered, 1);  // kept although the callback parameter is empty
        EXPECT_TRUE(manager->QueuedRewards().empty());
        EXPECT_FALSE(manager->RewardScreenIsShowing());
    }
}

TEST_F(Grants, ByParameter) {
    auto sheet = DataManager::DataSheet();
    sheet->Rewards = std::make_shared<DataRewardsModel>(std::vector<DataRewards>{
        {"advertisement_watchvideo", DataReward(5, 0, 0, 0, "")},
        {"advertisement_watchvideo_selection", DataReward(3, 0, 0, 0, "")}});
    econtest::SetWheel("PW_Test", {{"gold", 10, 0}, {"gold", 20, 0}, {"gold", 30, 1}, {"gold", 40, 0}, {"gold", 50, 0},
                    {"gold", 60, 0}, {"gold", 70, 0}, {"gold", 80, 0}});
    manager->Reward(RewardSource::Video, "Menu", "ad_watchToEarn_MainMenu", "", nullptr, 0);
    manager->Reward(RewardSource::Other, "Menu", "ad_watchToEarn_Selection", "", nullptr, 0);
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 8);
    AnswerSaves(true);
    // The wheel's draw is kept for the wheel screen, in draw order.
    manager->Reward(RewardSource::PrizeWheel, "Menu", "PW_Test", "", nullptr, 0);
    manager->Reward(RewardSource::SpinAgainPrizeWheel, "Menu", "PW_Test", "", nullptr, 0);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 60);
    ASSERT_EQ(manager->PrizewheelRewardedIndexes.size(), 2u);
    EXPECT_EQ(manager->PrizewheelRewardedIndexes.front().RewardedIndex, 2);
    EXPECT_TRUE(manager->LastPrizeWheelWasSpinAgainSpinner);
    AnswerSaves(true);
    // Promotions grant nothing and save nothing.
    int answered = 0;
    manager->Reward(RewardSource::TeaseRateApp, "Menu", "ignored", "tease", [&] { ++answered; }, 0);
    EXPECT_TRUE(saves.empty());
    EXPECT_EQ(answered, 1);  // no screens here, so at once
    // Missing sheet data stops the one grant with its error; a missing watch-video row says nothing.
    sheet->Rewards = std::make_shared<DataRewardsModel>();
    eng::LogCapture log;
    manager->Reward(RewardSource::Video, "Menu", "ad_watchToEarn_MainMenu", "", nullptr, 0);
    manager->Reward(RewardSource::PrizeWheel, "Menu", "PW_Missing", "", nullptr, 0);
    manager->Reward(RewardSource::DailyBonus, "Menu", "", "", nullptr, 0);
    EXPECT_TRUE(saves.empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to retrieve prizewheel reward!"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to retrieve login data from day 0"));
    EXPECT_FALSE(log.Contains("advertisement_watchvideo"));
}

TEST_F(Grants, AFreeRideIsUnlockedSelectedAndReloaded) {
    int reloads = 0;
    GameController::Instance()->onSkinShouldReload.Subscribe([&] { ++reloads; });
    manager->Reward(RewardSource::FreeReward, "Push Notification", "RI_A", "", nullptr, 0);
    EXPECT_TRUE(Profile().RideUnlocks.HasUnlocked("RI_A"));
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_A");
    EXPECT_EQ(reloads, 1);
    eng::LogCapture log;
    manager->Reward(RewardSource::FreeReward, "Push Notification", "RI_NOPE", "", nullptr, 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unable to find ride with id: RI_NOPE"));
    EXPECT_EQ(reloads, 1);
    if (GameController::Exists()) GameController::Instance()->onSkinShouldReload.Clear();
}

// A rise of several levels at once earns each level's reward, not only the last one's.
TEST_F(Grants, ARiseOfSeveralLevelsGrantsEachLevel) {
    Profile().Experience.AddExperience(120, true, true);  // level 2: 20 gold
    AnswerSaves(true);
    engine->RunFrames(2);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 20);
    manager->Reward(RewardSource::Other, DataReward(0, 0, 400, 0, ""), "Menu", "", nullptr, 0);  // 520 xp: level 4
    AnswerSaves(true);  // its answer runs the level-up check: levels 3 and 4
    engine->RunFrames(2);
    AnswerSaves(true);
    EXPECT_EQ(Profile().Experience.PlayerLevel(), 4);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 20 + 30 + 40);
    DataManager::DataSheet()->UserLevels = std::make_shared<DataUserLevelModel>();
    eng::LogCapture log;
    manager->Reward(RewardSource::LevelUp, "Menu", "", "", nullptr, 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to retrieve level up rewards!"));
}

// The grants a scene still owed when it ends are applied and saved: a depth-0 grant waiting for the
// queue, and a wheel won inside a bundle whose save had not answered yet.
TEST_F(Grants, AnEndingSceneSettlesWhatItOwed) {
    auto sheet = DataManager::DataSheet();
    econtest::SetWheel("PW_Test", {{"gold", 100, 1}, {"gold", 0, 0}, {"gold", 0, 0}, {"gold", 0, 0}, {"gold", 0, 0},
                    {"gold", 0, 0}, {"gold", 0, 0}, {"gold", 0, 0}});
    manager->Reward(RewardSource::DailyBonus, DataReward(0, 5, 0, 0, "PW_Test"), "Menu", "", nullptr, 0);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 5);  // the wheel waits for the bundle's save
    engine->Destroy(manager->gameObject());
    engine->RunFrames(1);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 105);
    EXPECT_EQ(saves.size(), 2u);
    AnswerSaves(true);
}

TEST_F(Grants, GrantsWithoutAProfileOrAManagerAreLoggedNotLost) {
    eng::LogCapture log;
    ProfileLinks::Get().rewardBundle(RewardSource::Other, DataReward(0, 3, 0, 0, ""), "Menu");
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 3);  // the scene's manager took it
    AnswerSaves(false);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "The profile could not be saved after a reward of source 0"));
    engine->DestroyImmediate(manager->gameObject());
    ProfileLinks::Get().rewardBundle(RewardSource::Other, DataReward(0, 3, 0, 0, ""), "Menu");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "No reward manager in this scene; the reward is not granted"));
    EXPECT_EQ(GameController::Instance()->Rewards(), nullptr);
}

// During the tutorial the save refuses at once, so the entry is queued within the grant's own call.
TEST_F(RewardTest, DuringTheTutorialTheEntryIsQueuedAtOnce) {
    ProfileLinks::Get().savePlayerData = [](bool, std::function<void(bool)> answer) {
        if (answer) answer(false);
    };
    eng::LogCapture log;
    manager->Reward(RewardSource::Other, DataReward(0, 1, 0, 0, ""), "Menu", "", nullptr, 0);
    EXPECT_EQ(manager->QueuedRewards().size(), 1u);
    EXPECT_TRUE(manager->RewardScreenIsShowing());
    Tutorial::ShouldPlay = true;
    manager->Reward(RewardSource::Other, DataReward(0, 1, 0, 0, ""), "Menu", "", nullptr, 2);
    int saveErrors = 0;
    for (const auto& l : log.Lines()) saveErrors += l.source == "RewardManager" && l.level == eng::LogLevel::Error;
    EXPECT_EQ(saveErrors, 1);  // the failed save outside the tutorial, only
    Tutorial::ShouldPlay = false;
}

// A free ride from a notification waits for the game to have started, then 2 s of real time.
TEST_F(Grants, AFreeRideFromANotificationWaitsForTheStart) {
    SplashScreenShower::DidStartFromSplashscreensScene = true;
    SplashScreenShower::IsDoneWithSplashScreens = false;
    FreeRewardNotifications::Reset();
    NotificationRewardDateData record;
    record.rewardRideIdentifier = "RI_A";  // the ride the notification promised
    ASSERT_TRUE(IOUtil::SaveText(eng::Json::ToJson(record), NotificationRewardDataLoader::filePath, "NotificationData/"));
    manager->RewardPushNotification("RI_A");
    engine->RunSeconds(5.0);
    EXPECT_FALSE(Profile().RideUnlocks.HasUnlocked("RI_A"));
    SplashScreenShower::IsDoneWithSplashScreens = true;
    engine->RunSeconds(1.9);
    EXPECT_FALSE(Profile().RideUnlocks.HasUnlocked("RI_A"));
    engine->RunSeconds(0.2);
    EXPECT_TRUE(Profile().RideUnlocks.HasUnlocked("RI_A"));
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_A");
    SplashScreenShower::ResetStatics();
    EXPECT_EQ(manager->GetNextAvailableFreeRideReward(), DataManager::DataSheet()->Rides->GetNextAvailableFreeRideReward());
}

TEST_F(RewardTest, TheEngineRegistersWithTheGameController) {
    // The game flow controller is made at start-up, before any scene's reward engine wakes.
    stage.reset();
    GameController* gc = GameController::Instance();
    stage = std::make_unique<econtest::RewardStage>(*engine);
    manager = stage->manager;
    EXPECT_EQ(gc->Rewards(), manager);
    EXPECT_EQ(manager->RewardNavigationController(), stage->root->GetComponent<MGGUI::MGNavigationController>());
}

}  // namespace
