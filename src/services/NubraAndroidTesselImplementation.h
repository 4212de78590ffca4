#pragma once
// The SDK implementation that calls the native SDK by method name on the current activity, through
// the Java bridge.

#include <string>
#include <vector>

#include "platform/JavaBridge.h"
#include "services/NubraTesselImplementationBase.h"

class NubraAndroidTesselImplementation : public NubraTesselImplementationBase {
public:
    // Player class whose static field C_activity holds the activity; a setting of the bridge.
    static inline std::string C_TesselPlayer = "com.slidepark.player.TesselPlayerActivity";
    static constexpr const char* C_activity = "currentActivity";

    // Calls a native method; a missing class or activity, or a method that throws, is logged and
    // answers nothing, so one failing call never stops the caller's sequence.
    SdkText CallNativeMethod(const std::string& methodName, const std::vector<platform::JavaValue>& args = {});

    using NubraTesselImplementationBase::SendCustomEvent;
    // "updatePlayerData" sends its "wallet" and "inventory" objects as JSON strings inside the event.
    void SendCustomEvent(const std::string& eventName, const SdkPayload* dict) override;
    void SendCustomEvent(const std::string& eventName, const std::string* jsonOrNull) override;
    void NubraInit(bool withPrivacyPolicy) override;
    void CheckPrivacyPolicy() override;
    void SavePrivValue(int priv) override;
    int GetPrivValue() override;
    void SetPluginInformation(const std::string& name, const std::string& version) override;
    SdkText GetConfigAll() override;
    SdkText GetAllPackages() override;
    SdkText GetAllPromotions() override;
    void RequestRewardVideo(const SdkText& location, const SdkText& rewardType) override;
    void RequestMoreApps() override;
    void PlayVideo(const SdkText& location, const SdkText& rewardType) override;
    void PlayMoreApps() override;
    SdkText GetNubraUserId() override;
    SdkText GetDeviceId() override;

    void RequestPackages();
    void ShowPrivacyPolicySettings();
    SdkText GetNubraGameDataFromSdk();
    SdkText GetWalletFromSdk();
    SdkText GetInvetoryFromSdk();
};
