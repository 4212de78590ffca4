#pragma once
// Which local notifications the game schedules, with which ids, texts and delays.

#include <functional>
#include <string>
#include <vector>

class NotificationsHandler {
public:
    static constexpr int C_DAILYBONUS_NOTIFICATION_ID = 20;
    static constexpr int C_NEWQUESTS_NOTIFICATION_ID = 21;
    static constexpr int C_CLAIMQUESTREWARD_NOTIFICATION_ID = 22;
    static constexpr int C_CHALLENGE_ENDING_NOTIFICATION_ID = 230;
    // Preference: how many challenge-ending ids the last schedule used. The device keeps pending
    // notifications over a restart, so a shorter schedule later must still cancel them all.
    static constexpr const char* kChallengeIdsUsedKey = "ChallengeNotificationsScheduled";

    static int GetReasonableSecondsForNextDay();
    static void ScheduleDailyBonusNotificationAfterSeconds(int seconds);
    static void ScheduleDailyBonusNotification();
    static void ScheduleDailyQuestNewQuestsAvailableNotificationAfterSeconds(int seconds);
    static void ScheduleDailyQuestNewQuestsAvailableNotification();
    static void ScheduleDailyQuestClaimYourRewardNotificationAfterSeconds(int seconds);
    static void ScheduleDailyQuestClaimYourRewardNotification(int hours);
    static void CancelDailyQuestsNotifications();
    static void ScheduleChallengeNotifications();
    static void ScheduleChallengeNotificationsInSeconds(const std::vector<int>& seconds);
    static std::vector<int> GetSecondsUntilChallengeEndings(int amountOfChallenges, int minimalMinutesFromNow);
};

class FreeRideNotificationHandler {
public:
    static constexpr int C_NOTIFICATION_ID_ONE_HOUR = 4;
    static constexpr int C_NOTIFICATION_ID_ONE_DAY = 5;
    static constexpr int C_NOTIFICATION_ID_DAY_TWO = 6;
    static constexpr int C_NOTIFICATION_ID_DAY_THREE = 7;
    static constexpr int C_NOTIFICATION_ID_DAY_FOUR = 8;
    static constexpr int C_NOTIFICATION_ID_DAY_FIVE = 9;
    static constexpr int C_NOTIFICATION_ID_DAY_SIX = 10;
    static constexpr int C_NOTIFICATION_ID_DAY_SEVEN = 11;
    static constexpr const char* kTitleKey = "common_reward_title_txt";
    static constexpr const char* kMessageKey = "NTF_FREE_RIDE";

    static void CancelScheduledNotifications();
    // The eight reminders of a free ride: one hour after now, then one, two ... seven days after.
    static void ScheduleNotifications();
    static int SecondsUntil(int notificationId);
    static bool IsFreeRideNotification(int notificationId) {
        return notificationId >= C_NOTIFICATION_ID_ONE_HOUR && notificationId <= C_NOTIFICATION_ID_DAY_SEVEN;
    }

    // The start-up calls this once the data sheet and the profile are loaded; the device calls
    // NotificationOpened when the player starts the game from a notification. The economy, which
    // keeps the free ride's record, fills in the handlers.
    static void ProfileLoaded();
    static void NotificationOpened(int notificationId);
    static inline std::function<void()> onProfileLoaded;
    static inline std::function<void(int)> onFreeRideOpened;
};
