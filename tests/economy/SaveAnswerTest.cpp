// The save's answer tells the local file from the server synchronisation, and a reward's save says in
// the log which of the two failed: an offline player's file is written though the upload is not.

#include "EconomyTestEnv.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "profile/ProfileLinks.h"
#include "profile/SyncTestEnv.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"

namespace {

using proftest::SyncTest;

// Fixture for the answers of a profile save, run against the test server that SyncTest provides.
// The tutorial's state is static and outlives a test, so it is put back both before and after each
// one. A pending tutorial left behind would block the saves of whatever test runs next.
class SaveAnswer : public SyncTest {
public:
    void SetUp() override {
        SyncTest::SetUp();
        Tutorial::CurrentStep = -1;
        Tutorial::ShouldPlay = false;
    }
    void TearDown() override {
        Tutorial::CurrentStep = -1;
        Tutorial::ShouldPlay = false;
        SyncTest::TearDown();
    }
};

TEST_F(SaveAnswer, TellsTheFileFromTheSynchronisation) {
    // The first five flags set the situation, the last two are the expected answer. Synced means
    // that nothing was left undone: a local save and a logged-out player have nothing to upload
    // and still answer true. Only the pending tutorial keeps the file itself from being written.
    struct Case {
        const char* name;
        bool loggedIn, reachable, serverError, tutorial, online;
        bool written, synced;
    } cases[] = {
        {"logged in, offline", true, false, false, false, true, true, false},
        {"logged in, the server fails", true, true, true, false, true, true, false},
        {"logged in, synchronised", true, true, false, false, true, true, true},
        {"logged in, local save", true, false, false, false, false, true, true},
        {"logged out", false, true, false, false, true, true, true},
        {"tutorial pending", true, true, false, true, true, false, false},
    };
    PlayerData copy;
    copy.didPlayTutorial = true;
    SetServerCopy(copy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().LoginToken = c.loggedIn ? kToken : "";
        online = c.reachable;
        Tutorial::ShouldPlay = c.tutorial;
        // The error holds for one download only, so it is ordered again before the second save of
        // the same case.
        if (c.serverError) store->NextDownload(sptest::LoopbackServer::PlayerDataStore::Download::Error);
        // Counted instead of flagged, so a save that answers twice is noticed.
        int answers = 0;
        PlayerDataSaveAnswer answer;
        // Empty until the answer comes, which keeps "no answer yet" apart from an answer of false.
        std::optional<bool> plain;
        GameController::SavePlayerDataAnswered(c.online, [&](PlayerDataSaveAnswer a) {
            ++answers;
            answer = a;
        });
        ASSERT_TRUE(Pump([&] { return answers > 0; }));
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer.written, c.written);
        EXPECT_EQ(answer.synced, c.synced);
        // The plain entry answers whether both held.
        if (c.serverError) store->NextDownload(sptest::LoopbackServer::PlayerDataStore::Download::Error);
        GameController::SavePlayerData(c.online, [&](bool ok) { plain = ok; });
        ASSERT_TRUE(Pump([&] { return plain.has_value(); }));
        // One bool cannot tell the two failures apart: logged in and offline gives true and false,
        // hence false, although the file was written.
        EXPECT_EQ(*plain, c.written && c.synced);
        Tutorial::ShouldPlay = false;
    }
}

using RewardSaveLog = econtest::RewardTest;

TEST_F(RewardSaveLog, SaysWhetherTheFileOrTheUploadFailed) {
    // If the file failed, only the error is expected and no warning about the upload, although
    // synced is false as well.
    struct Case {
        bool written, synced;
        bool fileError, uploadWarning;
    } cases[] = {
        {true, false, false, true},
        {false, false, true, false},
        {true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written << c.synced);
        // The case is captured by value because the stored function outlives this pass of the
        // loop.
        ProfileLinks::Get().savePlayerDataAnswered = [c](bool, std::function<void(PlayerDataSaveAnswer)> cb) {
            cb(PlayerDataSaveAnswer{c.written, c.synced});
        };
        // A new capture for each pass, so a message of the previous case cannot satisfy this one.
        eng::LogCapture log;
        manager->Reward(RewardSource::DailyBonus, DataReward(0, 10, 0, 0, ""), "Menu", "", nullptr, 0);
        EXPECT_EQ(log.Contains(eng::LogLevel::Error, "The profile could not be saved after a reward of source 3"),
                  c.fileError);
        EXPECT_EQ(log.Contains(eng::LogLevel::Warning,
                               "The profile was saved after a reward of source 3, but its synchronisation with the "
                               "server failed"),
                  c.uploadWarning);
        ASSERT_TRUE(TapThroughPopup());
    }
    // Three passes of 10 gold each: the reward stays in the profile even in the pass whose file
    // could not be written.
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 30);
}

}  // namespace
