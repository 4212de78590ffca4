#pragma once
// Desktop stand-in for the platform's game services: sign-in (silent, or with a sign-in screen),
// the local user, achievements with their percent completed, leaderboards with scores and user
// profiles, and the platform's leaderboard screen. Its sign-in, achievements and scores are kept in
// "game_services.json" in the data folder (a new folder starts not signed in; a silent sign-in
// succeeds only after an earlier one did); every call and answer is appended as a JSON line to
// "game_services.jsonl". Answers arrive later, on the main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopSocialCommon.h"

namespace platform {

class DesktopGameServices {
public:
    static constexpr const char* kStateFile = "game_services.json";
    static constexpr const char* kLogFile = "game_services.jsonl";

    struct Achievement {
        std::string id;
        double percentCompleted = 0;
    };
    struct Score {
        std::string userId;
        int rank = 0;  // from 1
        int64_t value = 0;
    };
    struct UserProfile {
        std::string id;
        std::string userName;
    };
    struct LeaderboardQuery {
        std::string id;
        int from = 0;
        int count = 0;
        enum class TimeScope { AllTime = 0, Week = 1, Today = 2 } timeScope = TimeScope::AllTime;
        enum class UserScope { Global = 0, FriendsOnly = 1 } userScope = UserScope::Global;
    };
    struct LeaderboardResult {
        std::vector<Score> scores;
        std::optional<Score> localUserScore;
    };
    struct Settings {
        SocialStandInSettings standIn;
        std::string localUserId = "g07741295513";
        std::string localUserName = "Desktop Rider";
        // The other players on every leaderboard, best first (their scores are ranked with the
        // local user's stored best); a profile with an empty name answers without one.
        std::vector<Score> otherScores = {{"g01", 0, 52000}, {"g02", 0, 41000}, {"g03", 0, 33500},
                                          {"g04", 0, 27000}, {"g05", 0, 19000}, {"g06", 0, 12500},
                                          {"g07", 0, 8000},  {"g08", 0, 4200}};
        std::vector<UserProfile> otherUsers = {{"g01", "Marina"}, {"g02", "Splash"},  {"g03", "Tobi"},
                                               {"g04", "Wave"},   {"g05", "Kai"},     {"g06", "Lagoon"},
                                               {"g07", "Pip"},    {"g08", "Coral"}};
        // The platform's achievements (ids the data sheet names) the load offers, besides stored progress.
        std::vector<std::string> achievementIds;
        // The achievement load answers with nothing.
        bool achievementsLoadFail = false;
    };

    // A fresh service for a run (not signed in until a sign-in, nothing scheduled); the settings stay.
    static void Install();
    static Settings& settings();

    static void SetDebugLogEnabled(bool enabled);
    static void Activate();
    // silent: without the sign-in screen.
    static void Authenticate(bool silent, std::function<void(bool)> callback);
    static bool IsSignedIn();
    static std::string LocalUserName();
    static std::string LocalUserId();
    // Nothing (nullopt) on failure.
    static void LoadAchievements(std::function<void(std::optional<std::vector<Achievement>>)> callback);
    static void ReportProgress(const std::string& id, double percent, std::function<void(bool)> callback);
    static void LoadScores(const LeaderboardQuery& query, std::function<void(bool, LeaderboardResult)> callback);
    static void LoadUsers(const std::vector<std::string>& ids, std::function<void(std::vector<UserProfile>)> callback);
    static void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> callback);
    static void ShowLeaderboardUI();
    // Times the platform's leaderboard screen was opened in this run.
    static int LeaderboardUIShown();

    // The sign-in screen while settings say it waits: open, and the player's answer.
    static bool DialogOpen();
    static void AnswerDialog(bool accept);
};

}  // namespace platform
