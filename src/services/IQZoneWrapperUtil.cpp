/*
 * Forwards banner and consent requests to a Java activity by method name. Each request goes
 * through Call, which looks up the class and its current activity anew, so no activity is held
 * between calls, and throws JavaBridgeError when either is absent.
 */
#include "services/IQZoneWrapperUtil.h"

platform::JavaValue IQZoneWrapperUtil::Call(const std::string& methodName,
                                            const std::vector<platform::JavaValue>& args) {
    auto cls = platform::JavaBridge::FindClass(C_WrapperActivityClass);
    if (!cls) throw JavaBridgeError("class not found: " + C_WrapperActivityClass);
    auto activity = cls->GetStaticObject(C_CurrentActivity);
    if (!activity) throw JavaBridgeError(C_WrapperActivityClass + "." + C_CurrentActivity + " is null");
    return activity->Call(methodName, args);
}

void IQZoneWrapperUtil::CallMethod(const std::string& methodName, const std::vector<platform::JavaValue>& args) {
    // The Java result is dropped; CallReturnMethod is the way to read one.
    Call(methodName, args);
}

void IQZoneWrapperUtil::UpdateGDPR(bool consentAvailable, bool gdprApplies) {
    CallMethod("setGDPRSettings", {consentAvailable, gdprApplies});
}
void IQZoneWrapperUtil::ShowBanner() { CallMethod("showBanner"); }
void IQZoneWrapperUtil::HideBanner() { CallMethod("hideBanner"); }
bool IQZoneWrapperUtil::HasBannerEnabled() { return CallReturnMethod<bool>("hasBannerEnabled"); }
