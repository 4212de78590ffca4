#pragma once
// Static bridge to the banner-ad network's wrapper activity, reached by method name through the Java
// bridge: GDPR settings, show, hide and "is a banner enabled".

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/JavaBridge.h"

// A missing wrapper class or activity; bridge errors reach the caller of IQZoneWrapperUtil.
class JavaBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IQZoneWrapperUtil {
public:
    static constexpr const char* C_CurrentActivity = "currentActivity";
    // Java class of the wrapper's activity; a build setting of the app.
    static inline std::string C_WrapperActivityClass = "com.slidepark.iqzone.IQZoneWrapperActivity";

    static void CallMethod(const std::string& methodName, const std::vector<platform::JavaValue>& args = {});
    template <typename T>
    static T CallReturnMethod(const std::string& methodName);

    static void UpdateGDPR(bool consentAvailable, bool gdprApplies);
    static void ShowBanner();
    static void HideBanner();
    static bool HasBannerEnabled();

private:
    static platform::JavaValue Call(const std::string& methodName, const std::vector<platform::JavaValue>& args);
};

template <>
inline bool IQZoneWrapperUtil::CallReturnMethod<bool>(const std::string& methodName) {
    return platform::AsBool(Call(methodName, {}));
}
