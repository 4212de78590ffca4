/*
 * Turns each analytics call into one JSON object and appends it as a line to a file both sinks
 * share. Client events and screens pass the collection switch first, while engine events are
 * written whether it is on or off. The "sink" field, "client" or "engine", tells the two apart.
 * The ordered JSON type keeps the keys in the order they were set.
 */
#include "platform/DesktopAnalytics.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/DesktopServicesSdk.h"

namespace platform {
namespace {

// A function-local static exists from its first use, whatever the start-up order of other statics,
// and the atomic lets different threads flip and read the switch.
std::atomic<bool>& CollectionOn() {
    static std::atomic<bool> on{false};
    return on;
}

// Game texts may hold broken UTF-8; they are written with replacement characters, never dropped.
void Append(const nlohmann::ordered_json& line) {
    // An indent of -1 keeps the object on a single line, which the one-object-per-line format
    // needs. With the default error handler, dump would throw on broken UTF-8.
    DesktopServicesSdk::AppendJsonLine(AppAnalyticsClient::kFile,
                                       line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

nlohmann::ordered_json ToJson(const AnalyticsDictionary& parameters) {
    // Made an object explicitly so that an empty list is written as {} and not null. A name given
    // twice keeps its first position and takes the last value.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, value] : parameters) {
        if (auto* text = std::get_if<std::string>(&value))
            out[name] = *text;
        else
            out[name] = std::get<int>(value);
    }
    return out;
}

void WriteEngineEvent(const char* kind, const std::string& name, const AnalyticsDictionary& parameters) {
    nlohmann::ordered_json line;
    line["sink"] = "engine";
    line["kind"] = kind;
    line["event"] = name;
    line["params"] = ToJson(parameters);
    Append(line);
}

}  // namespace

AnalyticsParameter::AnalyticsParameter(std::string name, std::string value)
    : name_(std::move(name)), value_(std::move(value)) {
    // The check reads the member because the argument of the same purpose has already been moved
    // from.
    if (name_.empty()) throw std::invalid_argument("analytics parameter name is empty");
}

AnalyticsParameter::AnalyticsParameter(std::string name, std::int64_t value) : name_(std::move(name)), value_(value) {
    if (name_.empty()) throw std::invalid_argument("analytics parameter name is empty");
}

void AppAnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) { CollectionOn() = enabled; }
bool AppAnalyticsClient::AnalyticsCollectionEnabled() { return CollectionOn(); }
void AppAnalyticsClient::ResetForTests() { CollectionOn() = false; }

void AppAnalyticsClient::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // An event logged while collection is off is not queued, so switching it on later does not
    // bring it back.
    if (!CollectionOn()) return;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : parameters) {
        if (auto* text = std::get_if<std::string>(&p.Value()))
            params[p.Name()] = *text;
        else
            params[p.Name()] = std::get<std::int64_t>(p.Value());
    }
    nlohmann::ordered_json line;
    line["sink"] = "client";
    line["event"] = name;
    line["params"] = std::move(params);
    Append(line);
}

void AppAnalyticsClient::SetCurrentScreen(const std::string& screenName,
                                          const std::optional<std::string>& screenClass) {
    if (!CollectionOn()) return;
    nlohmann::ordered_json line;
    line["sink"] = "client";
    line["screen"] = screenName;
    // Without a class the key is left out, not written as null.
    if (screenClass) line["screenClass"] = *screenClass;
    Append(line);
}

void EngineAnalytics::CustomEvent(const std::string& name, const AnalyticsDictionary& parameters) {
    WriteEngineEvent("custom", name, parameters);
}

void EngineAnalytics::StandardEvent(const std::string& name, const AnalyticsDictionary& parameters) {
    WriteEngineEvent("standard", name, parameters);
}

}  // namespace platform
