/*
 * Answers the game's native calls on the desktop and holds the messages that go back. A call on
 * the player class's activity is recorded, offered to a registered handler, and otherwise answered
 * here, either by a return value or by messages posted with a delay. Receivers poll TakeDue with
 * their object name and the current time. One mutex guards the message queue, the call log and the
 * handler table, but not the settings. Install has to run before the bridge can find the class.
 */
#include "platform/DesktopServicesSdk.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"

namespace platform {
namespace {

// Not recursive: a function that holds it must not call another that takes it. It lives inside a
// function, like the containers below, so that it exists when static DesktopSdkMethod objects in
// other source files register before main.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::vector<SdkMessage>& Queue() {
    static std::vector<SdkMessage> q;
    return q;
}
std::deque<std::string>& CallLog() {
    static std::deque<std::string> c;
    return c;
}

// Bounded however long the game runs: the oldest calls go, a huge argument is cut (on a UTF-8 boundary).
void Record(std::string call) {
    // Sizes are in bytes. With a limit of 2048 the cut starts at 2045, leaving room for the three
    // dots; if a three-byte character fills bytes 2044 to 2046, the cut steps back to 2044 and the
    // whole character goes.
    if (call.size() > DesktopServicesSdk::kCallRecordChars) {
        size_t cut = DesktopServicesSdk::kCallRecordChars - 3;
        while (cut > 0 && (static_cast<unsigned char>(call[cut]) & 0xC0) == 0x80) --cut;
        call.resize(cut);
        call += "...";
    }
    std::lock_guard<std::mutex> l(Lock());
    auto& log = CallLog();
    log.push_back(std::move(call));
    while (log.size() > DesktopServicesSdk::kCallRecordLimit) log.pop_front();
}

std::map<std::string, DesktopServicesSdk::Handler>& Handlers() {
    static std::map<std::string, DesktopServicesSdk::Handler> h;
    return h;
}


// Text is written without quotes, so a comma inside an argument looks like a separator in the
// record. Floats get six decimals: 0.5 becomes "0.500000".
std::string Describe(const JavaValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "null";
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* l = std::get_if<long long>(&v)) return std::to_string(*l);
    if (auto* f = std::get_if<float>(&v)) return std::to_string(*f);
    return std::get<std::string>(v);
}

void AppendLine(const std::string& file, const nlohmann::ordered_json& line) {
    std::string path;
    if (!eng::Files::DataPath(file, path)) return;  // refused and logged
    // The compact dump escapes line breaks inside strings, which keeps one record on one line.
    // Bytes that are not valid UTF-8 are replaced, since the default handling would throw.
    eng::Files::AppendText(path, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
}

// The stored privacy value: -1 (never decided) when there is none, and when the file cannot be read
// as one of the values -1 to 3, which is logged: a lost choice must be asked again, not guessed.
std::string ReadPrivacyValue() {
    std::string path;
    if (!eng::Files::DataPath(DesktopServicesSdk::kPrivacyFile, path)) return "-1";
    // Checked apart from the read, so that a missing file, normal on a first run, stays quiet
    // while a file that exists but cannot be read reaches the warning below as empty text.
    bool present = eng::Files::Exists(path);
    auto text = eng::Files::ReadText(path);
    if (!present && !text) return "-1";
    std::string value = text.value_or("");
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' ')) value.pop_back();
    if (value == "-1" || value == "0" || value == "1" || value == "2" || value == "3") return value;
    eng::Log::Warnf("DesktopServicesSdk", "the privacy file {} is unreadable; the privacy choice counts as undecided",
                    DesktopServicesSdk::kPrivacyFile);
    return "-1";
}

class Activity : public JavaObject {
public:
    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) override {
        std::string record = method;
        if (!args.empty()) {
            record += '(';
            for (size_t i = 0; i < args.size(); ++i) record += (i ? "," : "") + Describe(args[i]);
            record += ')';
        }
        Record(std::move(record));
        // Copied under the lock but called after it is released: a handler that posts a message
        // takes the same mutex and would deadlock otherwise.
        DesktopServicesSdk::Handler handler;
        {
            std::lock_guard<std::mutex> l(Lock());
            auto it = Handlers().find(method);
            if (it != Handlers().end()) handler = it->second;
        }
        if (handler) return handler(args);
        const auto& s = DesktopServicesSdk::settings();
        if (method == "trackEvent") {
            nlohmann::ordered_json line;
            line["event"] = args.empty() ? "" : AsString(args[0]);
            std::string payload = args.size() > 1 ? AsString(args[1]) : "";
            // Parses without exceptions; a missing, empty or broken payload is stored as null and
            // the event line is still written.
            auto parsed = nlohmann::ordered_json::parse(payload, nullptr, false);
            if (parsed.is_discarded()) parsed = nullptr;
            // A device hands purchase tokens to its SDK; a file on the desktop keeps only their length.
            if (parsed.is_object())
                if (auto t = parsed.find("token"); t != parsed.end() && t->is_string())
                    *t = "<token, " + std::to_string(t->get<std::string>().size()) + " chars>";
            line["payload"] = parsed;
            AppendLine(DesktopServicesSdk::kTrackingFile, line);
            return {};
        }
        if (method == "requestRewardVideo") {
            DesktopServicesSdk::Post("NubraSDK", s.adsAvailable ? "AdAvailable" : "AdNotAvailable",
                                     std::string("rewardVideo"), s.adDelaySeconds);
            return {};
        }
        if (method == "requestMoreApps") {
            DesktopServicesSdk::Post("NubraSDK", s.adsAvailable ? "AdAvailable" : "AdNotAvailable",
                                     std::string("moreApps"), s.adDelaySeconds);
            return {};
        }
        if (method == "playVideo" || method == "playMoreApps") {
            const char* type = method == "playVideo" ? "rewardVideo" : "moreApps";
            // Both messages go through the queue, so nothing is delivered inside this call.
            // Started at 12.0 with a length of 0.5, the end is due at 12.5; a poll later than that
            // gets both, start first.
            DesktopServicesSdk::Post("NubraSDK", "AdStart", std::nullopt, 0.0);
            nlohmann::ordered_json finished;
            finished["type"] = type;
            finished["reason"] = s.skipAds ? "skip" : "close";
            finished["network"] = "desktop";
            DesktopServicesSdk::Post("NubraSDK", "AdFinished", finished.dump(), s.adLengthSeconds);
            return {};
        }
        if (method == "getPrivValue") return ReadPrivacyValue();
        if (method == "savePrivValue") {
            std::string path;
            int value = AsInt(args.empty() ? JavaValue{} : args[0], -1);
            // The range is checked on reading, not here: a 7 written now would read back as -1.
            if (eng::Files::DataPath(DesktopServicesSdk::kPrivacyFile, path))
                eng::Files::WriteText(path, std::to_string(value) + "\n", eng::Files::Bom::Without);
            return {};
        }
        if (method == "checkPrivacyPolicy") {
            // The native consent dialog: the desktop accepts at once.
            DesktopServicesSdk::Post("NubraSDK", "PrivacyPolicyStatus", std::string("true"), 0.0);
            return {};
        }
        if (method == "getNubraUserId") return std::string("desktop-user");
        if (method == "getDeviceId") return std::string("desktop-device");
        // Reached when no handler is registered for the method. The empty answers keep the
        // expected shape, objects here and an array for the packages.
        if (method == "getConfigAll" || method == "getNubraGameData" || method == "getAllPromotions" ||
            method == "getWallet" || method == "getInventory")
            return std::string("{}");
        if (method == "getAllPackages") return std::string("[]");
        // An unknown method gives an empty value, not an error; its name is still in the call log.
        return {};
    }
};

class PlayerClass : public JavaClass {
public:
    JavaValue CallStatic(const std::string&, const std::vector<JavaValue>&) override { return {}; }
    std::shared_ptr<JavaObject> GetStaticObject(const std::string& field) override {
        return field == "currentActivity" ? activity_ : nullptr;
    }

private:
    std::shared_ptr<JavaObject> activity_ = std::make_shared<Activity>();
};

}  // namespace

// State is cleared before the class is registered. The lock's own block ends first because the
// settings are not under it.
void DesktopServicesSdk::Install() {
    {
        std::lock_guard<std::mutex> l(Lock());
        Queue().clear();
        CallLog().clear();
    }
    settings() = Settings{};
    JavaBridge::RegisterClass(kPlayerClass, std::make_shared<PlayerClass>());
}

DesktopServicesSdk::Settings& DesktopServicesSdk::settings() {
    static Settings s;
    return s;
}

void DesktopServicesSdk::Post(const std::string& object, const std::string& method, std::optional<std::string> text,
                              double delaySeconds) {
    std::lock_guard<std::mutex> l(Lock());
    // The due time is absolute on the real-time clock, so TakeDue must be given a time from that
    // clock.
    Queue().push_back({object, method, std::move(text), eng::Time::realtimeSinceStartupAsDouble() + delaySeconds});
}

// Returns messages in the order they were posted, not by due time: one due at 12.5 and posted
// before one due at 12.0 comes first in a take at 13. Messages that are early or for other objects
// stay queued.
std::vector<SdkMessage> DesktopServicesSdk::TakeDue(const std::string& object, double now) {
    std::lock_guard<std::mutex> l(Lock());
    std::vector<SdkMessage> due;
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end();) {
        if (it->object == object && it->due <= now) {
            due.push_back(std::move(*it));
            // Erasing already yields the next element; advancing as well would skip a message.
            it = q.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

size_t DesktopServicesSdk::PendingCount() {
    std::lock_guard<std::mutex> l(Lock());
    return Queue().size();
}

// A second handler for the same method replaces the first, and an empty one brings back the
// built-in answer.
void DesktopServicesSdk::SetHandler(const std::string& method, Handler handler) {
    std::lock_guard<std::mutex> l(Lock());
    Handlers()[method] = std::move(handler);
}

void DesktopServicesSdk::AppendJsonLine(const std::string& file, const std::string& jsonObject) {
    // Parsing and dumping again turns indented JSON into a single line.
    auto parsed = nlohmann::ordered_json::parse(jsonObject, nullptr, false);
    if (parsed.is_discarded()) {
        eng::Log::Warnf("DesktopServicesSdk", "dropped an unreadable line for {}", file);
        return;
    }
    AppendLine(file, parsed);
}

std::vector<std::string> DesktopServicesSdk::Calls() {
    std::lock_guard<std::mutex> l(Lock());
    return {CallLog().begin(), CallLog().end()};
}
void DesktopServicesSdk::ClearCalls() {
    std::lock_guard<std::mutex> l(Lock());
    CallLog().clear();
}

}  // namespace platform
