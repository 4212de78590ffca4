#pragma once
// The daily challenge's app-wide holder: the server's day and its timer, the day's races per league,
// the selected league and race, the own and the opponent player, matchmaking and the opponents'
// ghosts, the score submission with the own ghost, the league's score list and the previous
// challenge's rewards by rank.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "data/DataEnums.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/data/DateTime.h"
#include "online/dailychallenge/DailyChallengePlayer.h"
#include "online/dailychallenge/DailyChallengeRecords.h"
#include "race/ghosts/GhostInterfaces.h"

enum class DailyChallengeState : int32_t {
    None = -1,
    NotYetStarted = 0,
    LoadingRace = 1,
    Racing = 2,
    CompletedRace = 3,
    CompletedAllRaces = 4,
};

class DailyChallengeController : public Singleton<DailyChallengeController> {
public:
    using OnDailyChallengeStateUpdatedEvent = eng::Event<::DailyChallengeState>;

    // The last downloaded opponent ghost. An empty UserId caches nothing, while the bytes stay for GhostData.
    struct DownloadedGhostData {
        std::string UserId;
        GhostBytes ByteCode;
    };

    // Hours of a challenge period when the setting is missing or below 1.
    static constexpr int kFallbackResetAfterHours = 24;

    // The rank of the last paid reward; 0 until one was paid.
    static inline int LastRank = 0;
    // The selected league; a plain write has no side effects (SetLeague has).
    static inline DailyChallengeLeague League = DailyChallengeLeague::Bronze;
    // Back to a fresh start (tests, a new engine).
    static void ResetStatics();

    std::shared_ptr<DailyChallengePlayer> CurrentOtherPlayer;
    std::shared_ptr<DailyChallengePlayer> CurrentOwnPlayer;
    OnDailyChallengeStateUpdatedEvent OnDailyChallengeStateUpdated;

    ::DailyChallengeState DailyChallengeState() const { return dailyChallengeState; }
    // The opponent's ghost for the next race; none when no ghost bytes are held.
    std::optional<GhostBytes> GhostData() const;
    eng::TimeSpan ChallengeTimeSpan();
    int RemainingSeconds();
    const std::vector<TopPlayerData>& YesterdaysTopPlayerList() const { return yesterdaysTopPlayerList; }
    const std::string& DayIdentifier() const { return dayIdentifier; }
    const DailyChallengeDownloadRaceResponse* CurrentDailyChallengeData() const { return currentDailyChallengeData.get(); }
    const DailyChallengeRaceData* SelectedRaceData() const { return selectedRaceData.get(); }
    int ResetAfterHours() const { return resetAfterHours; }
    eng::DateTime ServerTime() const { return serverTime; }

    // ---- state, day and races ----
    void InitializeDailyChallengeMode(std::function<void()> onSuccess = nullptr, std::function<void()> onFail = nullptr);
    eng::RoutineHandle RetrieveDailyChallengeInfo(std::function<void(bool)> onComplete);
    void ResetDailyChallenge();
    void OnNewDailyChallengeDay();
    // False when the league is already selected.
    bool SetLeague(DailyChallengeLeague newLeague);
    void SetRaceForCurrentLeague();
    void InsertEndlessTrackForSelectedDailyChallengeRace();
    std::string GetLeaderboardIdentifier() const;
    std::string GetCurrentLeagueString() const;
    void UpdateOwnPlayer();
    void SelectNewPlayer(const std::string& userId, const std::string& playerName, const std::string& characterId,
                         const std::string& rideId, float distance, bool isFacebookUser, int anteAmount);
    static std::string GetOwnPlayerName();
    void FinishRace();
    eng::RoutineHandle GiveDailyChallengeRewardsIfAvailable();
    void GiveRewardBasedOnRankAndLeague(int rank, DailyChallengeLeague league);
    // The callback gets (validVersion, failed); failed when no answer came.
    void HasValidGameversionForTrackpieces(std::function<void(bool validVersion, bool failed)> callback);

    // ---- matchmaking, ghosts and scores ----
    void StartMatchmakingSearch(std::function<void()> matchFoundCallBack, std::function<void()> dailyChallengeEndedCallback);
    // "" reports a match; otherwise the error code.
    void StartMatchmakingSearch(std::function<void(const std::string& errorCode)> errorCode);
    void StopMatchMakingSearch();
    // The callback gets the ghost's bytes, or none when they could not be had.
    void StartGetGhostForUser(const std::string& otherUserId, std::function<void(std::optional<GhostBytes>)> ghostCallback);
    void StopGetGhostForUser();
    void ClearDownloadedGhostCache();
    // Sends the distance with the race's ghost; a send that fails is kept in the data folder and sent
    // again at the next set-up of the same day.
    void SubmitLeaderboardScore(float score);
    // The callback gets the list, or none after an error.
    void GetScores(std::function<void(std::optional<DailyChallengeScoreRanksResponse>)> leaderboardListResponse);
    void StopGetScoreRoutine();

    // ---- the race's ante and payout ----
    // The selection screen took the ante for the race about to start; retries, rewatches and observed
    // races take none. Cleared when the payout is claimed, a new race is matched or a ghost is watched.
    void SetAnteTakenForRace(bool taken) { anteTakenForRace = taken; }
    bool AnteTakenForRace() const { return anteTakenForRace; }
    // True once per race inserted: only that claim can owe a jackpot. `anteTaken` gets whether that
    // race's ante was taken (its jackpot is owed), and the ante counts as spent.
    bool ClaimRacePayout(bool* anteTaken = nullptr);
    // The claim would owe a jackpot now: the race is unclaimed and its ante was taken.
    bool JackpotOwed() const { return !racePayoutClaimed && anteTakenForRace; }

    // Own ghosts of the best score sent per league this run.
    const std::map<DailyChallengeLeague, GhostBytes>& CachedOwnHighscoreGhostData() const {
        return cachedOwnHighscoreGhostData;
    }
    // The file in the data folder holding a score not yet accepted by the server.
    static constexpr const char* kPendingScoreFile = "DailyChallengePendingScore.json";

    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    friend struct DailyChallengeControllerTestAccess;

    void SetState(::DailyChallengeState state);
    void ReadResetAfterHours();
    bool Online() const;

    eng::Routine StartRoutineInternal();
    eng::Routine InitializeDailyChallengeInternal(std::function<void()> onSuccess, std::function<void()> onFail);
    eng::Routine DownloadCurrentDailyChallengeDataRoutine(std::shared_ptr<bool> result);
    eng::Routine GetDailyChallengeInfoRoutine(std::function<void(bool)> onComplete);
    eng::Routine TimerRoutine(int64_t utcNow);
    eng::Routine GetLastRankAndGiveRewardsRoutine();
    eng::Routine StartMatchmakingRoutine(std::function<void(const std::string&)> errorCode);
    eng::Routine GetGhostRoutine(std::string otherUserId, std::function<void(std::optional<GhostBytes>)> ghostCallback);
    eng::Routine SubmitScoreInternalRoutine(float score);
    eng::Routine SendPendingScoreRoutine();
    eng::Routine GetScoresRoutine(std::function<void(std::optional<DailyChallengeScoreRanksResponse>)> callback);

    ::DailyChallengeState dailyChallengeState = ::DailyChallengeState::None;
    eng::TimeSpan challengeTimeSpan;
    eng::DateTime serverTime;
    eng::DateTime lastServerTime;
    int cachedRemainingSeconds = 0;
    std::vector<TopPlayerData> yesterdaysTopPlayerList;
    eng::RoutineHandle serverTimerRoutine, retrievingDailyChallengeRoutine, matchmakingRoutine, getscoresRoutine,
        getGhostRoutine, getLastRankAndGiveRewardsRoutine, submitScoreRoutine;
    std::shared_ptr<WebRequest<DailyChallengeMatchResponse>> matchmakingWebRequest;
    std::shared_ptr<DailyChallengeDownloadRaceResponse> currentDailyChallengeData;
    std::shared_ptr<DailyChallengeRaceData> selectedRaceData;
    DownloadedGhostData cachedDownloadedGhostData;
    std::string dayIdentifier;
    int resetAfterHours = 1;
    std::map<DailyChallengeLeague, GhostBytes> cachedOwnHighscoreGhostData;
    std::map<DailyChallengeLeague, float> cachedOwnHighscore;
    std::map<DailyChallengeLeague, float> sessionHighscore;
    std::shared_ptr<WebRequest<GhostResponse>> getGhostWebrequest;
    std::shared_ptr<WebRequest<DailyChallengeScoreRanksResponse>> getScoresWebRequest;
    bool anteTakenForRace = false;
    bool racePayoutClaimed = true;
};
