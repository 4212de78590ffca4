#pragma once
// The reward engine of a scene: every grant of the game passes through it. It applies a bundle to the
// profile (a purchase it only shows), raises the wallet and level events, saves by the reward's source
// and queues the bundle's screens, which it plays one after another on its own navigation stack over
// the scene's main one. It is also the one source of reward icons and keeps the prize-wheel draws for
// the wheel screen.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/SingleSceneSingleton.h"
#include "data/DataEnums.h"
#include "data/DataPrizeWheelModel.h"
#include "data/DataReward.h"
#include "engine/core/Routine.h"
#include "services/ServicesHooks.h"

namespace eng {
class SceneObject;
class Sprite;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
class MGNavigationController;
class MGViewController;
}  // namespace MGGUI
class ChestRewardViewController;
class DailyChallengeRewardViewController;
class FreeRewardViewController;
class LevelUpViewController;
class RewardViewController;
class DataRide;

class RewardManager : public SingleSceneSingleton<RewardManager> {
public:
    // One queued entry: the items one grant shows.
    struct ShowRewardCache {
        RewardSource source = RewardSource::Other;
        std::vector<SingleReward> rewards;
        std::string callbackParam;
        int depth = 0;
        DailyQuestGrandPrizeChestType chestType = DailyQuestGrandPrizeChestType::None;
    };
    enum class PlayingRewardState { Idle = 0, Showing = 1, Hiding = 2 };
    static constexpr float kHideSeconds = 0.5f;

    // Set in the scene.
    eng::SceneObject* backgroundPanel = nullptr;
    std::vector<MGGUI::MGEffectsGroup*> backgroundInEffects;
    std::vector<MGGUI::MGEffectsGroup*> backgroundOutEffects;
    MGGUI::MGViewController* levelEditorTeaseViewController = nullptr;
    MGGUI::MGViewController* rateAppTeaseViewController = nullptr;
    MGGUI::MGViewController* dailyBonusViewController = nullptr;
    MGGUI::MGViewController* prizeWheelViewController = nullptr;
    LevelUpViewController* levelUpViewController = nullptr;
    FreeRewardViewController* freeRewardViewController = nullptr;
    ChestRewardViewController* chestRewardViewController = nullptr;
    MGGUI::MGViewController* kelpieAppTeaseViewController = nullptr;
    MGGUI::MGViewController* zindaraShowAppTeaseViewController = nullptr;
    DailyChallengeRewardViewController* dailyChallengeViewController = nullptr;
    RewardViewController* rewardViewController = nullptr;
    MGGUI::MGNavigationController* MainNavigationController = nullptr;

    // The wheel draws in draw order; the wheel screen takes them from the front.
    std::deque<PrizeOption> PrizewheelRewardedIndexes;
    // What each draw granted, in draw order: the wheel shows it rather than the option read again
    // after the grant (an unlocked character would read as its duplicate gold).
    std::optional<DataReward> TakeGrantedPrizeWheelReward();
    std::string LastPrizeWheelIdentifer;
    bool LastPrizeWheelWasSpinAgainSpinner = false;

    // True from the start of a grant until every grant's profile save has answered.
    bool isWaitingForSave = false;

    // Shared by all scenes for the life of the application.
    static inline std::unordered_map<std::string, std::shared_ptr<eng::Sprite>> largeRewardSprites;
    static inline std::unordered_map<std::string, std::shared_ptr<eng::Sprite>> smallRewardSprites;
    static inline DailyQuestGrandPrizeChestType activeRewardChestType = DailyQuestGrandPrizeChestType::None;
    static inline bool ShouldShowDoubleRewardsButton = false;

    // Grants by parameter: the source and `param` name the bundle in the data sheet.
    void Reward(RewardSource source, const std::string& location, const std::string& param,
                const std::string& callbackParam, std::function<void()> callback, int depth);
    // Grants one bundle.
    void Reward(RewardSource source, const DataReward& data, const std::string& location,
                const std::string& callbackParam, std::function<void()> callback, int depth);

    // True while reward screens show or hide.
    bool RewardScreenIsShowing() const { return playingRewardState != PlayingRewardState::Idle; }
    PlayingRewardState State() const { return playingRewardState; }
    const std::vector<ShowRewardCache>& QueuedRewards() const { return showRewardCaches; }

    // The icon of a reward item, cached per type (per identifier for characters and rides).
    static std::shared_ptr<eng::Sprite> GetSprite(SpriteSize spriteSize, const std::string& key,
                                                  const std::string& param);
    // The display rule of an item: its icon parameter, and the amount its label shows ("" for none).
    static std::string IconParameter(const SingleReward& item);
    static std::string AmountText(const SingleReward& item);

    // Grants a free ride once the game has started and shows it on the free-reward screen: only the
    // ride of the notification record, a sheet ride the player lacks, and only once.
    void RewardPushNotification(const std::string& rideIdentifier);
    static const DataRide* GetNextAvailableFreeRideReward();

    // Registers the engine with the profile's reward hooks and the services' chest type (start-up).
    static void InstallHooks();

    void Awake() override;
    void OnDestroy() override;

    MGGUI::MGNavigationController* RewardNavigationController() const { return rewardNavigationController; }

private:
    struct PostponedGrant {
        RewardSource source;
        DataReward data;
        std::string location, callbackParam;
        std::function<void()> callback;
        bool done = false;
    };
    struct WheelGrant {
        RewardSource source;
        std::string prizeWheelIdentifier;
        int depth = 0;
        bool done = false;
    };

    void Reward(RewardSource source, const std::vector<DataReward>& data, const std::string& location,
                const std::string& callbackParam, std::function<void()> callback, int depth);
    void GivePlayerRewardsInternal(RewardSource source, const std::vector<DataReward>& data,
                                   const std::string& location, int depth);
    void OnGrantSaved(RewardSource source, const std::vector<DataReward>& data, const std::string& callbackParam,
                      std::function<void()> callback, int depth);
    eng::Routine PostponedGrantRoutine(std::shared_ptr<PostponedGrant> grant);
    eng::Routine AwardPrizeWheelDelayed(std::shared_ptr<WheelGrant> grant);
    eng::Routine PushNotificationRoutine(std::string rideIdentifier);
    // Applies and saves what this scene still owed when it ends; nothing is shown.
    void FlushOwedGrants();

    // The queue (RewardManagerQueue.cpp).
    void AddRewardToCache(RewardSource source, std::vector<SingleReward> rewards, const std::string& callbackParam,
                          std::function<void()> callback, int depth);
    void PlayAllRewards();
    eng::Routine PlayAllRewardsRoutine();
    eng::Routine WaitForHideFinished();
    eng::Routine ShowRewardsRoutine(ShowRewardCache entry);
    // Pushes a screen and waits until it has left the top of the reward stack again.
    eng::Routine PushAndWait(MGGUI::MGViewController* screen, bool settleFirst);
    void RunDoneCallback(const std::string& callbackParam);
    // Without a navigation stack to show on, an entry's screens are skipped: its callback still runs.
    void SkipQueuedScreens();

    MGGUI::MGNavigationController* rewardNavigationController = nullptr;
    std::vector<ShowRewardCache> showRewardCaches;
    std::map<std::string, std::function<void()>> doneShowingRewardCallbacks;
    bool isDestroyed = false;
    PlayingRewardState playingRewardState = PlayingRewardState::Idle;
    eng::RoutineHandle waitingForHideFinishedRoutine;
    // Saves asked by grants and not answered yet: a nested wheel waits for all of them.
    int savesOutstanding = 0;
    std::vector<std::shared_ptr<PostponedGrant>> postponedGrants;
    std::vector<std::shared_ptr<WheelGrant>> wheelGrants;
    std::deque<DataReward> prizeWheelGrantedRewards;
    bool flushing = false;
};
