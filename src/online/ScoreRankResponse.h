#pragma once
// One leaderboard row (the level leaderboards, the platform leaderboard, the daily challenge's
// rankings) and the list the server answers.

#include <optional>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "platform/DesktopGameServices.h"

struct ScoreRankResponse {
    std::string UserId;
    int Rank = 0;  // 0 for the best; shown as Rank + 1
    std::string Name;
    float Score = 0.0f;  // 0 marks an empty row
    bool IsUser = false;

    ScoreRankResponse() = default;
    // From a platform score (its rank counts from 1).
    ScoreRankResponse(const platform::DesktopGameServices::Score& score, const std::string& userName, bool isUser)
        : Rank(score.rank - 1), Name(userName), Score(static_cast<float>(score.value)), IsUser(isUser) {}
};
SP_JSON_FIELDS(ScoreRankResponse, UserId, Rank, Name, Score, IsUser)

struct ScoreRanksResponse {
    // Absent when the reply has no list: a failed request.
    std::optional<std::vector<ScoreRankResponse>> scores;
};
SP_JSON_FIELDS(ScoreRanksResponse, scores)
