/*
 * Defines a notification interface whose base methods do nothing, and an Android version that
 * overrides them with calls into a Java plug-in. Callers hold the base type, so they need not know
 * which one they have. The Android object binds to the plug-in when constructed and keeps the same
 * icons, background, priority and sound setting for every notification it sends.
 */
#pragma once
// The device's notifications as the game uses them; the base class is a platform without any.

#include <memory>
#include <string>

#include "platform/JavaBridge.h"

class LocalNotificationPlatform {
public:
    // Virtual because LocalNotifications owns the Android object through a base pointer and
    // deletes it that way.
    virtual ~LocalNotificationPlatform() = default;
    virtual void ShowLocalNotification(int notificationId, const std::string& title, const std::string& message) {}
    virtual void ScheduleNotification(int notificationId, const std::string& title, const std::string& message,
                                      int waitInSeconds) {}
    virtual void CancelScheduledNotification(int notificationId) {}
    virtual void CancelAllScheduledNotifications() {}
    virtual void ClearAllLocalNotifications() {}
};

// The numbers matter: they are cast to int and sent to the plug-in, so renumbering changes what
// Java receives.
enum class Notification_Priority { PRIORITY_MIN = -2, PRIORITY_LOW = -1, PRIORITY_DEFAULT = 0, PRIORITY_HIGH = 1,
                                   PRIORITY_MAX = 2 };

// Calls the studio's notification plug-in through the Java bridge.
class AndroidLocalNotificationPlatform : public LocalNotificationPlatform {
public:
    // The plug-in's fully qualified class name.
    static inline std::string PluginClassName = "com.slidepark.plugins.LocalNotifications";  // a setting

    // Reads PluginClassName once, so a different name must be set before construction to take
    // effect.
    AndroidLocalNotificationPlatform();

    void ShowLocalNotification(int notificationId, const std::string& title, const std::string& message) override;
    void ScheduleNotification(int notificationId, const std::string& title, const std::string& message,
                              int waitInSeconds) override;
    void CancelScheduledNotification(int notificationId) override;
    void CancelAllScheduledNotifications() override;
    void ClearAllLocalNotifications() override;

    // False when the class was not found or gave no instance; showing, scheduling and cancelling
    // by id then only log a warning.
    bool HasInstance() const { return static_cast<bool>(localNotificationsInstance); }

private:
    std::shared_ptr<platform::JavaClass> localNotificationsClass;
    std::shared_ptr<platform::JavaObject> localNotificationsInstance;
    std::string iconName = "ic_stat_notify";
    std::string bigIconName = "ic_stat_notify_color";
    std::string backgroundImageName = "custom_notification_bg_1000x100";
    Notification_Priority priority = Notification_Priority::PRIORITY_DEFAULT;
    bool playSound = true;
};
