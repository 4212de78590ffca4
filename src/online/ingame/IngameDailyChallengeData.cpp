#include "online/ingame/IngameDailyChallengeData.h"

#include "online/DailyChallengeController.h"

std::optional<DailyChallengeRacer> IngameDailyChallengeData::CurrentOwnPlayer() {
    if (override) return override->ownPlayer ? override->ownPlayer() : std::nullopt;
    return std::nullopt;
}

std::optional<DailyChallengeRacer> IngameDailyChallengeData::CurrentOtherPlayer() {
    if (override) return override->otherPlayer ? override->otherPlayer() : std::nullopt;
    return std::nullopt;
}

DailyChallengeLeague IngameDailyChallengeData::League() {
    if (override && override->league) return override->league();
    return DailyChallengeController::League;
}

void IngameDailyChallengeData::UpdateOwnPlayer() {}

void IngameDailyChallengeData::SubmitLeaderboardScore(float score) {
    if (override) {
        if (override->submitLeaderboardScore) override->submitLeaderboardScore(score);
        return;
    }
}
