#pragma once
// App-wide game flow controller: loads the data sheet and then the profile at start, and is the one
// entry for saving the profile. It outlives scene changes.

#include <functional>
#include <memory>

#include "app/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class ParsedDataSheet;
class RewardManager;
class PlayerData;
class VLQuestManager;

enum class GameMode { Normal = 0, Bonus = 1, UserCreated = 2, DailyChallenge = 3 };

class GameController : public Singleton<GameController> {
public:
    static std::shared_ptr<ParsedDataSheet> DataSheet();
    static ::PlayerData* PlayerData();
    static inline bool debugMessagesActive = false;

    GameMode gameMode = GameMode::Normal;

    // The one daily-quest manager; none while no controller exists.
    static VLQuestManager* QuestManager();

    // The one entry for saving the profile: refused (false) while the tutorial runs or is pending;
    // otherwise the quest state goes into the profile, the profile is written locally and, when that
    // worked, `saveOnline` is set and the player is logged in, synchronised with the server (the
    // answer: whether that delivered a profile). Else the answer is the write's result. The
    // callback, when given, is called exactly once.
    static void SavePlayerData(bool saveOnline, std::function<void(bool)> callback);
    // Renews the daily quests when a new quest day has begun.
    void RenewDailyQuestsOnANewDay();

    // Registers the controller with the app shell's start-up and the profile's save entry.
    static void Install();

    // The current scene's reward engine: set by it when it wakes, cleared when it is destroyed.
    static inline eng::Ref<RewardManager> rewardManager;
    // Raised after a character or ride was granted, so the riders on show take their new skins.
    static inline eng::Event<> onSkinShouldReload;
    static void RaiseSkinReloadEvent() { onSkinShouldReload.Invoke(); }
    // Rewarded videos may be offered: the player bought nothing, or the remote setting
    // "IAPPlayersAreAbleToSeeRewardAds" lets paying players see them; never while the tutorial runs.
    static bool ShouldShowRewardAds();

    GameController();
    ~GameController() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    void OnLocalDataSheetLoaded(bool success);
    void OnLocalPlayerDataLoaded(bool success);
    void OnPlayerDataGotUpdated();

    std::unique_ptr<VLQuestManager> questManager;
    eng::Event<>::Id playerDataUpdatedSubscription = 0;
};
