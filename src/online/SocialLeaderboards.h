/*
 * Serves one read at a time and keeps its rows for later callers. An endless id is an index into
 * leaderboardIdentifiers, and results come back through callbacks, some of them before the call
 * returns.
 */
#pragma once
// The platform's leaderboard: reports a score and reads its top six, kept for two minutes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "engine/data/DateTime.h"
#include "online/ScoreRankResponse.h"
#include "platform/DesktopGameServices.h"

class SocialLeaderboards : public Singleton<SocialLeaderboards> {
public:
    using List = std::optional<std::vector<ScoreRankResponse>>;
    using Callback = std::function<void(const List&)>;
    static constexpr int C_leaderboardSize = 6;

    std::vector<std::string> leaderboardIdentifiers{"CgkIsv7h9IIXEAIQAQ"};
    // The board that the cache or the running read belongs to; empty after a failed read.
    std::optional<std::string> cachedIdentifier;
    // Reset when a read starts and set when its rows are complete.
    eng::DateTime cachedLeaderboardTime;
    // No value means a read that failed or has not finished; an empty vector is a board without
    // scores.
    List cachedLeaderboards;
    // Everyone waiting for the running read (a second read joins the first).
    Callback retrieveScoreCallback;
    // Held from the score request until the read ends.
    std::optional<platform::DesktopGameServices::LeaderboardQuery> activeLeaderboard;

    void SubmitScore(int endlessId, int64_t score, std::function<void(bool)> callback);
    void RetrieveScores(int endlessId, Callback callback);
    void OnSocialScoresRetrieved(bool success, platform::DesktopGameServices::LeaderboardResult result);
    void OnUsersRetrieved(const std::vector<platform::DesktopGameServices::UserProfile>& userProfiles);

    eng::Routine SubmitScoreRoutine(int endlessId, int64_t score, std::function<void(bool)> callback);

private:
    bool ValidIndex(int endlessId) const { return endlessId >= 0 && endlessId < static_cast<int>(leaderboardIdentifiers.size()); }
    void Answer(const List& list);
    // The scores of the running read, kept until the user names arrive.
    platform::DesktopGameServices::LeaderboardResult loaded_;
};
