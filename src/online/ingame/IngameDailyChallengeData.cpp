/*
 * Gives race screens one static access point to the day's challenge. Each call looks at the
 * override first and otherwise asks the DailyChallengeController if one exists, falling back to an
 * empty or false result. Players are handed out as DailyChallengeRacer copies, so a caller holds a
 * snapshot and must ask again to see later changes.
 */
#include "online/ingame/IngameDailyChallengeData.h"

#include "online/DailyChallengeController.h"
#include "online/dailychallenge/DailyChallengePlayer.h"

namespace {
DailyChallengeController* Controller() {
    return DailyChallengeController::Exists() ? DailyChallengeController::Instance() : nullptr;
}

// A null player becomes nullopt, which callers take as "no such racer". The texts and numbers are
// copied, the picture is shared.
std::optional<DailyChallengeRacer> Racer(const std::shared_ptr<DailyChallengePlayer>& p) {
    if (!p) return std::nullopt;
    DailyChallengeRacer r;
    r.PlayerName = p->PlayerName;
    r.FacebookId = p->FacebookId;
    r.CharId = p->CharId;
    r.RideId = p->RideId;
    r.Distance = p->Distance;
    r.AnteAmount = p->AnteAmount;
    r.ProfilePicture = p->ProfilePicture();
    return r;
}
}  // namespace

std::optional<DailyChallengeRacer> IngameDailyChallengeData::CurrentOwnPlayer() {
    // An override without this function yields nullopt and does not fall through to the
    // controller.
    if (override) return override->ownPlayer ? override->ownPlayer() : std::nullopt;
    DailyChallengeController* c = Controller();
    return c ? Racer(c->CurrentOwnPlayer) : std::nullopt;
}

std::optional<DailyChallengeRacer> IngameDailyChallengeData::CurrentOtherPlayer() {
    if (override) return override->otherPlayer ? override->otherPlayer() : std::nullopt;
    DailyChallengeController* c = Controller();
    return c ? Racer(c->CurrentOtherPlayer) : std::nullopt;
}

DailyChallengeLeague IngameDailyChallengeData::League() {
    // Unlike the other calls, a missing override function falls through here. League is static, so
    // no controller instance is needed.
    if (override && override->league) return override->league();
    return DailyChallengeController::League;
}

void IngameDailyChallengeData::UpdateOwnPlayer() {
    if (override) return;
    if (DailyChallengeController* c = Controller()) c->UpdateOwnPlayer();
}

void IngameDailyChallengeData::SubmitLeaderboardScore(float score) {
    if (override) {
        if (override->submitLeaderboardScore) override->submitLeaderboardScore(score);
        return;
    }
    if (DailyChallengeController* c = Controller()) c->SubmitLeaderboardScore(score);
}

bool IngameDailyChallengeData::JackpotOwed() {
    if (override) return override->jackpotOwed && override->jackpotOwed();
    DailyChallengeController* c = Controller();
    return c && c->JackpotOwed();
}

void IngameDailyChallengeData::ClaimRacePayout(bool* jackpotOwed) {
    // Cleared first, so the caller reads false when there is no controller or the override leaves
    // the flag alone.
    if (jackpotOwed) *jackpotOwed = false;
    if (override) {
        if (override->claimRacePayout) override->claimRacePayout(jackpotOwed);
        return;
    }
    if (DailyChallengeController* c = Controller()) {
        bool ante = false;
        bool first = c->ClaimRacePayout(&ante);
        // Both must hold: a second claim has first == false and reports no jackpot even if ante is
        // true.
        if (jackpotOwed) *jackpotOwed = first && ante;
    }
}
