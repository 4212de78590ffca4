#pragma once
// The SDK implementation's event half: one handler list per SDK answer and the raise steps that log,
// parse and raise them. Native operations are abstract; the Android bridge implements them.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/NubraRecords.h"
#include "services/SdkEvent.h"
#include "services/SdkPayload.h"

namespace eng {
class Component;
class Texture2D;
}  // namespace eng
namespace Tessel::IAPPackages {
class PackagesHelper;
}
namespace Tessel::Promotions {
class PromotionsHelper;
}

class NubraTesselImplementationBase {
public:
    static inline std::string PluginName = "SlideparkNative";
    static inline const std::string PluginVersion = "2.10.0";
    static inline const std::string AndroidVersion = "2.10.0";
    static inline const std::string iOSVersion = "2.10.0";

    virtual ~NubraTesselImplementationBase() = default;

    // Native operations (the ones the game uses).
    // A tracking event: the payload map (or none) becomes the event's JSON text (null without a map).
    virtual void SendCustomEvent(const std::string& eventName, const SdkPayload* dict) = 0;
    // A tracking event whose JSON text the caller already made (null for none).
    virtual void SendCustomEvent(const std::string& eventName, const std::string* jsonOrNull) = 0;
    void SendCustomEvent(const std::string& eventName) { SendCustomEvent(eventName, static_cast<const SdkPayload*>(nullptr)); }
    virtual void NubraInit(bool withPrivacyPolicy) = 0;
    virtual void CheckPrivacyPolicy() = 0;
    virtual void SavePrivValue(int priv) = 0;
    virtual int GetPrivValue() = 0;
    virtual void SetPluginInformation(const std::string& name, const std::string& version) = 0;
    virtual SdkText GetConfigAll() = 0;
    virtual SdkText GetAllPackages() = 0;
    virtual SdkText GetAllPromotions() = 0;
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
    // A push-notification reward arrived in a generic response.
    SdkEvent<const nubra::PushNotificationRewardResponse&> OnReward;
    // Images: the native SDK's reports, and the end of a LoadImage download (handlers own the texture).
    SdkEvent<const std::string&, const nubra::ImageContext&> OnImageLoadSuccess;  // localPath, context
    SdkEvent<const nubra::ImageContext&, const NubraErrorMessage&> OnImageLoadFailed;
    SdkEvent<std::shared_ptr<eng::Texture2D>, const std::string&> OnImageLoaded;  // texture, localPath
    // Player data, social, user-data merge, tiered events and permissions, read into their records.
    SdkEvent<const std::string&, const nubra::PlayerDataUpdatedData&> OnPlayerDataUpdated;  // reason, data
    SdkEvent<const nubra::OtherUsersGameStateData&> OnOtherUsersGameStateDataLoaded;
    SdkEvent<const std::string&, const std::vector<nubra::RewardObject>&, const std::string&>
        OnRewardTokenReceived;  // token, reward, rewardType
    SdkEvent<const std::vector<nubra::RewardObject>&, const std::string&> OnRewardTokenClaimed;
    SdkEvent<const std::string&, const NubraErrorMessage&> OnRewardTokenClaimFailed;  // rewardType, error
    SdkEvent<const nubra::TieredEventProgress&> OnTieredEventUpdated;
    SdkEvent<const nubra::MergeConflictData&, const nubra::MergeConflictData&> OnUserDataMergeConflict;
    SdkEvent<const SdkText&, const SdkText&> OnUserDataMergeFailed;  // mergeData, mergeType
    SdkEvent<const nubra::PermissionResponseObject&> OnPermissionResponse;
    // The rest of the catalogue by event name ("OnConfigUpdated", ...): no payload, a text, or an error record.
    SdkEvent<>& NoPayloadEvent(const std::string& eventName) { return plain_[eventName]; }
    SdkEvent<const SdkText&>& TextEvent(const std::string& eventName) { return text_[eventName]; }
    SdkEvent<const NubraErrorMessage&>& ErrorEvent(const std::string& eventName) { return error_[eventName]; }

    // Drops every handler of every event (tests: handlers that captured a finished test's locals).
    void ClearHandlers();

    // Raise steps of the ad and privacy events.
    static void fireAdAvailableEvent(const SdkText& text);
    static void fireAdNotAvailableEvent(const SdkText& text);
    static void fireAdStartedEvent();
    static void fireAdFinishedEvent(const SdkText& text);
    static void firePrivacyPolicyStatus(bool accepted);

    // Standard tracking events. Texts may be absent; an optional key goes out only when set (a text
    // present, a number not 0 or not -1 where -1 means unset, a flag true, a list present). Arguments
    // left out are unset.
    void TrackMilestoneAchievedEvent(const SdkText& name, const SdkText& milestoneDescription = std::nullopt,
                                     float score = -1, const SdkText& location = std::nullopt, int iteration = 0);
    void TrackLevelStartEvent(const SdkText& levelName, const SdkText& difficulty = std::nullopt, int score = 0,
                              bool customCreated = false, const SdkText& creatorId = std::nullopt,
                              const std::optional<std::vector<std::string>>& activeBooster = std::nullopt);
    void TrackLevelCompleteEvent(const SdkText& levelName, const SdkText& difficulty = std::nullopt, double score = 0,
                                 int stars = 0, const SdkText& speed = std::nullopt, int moves = 0, int turns = 0,
                                 bool customCreated = false, const SdkText& creatorId = std::nullopt,
                                 const std::optional<std::vector<nubra::LevelCompleteObjectUsed>>& objectUsed =
                                     std::nullopt,
                                 const SdkText& levelId = std::nullopt, const SdkText& achievement = std::nullopt,
                                 float avgCombos = 0, int movesLeft = -1, const SdkText& rating = std::nullopt,
                                 int timeLeft = -1);
    void TrackLevelFailedEvent(const SdkText& levelName, const SdkText& difficulty = std::nullopt, double score = 0,
                               const SdkText& speed = std::nullopt, int moves = 0, int stars = 0, int turns = 0,
                               const SdkText& reason = std::nullopt, bool customCreated = false,
                               const SdkText& creatorId = std::nullopt,
                               const std::optional<std::vector<nubra::LevelCompleteObjectUsed>>& objectUsed =
                                   std::nullopt,
                               const SdkText& achievement = std::nullopt, float avgCombos = 0, int movesLeft = -1,
                               int timeLeft = -1);
    void TrackIAPPurchasedEvent(const SdkText& skuId, const SdkText& transactionId, const SdkText& token = std::nullopt,
                                const SdkText& reason = std::nullopt, const SdkText& location = std::nullopt);
    void TrackIAPRestoredEvent(const SdkText& skuId, const SdkText& originalTransactionId,
                               const SdkText& originalPurchaseDate, const SdkText& reason = std::nullopt);
    void TrackIAPFailedEvent(const SdkText& error, const SdkText& skuId, const SdkText& location = std::nullopt,
                             const SdkText& reason = std::nullopt);
    void TrackPlayerDiesEvent(const SdkText& levelName);
    void TrackTransitionToGame(const SdkText& type);
    void TrackTransitionToMenu();
    void TrackWalletInventoryEvent(const SdkText& reason, const SdkText& location,
                                   const std::optional<std::vector<nubra::TrackingCurrency>>& currencyList,
                                   const std::optional<std::vector<nubra::TrackingItem>>& itemsList,
                                   const SdkText& reasonDetails = std::nullopt,
                                   const SdkText& transactionId = std::nullopt);
    void TrackLevelUpEvent(const SdkText& level, const SdkText& objectId, const SdkText& skillId = std::nullopt,
                           const SdkText& sourceId = std::nullopt, const SdkText& sourceUniqueId = std::nullopt,
                           const SdkText& objectUniqueId = std::nullopt,
                           const SdkText& objectUniqueIdType = std::nullopt);
    void TrackLevelCreateEvent(const SdkText& levelId, const SdkText& level, const SdkText& creatorId);
    void TrackLevelDownloadEvent(const SdkText& levelId, const SdkText& creatorId, const SdkText& level,
                                 double rating = 0);
    void TrackLevelRateEvent(const SdkText& levelId, const SdkText& creatorId, const SdkText& level,
                             double rating = 0);
    // The rest of the SDK's standard events (the game does not send them).
    void TrackEquipEvent(const SdkText& equippedItem, const SdkText& equippedTo = std::nullopt,
                         const SdkText& unequippedFrom = std::nullopt);
    void TrackUpgradeEvent(const SdkText& upgradeId, const SdkText& level, const SdkText& reason = std::nullopt,
                           int iteration = 0, const SdkText& achievement = std::nullopt,
                           const SdkText& key = std::nullopt);
    void TrackEndlessModeStartEvent();
    void TrackEndlessModeEndEvent(int distance);
    void TrackTutorialCompleteEvent();
    void TrackTutorialSkippedEvent();
    void TrackRegisterEvent(const SdkText& platform);
    void TrackShareEvent(const SdkText& platform, const SdkText& location = std::nullopt,
                         const SdkText& reason = std::nullopt);
    void TrackInviteEvent(const SdkText& platform, const SdkText& location = std::nullopt);
    void TrackLevelAppeared(const SdkText& level, const SdkText& difficulty = std::nullopt);
    void TrackLevelDiscarded(const SdkText& level, const SdkText& difficulty = std::nullopt);
    void TrackErrorShown(const SdkText& reason);
    void TrackTimeElapLoad(int timeElap, const SdkText& pointInGame, const SdkText& startPoint = std::nullopt);
    void TrackTimeoutDetected(int timeElap, const SdkText& pointInGame);
    void TrackObjectStateChanged(const SdkText& changedObject, const SdkText& status, const SdkText& reason,
                                 const SdkText& changedProperties = std::nullopt,
                                 const SdkText& optionConditions = std::nullopt,
                                 const SdkText& situation = std::nullopt, const SdkText& allChoiceResults = std::nullopt,
                                 const SdkText& allSelectedChoices = std::nullopt,
                                 const SdkText& involvedParties = std::nullopt);
    void TrackUIElementClicked(const SdkText& element, const SdkText& type = std::nullopt,
                               const SdkText& screenName = std::nullopt, const SdkText& location = std::nullopt,
                               int grade = 0);
    void TrackSendGift(const SdkText& platform, const SdkText& location = std::nullopt);
    void TrackLevelTimeOut();
    void TrackDialogChosen(const SdkText& name, const SdkText& choice, bool hasToken, bool isPremiumChoice,
                           bool isQuizz, bool isForced, bool isTimed, int time = 0);
    void TrackFriendAdded(const SdkText& friendName, const SdkText& platform = std::nullopt);
    void TrackGameObjectInteraction();
    void TrackGameResult(const SdkText& itemId, const SdkText& itemType, const SdkText& label, const SdkText& matchId);
    void TrackItemCrafted(const SdkText& itemId, const SdkText& itemType = std::nullopt);
    void TrackItemCreated(const SdkText& itemId, const SdkText& itemType = std::nullopt);
    void TrackItemUpdated(const SdkText& content, const SdkText& itemId, const SdkText& itemType = std::nullopt);
    void TrackDeckUpdated(const SdkText& content, const SdkText& itemId, const SdkText& itemType = std::nullopt,
                          const SdkText& label = std::nullopt);
    void TrackMatchComplete(const SdkText& matchId, const SdkText& itemId, const SdkText& itemType,
                            const SdkText& label);
    void TrackMatchLost(const SdkText& matchId, const SdkText& itemId, const SdkText& itemType, const SdkText& label);
    void TrackMatchTie(const SdkText& matchId, const SdkText& itemId, const SdkText& itemType, const SdkText& label);
    void TrackMatchWon(const SdkText& matchId, const SdkText& itemId, const SdkText& itemType, const SdkText& label);
    void TrackPawnMoved(const SdkText& name, const SdkText& reason = std::nullopt, const SdkText& label = std::nullopt,
                        const SdkText& delta = std::nullopt, const SdkText& energy = std::nullopt,
                        const SdkText& kind = std::nullopt, const SdkText& location = std::nullopt,
                        const SdkText& rarity = std::nullopt);
    void TrackPlayerLeagueChanged();
    void TrackTimedAction(const SdkText& timedAction, const SdkText& label = std::nullopt,
                          const SdkText& timedObject = std::nullopt, int timeToFinish = 0, float effectMultiplier = 0);

    // The device's local time as "purchaseDate" carries it: 2019-06-03T14:05:09.1234567+02:00.
    static std::string PurchaseDateNow();

    // Configuration, packages and promotions, asked anew at every call. GetConfig: the configuration
    // text read into a new T; no text or bad JSON is logged and throws JsonHelperError.
    // Defined in JsonHelper.h (T needs its JSON field list).
    template <typename T>
    T GetConfig();
    // A new helper over the SDK's packages or promotions; null when the SDK gave no text (or no list).
    std::unique_ptr<Tessel::IAPPackages::PackagesHelper> GetPackages();
    std::unique_ptr<Tessel::Promotions::PromotionsHelper> GetPromotions();
    // The package and promotion lists; nullopt when the SDK gave no text or the text does not parse.
    std::optional<std::vector<nubra::PackageData>> GetPackageList();
    std::optional<std::vector<nubra::NubraPromotionData>> GetPromotionList();

    // Starts a routine on `component` that downloads localPath (a file path or address) into a new texture
    // and then raises OnImageLoaded; returns at once. Nothing is raised if the component ends first.
    void LoadImage(eng::Component* component, const std::string& localPath, int width, int height,
                   int textureFormat = 0, bool mipMap = false);

    // Raise steps of configuration, packages, promotions, generic responses and images.
    static void fireConfigUpdatedEvent();
    static void fireConfigError(const SdkText& text);
    static void firePackagesAvailable();
    static void firePackagesNotAvailable();
    static void firePromotionsAvailable();
    static void firePromotionsNotAvailable();
    static void firePromotionAmountBought(const SdkText& text);
    static void OnResponseReceived(const SdkText& text);
    static void fireOnRewardEvent(const nubra::PushNotificationRewardResponse& response);
    static void fireImageLoaded(std::shared_ptr<eng::Texture2D> texture, const std::string& localPath);
    static void fireImageLoadSuccess(const SdkText& text);
    static void fireImageLoadFailed(const SdkText& text);
    static void fireImagePreloadingCompleted();
    // Named raise steps, one per native message; each runs the same path as the message itself.
    static void fireNubraGameDataAvailable();
    static void fireNubraGameDataError(const SdkText& text);
    static void firePlayerDataUpdated(const SdkText& text);
    static void firePlayerDataEmptyGacha();
    static void fireGameStateUpdated(const SdkText& text);
    static void fireOtherUsersGameStateLoaded(const SdkText& text);
    static void fireSplashScreenOpen();
    static void fireSplashScreenNotAvailable();
    static void fireSplashScreenClosed();
    static void fireSplashScreenOpenShop();
    static void fireSplashScreenData(const SdkText& text);
    static void fireSplashScreenError(const SdkText& text);
    static void fireDailyBonusOpen();
    static void fireDailyBonusNotAvailable();
    static void fireDailyBonusClosed();
    static void fireDailyBonusReward(const SdkText& text);
    static void fireDailyBonusError(const SdkText& text);
    static void fireRewardTokenReceived(const SdkText& text);
    static void fireRewardTokenClaimed(const SdkText& text);
    static void fireRewardTokenClaimFailed(const SdkText& text);
    static void fireIAPRequestPurchase(const SdkText& text);
    static void fireServerTimeRequestSuccess(const SdkText& text);
    static void fireServerTimeRequestFailed(const SdkText& text);
    static void fireLiveEventAvailable();
    static void fireLiveEventStageOpen();
    static void fireLiveEventStageClosed();
    static void fireLiveEventNotAvailable();
    static void fireLiveEventError(const SdkText& text);
    static void fireLiveEventReward(const SdkText& text);
    static void fireLiveEventUsedExternalItems(const SdkText& text);
    static void fireLiveEventMetRequirements(bool value);
    static void fireLiveEventCompleted();
    static void fireLoginSuccessful(const SdkText& text);
    static void fireLoginFailed(const SdkText& text);
    static void fireRequestLogin();
    static void fireLogoutSuccessful();
    static void fireLogoutFailed(const SdkText& text);
    static void fireAuthenticationError(const SdkText& text);
    static void fireUserDataMergeConflict(const SdkText& text);
    static void fireUserDataMergeSuccessful();
    static void fireUserDataMergeFailed(const SdkText& text);
    static void fireUserDataHandleMerge(const SdkText& text);
    static void fireUserDataSyncError();
    static void fireUserDataLockError();
    static void fireUserDataError(const SdkText& text);
    static void fireUserDataAvailable();
    static void fireTieredEventsAvailable();
    static void fireTieredEventsNotAvailable();
    static void fireTieredEventUpdated(const SdkText& text);
    static void fireTieredEventProgressOpen();
    static void fireTieredEventProgressClosed();
    static void fireTieredEventsError(const SdkText& text);
    static void firePermissionResponse(const SdkText& text);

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
