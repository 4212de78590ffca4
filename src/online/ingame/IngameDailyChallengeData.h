#pragma once
// What the in-race daily-challenge display and the ghost indicator read of the day's challenge: the
// own player, the opponent (none when racing the league's target), the league, and the score
// submission, read from the app-wide DailyChallengeController (a test can stand in for it).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/DataEnums.h"

namespace eng {
class Texture2D;
}

struct DailyChallengeRacer {
    std::string PlayerName;
    std::string FacebookId;
    std::string CharId;
    std::string RideId;
    float Distance = 0.0f;
    // Gold staked; -1 = none.
    int AnteAmount = -1;
    std::shared_ptr<eng::Texture2D> ProfilePicture;
};

class IngameDailyChallengeData {
public:
    static std::optional<DailyChallengeRacer> CurrentOwnPlayer();
    static std::optional<DailyChallengeRacer> CurrentOtherPlayer();
    static DailyChallengeLeague League();
    // Refreshes the own player from the profile.
    static void UpdateOwnPlayer();
    static void SubmitLeaderboardScore(float score);
    // The race on screen was started with its ante taken and its payout is not yet claimed.
    static bool JackpotOwed();
    // Claims the race's payout once; `jackpotOwed` gets whether its jackpot is owed (only the first
    // claim of a race started with its ante taken owes one).
    static void ClaimRacePayout(bool* jackpotOwed);

    // Stands in for the controller while set (tests).
    struct Source {
        std::function<std::optional<DailyChallengeRacer>()> ownPlayer, otherPlayer;
        std::function<DailyChallengeLeague()> league;
        std::function<void(float)> submitLeaderboardScore;
        std::function<bool()> jackpotOwed;
        std::function<void(bool*)> claimRacePayout;
    };
    static inline std::optional<Source> override;
};
