#pragma once
// Desktop stand-in for the native services SDK behind the Java bridge: answers like a device does,
// with messages to named scene objects delivered later on the main thread, and writes what the game
// reported (tracking events) as JSON lines in the data folder.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/JavaBridge.h"

namespace platform {

struct SdkMessage {
    std::string object;
    std::string method;
    std::optional<std::string> text;
    double due = 0;
};

class DesktopServicesSdk {
public:
    // Java name of the player class whose static "currentActivity" holds the SDK methods.
    static constexpr const char* kPlayerClass = "com.slidepark.player.TesselPlayerActivity";
    static constexpr const char* kTrackingFile = "nubra_tracking.jsonl";
    static constexpr const char* kPrivacyFile = "nubra_privacy.txt";

    struct Settings {
        double adDelaySeconds = 0.5;  // a requested video becomes available after this
        bool adsAvailable = true;
        bool skipAds = false;  // videos end with "skip" instead of "close"
        double adLengthSeconds = 0.5;
    };

    // Registers the stand-in under kPlayerClass (replacing an earlier one) and clears its state.
    static void Install();
    static Settings& settings();

    // Messages queued for delivery; the receiver takes those that are due.
    static void Post(const std::string& object, const std::string& method, std::optional<std::string> text,
                     double delaySeconds);
    static std::vector<SdkMessage> TakeDue(const std::string& object, double now);
    static size_t PendingCount();

    // Native methods answered by other stand-in files: a handler registered here is asked before the
    // built-in answers. Handlers outlive Install(); they keep their own state in the data folder.
    using Handler = std::function<JavaValue(const std::vector<JavaValue>& args)>;
    static void SetHandler(const std::string& method, Handler handler);

    // Appends one JSON object as a line to a file in the data folder (tracking, analytics, crash logs).
    static void AppendJsonLine(const std::string& file, const std::string& jsonObject);

    // The newest native calls made, "method" or "method(arg,arg)", for tests and the debug console:
    // at most kCallRecordLimit of them, each cut to kCallRecordChars characters.
    static constexpr size_t kCallRecordLimit = 4096;
    static constexpr size_t kCallRecordChars = 2048;
    static std::vector<std::string> Calls();
    static void ClearCalls();
};

// Registers a handler at start-up: `static DesktopSdkMethod m("getThing", [](auto& args) {...});`
struct DesktopSdkMethod {
    DesktopSdkMethod(const std::string& method, DesktopServicesSdk::Handler handler) {
        DesktopServicesSdk::SetHandler(method, std::move(handler));
    }
};

}  // namespace platform
