#pragma once
// Which local notifications the game schedules, with which ids, texts and delays.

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
    static void CancelScheduledNotifications();
};
