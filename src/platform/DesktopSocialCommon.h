#pragma once
// What the desktop social SDK and game-services stand-ins share: their failure settings (from
// SLIDEPARK_SOCIAL or set by tests), answers delivered later on the main thread, and JSON-line logs
// of calls and answers in the data folder.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

enum class SocialFailure {
    None = 0,
    Initialisation = 1,  // the service never becomes ready
    Offline = 2,         // every request fails for want of a network
    Cancelled = 3,       // the player closes the dialog
    Declined = 4,        // the player refuses the permissions: no user, no error
    Error = 5,           // the service answers with an error
};

struct SocialStandInSettings {
    SocialFailure failure = SocialFailure::None;
    // Answers take this long (real time); "slow" makes it slowDelaySeconds.
    bool slow = false;
    double delaySeconds = 0.1;
    double slowDelaySeconds = 4.0;
    // Dialogs stay open until a test (or nobody) answers them, instead of being accepted.
    bool waitForDialogs = false;

    double Delay() const { return slow ? slowDelaySeconds : delaySeconds; }
};

class DesktopSocialCommon {
public:
    // "accept", "wait", "initialisation", "offline", "cancelled", "declined", "error", "slow", or a
    // comma-separated list of them ("wait,slow").
    static constexpr const char* kEnvironmentVariable = "SLIDEPARK_SOCIAL";

    // Reads the variable into both stand-ins' settings; false (with a message) for an unknown value.
    static bool Configure(std::string* error);
    static bool Parse(std::string_view text, SocialStandInSettings& into, std::string* error);

    // Runs `run` on the main thread after `delaySeconds` of real time (from the engine's frame).
    static void Schedule(double delaySeconds, std::function<void()> run);
    static void RunDue();
    static size_t ScheduledCount();
    static void ClearScheduled();

    static void AppendJsonLine(const char* file, const nlohmann::ordered_json& line);
    // What the logs keep of a secret: its length only.
    static std::string Masked(const std::string& secret);
};

}  // namespace platform
