/*
 * Passes each notification request on to the platform object created in Awake. Before Awake there
 * is no such object, and requests are dropped silently. Scheduling can also write a debug line
 * giving the local time at which the notification is due.
 */
#include "app/LocalNotifications.h"

#include "app/AppServices.h"
#include "app/GameClock.h"
#include "engine/core/Log.h"

void LocalNotifications::Awake() {
    // The game always talks to the Android plug-in; the desktop answers through the bridge.
    localNotificationPlatform = std::make_unique<AndroidLocalNotificationPlatform>();
}

void LocalNotifications::ShowLocalNotification(int id, const std::string& title, const std::string& message) {
    if (localNotificationPlatform) localNotificationPlatform->ShowLocalNotification(id, title, message);
}

void LocalNotifications::ScheduleNotification(int id, const std::string& title, const std::string& message,
                                              int waitInSeconds) {
    // The due time is worked out for the log alone: a wait of 3600 prints the local time one hour
    // ahead, while the platform still gets 3600.
    if (AppServices::Get().debugMessagesActive())
        eng::Log::Info("LocalNotifications",
                       fmt::format("Sheduling notification title : '{}' , for seconds : {} , at: {}", title,
                                   waitInSeconds, GameClock::FormatLocal(GameClock::LocalNowPlusSeconds(waitInSeconds))));
    if (localNotificationPlatform) localNotificationPlatform->ScheduleNotification(id, title, message, waitInSeconds);
}

void LocalNotifications::CancelScheduledNotification(int id) {
    if (localNotificationPlatform) localNotificationPlatform->CancelScheduledNotification(id);
}

void LocalNotifications::CancelAllScheduledNotifications() {
    // With the Android platform this ends in a warning and cancels nothing.
    if (localNotificationPlatform) localNotificationPlatform->CancelAllScheduledNotifications();
}

void LocalNotifications::ClearAllLocalNotifications() {
    // Also just a warning on Android, so notifications already shown stay.
    if (localNotificationPlatform) localNotificationPlatform->ClearAllLocalNotifications();
}
