#include "platform/DesktopCrashReporter.h"

#include <nlohmann/json.hpp>

#include "platform/DesktopServicesSdk.h"

namespace platform {

void DesktopCrashReporter::LogCustomEvent(const std::string& name, const CrashAttributes& attributes) {
    nlohmann::ordered_json attrs = nlohmann::ordered_json::object();
    for (const auto& [key, value] : attributes) attrs[key] = value;
    nlohmann::ordered_json line;
    line["event"] = name;
    line["attributes"] = std::move(attrs);
    // Broken UTF-8 in a name is written with replacement characters rather than dropped.
    DesktopServicesSdk::AppendJsonLine(kFile, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace platform
