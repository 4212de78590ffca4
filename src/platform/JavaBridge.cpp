/*
 * Keeps a process-wide table of classes by name, guarded by one mutex, and converts loosely typed
 * arguments. Registering a name again replaces its class. Lookups hand out shared ownership, so a
 * class already found stays alive after it is unregistered.
 */
#include "platform/JavaBridge.h"

#include <mutex>

#include "platform/DesktopNotificationPlugin.h"

namespace platform {
namespace {
std::mutex& M() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<JavaClass>>& Classes() {
    static std::map<std::string, std::shared_ptr<JavaClass>> c;
    return c;
}
}  // namespace

void JavaBridge::RegisterClass(const std::string& className, std::shared_ptr<JavaClass> cls) {
    std::lock_guard<std::mutex> g(M());
    Classes()[className] = std::move(cls);
}

void JavaBridge::UnregisterClass(const std::string& className) {
    std::lock_guard<std::mutex> g(M());
    Classes().erase(className);
}

std::shared_ptr<JavaClass> JavaBridge::FindClass(const std::string& className) {
    // The desktop "device" comes with the studio's plug-ins installed.
    static std::once_flag installed;
    // Runs before the lock is taken: RegisterClass locks the same non-recursive mutex, so
    // registering from inside this step would deadlock if the lock were already held.
    std::call_once(installed, [] { DesktopNotificationPlugin::Install(); });
    std::lock_guard<std::mutex> g(M());
    auto it = Classes().find(className);
    return it == Classes().end() ? nullptr : it->second;
}

int AsInt(const JavaValue& v, int fallback) {
    // Only the two integer types convert; a bool, float or text gives the fallback.
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* l = std::get_if<long long>(&v)) return static_cast<int>(*l);
    return fallback;
}
bool AsBool(const JavaValue& v, bool fallback) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    return fallback;
}
std::string AsString(const JavaValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

}  // namespace platform
