#pragma once
// The game's tracking calls to the services SDK: works out each event's values (level names, progress
// of a failed race, tutorial milestone names, transaction ids) and sends one standard tracking event.

#include <optional>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "engine/data/DateTime.h"
#include "services/NubraRecords.h"

class NubraEvents {
public:
    // While on, the calls write "[EVENT] ..." debug lines; nothing in the game turns it on.
    static inline bool LogEvents = false;
    static void EventLog(const std::string& log);

    // "UserCreated", "DailyChallenge", else "Level" + the selected level index ("Level7").
    static std::string GetEventLevelName(AppGameMode levelType);
    // "tutorial_step003_moveButtons"; step -1 is "tutorial_step016_Completed".
    static std::string GetTutorialMilestoneParam(int tutorialState);
    // The hundreds of units the rider got past the start, rounded up, as text ("3" for 250).
    static std::string FailedRaceProgress();

    static void TrackLevelStartEvent(AppGameMode levelType);
    static void TrackLevelCompleteEvent(float score, int starsEarned);
    static void TrackLevelFailedEvent();
    static void TrackMilestoneAchievedEvent(const std::string& name);
    static void TrackTutorialEvent(int tutorialState);
    static void TrackIAPPurchasedEvent(const std::string& skuId, const std::optional<std::string>& transactionId,
                                       const std::optional<std::string>& purchaseToken);
    static void TrackIAPRestoredEvent(const std::string& skuId, const std::optional<std::string>& originalTransactionId,
                                      eng::DateTime originalPurchaseDate);
    static void TrackIAPFailedEvent(const std::string& error, const std::string& skuId);
    static void TrackPlayerDiesEvent(const std::string& levelName);
    static void TrackTransitionToGame(const std::string& type);
    static void TrackTransitionToMenu();
    static void TrackWalletInventoryEvent(const std::string& reason, const std::string& location,
                                          const std::vector<nubra::TrackingCurrency>& trackingCurrencies,
                                          const std::vector<nubra::TrackingItem>& trackingItems);
    static void TrackPlayerLevelUpEvent(int playerLevel);
    static void TrackUCLCreateEvent(const std::string& levelId, const std::string& creatorId);
    static void TrackUCLDownloadEvent();
    static void TrackUCLRateEvent(bool isUserRatingUp);
    static void TrackMultiplayerFinishedPlay(bool hasWon, float distance);
    static void TrackMultiplayerFinishedCreate(float distance);
};
