/*
 * Turns game moments into tracking calls on the SDK facade, Nubra::Instance(). A tracking method
 * typically works out its values from its arguments, AppServices or ServicesHooks, writes a debug
 * line through EventLog and then sends one SDK event. Game state is read at the moment of the call
 * and not kept, so a level event has to be sent while the level it concerns is still the selected
 * one. Multiplayer results reuse the level-complete event under fixed level names.
 */
#include "services/NubraEvents.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "services/Nubra.h"
#include "services/ServicesHooks.h"

namespace {

constexpr const char* kSource = "NubraEvents";

// The hook is a callable that may be unset; the mode then counts as Normal, so GetEventLevelName
// names the level by its index.
AppGameMode CurrentGameMode() {
    const auto& hook = AppServices::Get().gameMode;
    return hook ? hook() : AppGameMode::Normal;
}

// An empty transaction id is never sent.
std::string TransactionIdOrDash(const std::optional<std::string>& id) {
    // Absent and empty ids both become "-"; the check for a value comes first because the optional
    // may not be dereferenced without one.
    return id && !id->empty() ? *id : std::string("-");
}

// Steps count from 1 while the array counts from 0, so step 3 reads names[2], "moveButtons". The
// upper bound 15 must follow the length of the list; steps outside 1 to 15, including 0 and
// negatives, give "unknown".
const char* TutorialStepName(int step) {
    static const char* const names[] = {"charSelect",      "continueToLevel1", "moveButtons",         "rotateButtons",
                                        "stunts",          "resultsContinue",  "worldmapSelectLevel", "recommendedRide",
                                        "selectNewRide",   "purchaseNewRide",  "backToWorldmap",      "startLevel2",
                                        "purchasePowerup", "activatePowerup",  "pickupDiamond"};
    if (step >= 1 && step <= 15) return names[step - 1];
    return "unknown";
}

}  // namespace

// The switch only silences this line, not the SDK call that follows it. Callers build the text
// before the check, and the error lines below bypass the switch.
void NubraEvents::EventLog(const std::string& log) {
    if (LogEvents) eng::Log::Info(kSource, "[EVENT] " + log);
}

std::string NubraEvents::GetEventLevelName(AppGameMode levelType) {
    switch (levelType) {
        case AppGameMode::UserCreated: return "UserCreated";
        case AppGameMode::DailyChallenge: return "DailyChallenge";
        default: break;
    }
    // Modes other than the two above are named by the selected index, with 0 handed to Read as the
    // fallback.
    return fmt::format("Level{0}", ServicesHooks::Read(AppServices::Get().selectedLevelIndex, 0));
}

// Step -1 is the finished tutorial and is numbered 16, one past the last named step. A plain 16
// gives "tutorial_step016_unknown" instead, and -5 gives "tutorial_step-005_unknown".
std::string NubraEvents::GetTutorialMilestoneParam(int tutorialState) {
    if (tutorialState == -1) return "tutorial_step016_Completed";
    // At least three digits, the sign before them: -5 is "-005".
    std::string digits = fmt::format("{:03}", std::abs(static_cast<long long>(tutorialState)));
    // The sign is added by hand because digits holds the absolute value, taken in long long since
    // the lowest int has no positive counterpart in int.
    return "tutorial_step" + std::string(tutorialState < 0 ? "-" : "") + digits + "_" + TutorialStepName(tutorialState);
}

// Rounding is towards the higher hundred, so 201 gives "3", exactly 200 gives "2" and -250 gives
// "-2". An infinite or NaN distance gives "0", and the cap of 1e15 keeps large positive values
// within long long.
std::string NubraEvents::FailedRaceProgress() {
    float hundreds = std::ceil(ServicesHooks::RiderDistanceFromStart() / 100.0f);
    // Positions far outside any track must still give a number, not undefined behaviour.
    long long progress = std::isfinite(hundreds) ? static_cast<long long>(std::min(hundreds, 1e15f)) : 0;
    return std::to_string(progress);
}

// Daily challenges send no start event, though their complete and failed events are sent. The mode
// comes from the caller here, whereas those two ask CurrentGameMode.
void NubraEvents::TrackLevelStartEvent(AppGameMode levelType) {
    if (levelType == AppGameMode::DailyChallenge) return;
    std::string level = GetEventLevelName(levelType);
    EventLog("TrackLevelStartEvent: " + level);
    Nubra::Instance().TrackLevelStartEvent(level);
}

// Without a level run nothing is sent, and the error is logged even while LogEvents is off.
void NubraEvents::TrackLevelCompleteEvent(float score, int starsEarned) {
    if (!ServicesHooks::Read(ServicesHooks::Get().levelRunExists, false)) {
        eng::Log::Error(kSource, "LevelManager.Instance == null");
        return;
    }
    std::string level = GetEventLevelName(CurrentGameMode());
    EventLog(fmt::format("TrackLevelCompleteEvent: {}, {}, {}", level, score, starsEarned));
    Nubra::Instance().TrackLevelCompleteEvent(level, std::nullopt, score, starsEarned);
}

// Unlike the complete event, this one does not check that a level run exists. Only the level name
// and the progress text carry information; the arguments between them are fixed zeros, false or
// absent values.
void NubraEvents::TrackLevelFailedEvent() {
    std::string level = GetEventLevelName(CurrentGameMode());
    EventLog("TrackLevelFailedEvent: " + level);
    Nubra::Instance().TrackLevelFailedEvent(level, std::nullopt, 0, std::nullopt, 0, 0, 0, std::nullopt, false,
                                            std::nullopt, std::nullopt, FailedRaceProgress());
}

void NubraEvents::TrackMilestoneAchievedEvent(const std::string& name) {
    if (name.empty()) {
        eng::Log::Error(kSource,
                        "TrackMilestoneAchievedEvent parameter is null! Not sending null params for milestones");
        return;
    }
    EventLog("TrackMilestoneAchievedEvent: " + name);
    Nubra::Instance().TrackMilestoneAchievedEvent(name);
}

// Sent as an ordinary milestone, hence the log label. The empty-name check is not needed because
// the built name starts with "tutorial_step" in both branches.
void NubraEvents::TrackTutorialEvent(int tutorialState) {
    std::string name = GetTutorialMilestoneParam(tutorialState);
    EventLog("TrackMilestoneAchievedEvent: " + name);
    Nubra::Instance().TrackMilestoneAchievedEvent(name);
}

// The dash replaces a missing transaction id only; a missing purchase token is passed on as
// absent.
void NubraEvents::TrackIAPPurchasedEvent(const std::string& skuId, const std::optional<std::string>& transactionId,
                                         const std::optional<std::string>& purchaseToken) {
    std::string id = TransactionIdOrDash(transactionId);
    // The purchase token is a secret: it goes to the SDK, never to the log.
    EventLog("TrackIAPPurchasedEvent: " + skuId + ", " + id);
    Nubra::Instance().TrackIAPPurchasedEvent(skuId, id, purchaseToken);
}

void NubraEvents::TrackIAPRestoredEvent(const std::string& skuId,
                                        const std::optional<std::string>& originalTransactionId,
                                        eng::DateTime originalPurchaseDate) {
    std::string id = TransactionIdOrDash(originalTransactionId);
    // Formatted once, so the log line and the SDK get the same text.
    std::string date = originalPurchaseDate.ToString("yyyy-MM-dd'T'HH:mm:ss.fffK");
    EventLog("TrackIAPRestoredEvent: " + skuId + ", " + id + ", " + date);
    Nubra::Instance().TrackIAPRestoredEvent(skuId, id, date);
}

void NubraEvents::TrackIAPFailedEvent(const std::string& error, const std::string& skuId) {
    EventLog("TrackIAPFailedEvent: " + error + ", " + skuId);
    Nubra::Instance().TrackIAPFailedEvent(error, skuId);
}

void NubraEvents::TrackPlayerDiesEvent(const std::string& levelName) {
    EventLog("TrackPlayerDiesEvent: " + levelName);
    Nubra::Instance().TrackPlayerDiesEvent(levelName);
}

void NubraEvents::TrackTransitionToGame(const std::string& type) { Nubra::Instance().TrackTransitionToGame(type); }

void NubraEvents::TrackTransitionToMenu() { Nubra::Instance().TrackTransitionToMenu(); }

// Like the two transition events above, this is passed straight on without a debug line.
void NubraEvents::TrackWalletInventoryEvent(const std::string& reason, const std::string& location,
                                            const std::vector<nubra::TrackingCurrency>& trackingCurrencies,
                                            const std::vector<nubra::TrackingItem>& trackingItems) {
    Nubra::Instance().TrackWalletInventoryEvent(reason, location, trackingCurrencies, trackingItems);
}

void NubraEvents::TrackPlayerLevelUpEvent(int playerLevel) {
    EventLog("TrackPlayerLevelUpEvent: " + std::to_string(playerLevel));
    Nubra::Instance().TrackLevelUpEvent(std::to_string(playerLevel), std::string());
}

// The empty text sits between level id and creator id here, but after the creator in the download
// and rate events. These are neighbouring strings, so a swapped pair would still compile.
void NubraEvents::TrackUCLCreateEvent(const std::string& levelId, const std::string& creatorId) {
    EventLog("TrackUCLCreateEvent: " + levelId + ", " + creatorId);
    Nubra::Instance().TrackLevelCreateEvent(levelId, std::string(), creatorId);
}

// Describes the selected local track, so it must still be selected when this is called. Empty
// texts and a rating of 0 are the fallbacks.
void NubraEvents::TrackUCLDownloadEvent() {
    const ServicesHooks& h = ServicesHooks::Get();
    std::string name = ServicesHooks::Read(h.selectedLocalTrackName, std::string());
    std::string creator = ServicesHooks::Read(h.selectedLocalTrackCreatorId, std::string());
    int rating = ServicesHooks::Read(h.selectedLocalTrackRating, 0);
    EventLog("TrackUCLDownloadEvent: " + name + ", " + std::to_string(rating) + ", " + creator);
    Nubra::Instance().TrackLevelDownloadEvent(name, creator, std::string(), rating);
}

void NubraEvents::TrackUCLRateEvent(bool isUserRatingUp) {
    const ServicesHooks& h = ServicesHooks::Get();
    std::string name = ServicesHooks::Read(h.selectedLocalTrackName, std::string());
    std::string creator = ServicesHooks::Read(h.selectedLocalTrackCreatorId, std::string());
    // This is the player's own vote, 1 or -1, not the track's stored rating that the download
    // event sends.
    int rating = isUserRatingUp ? 1 : -1;
    EventLog("TrackUCLRateEvent: " + name + ", " + std::to_string(rating) + ", " + creator);
    Nubra::Instance().TrackLevelRateEvent(name, creator, std::string(), rating);
}

// The distance takes the place of the score, and stars only encode the result: 3 for a win, 0 for
// a loss.
void NubraEvents::TrackMultiplayerFinishedPlay(bool hasWon, float distance) {
    int stars = hasWon ? 3 : 0;
    EventLog(fmt::format("TrackLevelCompleteEvent: multiplayer play, {}, {}", distance, stars));
    Nubra::Instance().TrackLevelCompleteEvent(std::string("multiplayer play"), std::nullopt, distance, stars);
}

// Creating has no win or loss, so it reports 3 stars each time.
void NubraEvents::TrackMultiplayerFinishedCreate(float distance) {
    EventLog(fmt::format("TrackLevelCompleteEvent: multiplayer create, {}, 3", distance));
    Nubra::Instance().TrackLevelCompleteEvent(std::string("multiplayer create"), std::nullopt, distance, 3);
}
