/*
 * Plays the Java side of the banner wrapper. Install registers a class whose "currentActivity"
 * field yields an activity object, and method calls on that object change one shared state that
 * state() exposes read-only. Calls are recorded as text even when the method name is not one
 * handled here.
 */
#include "platform/DesktopBannerWrapper.h"

#include <memory>

#include "engine/core/Log.h"
#include "platform/JavaBridge.h"

namespace platform {
namespace {

constexpr const char* kSource = "DesktopBannerWrapper";

DesktopBannerWrapper::State& MutableState() {
    static DesktopBannerWrapper::State s;
    return s;
}

class Activity : public JavaObject {
public:
    JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) override {
        auto& s = MutableState();
        // Arguments are recorded by their truth value: setGDPRSettings with true and false becomes
        // "setGDPRSettings(true,false)", and a call without arguments stays the bare name.
        std::string record = method;
        for (size_t i = 0; i < args.size(); ++i)
            record += (i ? "," : "(") + std::string(AsBool(args[i]) ? "true" : "false") + (i + 1 == args.size() ? ")" : "");
        s.calls.push_back(record);
        if (method == "setGDPRSettings") {
            // A missing argument counts as false.
            s.consentAvailable = args.size() > 0 && AsBool(args[0]);
            s.gdprApplies = args.size() > 1 && AsBool(args[1]);
            eng::Log::Infof(kSource, "GDPR settings: consent {}, applies {}", s.consentAvailable, s.gdprApplies);
        } else if (method == "showBanner") {
            s.bannerShown = true;
            eng::Log::Info(kSource, "show banner");
        } else if (method == "hideBanner") {
            s.bannerShown = false;
            eng::Log::Info(kSource, "hide banner");
        } else if (method == "hasBannerEnabled") {
            return s.bannerShown;
        }
        return {};
    }
};

class WrapperClass : public JavaClass {
public:
    JavaValue CallStatic(const std::string&, const std::vector<JavaValue>&) override { return {}; }
    std::shared_ptr<JavaObject> GetStaticObject(const std::string& field) override {
        return field == "currentActivity" ? activity_ : nullptr;
    }

private:
    // Held by the class, so repeated lookups of the field return the same object.
    std::shared_ptr<JavaObject> activity_ = std::make_shared<Activity>();
};

}  // namespace

void DesktopBannerWrapper::Install() {
    // Installing again also empties the call record and takes the banner down.
    MutableState() = State{};
    JavaBridge::RegisterClass(kActivityClass, std::make_shared<WrapperClass>());
}

const DesktopBannerWrapper::State& DesktopBannerWrapper::state() { return MutableState(); }

}  // namespace platform
