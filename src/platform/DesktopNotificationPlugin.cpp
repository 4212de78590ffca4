/*
 * Imitates a notification plug-in by keeping an append-only log of JSON lines instead of showing
 * anything. A call to "start" creates the instance object, which the game fetches through the
 * "instance" field and whose method calls become log lines. No pending set is kept in memory
 * between calls: ListPending replays the whole log from the top, so the order of the lines decides
 * the result. Writing and reading share one file mutex, taken inside Append and ReadLog.
 */
#include "platform/DesktopNotificationPlugin.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/data/Text.h"

namespace platform {
namespace {

// Append and ReadLog lock this themselves and std::mutex is not recursive, so code that already
// holds it must call neither.
std::mutex& FileMutex() {
    static std::mutex m;
    return m;
}

long long Now() {
    if (DesktopNotificationPlugin::clock) return DesktopNotificationPlugin::clock();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// An indent of -1 keeps the record on one line and JSON escapes a newline inside a title, so
// splitting the file at '\n' gives back whole records.
void Append(const nlohmann::json& line) {
    std::lock_guard<std::mutex> g(FileMutex());
    // Titles and messages are game text: a broken UTF-8 byte is replaced, never a throw.
    if (!eng::Files::AppendText(DesktopNotificationPlugin::LogPath(),
                                line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n'))
        eng::Log::Error("LocalNotifications", "Unable to write " + DesktopNotificationPlugin::LogPath());
}

// Arguments are positional. A missing one is replaced by an empty JavaValue before conversion, so
// a short list is never read past its end.
nlohmann::json Notification(const char* event, const std::vector<JavaValue>& a, bool scheduled) {
    nlohmann::json j;
    j["event"] = event;
    j["id"] = AsInt(a.size() > 0 ? a[0] : JavaValue{});
    j["title"] = AsString(a.size() > 1 ? a[1] : JavaValue{});
    j["message"] = AsString(a.size() > 2 ? a[2] : JavaValue{});
    j["priority"] = AsInt(a.size() > 3 ? a[3] : JavaValue{});
    j["icon"] = AsString(a.size() > 4 ? a[4] : JavaValue{});
    j["largeIcon"] = AsString(a.size() > 5 ? a[5] : JavaValue{});
    j["background"] = AsString(a.size() > 6 ? a[6] : JavaValue{});
    j["sound"] = AsBool(a.size() > 7 ? a[7] : JavaValue{});
    // Read once so that "at" and "fireAt" agree: at 1000 with a delay of 60 the line holds fireAt
    // 1060, even if the clock ticks in between.
    long long now = Now();
    j["at"] = now;
    if (scheduled) {
        int delay = AsInt(a.size() > 8 ? a[8] : JavaValue{});
        j["delaySeconds"] = delay;
        j["fireAt"] = now + delay;
    }
    return j;
}

class PluginInstance : public JavaObject {
public:
    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) override {
        if (method == "ShowLocalNotification") {
            Append(Notification("show", args, false));
        } else if (method == "ScheduleNotification") {
            Append(Notification("schedule", args, true));
        } else if (method == "CancelScheduledNotification") {
            DesktopNotificationPlugin::Cancel(AsInt(args.empty() ? JavaValue{} : args[0]));
        } else {
            eng::Log::Warn("LocalNotifications", "plug-in has no method " + method);
        }
        return {};
    }
};

// One log line applied to the pending set: a schedule adds or replaces, a cancel removes.
void ReadLine(const nlohmann::json& j, std::map<int, PendingNotification>& pending) {
    // An absent key gives the default. A "show" line matches neither branch below and leaves the
    // set as it was.
    std::string event = j.value("event", "");
    int id = j.value("id", 0);
    if (event == "cancel") {
        pending.erase(id);
    } else if (event == "schedule") {
        PendingNotification n;
        n.id = id;
        n.title = j.value("title", "");
        n.message = j.value("message", "");
        n.priority = j.value("priority", 0);
        n.icon = j.value("icon", "");
        n.largeIcon = j.value("largeIcon", "");
        n.background = j.value("background", "");
        n.sound = j.value("sound", false);
        n.delaySeconds = j.value("delaySeconds", 0);
        n.fireAtUnixSeconds = j.value("fireAt", 0LL);
        // Stored after the fields have been read, so one that throws leaves an earlier schedule
        // with this id in place.
        pending[id] = n;
    }
}

}  // namespace

void DesktopNotificationPlugin::Install() {
    JavaBridge::RegisterClass(kClassName, std::make_shared<DesktopNotificationPlugin>());
}

std::string DesktopNotificationPlugin::LogPath() {
    std::string path;
    eng::Files::DataPath(kFileName, path);
    return path;
}

JavaValue DesktopNotificationPlugin::CallStatic(const std::string& method, const std::vector<JavaValue>&) {
    // A repeated "start" keeps the first instance. With failStart set none is created, and a
    // caller asking for "instance" gets null.
    if (method == "start" && !failStart && !instance_) instance_ = std::make_shared<PluginInstance>();
    return {};
}

std::shared_ptr<JavaObject> DesktopNotificationPlugin::GetStaticObject(const std::string& field) {
    return field == "instance" ? instance_ : nullptr;
}

// The id is not checked against the pending set: on replay, erasing an id that is not there does
// nothing.
void DesktopNotificationPlugin::Cancel(int id) {
    nlohmann::json j;
    j["event"] = "cancel";
    j["id"] = id;
    j["at"] = Now();
    Append(j);
}

std::vector<std::string> DesktopNotificationPlugin::ReadLog() {
    std::lock_guard<std::mutex> g(FileMutex());
    return eng::Str::Split(eng::Files::ReadText(LogPath()).value_or(""), '\n', eng::Str::SplitOptions::RemoveEmpty);
}

std::vector<PendingNotification> DesktopNotificationPlugin::ListPending() {
    std::map<int, PendingNotification> pending;
    // ReadLog has released the mutex by now, so parsing a long log does not hold up Append.
    for (const std::string& line : ReadLog()) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        // value() throws on a field of the wrong type: such a line is skipped like one that does not parse.
        try {
            ReadLine(j, pending);
        } catch (const nlohmann::json::exception&) {
            eng::Log::Warn("LocalNotifications", "skipped a malformed line in " + LogPath());
        }
    }
    std::vector<PendingNotification> out;
    // The map iterates by key, so the result is ordered by id, not by firing time.
    for (auto& [id, n] : pending) out.push_back(n);
    return out;
}

}  // namespace platform
