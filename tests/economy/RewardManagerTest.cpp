// The reward engine's grants: a bundle's gold, diamonds and experience go into the profile with their
// tracking, the save follows the source, and the caller is answered only after the save.

#include "data/DataManager.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "profile/ProfileTestEnv.h"
#include "profile/ProfileLinks.h"
#include "services/NubraWalletUtil.h"

namespace {

using proftest::ProfileTest;

class Rewards : public ProfileTest {
public:
    void SetUp() override {
        ProfileTest::SetUp();
        manager = engine->CreateObject("RewardManager")->AddComponent<RewardManager>();
    }
    RewardManager* manager = nullptr;
};

TEST_F(Rewards, ABundleIsAppliedSavedOnlineAndAnsweredAfterTheSave) {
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

TEST_F(Rewards, TheSourceDecidesTheSave) {
    struct Case {
        RewardSource source;
        std::vector<bool> saves;  // online flag of each save, in order
    } cases[] = {{RewardSource::Achievement, {false}}, {RewardSource::DailyQuest, {false}},
                 {RewardSource::DailyQuestGrandPrizeChest, {false}}, {RewardSource::Purchase, {false, true}},
                 {RewardSource::DailyChallenge, {true}}, {RewardSource::FacebookConnect, {true}}};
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
}

TEST_F(Rewards, APurchaseIsOnlyShown) {
    int answered = 0;
    manager->Reward(RewardSource::IAP, DataReward(50, 0, 0, 0, ""), "Store", "p", [&] { ++answered; }, 2);
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 0);
    EXPECT_TRUE(saves.empty());
    EXPECT_EQ(answered, 1);
}

TEST_F(Rewards, ALevelUpIsRewardedThroughTheScenesManager) {
    // The experience model reaches the reward manager through the profile's hook.
    Profile().Experience.AddExperience(120, true, true);  // level 2
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 20);
    ASSERT_EQ(saves.size(), 1u);
    // Experience from a bundle levels up after the save.
    manager->Reward(RewardSource::Other, DataReward(0, 0, 200, 0, ""), "Menu", "", nullptr, 0);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 20);
    AnswerSaves(true);  // the answer runs the level-up check
    EXPECT_EQ(Profile().Experience.PlayerLevel(), 3);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 50);
    DataManager::DataSheet()->UserLevels = std::make_shared<DataUserLevelModel>();
    eng::LogCapture log;
    manager->Reward(RewardSource::LevelUp, "Menu", "", "", nullptr, 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to retrieve level up rewards!"));
}

TEST_F(Rewards, CharactersAndRidesInABundleAreUnlocked) {
    manager->Reward(RewardSource::LevelUp, DataReward(0, 0, 0, 0, "CH_A, RI_A"), "Menu", "", nullptr, 0);
    EXPECT_TRUE(Profile().CharacterUnlocks.HasUnlocked("CH_A"));
    EXPECT_TRUE(Profile().RideUnlocks.HasUnlocked("RI_A"));
    eng::LogCapture log;
    manager->Reward(RewardSource::DailyBonus, DataReward(0, 0, 0, 0, "CH_B, RI_B"), "Menu", "", nullptr, 0);
    EXPECT_FALSE(Profile().CharacterUnlocks.HasUnlocked("CH_B"));  // one identifier, not a list, here
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unable to find character with id: CH_B, RI_B"));
}

}  // namespace
