// The free-ride notification's record and the grant it allows: the file's five keys in order, a
// save asked for during another written after it, missing, empty, unreadable and oversized files
// refused with their reasons; the free ride given only for the record's ride, a sheet ride the
// player lacks, once.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EconomyTestEnv.h"
#include "app/IOUtil.h"
#include "app/SplashScreenShower.h"
#include "data/DataManager.h"
#include "economy/rewards/FreeRewardNotifications.h"
#include "engine/core/Log.h"
#include "profile/PlayerData.h"

namespace {

using econtest::RewardTest;

// Exercises the record's loader and the reward engine's grant on a real file under the test's own
// folder. A test either saves through the loader and waits with SavesDone, or puts raw text in
// place with Write; Push then asks for the ride, and the profile and the log tell whether it was
// given. The loader's flags are static and its writes end on later frames, so a test must wait for
// a save before it reads the file or replaces it. The feature is reset before and after each test
// for the same reason.
class NotificationRecord : public RewardTest {
protected:
    void SetUp() override {
        RewardTest::SetUp();
        FreeRewardNotifications::Reset();
        SplashScreenShower::ResetStatics();
    }
    void TearDown() override {
        FreeRewardNotifications::Reset();
        RewardTest::TearDown();
    }
    std::filesystem::path File() const { return dir / "NotificationData" / "NotificationData.json"; }
    void Write(const std::string& text) {
        // An output stream does not create folders, and a test may write here before any save has
        // made this one.
        std::filesystem::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary) << text;
    }
    std::string Read() const {
        std::ifstream in(File(), std::ios::binary);
        std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A UTF-8 byte order mark at the start is dropped, so comparisons see only the JSON text.
        if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
        return s;
    }
    // The file store writes on a worker: frames with a little real time between them.
    bool SavesDone() {
        // Both flags must be clear, because a waiting save still has to be written after the
        // running one. The sleeps add up to at least two seconds (4000 times 0.5 ms) before the
        // wait gives up and returns false.
        for (int i = 0; i < 4000; ++i) {
            if (!NotificationRewardDataLoader::isSaving && !NotificationRewardDataLoader::HasWaitingSave()) return true;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    void Record(const std::string& ride) {
        NotificationRewardDateData d;
        // A start date other than zero lets a test see later that clearing the ride left the other
        // fields alone.
        d.firstStartupDate = 1;
        d.rewardRideIdentifier = ride;
        NotificationRewardDataLoader::SaveData(&d);
        // A fatal assertion in a helper leaves only the helper; the calling test carries on after
        // it.
        ASSERT_TRUE(SavesDone());
    }
    // The notification's grant after the start-up waits (2 s of real time).
    void Push(const std::string& ride) {
        manager->RewardPushNotification(ride);
        // The extra 0.2 s leaves some frames for the grant itself once its waits are over.
        engine->RunSeconds(2.2);
    }
};

TEST_F(NotificationRecord, IsWrittenWithItsFiveKeysInOrderAndReadBackEqual) {
    NotificationRewardDateData d{1, 2, 3, 4, "RI_A"};
    NotificationRewardDataLoader::SaveData(&d);
    // The flag is up as soon as SaveData returns, and only later frames can bring it down;
    // SavesDone depends on that.
    EXPECT_TRUE(NotificationRewardDataLoader::isSaving);
    ASSERT_TRUE(SavesDone());
    // The two literals join into one string, so this pins the key order and also the absence of
    // spaces.
    EXPECT_EQ(Read(), R"({"firstStartupDate":1,"notificationTriggerDate":2,"triggerDeltaDate":3,)"
                      R"("triggerDeltaDateHour":4,"rewardRideIdentifier":"RI_A"})");
    EXPECT_TRUE(NotificationRewardDataLoader::NotificationRewardDateDataExists());
    std::string error;
    auto back = NotificationRewardDataLoader::LoadData(&error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, d);
}

// Dropping the second save would lose the record's newest state (a granted ride cleared).
TEST_F(NotificationRecord, ASaveAskedForDuringAnotherIsWrittenAfterItTheLatestWinning) {
    // The third record names no ride, as after a grant, so ending on either earlier one would
    // bring a ride back. Only the final state is checked, not whether the second was ever written.
    NotificationRewardDateData first{1, 0, 0, 0, "RI_A"}, second{2, 0, 0, 0, "RI_B"}, third{3, 0, 0, 0, ""};
    NotificationRewardDataLoader::SaveData(&first);
    NotificationRewardDataLoader::SaveData(&second);
    NotificationRewardDataLoader::SaveData(&third);
    ASSERT_TRUE(SavesDone());
    auto back = NotificationRewardDataLoader::LoadData();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, third);
}

TEST_F(NotificationRecord, ASaveWithoutARecordIsAnError) {
    eng::LogCapture log;
    NotificationRewardDataLoader::SaveData(nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "The NotificationRewardData was null in the save procces."));
    // A flag left up here would make SavesDone run to its limit, with no write under way to clear
    // it.
    EXPECT_FALSE(NotificationRewardDataLoader::isSaving);
    EXPECT_FALSE(NotificationRewardDataLoader::NotificationRewardDateDataExists());
}

TEST_F(NotificationRecord, BadFilesAreRefusedWithTheirReason) {
    // The reason is a part of the expected message, not the whole of it. The last two cases meet
    // different limits: 20000 letters are refused for the size of the file, while 500 pass that
    // check and are refused for the length of the name.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", NotificationRewardDataLoader::kNullOnLoad},
        {"null", "null", NotificationRewardDataLoader::kNullOnLoad},
        {"not JSON", "{\"firstStartupDate\":", "unreadable"},
        {"wrong type", R"({"firstStartupDate":"soon"})", "unreadable"},
        {"too deep", "[[[[[[[[[[[[]]]]]]]]]]]]", "unreadable"},
        {"huge", "{\"rewardRideIdentifier\":\"" + std::string(20000, 'R') + "\"}", "bytes, more than"},
        {"long ride name", "{\"rewardRideIdentifier\":\"" + std::string(500, 'R') + "\"}", "too long"},
    };
    std::string error;
    // No file has been written yet, and a missing one gives the same reason as an empty one.
    EXPECT_FALSE(NotificationRewardDataLoader::LoadData(&error));
    EXPECT_EQ(error, NotificationRewardDataLoader::kNullOnLoad) << "missing";
    for (const Case& c : cases) {
        Write(c.text);
        // Cleared so that a reason left by the case before cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(NotificationRewardDataLoader::LoadData(&error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(NotificationRecord, TheFreeRideIsGivenOnlyForTheRecordsRideOnce) {
    Record("RI_A");
    Push("RI_A");
    EXPECT_TRUE(Profile().RideUnlocks.HasUnlocked("RI_A"));
    // The grant saves the record again without its ride, and that write has to end before the file
    // is loaded.
    ASSERT_TRUE(SavesDone());
    auto after = NotificationRewardDataLoader::LoadData();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->rewardRideIdentifier, "") << "the ride leaves the record once given";
    EXPECT_EQ(after->firstStartupDate, 1);

    // Given back to a fresh profile: the record no longer names it, nor does this run.
    DataManager::SetPlayerData(std::make_shared<PlayerData>());
    // A new capture, so that only messages from the second request count.
    eng::LogCapture log;
    Push("RI_A");
    EXPECT_FALSE(Profile().RideUnlocks.HasUnlocked("RI_A"));
    // The record's ride is empty by now, yet the reason is not that another ride is named: the
    // engine also remembers what it gave during this run.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is not given: it was given already"));
}

TEST_F(NotificationRecord, AnyOtherRideOrABadRecordGivesNothing) {
    // Each case passes the checks before the one it is meant to fail. RI_NOPE matches its record
    // but is not in the sheet, while the first case asks for RI_B, which the player already owns,
    // and still gets the record's reason: the record is compared before ownership.
    struct Case {
        const char* what;
        std::string record;  // "" writes none
        std::string ride;
        const char* reason;
    } cases[] = {
        {"another ride", "RI_A", "RI_B", "the record names another ride"},
        {"no ride named", "RI_A", "", "no ride is named"},
        {"not a sheet ride", "RI_NOPE", "RI_NOPE", "no ride of the data sheet"},
        {"owned already", "RI_B", "RI_B", "the player has it"},
        {"no record", "", "RI_A", NotificationRewardDataLoader::kNullOnLoad},
    };
    // Unlocked before the loop for the "owned already" case, which leaves RI_A as the ride whose
    // absence is checked.
    Profile().RideUnlocks.UnlockRide("RI_B", "test", "test");
    for (const Case& c : cases) {
        // Removing the last case's file gives the "no record" case its missing file; removing one
        // that is not there does no harm.
        std::filesystem::remove(File());
        if (!c.record.empty()) Record(c.record);
        eng::LogCapture log;
        Push(c.ride);
        EXPECT_FALSE(Profile().RideUnlocks.HasUnlocked("RI_A")) << c.what;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.reason)) << c.what;
    }
    Write("{ not a record");
    eng::LogCapture log;
    Push("RI_A");
    EXPECT_FALSE(Profile().RideUnlocks.HasUnlocked("RI_A"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "unreadable"));
}

TEST_F(NotificationRecord, AFirstStartRecordCountsFromTheStartUp) {
    // Times are counted in units of 100 ns, ten million to the second. The first reminder comes an
    // hour after start-up, so the trigger is 638000000000000000 + 36000000000 =
    // 638000036000000000; the one-day triggerDeltaDate is stored beside it and not added.
    int64_t now = 638000000000000000LL;
    NotificationRewardDateData d = FreeRewardNotifications::MakeRecord(now, "RI_A");
    EXPECT_EQ(d.firstStartupDate, now);
    EXPECT_EQ(d.triggerDeltaDateHour, 3600LL * 10000000LL);
    EXPECT_EQ(d.notificationTriggerDate, now + d.triggerDeltaDateHour);
    EXPECT_EQ(d.triggerDeltaDate, 86400LL * 10000000LL);
    EXPECT_EQ(d.rewardRideIdentifier, "RI_A");
}

}  // namespace
