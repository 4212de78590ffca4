/*
 * Forwards showing, scheduling and cancelling of notifications to a Java plug-in object reached
 * through the JavaBridge. The constructor looks up the class and its instance once; the calls that
 * need the plug-in then test the instance pointer, and without it they log a warning and return.
 * The two calls that act on all notifications never reach the plug-in and just log that they are
 * unsupported.
 */
#include "app/LocalNotificationPlatform.h"

#include "engine/core/Log.h"

namespace {
constexpr const char* kSource = "AndroidLocalNotificationPlatform";
}

AndroidLocalNotificationPlatform::AndroidLocalNotificationPlatform() {
    localNotificationsClass = platform::JavaBridge::FindClass(PluginClassName);
    // A class that was not found leaves both pointers empty, which the methods below treat as
    // having no plug-in.
    if (!localNotificationsClass) return;
    localNotificationsClass->CallStatic("start", {});
    // The instance is read after start has been called; keep this order.
    localNotificationsInstance = localNotificationsClass->GetStaticObject("instance");
}

void AndroidLocalNotificationPlatform::ShowLocalNotification(int id, const std::string& title,
                                                             const std::string& message) {
    if (!localNotificationsInstance) {
        eng::Log::Warn(kSource, "AndroidLocalNotificationPlatform::ShowLocalNotification: localNotificationsInstance = null");
        return;
    }
    // Arguments are positional, so their order and types must match the Java method. The priority
    // enum crosses as its number: PRIORITY_DEFAULT arrives as 0.
    localNotificationsInstance->Call("ShowLocalNotification",
                                     {id, title, message, static_cast<int>(priority), iconName, bigIconName,
                                      backgroundImageName, playSound});
}

void AndroidLocalNotificationPlatform::ScheduleNotification(int id, const std::string& title,
                                                            const std::string& message, int waitInSeconds) {
    if (!localNotificationsInstance) {
        eng::Log::Warn(kSource, "AndroidLocalNotificationPlatform::ScheduleNotification: localNotificationsInstance = null");
        return;
    }
    // Same order as for ShowLocalNotification, with the delay in seconds added last.
    localNotificationsInstance->Call("ScheduleNotification",
                                     {id, title, message, static_cast<int>(priority), iconName, bigIconName,
                                      backgroundImageName, playSound, waitInSeconds});
}

void AndroidLocalNotificationPlatform::CancelScheduledNotification(int id) {
    if (!localNotificationsInstance) {
        eng::Log::Warn(kSource,
                       "AndroidLocalNotificationPlatform::CancelScheduledNotification: localNotificationsInstance = null");
        return;
    }
    localNotificationsInstance->Call("CancelScheduledNotification", {id});
}

void AndroidLocalNotificationPlatform::CancelAllScheduledNotifications() {
    // Nothing is cancelled here: a caller has to pass each id to CancelScheduledNotification
    // instead.
    eng::Log::Warn(kSource, "AndroidLocalNotificationPlatform::CancelAllScheduledNotifications Not Supported!");
}

void AndroidLocalNotificationPlatform::ClearAllLocalNotifications() {
    eng::Log::Warn(kSource, "AndroidLocalNotificationPlatform::ClearAllLocalNotifications Not Supported!");
}
