/*
 * Declares the JSON bodies of the two leaderboard calls and the singleton that sends them. Its
 * plain methods start the coroutines, which do the waiting and report through the callbacks.
 */
#pragma once
// The app-wide client of the game server's level leaderboards ("leaderboard/list" and "leaderboard").

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "app/WebRequest.h"
#include "online/ScoreRankResponse.h"

struct ScoresRequest : BaseRequest {
    std::string leaderboardIdentifier;
    // Sent as given; the controller counts endRange - startRange rows, so 0 and 5 stand for five.
    int startRange = 0;
    int endRange = 0;
    bool includeSelf = false;
    std::string ToJsonText() const override;
};
// A field added to the struct must be listed here as well to take part in the JSON mapping.
SP_JSON_FIELDS_DERIVED(ScoresRequest, BaseRequest, leaderboardIdentifier, startRange, endRange, includeSelf)

struct SubmitScoreRequest : BaseRequest {
    std::string leaderboardIdentifier;
    float score = 0.0f;
    std::string ToJsonText() const override;
};
SP_JSON_FIELDS_DERIVED(SubmitScoreRequest, BaseRequest, leaderboardIdentifier, score)

class LeaderboardController : public Singleton<LeaderboardController> {
public:
    static constexpr const char* LeaderboardIdentifierFormat = "campaign_level_{0}";
    using ListCallback = std::function<void(const std::optional<std::vector<ScoreRankResponse>>&)>;
    // Gets the error text, or nothing when there was none.
    using SubmitCallback = std::function<void(const std::optional<std::string>&)>;

    // Level 7 gives "campaign_level_7". Fetching and submitting both use this, so they name the
    // same board for the same level.
    static std::string LeaderboardIdentifier(int level);

    void RetrieveScores(int levelIdentifier, int startRange, int endRange, bool includeSelf, ListCallback callback);
    void SubmitScore(int levelIndex, float score, SubmitCallback callback);
    eng::Routine RetrieveScoresRoutine(int levelIdentifier, int startRange, int endRange, bool includeSelf,
                                       ListCallback callback);
    eng::Routine SubmitScoreRoutine(int levelIndex, float score, SubmitCallback callback);
};
