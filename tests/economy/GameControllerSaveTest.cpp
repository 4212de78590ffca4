// GameController.SavePlayerData, the one save entry: refused in the tutorial, local without a login,
// the whole synchronisation with one, each caller answered once; and the daily-quest manager it owns.

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "profile/ProfileLinks.h"
#include "profile/SyncTestEnv.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"

namespace {

using proftest::SyncTest;

class SaveEntry : public SyncTest {
public:
    void SetUp() override {
        SyncTest::SetUp();
        Tutorial::CurrentStep = -1;
        Tutorial::ShouldPlay = false;
        ProfileLinks::Get().savePlayerData = [](bool online, std::function<void(bool)> cb) {
            GameController::SavePlayerData(online, std::move(cb));
        };
        ProfileLinks::Get().questManager = [] { return GameController::QuestManager(); };
        // A whole-game test earlier in the program leaves the game's hook that marks the tutorial for a
        // new profile; the tutorial would then refuse the saves asked for here.
        markTutorialShouldPlay = std::move(DataManager::markTutorialShouldPlay);
        DataManager::markTutorialShouldPlay = nullptr;
    }
    void TearDown() override {
        Tutorial::CurrentStep = -1;
        Tutorial::ShouldPlay = false;
        DataManager::markTutorialShouldPlay = std::move(markTutorialShouldPlay);
        SyncTest::TearDown();
    }
    std::function<void()> markTutorialShouldPlay;
    struct Answer {
        int count = 0;
        bool ok = false;
    };
    std::shared_ptr<Answer> Save(bool online) {
        auto a = std::make_shared<Answer>();
        GameController::SavePlayerData(online, [a](bool ok) {
            a->count += 1;
            a->ok = ok;
        });
        return a;
    }
    bool FileExists() { return std::filesystem::exists(dir / "Player" / "PlayerData.txt"); }
};

TEST_F(SaveEntry, WithALoginTokenTheWholeChainRunsAndAnswersOnce) {
    PlayerData server;
    server.Currencies.currencyData.goldAmount = 100;
    SetServerCopy(server);
    ASSERT_TRUE(Profile().Currencies.AddGold(10, "Event Reward", "Game Results", "", true, false, true));
    auto a = Save(true);
    ASSERT_TRUE(Pump([&] { return a->count > 0; }));
    EXPECT_EQ(a->count, 1);
    EXPECT_TRUE(a->ok);
    EXPECT_EQ(Gold(), 110);
    EXPECT_EQ(ServerCopy()->Currencies.currencyData.goldAmount, 110);
    EXPECT_EQ(store->Downloads(), 1);
    EXPECT_EQ(store->Uploads(), 1);
}

TEST_F(SaveEntry, AFailedSynchronisationAnswersFalseAfterTheLocalWrite) {
    online = false;
    auto a = Save(true);
    ASSERT_TRUE(Pump([&] { return a->count > 0; }));
    EXPECT_EQ(a->count, 1);
    EXPECT_FALSE(a->ok);
    EXPECT_TRUE(FileExists());
}

TEST_F(SaveEntry, WithoutALoginOrOnlineSavingItIsLocalOnly) {
    for (bool withToken : {false, true}) {
        SCOPED_TRACE(withToken);
        Profile().LoginToken = withToken ? kToken : "";
        auto a = Save(!withToken);  // logged out and asking online, or logged in and asking local
        ASSERT_TRUE(Pump([&] { return a->count > 0; }));
        EXPECT_EQ(a->count, 1);
        EXPECT_TRUE(a->ok);
        EXPECT_TRUE(FileExists());
    }
    EXPECT_EQ(server->RequestCount(), 0u);
}

TEST_F(SaveEntry, TheTutorialRefusesAtOnce) {
    Tutorial::ShouldPlay = true;
    auto a = Save(true);
    EXPECT_EQ(a->count, 1);
    EXPECT_FALSE(a->ok);
    Tutorial::ShouldPlay = false;
    Tutorial::CurrentStep = 4;
    auto b = Save(false);
    EXPECT_EQ(b->count, 1);
    EXPECT_FALSE(b->ok);
    engine->RunFrames(3);
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(a->count, 1);
}

TEST_F(SaveEntry, TheControllerOwnsTheQuestManagerLoadsItAndRenewsItOnANewDay) {
    DataManager::SetPlayerData(nullptr);
    GameController::Init();
    ASSERT_NE(GameController::QuestManager(), nullptr);  // made when the controller wakes
    // Its start-up loads the shipped sheet and a new local profile; the quests are renewed then.
    ASSERT_TRUE(Pump([] {
        return DataManager::PlayerData() && GameController::QuestManager()->QuestsRenewedTimestamp() != 0;
    }));
    VLQuestManager* quests = GameController::QuestManager();
    ASSERT_TRUE(quests->HasActiveQuests());
    std::string first = quests->GetAllQuests()[0].Identifier();
    // Every save stores the quest state into the profile first.
    Profile().LoginToken = "";
    auto a = Save(false);
    ASSERT_TRUE(Pump([&] { return a->count > 0; }));
    EXPECT_EQ(Profile().QuestManagerSaveData.quests.size(), quests->GetAllQuests().size());
    // An installed profile replaces the manager's state.
    auto other = std::make_shared<PlayerData>(Profile());
    other->QuestManagerSaveData.quests.resize(1);
    other->QuestManagerSaveData.quests[0].progress = 0.5f;
    bool installed = false;
    DataManager::OnUpdatedPlayerData().Subscribe([&] { installed = true; });
    manager->StartRoutine(manager->LoadPlayerDataRoutine(other));
    ASSERT_TRUE(Pump([&] { return installed; }));
    ASSERT_EQ(quests->GetAllQuests().size(), 1u);
    EXPECT_FLOAT_EQ(quests->GetProgress(first), 0.5f);
    // A new UTC day is noticed when the app's focus changes.
    SetUtc(2024, 3, 11, 0, 5);
    EXPECT_TRUE(quests->IsNewQuestDay());
    engine->SendApplicationFocus(false);
    EXPECT_FALSE(quests->IsNewQuestDay());
    EXPECT_EQ(quests->GetAllQuests().size(), 3u);
}

}  // namespace
