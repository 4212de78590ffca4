// The free ride in the started game: a returning player's start without the record writes it (five
// keys in order, the ride the reminders promise) and schedules the reminders 4 to 11, unless the
// remote setting switches them off; an unreadable record is an error the game goes past; an opened
// reminder shows the ride on the free-reward screen, whose Race button points at the latest level.

#include <algorithm>
#include <set>

#include "BootTestEnv.h"
#include "app/NotificationsHandler.h"
#include "data/DataSelectable.h"
#include "economy/rewards/FreeRewardNotifications.h"
#include "economy/rewards/FreeRewardViewController.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Log.h"
#include "engine/data/RemoteSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "platform/DesktopNotificationPlugin.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "ui_framework/MGNavigationController.h"

namespace econtest {
namespace {

// Starts the game on a prepared player folder, lets real time pass until the menu is up, and then
// reads what start-up left behind: the record file, the desktop plugin's pending notifications and
// the log. The last test goes on from there, opening a reminder and following the ride through the
// reward stack, the profile and back to the file. Record, reminders and remote settings live in
// static state that outlasts a fixture, so it is put back around each test. Saves finish some
// frames after they are asked for, which is why the tests wait for them before reading the file.
constexpr const char* kRecord = "NotificationData/NotificationData.json";

class FreeRideBoot : public GameBoot {
protected:
    void SetUp() override {
        GameBoot::SetUp();
        FreeRewardNotifications::Reset();
    }
    void TearDown() override {
        // Remote settings belong to the whole program, so the "true" one test sets would keep the
        // reminders off in the tests after it.
        eng::RemoteSettings::Set("DisableFreeRideNotification", "false");
        FreeRewardNotifications::Reset();
        GameBoot::TearDown();
    }
    // Other notifications may be pending too, so the handler's own id test picks out the free
    // rides. The set makes the comparison independent of the order in which they were scheduled.
    std::set<int> PendingFreeRides() const {
        std::set<int> ids;
        for (const auto& n : platform::DesktopNotificationPlugin::ListPending())
            if (FreeRideNotificationHandler::IsFreeRideNotification(n.id)) ids.insert(n.id);
        return ids;
    }
    bool RecordWritten() {
        // Text in the file alone is not enough: the save counts as finished only when isSaving has
        // dropped as well.
        return RunRealUntil([&] { return !ReadFile(kRecord).empty() && !NotificationRewardDataLoader::isSaving; });
    }
};

TEST_F(FreeRideBoot, AReturningPlayersStartWritesTheRecordAndSchedulesTheReminders) {
    WriteReturningPlayer();
    Boot();
    ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
    ASSERT_TRUE(RecordWritten());
    std::string text = ReadFile(kRecord);
    // Each search starts where the last key was found, so a key standing too early is missed and
    // fails the test. The closing quote and colon are part of the search, which keeps
    // "triggerDeltaDate" from matching inside "triggerDeltaDateHour".
    size_t at = 0;
    for (const char* key : {"\"firstStartupDate\":", "\"notificationTriggerDate\":", "\"triggerDeltaDate\":",
                            "\"triggerDeltaDateHour\":", "\"rewardRideIdentifier\":"}) {
        size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in order in " << text;
        at = found;
    }
    std::string error;
    auto record = NotificationRewardDataLoader::Parse(text, &error);
    ASSERT_TRUE(record) << error;
    // Nothing has been given yet, so the engine still names the same next ride that start-up wrote
    // down.
    const DataRide* ride = RewardManager::GetNextAvailableFreeRideReward();
    ASSERT_NE(ride, nullptr);
    EXPECT_EQ(record->rewardRideIdentifier, ride->identifier);
    EXPECT_EQ(record->rewardRideIdentifier.rfind("RI_", 0), 0u);
    EXPECT_GT(record->firstStartupDate, 0);
    EXPECT_EQ(PendingFreeRides(), (std::set<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    // The set compared above proves that 4 and 11 are both pending. The first is due after an hour
    // (3600 s), the last after seven days (604800 s); the delays between them are not checked.
    for (const auto& n : platform::DesktopNotificationPlugin::ListPending()) {
        if (n.id == 4) {
            EXPECT_EQ(n.delaySeconds, 3600);
        } else if (n.id == 11) {
            EXPECT_EQ(n.delaySeconds, 7 * 86400);
        }
    }

    // The next start keeps the record; the game's start cancels the reminders and none come back.
    std::string before = ReadFile(kRecord);
    Boot();
    ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
    // Equal bytes show that the record was not made anew, since a new one would carry a later
    // firstStartupDate.
    EXPECT_EQ(ReadFile(kRecord), before);
    EXPECT_TRUE(PendingFreeRides().empty());
}

TEST_F(FreeRideBoot, TheRemoteSettingKeepsTheRemindersOff) {
    WriteReturningPlayer();
    Boot();
    // Set before the wait for the menu, because the first test finds the reminders already
    // scheduled once the menu and the record are there.
    eng::RemoteSettings::Set("DisableFreeRideNotification", "true");
    ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
    // The setting stops the reminders but not the record. Waiting for the file also keeps the
    // empty list below from being read too early.
    ASSERT_TRUE(RecordWritten());
    EXPECT_TRUE(PendingFreeRides().empty());
}

TEST_F(FreeRideBoot, AnUnreadableRecordIsAnErrorAndTheGameGoesOn) {
    WriteReturningPlayer();
    WriteFile(kRecord, "{\"firstStartupDate\": tomorrow");
    // Capturing starts before Boot so that errors logged during start-up are caught.
    eng::LogCapture log;
    Boot();
    ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "The free-ride record is unreadable"));
    // Start-up leaves the bad file as it was and does not write a new record over it.
    EXPECT_EQ(ReadFile(kRecord), "{\"firstStartupDate\": tomorrow");
    EXPECT_TRUE(PendingFreeRides().empty());
    // A reminder opened now gives nothing.
    FreeRideNotificationHandler::NotificationOpened(5);
    // The condition never holds, so this simply lets three seconds pass, longer than the two the
    // grant waits.
    RunRealUntil([] { return false; }, 3.0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is not given"));
    EXPECT_FALSE(RewardManager::Instance()->RewardScreenIsShowing());
}

TEST_F(FreeRideBoot, AnOpenedReminderShowsTheRideAndRacePointsAtTheLatestLevel) {
    WriteReturningPlayer();
    Boot();
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && RewardManager::Exists(); }));
    ASSERT_TRUE(RecordWritten());
    auto record = NotificationRewardDataLoader::LoadData();
    ASSERT_TRUE(record && !record->rewardRideIdentifier.empty());
    RewardManager* manager = RewardManager::Instance();
    FreeRewardViewController* screen = manager->freeRewardViewController;
    ASSERT_NE(screen, nullptr) << "the menu's reward engine names its free-reward screen";
    // Only 4 to 11 are free-ride ids, so 3 must be passed over and 9 must lead to the grant.
    FreeRideNotificationHandler::NotificationOpened(3);  // not a free-ride reminder
    FreeRideNotificationHandler::NotificationOpened(9);
    auto* nav = manager->RewardNavigationController();
    ASSERT_TRUE(RunRealUntil([&] { return nav->LocalTopViewController() == screen && !nav->IsInTransition(); }, 20));
    PlayerData* p = ProfileLinks::Profile();
    EXPECT_TRUE(p->RideUnlocks.HasUnlocked(record->rewardRideIdentifier));
    EXPECT_EQ(screen->rewardToShow.rewardValue, record->rewardRideIdentifier);
    EXPECT_EQ(screen->textRewardValue->text(), "") << "a free ride shows only its picture";
    ASSERT_TRUE(screen->imageReward->sprite());
    EXPECT_EQ(screen->imageReward->rectTransform()->sizeDelta().x, screen->imageReward->sprite()->rect().width);
    // Both indexes are cleared first so that the values found after Race can only come from Race.
    p->selectedLevelIndex = 0;
    p->selectedWorldIndex = 0;
    int latest = p->LevelScores.GetLastUnlockedLevelBasedOnPlayerLevelAndScores();
    screen->Race();
    EXPECT_EQ(p->selectedLevelIndex, latest);
    EXPECT_GE(p->selectedWorldIndex, 1);
    ASSERT_TRUE(RunRealUntil([&] { return !manager->RewardScreenIsShowing(); }, 20));
    // Giving the ride also saves the record with its ride cleared; reading before that save ends
    // could still find the old name.
    ASSERT_TRUE(RunRealUntil([&] { return !NotificationRewardDataLoader::isSaving; }));
    auto after = NotificationRewardDataLoader::LoadData();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->rewardRideIdentifier, "");
}

}  // namespace
}  // namespace econtest
