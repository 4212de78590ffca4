#pragma once
// The SDK implementation that calls the native SDK by method name on the current activity, through
// the Java bridge.

#include <cstdint>
#include <optional>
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
    // Without the privacy check: a log line; with the native consent flow: its settings screen; with the
    // game's own consent screens: their settings screen.
    void ShowPrivacyPolicySettings();
    SdkText GetNubraGameDataFromSdk();
    SdkText GetWalletFromSdk();
    SdkText GetInvetoryFromSdk();
    // True when a stored privacy value without the ads bit sends videos to the ads-consent screen.
    bool VideosNeedAdsConsent();

    // The rest of the native SDK's surface: one call each, in the argument order the SDK expects. Texts
    // may be absent (sent as null); the answers are returned unchanged.
    SdkText GetConfigValue(const SdkText& key);
    void TestRequestAd(const SdkText& provider, const SdkText& adType, bool parentalGate);
    SdkText GetPackage(const SdkText& key);
    void SetUserId(const SdkText& providerId, const SdkText& userId);
    SdkText GetUserId();
    SdkText GetUserProvider();
    void RequestDailyBonus();
    void RequestSplashScreen(const SdkText& type);
    SdkText GetImagePath(const SdkText& url);
    void RequestImage(const SdkText& url, int id, const SdkText& imageType);
    void ClearDiskCache();
    void PreloadItemAndBundleImages();
    void RequestPromotions();
    SdkText GetBundlePromotion(int bundleId);
    SdkText GetPackagePromotion(const SdkText& packageId);
    void ShowPromotionScreen(int promotionId);
    void RequestUserData();
    void MergeUserData(const SdkText& mergeData, const SdkText& mergeType);
    void ShowMergeConflictDialog(const SdkText& title, const SdkText& message, const SdkText& localButtonText, const SdkText& remoteButtonText, const SdkText& mergeButtonText);
    void ShowSyncErrorDialog(const SdkText& title, const SdkText& message, const SdkText& startMergeButtonText);
    void ShowMergeFailedDialog(const SdkText& title, const SdkText& message, const SdkText& retryButtonText, const SdkText& mergeData, const SdkText& mergeType);
    void AddCurrencyToWallet(int currencyId, int amount, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId);
    void SubtractCurrencyFromWallet(int currencyId, int amount, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId);
    void AddItemToInventory(int itemId, int amount, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId);
    void SubtractItemFromInventory(int itemId, int amount, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId);
    void BuyBundle(int bundleId, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails, const SdkText& transactionId);
    void OpenGacha(int gachaId, const SdkText& reason, const SdkText& location, const SdkText& reasonDetails);
    void SetPrivateGameState(const SdkText& privateData);
    SdkText GetPrivateGameState();
    void SetPublicGameState(const SdkText& publicData);
    SdkText GetPublicGameState();
    void GetOtherUsersGameState(const SdkText& provider, const SdkText& userIdsJsonArray);
    void ResetPlayerData();
    void ResetInventory();
    void ResetWallet();
    void UpdatePlayerData();
    void ShowHelpCenterWebview(const SdkText& url);
    void ClaimToken(const SdkText& token, const SdkText& rewardType);
    void RequestServerTime();
    void RequestLiveEvent();
    void OpenLiveEvent();
    SdkText GetLiveEventConfig();
    void RequestTieredEvents();
    void ShowTieredEventProgress(int tieredEventId);
    void UserLogin(const SdkText& socialId, const SdkText& socialProvider, const SdkText& socialToken);
    void UserLogout(bool global);
    void UserPlayAsGuest();
    void ShowUnauthorizedDialog(const SdkText& title, const SdkText& message, const SdkText& loginText, const SdkText& playAsGuestText);
    void ResetData();
    void ShowNativeDialog(const SdkText& title, const SdkText& message, const SdkText& buttonText);
    void RegisterDevice(const SdkText& projectID);
    void TestStartDFP(const SdkText& adUnitId);
    void TestStartFyber(const SdkText& appId, const SdkText& token);
    void TestStartChartBoost(const SdkText& appId, const SdkText& appSignature);
    void EnablePushNotifications();
    void DisablePushNotifications();
    SdkText clearLog();
    SdkText getLog();
    void RequestDangerousPermission(const SdkText& permission, const SdkText& rationale, const SdkText& denyRationale);
    void SetProductionEnvironment();
    void SetStagingEnvironment();
    void ClosedParentalGate(bool pass);        // no native call
    void SetCustomBundleId(const SdkText& id);  // no native call
    // Answers read as numbers or flags (blanks and a sign allowed); no answer reads as 0 or false, a
    // malformed one is logged and reads the same.
    int64_t GetLiveEventStartDate();
    int64_t GetLiveEventEndDate();
    bool IsLoggedIn();
    // Tiered events read from the answer; nothing for no answer or JSON that does not parse.
    std::optional<std::vector<nubra::TieredEvent>> GetAllTieredEvents();
    std::optional<nubra::TieredEventProgress> GetTieredEventProgress(int tieredEventId);

    // Runtime permissions for RequestDangerousPermission.
    struct Permissions {
        static constexpr const char* READ_CALENDAR = "android.permission.READ_CALENDAR";
        static constexpr const char* WRITE_CALENDAR = "android.permission.WRITE_CALENDAR";
        static constexpr const char* CAMERA = "android.permission.CAMERA";
        static constexpr const char* READ_CONTACTS = "android.permission.READ_CONTACTS";
        static constexpr const char* WRITE_CONTACTS = "android.permission.WRITE_CONTACTS";
        static constexpr const char* GET_ACCOUNTS = "android.permission.GET_ACCOUNTS";
        static constexpr const char* ACCESS_FINE_LOCATION = "android.permission.ACCESS_FINE_LOCATION";
        static constexpr const char* ACCESS_COARSE_LOCATION = "android.permission.ACCESS_COARSE_LOCATION";
        static constexpr const char* RECORD_AUDIO = "android.permission.RECORD_AUDIO";
        static constexpr const char* READ_PHONE_STATE = "android.permission.READ_PHONE_STATE";
        static constexpr const char* CALL_PHONE = "android.permission.CALL_PHONE";
        static constexpr const char* SEND_SMS = "android.permission.SEND_SMS";
        static constexpr const char* RECEIVE_SMS = "android.permission.RECEIVE_SMS";
        static constexpr const char* READ_SMS = "android.permission.READ_SMS";
        static constexpr const char* WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";
        static constexpr const char* READ_EXTERNAL_STORAGE = "android.permission.READ_EXTERNAL_STORAGE";
    };
};
