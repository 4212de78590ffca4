#pragma once
// Desktop stand-in of the studio's local-notification plug-in: every show, schedule and cancel is
// appended as a JSON line to "notifications.jsonl" in the data folder, so a person or a test can
// list what is pending and cancel it.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/JavaBridge.h"

namespace platform {

struct PendingNotification {
    int id = 0;
    std::string title, message;
    int priority = 0;
    std::string icon, largeIcon, background;
    bool sound = false;
    int delaySeconds = 0;
    long long fireAtUnixSeconds = 0;
};

class DesktopNotificationPlugin : public JavaClass {
public:
    static constexpr const char* kClassName = "com.slidepark.plugins.LocalNotifications";
    static constexpr const char* kFileName = "notifications.jsonl";

    // Failure setting: "start" gives no instance (a device without the plug-in).
    static inline bool failStart = false;
    // Wall clock in Unix seconds; tests set it.
    static inline std::function<long long()> clock;

    // Registers the class with the bridge (once per process; again after UnregisterClass).
    static void Install();

    JavaValue CallStatic(const std::string& method, const std::vector<JavaValue>& args) override;
    std::shared_ptr<JavaObject> GetStaticObject(const std::string& field) override;

    // What the log says: scheduled and not cancelled (shown ones are not pending).
    static std::vector<PendingNotification> ListPending();
    // Every line of the log, as written.
    static std::vector<std::string> ReadLog();
    // Cancels from outside the game (the player swiping it away).
    static void Cancel(int id);
    static std::string LogPath();

private:
    std::shared_ptr<JavaObject> instance_;
};

}  // namespace platform
