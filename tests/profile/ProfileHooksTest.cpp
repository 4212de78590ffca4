// The services and the data sheet read the profile through hooks that the profile registers: each
// fact has one source, so both layers see the same selected level and the same character's sex,
// with a profile loaded and without one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppServices.h"
#include "app/Singleton.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataReward.h"
#include "data/ParsedDataSheet.h"
#include "data/RawDataSheet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "profile/PlayerData.h"
#include "profile/ProfileServices.h"
#include "services/NubraEvents.h"
#include "services/ServicesHooks.h"
#include "services/VLEvents.h"

namespace {

class ProfileHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        ProfileServices::Install();
        RawDataSheet raw;
        std::string error;
        ASSERT_TRUE(RawDataSheet::FromJson(R"({
            "Characters":[{"identifier":"CH_Mia","characterName":"Mia","sex":"female","available":true},
                          {"identifier":"CH_Bo","characterName":"Bo","sex":"male","available":true}],
            "Levels":[{"id":7,"star1ScoreRequired":60,"star2ScoreRequired":45,"star3ScoreRequired":30}],
            "DailyChallengeRewards":[{"league":"Gold","minimumRank":1,"maximumRank":1,"diamondAmount":30,
                                      "maleRewards":"CH_M","femaleRewards":"CH_F"}]})",
                                           raw, &error))
            << error;
        auto sheet = ParsedDataSheet::FromRaw(raw, &error);
        ASSERT_TRUE(sheet) << error;
        DataManager::SetDataSheet(sheet);
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        SingletonRegistry::ResetAll();
        AppServices::Reset();
        DataLinks::Reset();
        ServicesHooks::Reset();
        DataManager::SetPlayerData(nullptr);
        DataManager::SetDataSheet(nullptr);
    }
    static void UseProfile(int level, const std::string& character) {
        auto p = std::make_shared<PlayerData>();
        p->selectedLevelIndex = level;
        p->CharacterSkinSelections.SelectSkin(character);
        DataManager::SetPlayerData(p);
    }
    // The data sheet's view: stars for a race time on the selected level (none when it is missing).
    static int Stars(float seconds) {
        eng::LogCapture quiet;
        return DataRewardsModel().GetStarsRewarded(AppGameMode::Normal, seconds);
    }
    static std::string DailyPrize() {
        return DataManager::DataSheet()->DailyChallengeRewards->GetRewardByRankAndLeague(1, DailyChallengeLeague::Gold)->otherPrizes;
    }
    eng::Engine engine;
};

TEST_F(ProfileHooksTest, ServicesAndDataSheetSeeTheSameProfile) {
    UseProfile(7, "CH_Mia");
    EXPECT_EQ(VLEvents::GetEventLevelName(AppGameMode::Normal), "Level 7");
    EXPECT_EQ(NubraEvents::GetEventLevelName(AppGameMode::Normal), "Level7");
    EXPECT_EQ(Stars(30.0f), 3);  // level 7's thresholds
    EXPECT_FALSE(AppServices::Get().selectedCharacterIsMale());  // what the analytics events send
    EXPECT_EQ(DailyPrize(), "CH_F");
    EXPECT_EQ(ServicesHooks::Get().selectedCharacterName(), "Mia");

    UseProfile(7, "CH_Bo");
    EXPECT_TRUE(AppServices::Get().selectedCharacterIsMale());
    EXPECT_EQ(DailyPrize(), "CH_M");
}

TEST_F(ProfileHooksTest, WithoutAProfileBothSeeANewProfile) {
    EXPECT_EQ(VLEvents::GetEventLevelName(AppGameMode::Normal), "Level 0");
    EXPECT_EQ(NubraEvents::GetEventLevelName(AppGameMode::Normal), "Level0");
    EXPECT_EQ(DataLinks::SelectedLevelIndex(), 0);
    EXPECT_EQ(Stars(30.0f), 0);  // there is no level 0
    EXPECT_TRUE(AppServices::Get().selectedCharacterIsMale());
    EXPECT_EQ(DailyPrize(), "CH_M");
}

}  // namespace
