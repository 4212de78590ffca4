/*
 * Checks which notifications are scheduled, with what delay, and which are cancelled. The handler
 * works out delays in seconds from the current time, and the results are read back from the
 * desktop plugin as a list of pending entries and a log of events. Tests that depend on the hour
 * set a manual clock and hold it in a local while they call the handler. Settings, translations
 * and the debug switch are supplied by replacing AppServices callbacks.
 */
#include <nlohmann/json.hpp>

#include <climits>

#include "app/LocalNotifications.h"
#include "app/NotificationsHandler.h"
#include "AppFixture.h"
#include "engine/data/DateTime.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/WallClock.h"
#include "platform/DesktopNotificationPlugin.h"

class NotificationsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The flag is static and would carry over from an earlier test, so it is set back before
        // each one.
        platform::DesktopNotificationPlugin::failStart = false;
    }
    // Local wall-clock time on a fixed UTC offset (minutes).
    std::unique_ptr<eng::ManualClock> At(int year, int month, int day, int hour, int minute, int offsetMinutes = 0) {
        eng::DateTime local(year, month, day, hour, minute, 0);
        // The offset is subtracted to get from local time to UTC: 12:00 at an offset of 300
        // minutes is 07:00 UTC.
        eng::DateTime utc(local.Ticks() - static_cast<int64_t>(offsetMinutes) * eng::TimeSpan::TicksPerMinute);
        return std::make_unique<eng::ManualClock>(utc, eng::TimeZone::FixedOffset(offsetMinutes));
    }
};

// The base delay is 24 hours, or 86400 s. When the hour is below 8, the missing hours are added
// and the minutes stay: 0:30 adds 8 hours, giving 115200, and 7:59 adds one, giving 90000. At 8:00
// nothing is added.
TEST_F(NotificationsTest, NextDayLandsAfterEightInTheMorning) {
    struct Case {
        int hour, minute, expected;
    } cases[] = {
        {23, 59, 86400},   // the next day at 23:59
        {0, 30, 115200},   // the next day's 08:30
        {7, 59, 90000},    // the next day's 08:59
        {21, 15, 86400},
        {8, 0, 86400},
    };
    for (const auto& c : cases) {
        auto clock = At(2026, 3, 10, c.hour, c.minute, 120);
        EXPECT_EQ(NotificationsHandler::GetReasonableSecondsForNextDay(), c.expected) << c.hour << ":" << c.minute;
    }
}

TEST_F(NotificationsTest, ChallengeEndingsOnAUtcDevice) {
    auto clock = At(2026, 3, 10, 20, 0, 0);
    // From 20:00 it is 14400 s to midnight. Taking off 40 minutes, or 2400 s, leaves 12000, and
    // each later day adds 86400.
    EXPECT_EQ(NotificationsHandler::GetSecondsUntilChallengeEndings(3, 40),
              (std::vector<int>{12000, 98400, 184800}));
    // Scheduled with m = 10 added: 30 minutes before each of the next three midnights.
    AppServices::Get().settingsGetInt = [](std::string_view key) {
        if (key == "amount_of_challenges_to_schedule") return 3;
        if (key == "minimal_minutes_to_wait_until_sending_notification") return 10;
        return 30;
    };
    AppServices::Get().getTranslation = [](const std::string& key, bool) {
        // Only the message key has a text. Other keys come back as they are, which is why the
        // title below is its own key.
        return key == "NTF_DAILYCHALLENGE_ALMOST_END" ? std::string("Only {0} minutes left!") : key;
    };
    NotificationsHandler::ScheduleChallengeNotifications();
    auto pending = platform::DesktopNotificationPlugin::ListPending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].id, 230);
    // Midnight is 14400 s away and the reminder comes 1800 s earlier, which gives 12600. That is
    // 600 s later than the first entry of the list above, and the next two again follow at steps
    // of 86400.
    EXPECT_EQ(pending[0].delaySeconds, 12600);
    EXPECT_EQ(pending[1].delaySeconds, 99000);
    EXPECT_EQ(pending[2].delaySeconds, 185400);
    EXPECT_EQ(pending[2].id, 232);
    EXPECT_EQ(pending[0].message, "Only 30 minutes left!");
    EXPECT_EQ(pending[0].title, "daily_challenge_title");
    EXPECT_EQ(pending[0].icon, "ic_stat_notify");
    EXPECT_EQ(pending[0].largeIcon, "ic_stat_notify_color");
    EXPECT_EQ(pending[0].background, "custom_notification_bg_1000x100");
    EXPECT_TRUE(pending[0].sound);
}

TEST_F(NotificationsTest, AShorterChallengeScheduleCancelsEveryIdOfTheLongerOneBefore) {
    // Lists the pending ids in the plugin's order. The ids count up from 230, one for each delay.
    auto ids = [] {
        std::vector<int> out;
        for (const auto& p : platform::DesktopNotificationPlugin::ListPending()) out.push_back(p.id);
        return out;
    };
    NotificationsHandler::ScheduleChallengeNotificationsInSeconds({600, 87000, 173400});
    EXPECT_EQ(ids(), (std::vector<int>{230, 231, 232}));
    // One delay only reuses id 230. Ids 231 and 232 have to be cancelled as well, or reminders of
    // the longer schedule would still appear.
    NotificationsHandler::ScheduleChallengeNotificationsInSeconds({700});
    EXPECT_EQ(ids(), (std::vector<int>{230}));
    // The device keeps its notifications over a restart, and the game remembers how many it used.
    NotificationsHandler::ScheduleChallengeNotificationsInSeconds({600, 87000, 173400});
    // Dropping the shared store stands for a restart: the number of ids used before must now come
    // from what was saved. Without it the handler would not know that 232 is still pending.
    eng::PreferenceStore::ResetShared();
    NotificationsHandler::ScheduleChallengeNotificationsInSeconds({800, 87200});
    EXPECT_EQ(ids(), (std::vector<int>{230, 231}));
    // A count of 0 leaves no reminder of the earlier schedule behind.
    AppServices::Get().settingsGetInt = [](std::string_view key) {
        return key == "amount_of_challenges_to_schedule" ? 0 : 10;
    };
    NotificationsHandler::ScheduleChallengeNotifications();
    EXPECT_TRUE(ids().empty());
}

TEST_F(NotificationsTest, AMissingMinutesSettingSchedulesNothingInThePast) {
    auto clock = At(2026, 3, 10, 20, 0, 0);
    // A missing setting reads as the smallest int.
    AppServices::Get().settingsGetInt = [](std::string_view key) {
        // The count is valid, so the handler does go on to compute delays with the smallest int as
        // minutes. Turning that into seconds in int arithmetic would overflow.
        if (key == "amount_of_challenges_to_schedule") return 3;
        return INT_MIN;
    };
    NotificationsHandler::ScheduleChallengeNotifications();
    // The delays would lie in the past: none is scheduled (and nothing overflows on the way).
    EXPECT_TRUE(platform::DesktopNotificationPlugin::ListPending().empty());
}

TEST_F(NotificationsTest, EndingsTooCloseOrAtNightAreSkipped) {
    {
        // 23:50 UTC: the midnight end is closer than 40 minutes, the first one aimed at is the next.
        auto clock = At(2026, 3, 10, 23, 50, 0);
        auto s = NotificationsHandler::GetSecondsUntilChallengeEndings(1, 40);
        ASSERT_EQ(s.size(), 1u);
        // Midnight is 600 s away, less than the 2400 s asked for. The next one is 87000 s away,
        // and 87000 less 2400 is 84600.
        EXPECT_EQ(s[0], 84600);
    }
    {
        // Local time UTC+5: the ends fall at 05:00 local, before nine: nothing accepted.
        auto clock = At(2026, 3, 10, 12, 0, 300);
        // Each midnight in UTC is 05:00 local time, so later days are no better than the first.
        // The search has to give up and return an empty list instead of looking on until it has
        // three.
        EXPECT_TRUE(NotificationsHandler::GetSecondsUntilChallengeEndings(3, 0).empty());
    }
    EXPECT_TRUE(NotificationsHandler::GetSecondsUntilChallengeEndings(0, 10).empty());
}

TEST_F(NotificationsTest, EachSchedulingFirstCancelsItsId) {
    auto clock = At(2026, 3, 10, 12, 0, 0);
    NotificationsHandler::ScheduleDailyBonusNotification();
    NotificationsHandler::ScheduleDailyBonusNotification();
    auto pending = platform::DesktopNotificationPlugin::ListPending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, 20);
    EXPECT_EQ(pending[0].title, "menu_dailybonus_title_txt");  // untranslated keys show themselves
    auto log = platform::DesktopNotificationPlugin::ReadLog();
    // Each call logs a cancel and then a schedule, so two calls make four lines and leave a single
    // pending entry with id 20.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(log[0])["event"], "cancel");
    EXPECT_EQ(nlohmann::json::parse(log[1])["event"], "schedule");

    NotificationsHandler::ScheduleDailyQuestClaimYourRewardNotification(3);
    NotificationsHandler::ScheduleDailyQuestNewQuestsAvailableNotification();
    EXPECT_EQ(platform::DesktopNotificationPlugin::ListPending().size(), 3u);
    NotificationsHandler::CancelDailyQuestsNotifications();
    pending = platform::DesktopNotificationPlugin::ListPending();
    // The two quest entries are gone and the daily bonus is left, so the cancel is limited to its
    // own ids.
    ASSERT_EQ(pending.size(), 1u);
    FreeRideNotificationHandler::CancelScheduledNotifications();
    auto after = platform::DesktopNotificationPlugin::ReadLog();
    int cancels = 0;
    // Six lines are skipped: two for each of the two quest schedules and one for each of the two
    // quest cancels. What follows comes from the free ride handler, and each comparison adds 1 for
    // a cancel.
    for (size_t i = log.size() + 6; i < after.size(); ++i) cancels += nlohmann::json::parse(after[i])["event"] == "cancel";
    EXPECT_EQ(cancels, 8);
}

TEST_F(NotificationsTest, DebugLineOnlyWithDebugMessagesAndWarningsWithoutThePlugin) {
    eng::LogCapture log;
    LocalNotifications* n = LocalNotifications::Init();
    n->ScheduleNotification(20, "t", "m", 60);
    EXPECT_FALSE(log.Contains("Sheduling notification"));
    AppServices::Get().debugMessagesActive = [] { return true; };
    // The same id is used as above, so the second call replaces the first entry and the pending
    // count at the end is 1.
    n->ScheduleNotification(20, "title", "m", 60);
    EXPECT_TRUE(log.Contains("Sheduling notification title : 'title' , for seconds : 60 , at: "));
    n->CancelAllScheduledNotifications();
    n->ClearAllLocalNotifications();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "CancelAllScheduledNotifications Not Supported!"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "ClearAllLocalNotifications Not Supported!"));
    // The two calls above only log a warning here, so the entry is still pending.
    EXPECT_EQ(platform::DesktopNotificationPlugin::ListPending().size(), 1u);

    // With a class name that can't be found the platform object has no plugin instance, and
    // scheduling must end in a warning instead of a crash.
    AndroidLocalNotificationPlatform::PluginClassName = "com.example.Missing";
    AndroidLocalNotificationPlatform missing;
    missing.ScheduleNotification(1, "t", "m", 1);
    // The class name is static, so it is restored right after the call and before the check, and
    // later tests find the plugin again.
    AndroidLocalNotificationPlatform::PluginClassName = "com.slidepark.plugins.LocalNotifications";
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "AndroidLocalNotificationPlatform::ScheduleNotification: localNotificationsInstance = null"));
}
