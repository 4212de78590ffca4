/*
 * Holds the setting for the automatic consent answer and supplies the text behind "getConfigAll".
 * Configure picks the answer from the run mode and the environment; ConfigAll reads its sources
 * afresh on each call.
 */
#include "platform/DesktopSdkConsent.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "platform/DesktopServicesSdk.h"

namespace platform {

DesktopSdkConsent::Settings& DesktopSdkConsent::settings() {
    static Settings s;
    return s;
}

// Matching is exact and case-sensitive, and unknown text leaves out unchanged.
bool DesktopSdkConsent::ParseAnswer(const std::string& text, AutoAnswer& out) {
    if (text == "accept") out = AutoAnswer::Accept;
    else if (text == "decline") out = AutoAnswer::Decline;
    else if (text == "wait") out = AutoAnswer::None;
    else return false;
    return true;
}

bool DesktopSdkConsent::Configure(bool headless, std::string* error) {
    AutoAnswer answer = headless ? AutoAnswer::Accept : AutoAnswer::None;
    if (const char* env = std::getenv(kEnvironmentVariable); env && *env) {
        // Parsed into a local, so a bad value returns before the stored setting is touched.
        // Headless with "wait" ends as None.
        if (!ParseAnswer(env, answer)) {
            if (error)
                *error = std::string(kEnvironmentVariable) + " must be accept, decline or wait, not '" + env + "'";
            return false;
        }
    }
    settings().autoAnswer = answer;
    return true;
}

std::string DesktopSdkConsent::ConfigAll() {
    if (settings().configText) return *settings().configText;
    if (auto text = eng::Resources::LoadText(kDefaultConfig)) return *text;
    eng::Log::Warn("DesktopSdkConsent", std::string("no default configuration at ") + kDefaultConfig);
    return "{}";
}

namespace {
DesktopSdkMethod configAll("getConfigAll", [](const std::vector<JavaValue>&) -> JavaValue {
    return DesktopSdkConsent::ConfigAll();
});
}  // namespace

}  // namespace platform
