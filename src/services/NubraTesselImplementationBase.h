#pragma once
// The SDK implementation's event half: one handler list per SDK answer and the raise steps that log,
// parse and raise them. Native operations are abstract; the Android bridge implements them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "services/NubraRecords.h"
#include "services/SdkEvent.h"

using SdkText = std::optional<std::string>;

class NubraTesselImplementationBase {
public:
    static inline std::string PluginName = "SlideparkNative";
    static inline const std::string PluginVersion = "2.10.0";
    static inline const std::string AndroidVersion = "2.10.0";
    static inline const std::string iOSVersion = "2.10.0";

    virtual ~NubraTesselImplementationBase() = default;

    // Native operations (the ones the game uses).
    virtual void SendCustomEvent(const std::string& eventName, const std::string* jsonOrNull) = 0;
    virtual void NubraInit(bool withPrivacyPolicy) = 0;
    virtual void CheckPrivacyPolicy() = 0;
    virtual void SavePrivValue(int priv) = 0;
    virtual int GetPrivValue() = 0;
    virtual void SetPluginInformation(const std::string& name, const std::string& version) = 0;
    virtual SdkText GetConfigAll() = 0;
    virtual void RequestRewardVideo(const SdkText& location, const SdkText& rewardType) = 0;
    virtual void RequestMoreApps() = 0;
    virtual void PlayVideo(const SdkText& location, const SdkText& rewardType) = 0;
    virtual void PlayMoreApps() = 0;
    virtual SdkText GetNubraUserId() = 0;
    virtual SdkText GetDeviceId() = 0;

    // Ads.
    SdkEvent<enumAdType> OnAdAvailable, OnAdNotAvailable;
    SdkEvent<> OnAdStarted;
    SdkEvent<const NubraAdFinishedResponse&> OnAdFinished;
    // Privacy.
    SdkEvent<bool> OnPrivacyPolicyStatus;
    // Typed ones beyond the ads.
    SdkEvent<bool> OnLiveEventMetRequirements;
    SdkEvent<long long> OnServerTimeRequestSuccess;
    SdkEvent<bool, SdkText, SdkText, bool> OnLoginSuccessful;  // resetData, socialProvider, socialId, isGuest
    SdkEvent<int, int, bool> OnPromotionAmountBought;           // promotionId, currentAmount, maxAmountReached
    // The rest of the catalogue by event name ("OnConfigUpdated", ...): no payload, a text, or an error record.
    SdkEvent<>& NoPayloadEvent(const std::string& eventName) { return plain_[eventName]; }
    SdkEvent<const SdkText&>& TextEvent(const std::string& eventName) { return text_[eventName]; }
    SdkEvent<const NubraErrorMessage&>& ErrorEvent(const std::string& eventName) { return error_[eventName]; }

    // Raise steps of the ad and privacy events.
    static void fireAdAvailableEvent(const SdkText& text);
    static void fireAdNotAvailableEvent(const SdkText& text);
    static void fireAdStartedEvent();
    static void fireAdFinishedEvent(const SdkText& text);
    static void firePrivacyPolicyStatus(bool accepted);

    // Runs the raise step of a native message; false when the name is not an SDK message. A payload that
    // does not parse is logged and raises nothing.
    static bool DispatchMessage(const std::string& message, const SdkText& text);
    // Every message name the receiver knows.
    static const std::vector<std::string>& MessageNames();

    // Shortened form of a payload that may carry tokens or personal ids, for the log.
    static std::string Redacted(const SdkText& text);

private:
    std::map<std::string, SdkEvent<>> plain_;
    std::map<std::string, SdkEvent<const SdkText&>> text_;
    std::map<std::string, SdkEvent<const NubraErrorMessage&>> error_;
};

// Parses an SDK record text; false (logged) when it is not valid JSON of the right shape.
bool ParseErrorMessage(const SdkText& text, NubraErrorMessage& out);
bool ParseAdFinished(const SdkText& text, NubraAdFinishedResponse& out);
