/*
 * Answers the SDK's package, promotion, image and configuration requests, and lets outside code
 * trigger the announcements. Everything posted goes through one helper that adds the receiver and
 * the delay in force at that moment. Configuration values are not stored here: each lookup asks
 * the player activity for the full configuration text and parses it again, so a changed text
 * counts from the next call.
 */
#include "platform/DesktopSdkConfig.h"

#include <nlohmann/json.hpp>

#include "platform/DesktopServicesSdk.h"

namespace platform {
namespace {

constexpr const char* kReceiver = "NubraSDK";

void Post(const char* message, std::optional<std::string> text = std::nullopt) {
    DesktopServicesSdk::Post(kReceiver, message, std::move(text), DesktopSdkConfig::settings().answerDelaySeconds);
}

// The whole configuration as the SDK's "getConfigAll" answers it (whoever answers that).
nlohmann::ordered_json ConfigAll() {
    // Goes through the bridge as a game call would. No class, no activity, an answer that is not a
    // string or text that does not parse each end in a null JSON value, which ConfigValue turns
    // away with is_object().
    auto cls = JavaBridge::FindClass(DesktopServicesSdk::kPlayerClass);
    auto activity = cls ? cls->GetStaticObject("currentActivity") : nullptr;
    if (!activity) return {};
    JavaValue v = activity->Call("getConfigAll", {});
    if (!std::holds_alternative<std::string>(v)) return {};
    auto parsed = nlohmann::ordered_json::parse(std::get<std::string>(v), nullptr, false);
    return parsed.is_discarded() ? nlohmann::ordered_json() : parsed;
}

JavaValue ConfigValue(const std::vector<JavaValue>& args) {
    if (args.empty() || !std::holds_alternative<std::string>(args[0])) return {};
    auto config = ConfigAll();
    if (!config.is_object()) return {};
    // Looks at top-level keys alone; a missing key and a stored null look the same to the caller.
    auto it = config.find(std::get<std::string>(args[0]));
    if (it == config.end() || it->is_null()) return {};
    // A string comes back without its JSON quotes and other types as JSON text: 5 gives "5", true
    // gives "true".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

const DesktopSdkMethod kMethods[] = {
    {"requestPackages",
     [](auto&) -> JavaValue {
         Post(DesktopSdkConfig::settings().packagesAvailable ? "PackagesAvailable" : "PackagesNotAvailable");
         return {};
     }},
    {"requestPromotions",
     [](auto&) -> JavaValue {
         Post(DesktopSdkConfig::settings().promotionsAvailable ? "PromotionsAvailable" : "PromotionsNotAvailable");
         return {};
     }},
    {"preloadItemAndBundleImages",
     [](auto&) -> JavaValue {
         Post("ImagePreloadingCompleted");
         return {};
     }},
    {"getConfigValue", [](auto& args) { return ConfigValue(args); }},
};

}  // namespace

DesktopSdkConfig::Settings& DesktopSdkConfig::settings() {
    static Settings s;
    return s;
}

void DesktopSdkConfig::Reset() { settings() = Settings{}; }

void DesktopSdkConfig::AnnounceConfigUpdated() { Post("ConfigUpdated"); }

void DesktopSdkConfig::AnnounceConfigError(int id, const std::string& name, const std::string& message) {
    nlohmann::ordered_json e;
    e["id"] = id;
    e["name"] = name;
    e["message"] = message;
    Post("ConfigError", e.dump());
}

void DesktopSdkConfig::ReportPromotionBought(int promotionId, int amountPurchased, bool maxAmountReached) {
    nlohmann::ordered_json p;
    p["promotionId"] = promotionId;
    p["amountPurchased"] = amountPurchased;
    p["maxAmountReached"] = maxAmountReached;
    Post("PromotionAmountBought", p.dump());
}

void DesktopSdkConfig::ReportNotificationReward(const std::string& currencyName, int currencyId, int reward) {
    nlohmann::ordered_json r;
    r["name"] = "notification";
    r["type"] = "notificationReward";
    r["action"] = "reward";
    r["message"] = "";
    // The list of pairs that start with a string becomes a JSON object, and indexing "data" and
    // "eventData" creates the levels in between.
    r["data"]["eventData"] = {{"currencyName", currencyName}, {"currencyId", currencyId}, {"reward", reward}};
    Post("OnResponseReceived", r.dump());
}

}  // namespace platform
