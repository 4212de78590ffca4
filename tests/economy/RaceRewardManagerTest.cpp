// Each in-race interface scene holds a reward engine over its navigation: the results screen's coin
// doubler grant reaches the wallet and shows its popup there.

#include "economy/offers/RaceEconomyLinks.h"
#include "economy/rewards/RewardManager.h"
#include "economy/rewards/RewardViewController.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileTestEnv.h"
#include "race/RaceLinks.h"
#include "race/screens/ResultsViewController.h"
#include "race/tutorial/Tutorial.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Loads the in-race interface scenes one after another and follows a coin doubler's answer from
// the results screen to the wallet and on to the reward popup. SetUp installs the links between
// race and economy, switches the tutorial off through its statics, and replaces the profile's save
// with one that succeeds at once.
class RaceRewards : public proftest::ProfileTest {
public:
    void SetUp() override {
        ProfileTest::SetUp();
        Tutorial::CurrentStep = -1;
        Tutorial::ShouldPlay = false;
        RaceEconomyLinks::Install();
        // Answers within the call, so nothing waits for a store. The callback may be empty and is
        // checked before use.
        ProfileLinks::Get().savePlayerData = [](bool, std::function<void(bool)> answer) {
            if (answer) answer(true);
        };
    }
};

TEST_F(RaceRewards, EveryInterfaceSceneGrantsTheDoublersGoldAndShowsIt) {
    for (const char* scene : {"IngameGUI_Normal", "IngameGUI_UserCreated", "IngameGUI_DailyChallenge",
                              "IngameGUI_Observer"}) {
        SCOPED_TRACE(scene);
        // Single mode replaces the previous scene, so the manager and the results view are looked
        // up afresh in each pass.
        ASSERT_NE(engine->sceneManager().LoadSceneNow(std::string("Scenes/") + scene, eng::LoadSceneMode::Single), nullptr);
        engine->RunFrames(2);
        ASSERT_TRUE(RewardManager::Exists()) << "no reward engine in " << scene;
        RewardManager* manager = RewardManager::Instance();
        ASSERT_NE(manager->MainNavigationController, nullptr);
        ASSERT_NE(manager->rewardViewController, nullptr);
        ResultsViewController* results = nullptr;
        for (ResultsViewController* r : engine->FindObjectsOfType<ResultsViewController>(true))
            if (r->gameObject()->name() == "ResultsNormal") results = r;
        ASSERT_NE(results, nullptr);
        // The same profile is used from scene to scene, so the grant is measured as a difference
        // from the gold held at this point.
        int before = Profile().Currencies.currencyData.goldAmount;
        results->scoreCollection.gameScore = 75;
        results->OnVideoWatchedForDoubleCoins(true);
        EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, before + 75);
        // An answer that comes twice grants once.
        results->OnVideoWatchedForDoubleCoins(true);
        EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, before + 75);
        // The gold is there at once but the popup comes through the navigation, so up to 600
        // frames are allowed for it to reach the top.
        ASSERT_TRUE(engine->RunUntil([&] {
            return manager->RewardNavigationController()->LocalTopViewController() == manager->rewardViewController;
        }, 600));
        // A reward can sit in either of two places: the front of the list if it has entries,
        // otherwise the single field.
        EXPECT_EQ(manager->rewardViewController->rewardsToShow.empty() ? manager->rewardViewController->singleRewardToShow
                                                                      : manager->rewardViewController->rewardsToShow.front(),
                  (SingleReward{"gold", "75"}));
    }
}

}  // namespace
