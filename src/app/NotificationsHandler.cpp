/*
 * Turns settings and clock readings into delays in seconds and hands them, with translated texts,
 * to the device's local notifications. An id is cancelled before it is scheduled, so a repeated
 * call replaces the pending reminder instead of adding a second one. The daily reminders share one
 * delay rule, the challenge reminders follow periods counted from UTC midnight and keep their id
 * count in the preferences, and the free ride reminders run over a fixed range of ids. Without a
 * LocalNotifications instance nothing is scheduled or cancelled.
 */
#include "app/NotificationsHandler.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/AppServices.h"
#include "app/GameClock.h"
#include "app/LocalNotifications.h"
#include "engine/data/Format.h"
#include "engine/data/PreferenceStore.h"

namespace {
// Bounds the stored count of challenge ids: a damaged preference file must not start millions of
// cancellations.
constexpr int kMaxStoredChallengeIds = 10000;

std::string Tr(const std::string& key) { return AppServices::Get().getTranslation(key, false); }

// Both texts are translated at this moment, so a later change of language does not reach a
// notification that is already pending.
void Schedule(int id, const std::string& titleKey, const std::string& messageKey, int seconds) {
    LocalNotifications* n = LocalNotifications::Instance();
    if (!n) return;
    n->CancelScheduledNotification(id);
    n->ScheduleNotification(id, Tr(titleKey), Tr(messageKey), seconds);
}
}  // namespace

// One day from now, moved on by whole hours when that falls before 8 local time; the minutes are
// kept. Called at 02:30, the target is 02:30 tomorrow, gains 6 hours and gives 108000 seconds,
// which is 08:30. Called at 20:00, it stays at 86400.
int NotificationsHandler::GetReasonableSecondsForNextDay() {
    double target = GameClock::LocalNowSeconds() + 86400.0;
    int hour = GameClock::HourOf(target);
    if (hour < 8) target += (8 - hour) * 3600.0;
    return static_cast<int>(std::trunc(target - GameClock::LocalNowSeconds()));
}

void NotificationsHandler::ScheduleDailyBonusNotificationAfterSeconds(int seconds) {
    Schedule(C_DAILYBONUS_NOTIFICATION_ID, "menu_dailybonus_title_txt", "notification_dailybonus_message", seconds);
}
void NotificationsHandler::ScheduleDailyBonusNotification() {
    ScheduleDailyBonusNotificationAfterSeconds(GetReasonableSecondsForNextDay());
}
void NotificationsHandler::ScheduleDailyQuestNewQuestsAvailableNotificationAfterSeconds(int seconds) {
    Schedule(C_NEWQUESTS_NOTIFICATION_ID, "daily_quest_title", "NTF_NEW_QUEST", seconds);
}
void NotificationsHandler::ScheduleDailyQuestNewQuestsAvailableNotification() {
    ScheduleDailyQuestNewQuestsAvailableNotificationAfterSeconds(GetReasonableSecondsForNextDay());
}
// Shares its title with the new-quests reminder but has its own id, so both can be pending
// together.
void NotificationsHandler::ScheduleDailyQuestClaimYourRewardNotificationAfterSeconds(int seconds) {
    Schedule(C_CLAIMQUESTREWARD_NOTIFICATION_ID, "daily_quest_title", "NTF_CLAIM_QUEST", seconds);
}
void NotificationsHandler::ScheduleDailyQuestClaimYourRewardNotification(int hours) {
    ScheduleDailyQuestClaimYourRewardNotificationAfterSeconds(hours * 3600);
}

void NotificationsHandler::CancelDailyQuestsNotifications() {
    LocalNotifications* n = LocalNotifications::Instance();
    if (!n) return;
    n->CancelScheduledNotification(C_CLAIMQUESTREWARD_NOTIFICATION_ID);
    n->CancelScheduledNotification(C_NEWQUESTS_NOTIFICATION_ID);
}

void NotificationsHandler::ScheduleChallengeNotifications() {
    AppServices& app = AppServices::Get();
    int a = app.settingsGetInt("amount_of_challenges_to_schedule");
    int m = app.settingsGetInt("minimal_minutes_to_wait_until_sending_notification");
    int n = app.settingsGetInt("notify_minutes_before_challenge_ends");
    // A missing setting reads as the smallest int: the sums are made wide so they cannot overflow,
    // and a delay that lands in the past or beyond an int is not scheduled.
    long long minutes = std::clamp<long long>(static_cast<long long>(m) + n, INT_MIN, INT_MAX);
    std::vector<int> offsets;
    for (int f : GetSecondsUntilChallengeEndings(a, static_cast<int>(minutes))) {
        // f counts from the moment m + n minutes ahead, so the challenge ends at now + m + n + f
        // and its reminder, n minutes earlier, is due at now + m + f. With a period of 4 hours,
        // 10:00 UTC, m = 30 and n = 60, f is 1800 (11:30 to 12:00) and the delay is 3600: 11:00,
        // one hour before the end.
        long long delay = static_cast<long long>(f) + static_cast<long long>(m) * 60;
        if (delay >= 0 && delay <= INT_MAX) offsets.push_back(static_cast<int>(delay));
    }
    // An empty list is passed on as well: it cancels what an earlier schedule left pending.
    ScheduleChallengeNotificationsInSeconds(offsets);
}

void NotificationsHandler::ScheduleChallengeNotificationsInSeconds(const std::vector<int>& seconds) {
    AppServices& app = AppServices::Get();
    int n = app.settingsGetInt("notify_minutes_before_challenge_ends");
    std::string message = eng::Str::Format(Tr("NTF_DAILYCHALLENGE_ALMOST_END"), n);
    std::string title = Tr("daily_challenge_title");
    LocalNotifications* ln = LocalNotifications::Instance();
    // Leaving here keeps the stored count, so a later call that finds an instance still knows
    // which ids to cancel.
    if (!ln) return;
    // Every id an earlier, longer schedule used is cancelled too.
    eng::PreferenceStore& prefs = eng::PreferenceStore::Shared();
    int earlier = std::clamp(prefs.GetInt(kChallengeIdsUsedKey, 0), 0, kMaxStoredChallengeIds);
    // Limits the count so that the first id plus the index cannot pass the largest int.
    int now = static_cast<int>(std::min<size_t>(seconds.size(), INT_MAX - C_CHALLENGE_ENDING_NOTIFICATION_ID));
    // Covers the longer of the two schedules: with 5 ids earlier and 3 now, 230 to 232 are
    // replaced, 233 and 234 are only cancelled, and 3 is stored.
    for (int i = 0; i < std::max(now, earlier); ++i) {
        int id = C_CHALLENGE_ENDING_NOTIFICATION_ID + i;
        ln->CancelScheduledNotification(id);
        if (i < now) ln->ScheduleNotification(id, title, message, seconds[static_cast<size_t>(i)]);
    }
    if (now != earlier) prefs.SetInt(kChallengeIdsUsedKey, now);
}

std::vector<int> NotificationsHandler::GetSecondsUntilChallengeEndings(int amountOfChallenges,
                                                                       int minimalMinutesFromNow) {
    std::vector<int> out;
    if (amountOfChallenges <= 0) return out;
    long long P = static_cast<long long>(std::trunc(AppServices::Get().challengeTimeSpanSeconds()));
    // A period of zero would divide by zero in the remainder below.
    if (P <= 0) return out;
    double utcNow = GameClock::UtcNowSeconds();
    double s = GameClock::SecondsSinceMidnight(utcNow);
    long long x = static_cast<long long>(std::trunc(static_cast<double>(minimalMinutesFromNow) * 60.0 + s));
    long long mod = x % P;
    // The remainder takes the sign of x, which is negative for a large negative minimum; this
    // brings it back into 0 to P - 1.
    if (mod < 0) mod += P;
    // Lies in 1 to P: a start exactly on a period's boundary yields a whole period, not 0.
    long long f = P - mod;
    bool accepted = false;
    double localNow = GameClock::ToLocal(utcNow);
    for (int i = 0; i < amountOfChallenges; ++i) {
        // The first slot whose local hour is 9 or later opens the list, and the slots after it are
        // kept whatever their hour. Slots dropped before it still count towards the amount, so the
        // result can be shorter than asked for, or empty.
        if (!accepted && GameClock::HourOf(localNow + static_cast<double>(f)) > 8) accepted = true;
        if (accepted) out.push_back(static_cast<int>(f));
        f += P;
    }
    return out;
}

void FreeRideNotificationHandler::CancelScheduledNotifications() {
    LocalNotifications* n = LocalNotifications::Instance();
    if (!n) return;
    // Relies on the ids being consecutive, here and in ScheduleNotifications.
    for (int id = C_NOTIFICATION_ID_ONE_HOUR; id <= C_NOTIFICATION_ID_DAY_SEVEN; ++id)
        n->CancelScheduledNotification(id);
}

// The distance from the first id is the number of days: id 5 gives 86400, id 11 gives 604800. The
// id is expected to be in the free ride range and is not checked.
int FreeRideNotificationHandler::SecondsUntil(int notificationId) {
    if (notificationId == C_NOTIFICATION_ID_ONE_HOUR) return 3600;
    return (notificationId - C_NOTIFICATION_ID_ONE_HOUR) * 86400;
}

void FreeRideNotificationHandler::ScheduleNotifications() {
    LocalNotifications* n = LocalNotifications::Instance();
    if (!n) return;
    const std::string title = Tr(kTitleKey);
    const std::string message = Tr(kMessageKey);
    for (int id = C_NOTIFICATION_ID_ONE_HOUR; id <= C_NOTIFICATION_ID_DAY_SEVEN; ++id) {
        n->CancelScheduledNotification(id);
        n->ScheduleNotification(id, title, message, SecondsUntil(id));
    }
}

void FreeRideNotificationHandler::ProfileLoaded() {
    // Calling an empty std::function would throw, so an unset handler is skipped.
    if (onProfileLoaded) onProfileLoaded();
}

void FreeRideNotificationHandler::NotificationOpened(int notificationId) {
    if (!IsFreeRideNotification(notificationId)) return;
    if (onFreeRideOpened) onFreeRideOpened(notificationId);
}
