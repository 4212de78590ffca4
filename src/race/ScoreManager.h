#pragma once
// One race's score and time. Coins and other pickups add their gold at once; stunts and destroyed
// obstacles add points into a pending combo whose multiplier grows with each further event inside a
// short window, banked when the window closes. Checkpoints add a bonus and take the snapshot a retry
// there resumes from. The race timer runs on real time.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

class ScoreManager : public eng::Component {
public:
    struct ScoreData {
        int64_t normalScore = 0;
        int64_t delayedScore = 0;
        int32_t checkpointsReached = 0;
        int32_t obstaclesHit = 0;
        int32_t pickupsHit = 0;
        int32_t stuntsDone = 0;
        int32_t retriesDone = 0;
        bool didCollectDiamond = false;
    };
    // A race's summary for the race director and the results screen.
    struct ScoreCollection {
        int64_t gameScore = 0;
        int32_t checkpointsReached = 0;
        int32_t retriesDone = 0;
        int32_t timeBonus = 0;
        int32_t retryBonus = 0;
        int32_t obstacleBonus = 0;
        int32_t pickupBonus = 0;
        int32_t stuntCount = 0;
        int32_t stuntBonus = 0;
        bool didCollectDiamond = false;
        int64_t GetTotalScore() const {
            return gameScore + timeBonus + retryBonus + obstacleBonus + pickupBonus + stuntBonus;
        }
    };

    ScoreManager() { SetFrameCallbacks(eng::kUpdate); }

    float multiplierDuration = 2.0f;
    bool isTimerRunning = false;
    bool hasPowerupMultiplier = false;
    float currentGameTime = 0.0f;
    float startGameTime = 0.0f;
    ScoreData currentScoreData;
    ScoreData checkpointScoreData;
    int32_t activeMultiplier = 1;
    int32_t coinDoublerMultiplier = 1;
    int32_t multiplierCap = 5;
    eng::RoutineHandle delayedScoreRoutine;

    int64_t NormalScore() const { return currentScoreData.normalScore; }
    int64_t DelayedScore() const { return currentScoreData.delayedScore; }
    float GameTime() const { return currentGameTime; }
    bool DidCollectDiamond() const { return currentScoreData.didCollectDiamond; }
    int32_t CoinDoublerMultiplier() const { return coinDoublerMultiplier; }

    void StartTimer();
    void StopTimer() { isTimerRunning = false; }
    void ResetTimer();
    void SetPowerupMultiplier(bool enable);
    void SetMultiplierCap();
    int32_t OnStunt(const std::string& identifier);
    int32_t OnObstacleDestroyed(const std::string& identifier);
    int64_t OnItemPickedUp(const std::string& pickupIdentifier);
    int64_t OnCheckpointReached();
    void OnFinishReached();
    void Reset(bool fullReset, bool respawnAtCheckpoint);
    ScoreCollection CreateScoreCollection() const;

    void Awake() override;
    void Update() override;

private:
    int32_t AddComboPoints(int64_t points);
    int32_t IncrementMultiplier(int32_t m);
    eng::Routine DelayedScoreRoutine();
    void ReportBanked(bool isFromCombo) const;
};
