#pragma once
// The daily challenge's app-wide controller (least form, the daily-challenge issue grows it): the
// selected league, the last rank, the server's track-piece version check, and the entries the menus
// call to prepare and start a challenge race.

#include <functional>

#include "app/Singleton.h"
#include "data/DataEnums.h"

class DailyChallengeController : public Singleton<DailyChallengeController> {
public:
    static constexpr const char* kVersionPath = "settings/trackpiecesgameversion";

    // The rank of the last rewarded daily challenge; 0 until one was rewarded.
    static inline int LastRank = 0;
    static inline DailyChallengeLeague League = DailyChallengeLeague::Bronze;
    // False when the league was already selected.
    static bool SetLeague(DailyChallengeLeague newLeague);

    // Asks the game server whether this app version has the current track pieces; the callback
    // gets (validVersion, hasError), hasError when no answer came.
    void HasValidGameversionForTrackpieces(std::function<void(bool, bool)> callback);
    // The day's races come with the daily-challenge issue: until then preparing fails.
    void InitializeDailyChallengeMode(std::function<void()> onSucces, std::function<void()> onFail);
    void StartMatchmakingSearch(std::function<void()> matchFoundCallBack, std::function<void()> dailyChallengeEndedCallback);
    void StopGetScoreRoutine();
    void InsertEndlessTrackForSelectedDailyChallengeRace();
};
