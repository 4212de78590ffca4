/*
 * Turns the SDK interface into calls on the current Android activity, found by method name through
 * the Java bridge. The wrappers funnel into CallNativeMethod, which converts an answer to text and
 * turns a failure into a log line and an empty result, so call sequences such as NubraInit carry
 * on. Custom events are serialized to JSON first. Reward videos take a detour: when the game shows
 * its own consent screens, the stored privacy value decides between the native call and the
 * ads-consent screen.
 */
#include "services/NubraAndroidTesselImplementation.h"

#include <charconv>
#include <exception>

#include "app/AppServices.h"
#include "engine/core/Log.h"
#include "services/JsonHelper.h"
#include "services/Nubra.h"
#include "services/NubraPrivacyPolicy.h"

namespace {
constexpr const char* kSource = "NubraSDK";
bool DebugOn() {
    auto& f = AppServices::Get().debugMessagesActive;
    return f && f();
}
// An absent text becomes a Java null, while an empty string is still sent as a string.
platform::JavaValue Text(const SdkText& t) { return t ? platform::JavaValue(*t) : platform::JavaValue{}; }

// The trace shows numbers and flags; texts (tokens, ids, payloads) only by their length.
std::string TraceArgs(const std::vector<platform::JavaValue>& args) {
    // Two absent texts, for example, give " param: null, null"; a call without arguments adds
    // nothing to the trace.
    if (args.empty()) return {};
    std::string out = " param: ";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        const auto& v = args[i];
        if (std::holds_alternative<std::monostate>(v)) out += "null";
        else if (const auto* s = std::get_if<std::string>(&v)) out += NubraTesselImplementationBase::Redacted(*s);
        else out += platform::AsString(v);
    }
    return out;
}
}  // namespace

SdkText NubraAndroidTesselImplementation::CallNativeMethod(const std::string& methodName,
                                                           const std::vector<platform::JavaValue>& args) {
    if (DebugOn()) eng::Log::Info(kSource, "NubraSDK-Tessel CallNativeMethod " + methodName + TraceArgs(args));
    try {
        // Looked up on every call, so a changed C_TesselPlayer or a new current activity takes
        // effect with the next call.
        auto cls = platform::JavaBridge::FindClass(C_TesselPlayer);
        auto activity = cls ? cls->GetStaticObject(C_activity) : nullptr;
        if (!activity) {
            eng::Log::Error(kSource, "NubraSDK-Tessel no current activity for " + methodName);
            return std::nullopt;
        }
        platform::JavaValue v = activity->Call(methodName, args);
        // A native null or void result looks the same to the caller as a failed call; only the log
        // tells them apart.
        if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
        return platform::AsString(v);
    } catch (const std::exception& e) {
        eng::Log::Errorf(kSource, "NubraSDK-Tessel native call {} failed: {}", methodName, e.what());
    } catch (...) {
        // Catches what does not derive from std::exception, so nothing thrown by the bridge
        // reaches the caller.
        eng::Log::Errorf(kSource, "NubraSDK-Tessel native call {} failed", methodName);
    }
    return std::nullopt;
}

void NubraAndroidTesselImplementation::SendCustomEvent(const std::string& eventName, const std::string* jsonOrNull) {
    if (DebugOn()) eng::Log::Info(kSource, "NubraSDK-Tessel SendCustomEvent " + eventName);
    // The native method gets two arguments either way; a missing payload is sent as null.
    CallNativeMethod("trackEvent", {eventName, jsonOrNull ? platform::JavaValue(*jsonOrNull) : platform::JavaValue{}});
}

void NubraAndroidTesselImplementation::SendCustomEvent(const std::string& eventName, const SdkPayload* dict) {
    if (DebugOn()) eng::Log::Info(kSource, "NubraSDK-Tessel SendCustomEvent " + eventName);
    if (!dict) {
        CallNativeMethod("trackEvent", {eventName, platform::JavaValue{}});
        return;
    }
    // A copy, because the loop below replaces entries and the caller's payload must keep its
    // nested objects.
    SdkPayload payload = *dict;
    if (eventName == "updatePlayerData") {
        for (const char* key : {"inventory", "wallet"}) {
            SdkValue* v = payload.Find(key);
            auto* map = v ? std::get_if<SdkPayloadPtr>(v) : nullptr;
            // A key that is missing, holds something other than an object, or holds a null object
            // is left as it is. Otherwise the entry becomes a string with the object's JSON, so
            // the final dump escapes its inner quotes. The dump is complete before the assignment
            // destroys the pointer that map refers to.
            if (map && *map) *v = eng::Json::Dump(JsonHelper::DictToJSONObject(**map));
        }
    }
    std::string json = eng::Json::Dump(JsonHelper::DictToJSONObject(payload));
    CallNativeMethod("trackEvent", {eventName, json});
}

void NubraAndroidTesselImplementation::NubraInit(bool withPrivacyPolicy) {
    CallNativeMethod("init", {withPrivacyPolicy});
    std::string project;
    // Nubra::Awake registers the component before it initializes, so the id can be read here.
    // Without a component or an id, an empty string is sent, not null.
    if (Nubra* n = Nubra::TesselInstance()) project = n->ProjectId.value_or("");
    RegisterDevice(project);
    RequestPackages();
}

void NubraAndroidTesselImplementation::CheckPrivacyPolicy() { CallNativeMethod("checkPrivacyPolicy"); }
void NubraAndroidTesselImplementation::SavePrivValue(int priv) { CallNativeMethod("savePrivValue", {priv}); }

int NubraAndroidTesselImplementation::GetPrivValue() {
    // An answer that is not a decimal integer counts as never decided.
    SdkText a = CallNativeMethod("getPrivValue");
    int v = -1;
    if (!a) return -1;
    auto [p, ec] = std::from_chars(a->data(), a->data() + a->size(), v);
    // The whole text must be one number that fits an int. "1" gives 1; "1a" stops before the end,
    // " 1" and "+1" do not start with a digit or minus, and "99999999999" overflows, so all four
    // give -1.
    if (ec != std::errc() || p != a->data() + a->size()) return -1;
    return v;
}

void NubraAndroidTesselImplementation::SetPluginInformation(const std::string& name, const std::string& version) {
    CallNativeMethod("setPluginInformation", {name, version});
}
SdkText NubraAndroidTesselImplementation::GetConfigAll() { return CallNativeMethod("getConfigAll"); }
SdkText NubraAndroidTesselImplementation::GetAllPackages() {
    SdkText answer = CallNativeMethod("getAllPackages");
    eng::Log::Info(kSource, "Get All Packages: " + answer.value_or(""));
    return answer;
}
SdkText NubraAndroidTesselImplementation::GetAllPromotions() { return CallNativeMethod("getAllPromotions"); }

// With the game's own consent screens and a decided privacy value without the ads bit (0 or 1), videos
// go through the ads-consent screen instead of the native SDK.
bool NubraAndroidTesselImplementation::VideosNeedAdsConsent() {
    // Tested first, which spares the native query when the game does not use its own screens.
    // Nubra::Initialize sets this flag before it starts the SDK.
    if (!Nubra::UseTesselConsentScreen) return false;
    int priv = GetPrivValue();
    // An undecided or unreadable value is -1 and therefore goes to the native SDK.
    return priv == 0 || priv == 1;
}

void NubraAndroidTesselImplementation::RequestRewardVideo(const SdkText& location, const SdkText& rewardType) {
    // The video counts as available: taking it opens the ads-consent screen.
    if (VideosNeedAdsConsent()) {
        fireAdAvailableEvent(std::string("rewardVideo"));
        return;
    }
    CallNativeMethod("requestRewardVideo", {Text(location), Text(rewardType)});
}
void NubraAndroidTesselImplementation::RequestMoreApps() { CallNativeMethod("requestMoreApps"); }
void NubraAndroidTesselImplementation::PlayVideo(const SdkText& location, const SdkText& rewardType) {
    // The privacy value is read again here, so a decision made since the request counts. On the
    // consent path no native video starts, and this method raises no started or finished event.
    if (VideosNeedAdsConsent()) {
        NubraPrivacyPolicy::ShowAdsScreen();
        return;
    }
    CallNativeMethod("playVideo", {Text(location), Text(rewardType)});
}
void NubraAndroidTesselImplementation::PlayMoreApps() { CallNativeMethod("playMoreApps"); }
SdkText NubraAndroidTesselImplementation::GetNubraUserId() { return CallNativeMethod("getNubraUserId"); }
SdkText NubraAndroidTesselImplementation::GetDeviceId() { return CallNativeMethod("getDeviceId"); }
void NubraAndroidTesselImplementation::RequestPackages() { CallNativeMethod("requestPackages"); }
// The consent flow decides: nothing with the check off, the native screen, or the game's own.
void NubraAndroidTesselImplementation::ShowPrivacyPolicySettings() { NubraPrivacyPolicy::ShowPrivacyPolicySettings(); }
// The bridge finds methods by these strings, which need not match the C++ names:
// GetInvetoryFromSdk calls "getInventory". Renaming a wrapper leaves the native call unchanged,
// but altering its string does not.
SdkText NubraAndroidTesselImplementation::GetNubraGameDataFromSdk() { return CallNativeMethod("getNubraGameData"); }
SdkText NubraAndroidTesselImplementation::GetWalletFromSdk() { return CallNativeMethod("getWallet"); }
SdkText NubraAndroidTesselImplementation::GetInvetoryFromSdk() { return CallNativeMethod("getInventory"); }
