#pragma once
// Desktop stand-ins for the two analytics sinks: the app-analytics client (events with typed
// parameters, a collection switch, the current screen) and the engine's analytics service (custom and
// standard events with a parameter dictionary). Both append JSON lines to "analytics.jsonl" in the data
// folder, parameters in the order sent, so a person or a test can read what the game reported.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// One parameter of an app-analytics event: a text or a 64-bit integer.
class AnalyticsParameter {
public:
    // An empty name is an argument error (std::invalid_argument), as the client has it.
    AnalyticsParameter(std::string name, std::string value);
    AnalyticsParameter(std::string name, std::int64_t value);

    const std::string& Name() const { return name_; }
    const std::variant<std::string, std::int64_t>& Value() const { return value_; }

private:
    std::string name_;
    std::variant<std::string, std::int64_t> value_;
};

// Engine analytics parameters: name and value (a text or a 32-bit integer) in the order added.
using AnalyticsValue = std::variant<std::string, int>;
using AnalyticsDictionary = std::vector<std::pair<std::string, AnalyticsValue>>;

class AppAnalyticsClient {
public:
    static constexpr const char* kFile = "analytics.jsonl";

    // The client's own standard event and parameter names.
    static constexpr const char* EventTutorialBegin = "tutorial_begin";
    static constexpr const char* EventTutorialComplete = "tutorial_complete";
    static constexpr const char* EventLevelUp = "level_up";
    static constexpr const char* ParameterLevel = "level";
    static constexpr const char* ParameterLevelName = "level_name";
    static constexpr const char* ParameterAchievementId = "achievement_id";

    // Off until the start-up switches it on; events logged while off are dropped, as on a device.
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static bool AnalyticsCollectionEnabled();

    static void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
    static void SetCurrentScreen(const std::string& screenName, const std::optional<std::string>& screenClass);

    // Collection off again (tests start each case from nothing).
    static void ResetForTests();
};

class EngineAnalytics {
public:
    static void CustomEvent(const std::string& name, const AnalyticsDictionary& parameters);
    static void StandardEvent(const std::string& name, const AnalyticsDictionary& parameters);
};

}  // namespace platform
