#pragma once
// Desktop stand-in for the crash reporter's event service: each custom event (a name and its
// attributes in the order sent) is appended as a JSON line to "crash_events.jsonl" in the data folder.

#include <string>
#include <utility>
#include <vector>

namespace platform {

using CrashAttributes = std::vector<std::pair<std::string, std::string>>;

class DesktopCrashReporter {
public:
    static constexpr const char* kFile = "crash_events.jsonl";

    static void LogCustomEvent(const std::string& name, const CrashAttributes& attributes);
};

}  // namespace platform
