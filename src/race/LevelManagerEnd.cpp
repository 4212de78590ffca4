// How a race ends: the game over, the daily challenge's finish and its rewards, the win at the finish
// line, the end of an observed replay, and the retry from the start or the last checkpoint.

#include "race/LevelManager.h"

#include "data/DataDailyChallengeModels.h"
#include "data/DataReward.h"
#include "data/ParsedDataSheet.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/rider/Character.h"
#include "race/GameController.h"
#include "race/screens/GameHUDViewController.h"
#include "race/InputController.h"
#include "race/camera/MainCamera.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"
#include "race/RaceLinks.h"
#include "services/NubraEvents.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"
#include "tracks/TrackManager.h"

namespace {

// Ends a race and starts it again. A crash, a win and the end of an observed replay each go
// through StopGame, which clears isGameRunning and stops the timer. The two paid endings then call
// OnFinishReached on the score manager before they read GetScoreCollection, so that gold and
// experience are worked out from a settled score. A retry is split in two: ResetGame changes the
// flags at once, and ResetRoutine swaps the rider a frame later and starts the next race.
constexpr const char* kSrc = "LevelManager";

GameMode Mode() { return GameController::Exists() ? GameController::Instance()->GameMode : GameMode::Normal; }
bool Observing() { return GameController::Exists() && GameController::Instance()->IsObserving; }
AppGameMode App(GameMode m) { return static_cast<AppGameMode>(m); }

void Quest(QuestType type, float amount = 1.0f) {
    if (VLQuestManager* q = GameController::QuestManager()) q->AddProgressForType(type, amount);
}

// Experience for one stunt, to be multiplied by the stunt count. A missing sheet or row gives 0,
// so the reward falls away and the race end still runs through.
int32_t StuntXp() {
    auto sheet = GameController::DataSheet();
    const DataRewards* row = sheet && sheet->Rewards ? sheet->Rewards->GetById("single_stunt_reward") : nullptr;
    return row ? row->rewardData.xpAmount : 0;
}

const char* ReasonName(GameOverReason r) {
    switch (r) {
        case GameOverReason::HitHead: return "HitHead";
        case GameOverReason::BelowLevel: return "BelowLevel";
        case GameOverReason::TimeUp: return "TimeUp";
        default: return "None";
    }
}

// The identity rotation, with w first. It fills the rotation argument when a checkpoint is
// cleared.
const eng::Quaternion kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

// Returns true when this report ended the race. StopGame clears isGameRunning, so a second report
// from the same crash returns false and the first reason stands.
bool LevelManager::OnGameOver(GameOverReason reason) {
    if (!isGameRunning || Observing()) return false;
    eng::Log::Info(kSrc, std::string("Game over: ") + ReasonName(reason));
    eng::AudioSystem& audio = eng::AudioSystem::Ensure();
    audio.StopMusic();
    audio.PlaySfx("sfx_game_levelfailed");
    audio.PlayMusic("music_LevelFailed", 1.0f);
    ::GameController::ResetTimeScale();
    if (MainCamera) MainCamera->WarpTime(MainCamera->failTimeWarp);
    StopGame(::GameState::Paused);
    GameMode mode = Mode();
    // The daily challenge has no finish line to win at, so a game over is its regular end: it pays
    // out and shows results instead of the failure screen.
    if (mode == GameMode::DailyChallenge) {
        RunEndlessFinish();
        return true;
    }
    if (mode == GameMode::Normal || (mode == GameMode::UserCreated && !IsLevelEditor)) {
        NubraEvents::TrackLevelFailedEvent();
        VLEvents::TrackLevelFailedEvent();
    }
    if (gameHUDViewController) gameHUDViewController->ShowGameOver(static_cast<int>(reason));
    return true;
}

// Books the end of a daily challenge. It expects StopGame to have run already, as OnGameOver does,
// so the timer stands still while the results are read.
void LevelManager::RunEndlessFinish() {
    if (::GameController::debugMessagesActive) eng::Log::Info(kSrc, "Finished daily challenge!");
    RaceLinks::Get().dailyChallenge.FinishRace();
    GiveEndlessModeRewards();
    float distance = PhysicalPlayer ? PhysicalPlayer->FurthestDistance : 0.0f;
    // DCDISTANCE grows by the distance ridden, while DC counts one finished challenge. Without a
    // rider the distance is 0.
    Quest(QuestType::DCDISTANCE, distance);
    Quest(QuestType::DC);
    VLEvents::TrackLevelCompleteEvent(true, FurthestDistance(), 0);
    if (gameHUDViewController) gameHUDViewController->ShowGameResults(false, false);
}

void LevelManager::GiveEndlessModeRewards() {
    // A call without an id gets past the dead-rider check in SetCheckPoint, so this works right
    // after a crash. The stored pose and the list of reached checkpoints are emptied, and the next
    // spawn uses the track's start.
    SetCheckPoint(std::nullopt, eng::Vector3(0.0f), kNoRotation);
    // The combo still pending when the race ended counts: it was scored before the end.
    if (scoreManager) scoreManager->OnFinishReached();
    ScoreManager::ScoreCollection summary = GetScoreCollection();
    ::GameController::SavePlayerData(false, nullptr);
    // The total score is paid one to one as gold, with no star bonus as in WinRoutine.
    int gold = static_cast<int>(summary.GetTotalScore());
    EarnGoldAndUpdateQuestProgress(gold);
    if (::PlayerData* p = PlayerData()) p->Experience.AddExperience(StuntXp() * summary.stuntCount, false, false);
    NubraWalletUtil::SendWalletEvent("Event Reward");
    ::GameController::SavePlayerData(true, nullptr);
}

// The win runs as a routine because it waits a frame between the rewards and the results screen.
void LevelManager::OnWinGame() {
    if (Mode() == GameMode::DailyChallenge) return;
    StartRoutine(WinRoutine());
}

float LevelManager::StarValue(const ScoreManager::ScoreCollection& summary) const {
    // Campaign stars are earned by time against the level's thresholds; user levels by retries.
    return Mode() == GameMode::UserCreated ? static_cast<float>(summary.retriesDone) : GameTime();
}

eng::Routine LevelManager::WinRoutine() {
    Character* character = PhysicalPlayer ? PhysicalPlayer->Character.Get() : nullptr;
    // The finish may be reported more than once, so didWinNonDailyChallengeGame lets the first
    // report pay and turns the later ones away until ResetGame clears it. A rider who is already
    // dead does not win by sliding over the line.
    if (Mode() == GameMode::DailyChallenge || didWinNonDailyChallengeGame || (character && !character->IsAlive))
        co_return;
    didWinNonDailyChallengeGame = true;
    SetShieldActive(false);
    eng::AudioSystem::Ensure().PlaySfx("sfx_game_levelcompleted");
    // Must come before GetScoreCollection below, so that a pending combo is part of the summary.
    if (scoreManager) scoreManager->OnFinishReached();
    // Stops the timer before GameTime is read for the score, the stars and the log.
    StopGame(::GameState::Finished);
    SetCheckPoint(std::nullopt, eng::Vector3(0.0f), kNoRotation);
    for (QuestType q : {QuestType::RACES, QuestType::RIDE, QuestType::CHARACTER, QuestType::WORLDLEVEL,
                        QuestType::TARGETLEVEL, QuestType::LEVELS})
        Quest(q);
    // A play test from the editor ends here, before scores, gold, experience and tracking events.
    if (IsLevelEditor) {
        eng::Log::Info(kSrc, "Play test complete");
        if (gameHUDViewController) gameHUDViewController->ShowTestComplete();
        co_return;
    }
    GameMode mode = Mode();
    ScoreManager::ScoreCollection summary = GetScoreCollection();
    bool newHighScore = false;
    ::PlayerData* p = PlayerData();
    auto sheet = DataSheet();
    float raceTime = GameTime();
    // User-created levels store no level score, so newHighScore stays false for them.
    if (mode != GameMode::UserCreated && p) {
        newHighScore = p->LevelScores.SetLevelScore(p->selectedLevelIndex, summary.GetTotalScore(), raceTime,
                                                    summary.didCollectDiamond);
        if (!p->LoginToken.empty()) {
            // Read after SetLevelScore, and it is the stored best time that is submitted, not the
            // time of this race.
            float best = p->LevelScores.GetLevelFastestTimeById(p->selectedLevelIndex);
            RaceLinks::Get().submitLevelScore(p->selectedLevelIndex, best, [](const std::string& error) {
                if (!error.empty()) eng::Log::Error(kSrc, "Failed submitting score. ErrorMsg = " + error);
            });
        } else if (::GameController::debugMessagesActive) {
            eng::Log::Info(kSrc, "Not submitting score because playerdata has no LoginToken");
        }
    }
    float value = StarValue(summary);
    int stars = sheet && sheet->Rewards ? sheet->Rewards->GetStarsRewarded(App(mode), value) : 0;
    // The Bronze league's experience serves as the base for a won race, whatever league the
    // profile is in.
    int32_t leagueXp = sheet && sheet->DailyChallengeLeagues
                           ? sheet->DailyChallengeLeagues->GetXPForLeague(true, DailyChallengeLeague::Bronze)
                           : 0;
    // With 50 base experience, 10 per stunt and 3 stunts, the race gives 50 + 10 * 3 = 80.
    int32_t xp = leagueXp + StuntXp() * summary.stuntCount;
    int32_t starGold = sheet && sheet->Rewards ? sheet->Rewards->GetTotalGoldRewardForStars(stars, App(mode)) : 0;
    if (summary.didCollectDiamond) EarnDiamondsAndUpdateQuestProgress(1);
    // A game score of 120 with 50 gold for the stars pays 170.
    int gold = static_cast<int>(summary.gameScore) + starGold;
    EarnGoldAndUpdateQuestProgress(gold);
    if (p) p->Experience.AddExperience(xp, false, false);
    NubraEvents::TrackLevelCompleteEvent(value, stars);
    VLEvents::TrackLevelCompleteEvent(true, value, stars);
    NubraWalletUtil::SendWalletEvent("Event Reward");
    if (p) {
        p->Achievements.goldEarnedInRaces += gold;
        // The achievement takes a percentage: 25000 gold earned in races gives 25000 / 100000.0 *
        // 100.0 = 25. The floating-point divisor keeps the fraction.
        RaceLinks::Get().setAchievementProgress("VL_100K", p->Achievements.goldEarnedInRaces / 100000.0 * 100.0, false);
    }
    eng::Log::Info(kSrc, "Race won in " + std::to_string(raceTime) + " s: " + std::to_string(stars) + " star(s), " +
                             std::to_string(gold) + " gold, " + std::to_string(xp) + " experience");
    co_await eng::NextFrame{};
    if (newHighScore) Quest(QuestType::RECORDS);
    ::GameController::SavePlayerData(true, nullptr);
    if (gameHUDViewController) gameHUDViewController->ShowGameResults(newHighScore, false);
}

// An observed replay pays nothing and stores no score. SpawnPlayerAndGhost attaches the finish
// callback again when the replay is restarted.
void LevelManager::OnFinishedObserverMatch() {
    if (IGhostPlayer* ghost = Ghost()) ghost->OnDidFinishGhost = nullptr;
    if (gameHUDViewController) gameHUDViewController->ShowGameResults(false, false);
    StopGame(::GameState::Paused);
}

ScoreManager::ScoreCollection LevelManager::GetScoreCollection() const {
    return scoreManager ? scoreManager->CreateScoreCollection() : ScoreManager::ScoreCollection{};
}

// Leaves currentCheckpointIdentifier alone, and that field decides where the rider spawns. A
// caller that wants the start of the track clears it through SetCheckPoint first, as
// GoToLevelEditor does.
void LevelManager::ResetGame(bool restartFromBeginning, bool checkPowerups, bool shouldCountRetries) {
    if (!IsLevelEditor) {
        VLEvents::TrackRestartEvent(App(Mode()));
        NubraEvents::TrackLevelStartEvent(App(Mode()));
    }
    // At 2 retries, a counted retry makes 3 and an uncounted one goes back to 0. User-created
    // levels are rated by this number.
    Retries = shouldCountRetries ? Retries + 1 : 0;
    // A retry from a checkpoint skips this block, so it keeps the shield and doubler that are
    // active.
    if (restartFromBeginning) {
        if (scoreManager) scoreManager->ResetTimer();
        SetShieldActive(false);
        SetScoreDoublerActive(false);
    }
    didWinNonDailyChallengeGame = false;
    isShowingLastSecondsCountdown = false;
    eng::Log::Info(kSrc, restartFromBeginning ? "Retry from the start" : "Retry from the last checkpoint");
    StartRoutine(ResetRoutine(restartFromBeginning, checkPowerups));
}

// The waiting half of a retry. Tracks are reset first and the rider goes a frame later; the score,
// camera and input are cleared before a new rider is spawned.
eng::Routine LevelManager::ResetRoutine(bool restartFromBeginning, bool checkPowerups) {
    if (TrackManager::Exists()) TrackManager::Instance()->ResetTracks();
    co_await eng::NextFrame{};
    // The rider goes at the end of this frame; its recorder is still there to be cleared below.
    if (Player* rider = playerInstance.Get()) rider->Cleanup();
    playerInstance = nullptr;
    if (scoreManager) {
        scoreManager->Reset(restartFromBeginning, currentCheckpointIdentifier.has_value());
        if (gameHUDViewController) gameHUDViewController->Reset(scoreManager->NormalScore());
    }
    if (MainCamera) MainCamera->Reset();
    if (::InputController* in = InputController()) in->ResetMenuInput(true);
    GameMode mode = Mode();
    if (mode == GameMode::Normal)
        if (VLQuestManager* q = QuestManager()) q->ResetProgressForType(QuestType::MATCHCHECKPOINTS);
    if (Observing())
        if (IGhostPlayer* ghost = Ghost()) {
            // An observed replay starts over: the timer returns to its start, the camera cuts to
            // the ghost without a fade, and the ghost is rewound.
            if (scoreManager) scoreManager->ResetTimer();
            if (MainCamera) MainCamera->SetCamera(ghost->FollowingCamera(), 0.0f, MainCamera::FadeCurve::Smooth);
            ghost->ResetGhost();
        }
    // Has to run before SpawnPlayerAndGhost, which sets PhysicalPlayer to null and with it loses
    // the way to this recorder.
    if (restartFromBeginning && NeedsToRecordGhost()) PhysicalPlayer->Recorder.Get()->ClearRecording();
    // In the editor StartGame spawns the rider itself, so no spawn is needed here. GoToLevelEditor
    // clears IsLevelEditorTesting while this routine is still waiting for its frame, so leaving a
    // play test starts no new race.
    if (!IsLevelEditor) {
        SpawnPlayerAndGhost();
        StartGame(checkPowerups, false);
    } else if (IsLevelEditorTesting) {
        StartGame(false, false);
    }
}
