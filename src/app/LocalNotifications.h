/*
 * Gives the app a single access point for local notifications and owns the platform object that
 * carries them out, which exists from Awake onwards.
 */
#pragma once
// App-wide service that shows and schedules the device's local notifications by id.

#include <memory>
#include <string>

#include "app/LocalNotificationPlatform.h"
#include "app/Singleton.h"

class LocalNotifications : public Singleton<LocalNotifications> {
public:
    void ShowLocalNotification(int notificationId, const std::string& title, const std::string& message);
    void ScheduleNotification(int notificationId, const std::string& title, const std::string& message,
                              int waitInSeconds);
    void CancelScheduledNotification(int notificationId);
    void CancelAllScheduledNotifications();
    void ClearAllLocalNotifications();

    // Null before Awake. The service keeps ownership, so callers must not delete the pointer.
    LocalNotificationPlatform* Platform() const { return localNotificationPlatform.get(); }

    void Awake() override;

private:
    std::unique_ptr<LocalNotificationPlatform> localNotificationPlatform;
};
