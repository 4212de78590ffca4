#include "platform/DesktopServicesSdk.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/DeviceFolders.h"

namespace platform {
namespace {

std::mutex& Lock() {
    static std::mutex m;
    return m;
}
std::vector<SdkMessage>& Queue() {
    static std::vector<SdkMessage> q;
    return q;
}
std::vector<std::string>& CallLog() {
    static std::vector<std::string> c;
    return c;
}

std::map<std::string, DesktopServicesSdk::Handler>& Handlers() {
    static std::map<std::string, DesktopServicesSdk::Handler> h;
    return h;
}

std::string DataPath(const char* name) { return (std::filesystem::path(DataFolder()) / name).string(); }

std::string Describe(const JavaValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "null";
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* l = std::get_if<long long>(&v)) return std::to_string(*l);
    if (auto* f = std::get_if<float>(&v)) return std::to_string(*f);
    return std::get<std::string>(v);
}

void AppendLine(const char* file, const nlohmann::ordered_json& line) {
    std::error_code ec;
    std::filesystem::create_directories(DataFolder(), ec);
    std::ofstream out(DataPath(file), std::ios::app | std::ios::binary);
    if (!out) {
        eng::Log::Warnf("DesktopServicesSdk", "cannot append to {}", file);
        return;
    }
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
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
        {
            std::lock_guard<std::mutex> l(Lock());
            CallLog().push_back(record);
        }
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
            DesktopServicesSdk::Post("NubraSDK", "AdStart", std::nullopt, 0.0);
            nlohmann::ordered_json finished;
            finished["type"] = type;
            finished["reason"] = s.skipAds ? "skip" : "close";
            finished["network"] = "desktop";
            DesktopServicesSdk::Post("NubraSDK", "AdFinished", finished.dump(), s.adLengthSeconds);
            return {};
        }
        if (method == "getPrivValue") {
            std::ifstream in(DataPath(DesktopServicesSdk::kPrivacyFile));
            std::string text;
            if (in && std::getline(in, text) && !text.empty()) return text;
            return std::string("-1");
        }
        if (method == "savePrivValue") {
            std::error_code ec;
            std::filesystem::create_directories(DataFolder(), ec);
            std::ofstream out(DataPath(DesktopServicesSdk::kPrivacyFile), std::ios::trunc);
            out << AsInt(args.empty() ? JavaValue{} : args[0], -1) << '\n';
            return {};
        }
        if (method == "checkPrivacyPolicy") {
            // The native consent dialog: the desktop accepts at once.
            DesktopServicesSdk::Post("NubraSDK", "PrivacyPolicyStatus", std::string("true"), 0.0);
            return {};
        }
        if (method == "getNubraUserId") return std::string("desktop-user");
        if (method == "getDeviceId") return std::string("desktop-device");
        if (method == "getConfigAll" || method == "getNubraGameData" || method == "getAllPromotions" ||
            method == "getWallet" || method == "getInventory")
            return std::string("{}");
        if (method == "getAllPackages") return std::string("[]");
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
    Queue().push_back({object, method, std::move(text), eng::Time::realtimeSinceStartupAsDouble() + delaySeconds});
}

std::vector<SdkMessage> DesktopServicesSdk::TakeDue(const std::string& object, double now) {
    std::lock_guard<std::mutex> l(Lock());
    std::vector<SdkMessage> due;
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end();) {
        if (it->object == object && it->due <= now) {
            due.push_back(std::move(*it));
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

void DesktopServicesSdk::SetHandler(const std::string& method, Handler handler) {
    std::lock_guard<std::mutex> l(Lock());
    Handlers()[method] = std::move(handler);
}

void DesktopServicesSdk::AppendJsonLine(const std::string& file, const std::string& jsonObject) {
    auto parsed = nlohmann::ordered_json::parse(jsonObject, nullptr, false);
    if (parsed.is_discarded()) {
        eng::Log::Warnf("DesktopServicesSdk", "dropped an unreadable line for {}", file);
        return;
    }
    AppendLine(file.c_str(), parsed);
}

const std::vector<std::string>& DesktopServicesSdk::Calls() { return CallLog(); }
void DesktopServicesSdk::ClearCalls() {
    std::lock_guard<std::mutex> l(Lock());
    CallLog().clear();
}

}  // namespace platform
