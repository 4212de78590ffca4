#pragma once
// The free ride of the reminder notifications: at start-up, a player without the record gets one
// (the first start-up and the ride the reminders promise) and the reminders are scheduled; a reminder
// the player opens grants that ride, once, through the scene's reward engine.

#include <cstdint>
#include <optional>
#include <string>

#include "economy/rewards/FreeRewardNotificationData.h"

class RewardManager;

class FreeRewardNotifications {
public:
    // Registers with the app's free-ride notification handler.
    static void Install();

    // Once the profile is loaded: writes the record when it is missing and schedules the reminders,
    // unless the remote setting "DisableFreeRideNotification" is on.
    static void OnProfileLoaded();
    // A reminder (ids 4 to 11) was opened: the record's ride goes to the reward engine, now or when
    // the next scene's engine wakes.
    static void OnReminderOpened(int notificationId);
    static void OnRewardManagerAwake(RewardManager& manager);

    // The record a first start-up at `nowTicks` writes for `ride`.
    static NotificationRewardDateData MakeRecord(int64_t nowTicks, const std::string& ride);

    // Whether `rideIdentifier` may be given now: the record's ride, a sheet ride the player lacks,
    // not given before. Logs the reason as an error when not.
    static bool MayGrant(const std::string& rideIdentifier);
    // After the grant: the ride leaves the record, which is saved.
    static void MarkGranted(const std::string& rideIdentifier);

    // Tests start the game again in one process.
    static void Reset();

private:
    static void WriteRecordIfMissing();
    static inline std::optional<std::string> openedRide;
    static inline std::string grantedRide;
};
