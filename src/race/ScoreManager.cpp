/*
 * Keeps the score, combo and clock of a run. Stunts and destroyed obstacles add to delayedScore,
 * weighted by a growing multiplier, while pickups and checkpoint rewards go straight into
 * normalScore. The pending part is banked when the combo window runs out or the finish is reached.
 * A second ScoreData holds the state at the last checkpoint, and Reset either restores it or
 * clears both. Amounts come from the data sheet, and the code copes with a missing sheet or table.
 */
#include "race/ScoreManager.h"

#include <climits>

#include "data/DataCatalogueModels.h"
#include "data/DataCharacterModel.h"
#include "data/DataReward.h"
#include "data/DataSettingsModel.h"
#include "data/DataStatUpgradeModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/data/NumberParse.h"
#include "engine/data/Rounding.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"
#include "race/screens/GameHUDViewController.h"
#include "race/LevelManager.h"

namespace {

constexpr const char* kSrc = "ScoreManager";
constexpr const char* kCheatPrefix = "cheat_setscore_";

float RealNow() { return eng::Time::realtimeSinceStartup(); }

void Quest(QuestType type) {
    if (VLQuestManager* q = GameController::QuestManager()) q->AddProgressForType(type);
}

// The fallback counts only when the sheet, its reward table or the row is missing; a row with zero
// gold yields 0.
int64_t RewardGold(const char* identifier, int64_t fallback) {
    auto sheet = GameController::DataSheet();
    const DataRewards* row = sheet && sheet->Rewards ? sheet->Rewards->GetById(identifier) : nullptr;
    return row ? row->rewardData.goldAmount : fallback;
}

}  // namespace

void ScoreManager::Awake() {
    currentScoreData = ScoreData{};
    checkpointScoreData = ScoreData{};
    startGameTime = RealNow();
    activeMultiplier = 1;
    coinDoublerMultiplier = 1;
}

void ScoreManager::Update() {
    // Elapsed time is worked out from the start stamp each frame and not summed, so frame timing
    // errors don't build up.
    if (isTimerRunning) currentGameTime = RealNow() - startGameTime;
}

void ScoreManager::StartTimer() {
    if (isTimerRunning) return;
    // Dates the start back by the time already run, so a stopped clock resumes where it was: with
    // 12 s on it at real time 50, the start becomes 38, and at 51 Update gives 13.
    startGameTime = RealNow() - currentGameTime;
    isTimerRunning = true;
}

void ScoreManager::ResetTimer() {
    currentGameTime = 0.0f;
    // A stopped clock needs no new stamp, since StartTimer derives one from the zeroed time.
    if (isTimerRunning) startGameTime = RealNow();
}

void ScoreManager::SetPowerupMultiplier(bool enable) {
    if (hasPowerupMultiplier == enable) return;
    hasPowerupMultiplier = enable;
    coinDoublerMultiplier = enable ? 2 : 1;
}

// Takes the combo cap from the selected character's third stat. Each early return leaves
// multiplierCap as it was, so missing data never removes the cap.
void ScoreManager::SetMultiplierCap() {
    auto sheet = GameController::DataSheet();
    ::PlayerData* p = GameController::PlayerData();
    if (!sheet || !p || !sheet->Characters || !sheet->StatUpgrades) return;
    const std::string& id = p->CharacterSkinSelections.GetSelectedIdentifier();
    const DataCharacter* row = sheet->Characters->GetCharacterByIdentifier(id);
    PlayerCharacterUnlock* unlock = p->CharacterUnlocks.GetCharacterById(id);
    if (!row || !unlock) return;
    // The level is the character's starting value plus the upgrades bought, so a start of 2 with 3
    // upgrades looks up level 5.
    int level = row->startingStatThree + unlock->statThreeUpgradeCounter;
    const DataStatUpgrade* upgrade = sheet->StatUpgrades->GetStatUpgradeForLevel(level);
    const DataStatUpgrade::StatEffect* effect = upgrade ? upgrade->GetStatEffect(true, 3) : nullptr;
    if (!effect) return;
    int cap = eng::Num::RoundToInt(effect->value1);
    // A sheet whose cap is below 1 would make every combo after its first event worth nothing.
    if (cap < 1) {
        eng::Log::Error(kSrc, "The combo cap " + std::to_string(effect->value1) + " of stat level " +
                                  std::to_string(level) + " is below 1; keeping " + std::to_string(multiplierCap));
        return;
    }
    multiplierCap = cap;
}

// Restarts the combo window and returns the next multiplier, held at the cap: with a cap of 5, 4
// gives 5 and 5 stays 5. The old routine must be stopped first, or it would end the combo while
// events are still coming in.
int32_t ScoreManager::IncrementMultiplier(int32_t m) {
    StopRoutine(delayedScoreRoutine);
    delayedScoreRoutine = StartRoutine(DelayedScoreRoutine());
    Quest(QuestType::MULTIPLIERS);
    return std::min(m + 1, multiplierCap);
}

// Ends the combo once multiplierDuration passes without a new event: banks the pending points,
// drops the multiplier to 1 and clears the combo quest's progress, which counts events within one
// combo.
eng::Routine ScoreManager::DelayedScoreRoutine() {
    co_await eng::WaitSeconds{multiplierDuration};
    currentScoreData.normalScore += currentScoreData.delayedScore;
    currentScoreData.delayedScore = 0;
    activeMultiplier = 1;
    if (VLQuestManager* q = GameController::QuestManager()) q->ResetProgressForType(QuestType::MULTIPLIERS);
    ReportBanked(true);
}

// Scores with the multiplier as it stood before this event, then raises it. At multiplier 3 with
// the doubler on, 100 points add 100 * 3 * 2 = 600 to the pending score, and 3 is returned while
// the next event gets up to 4.
int32_t ScoreManager::AddComboPoints(int64_t points) {
    int32_t m = activeMultiplier;
    currentScoreData.delayedScore += points * m * coinDoublerMultiplier;
    activeMultiplier = IncrementMultiplier(m);
    return m;
}

int32_t ScoreManager::OnStunt(const std::string& identifier) {
    currentScoreData.stuntsDone += 1;
    auto sheet = GameController::DataSheet();
    int64_t points = 0;
    if (sheet && sheet->Settings) {
        int32_t v = sheet->Settings->GetInt(identifier);
        // A missing setting reads as the smallest int (already logged): it scores nothing.
        points = v == INT_MIN ? 0 : v;
    }
    // An event worth 0 points still raises the multiplier and restarts the window.
    return AddComboPoints(points);
}

int32_t ScoreManager::OnObstacleDestroyed(const std::string& identifier) {
    currentScoreData.obstaclesHit += 1;
    auto sheet = GameController::DataSheet();
    int64_t points = sheet && sheet->Destructables ? sheet->Destructables->GetScoreById(identifier) : 0;
    return AddComboPoints(points);
}

// Pickups bank at once and leave the combo alone: only the coin doubler applies, not
// activeMultiplier. Returns the new banked total.
int64_t ScoreManager::OnItemPickedUp(const std::string& pickupIdentifier) {
    currentScoreData.pickupsHit += 1;
    if (pickupIdentifier == "pickup_diamond") {
        // A diamond only sets a flag and adds nothing to the score.
        currentScoreData.didCollectDiamond = true;
    } else {
#ifndef NDEBUG
        // Developer pickup; release builds treat it as unknown, and a user-created level never scores it.
        bool userLevel = GameController::Exists() && GameController::Instance()->GameMode == GameMode::UserCreated;
        if (!userLevel && pickupIdentifier.starts_with(kCheatPrefix)) {
            int64_t amount = 0;
            if (eng::Str::TryParseLong(pickupIdentifier.substr(std::string(kCheatPrefix).size()), amount))
                currentScoreData.normalScore += amount * coinDoublerMultiplier;
        }
#endif
        auto sheet = GameController::DataSheet();
        const DataRewards* row = sheet && sheet->Rewards ? sheet->Rewards->GetById(pickupIdentifier) : nullptr;
        if (row) {
            currentScoreData.normalScore += static_cast<int64_t>(row->rewardData.goldAmount) * coinDoublerMultiplier;
        } else {
            eng::Log::Error(kSrc, "Unknown pickup!");
            // An unknown pickup still pays 1, or 2 with the doubler on.
            currentScoreData.normalScore += 1 * coinDoublerMultiplier;
        }
    }
    ReportBanked(false);
    return currentScoreData.normalScore;
}

int64_t ScoreManager::OnCheckpointReached() {
    currentScoreData.normalScore += RewardGold("endless_milestone_reward", 100) * coinDoublerMultiplier;
    currentScoreData.checkpointsReached += 1;
    checkpointScoreData = currentScoreData;
    // The copy counts pending combo points as banked, because a respawn drops the combo. With 500
    // banked and 200 pending it stores 700 and 0, while the live score stays at 500 and 200 and
    // the combo goes on.
    checkpointScoreData.normalScore = currentScoreData.normalScore + currentScoreData.delayedScore;
    checkpointScoreData.delayedScore = 0;
    return currentScoreData.normalScore;
}

// Banks the pending points without waiting for the window. CreateScoreCollection reads only
// normalScore, so this has to come first or an open combo is left out of the result.
void ScoreManager::OnFinishReached() {
    activeMultiplier = 1;
    currentScoreData.normalScore += currentScoreData.delayedScore;
    currentScoreData.delayedScore = 0;
}

void ScoreManager::Reset(bool fullReset, bool respawnAtCheckpoint) {
    activeMultiplier = 1;
    if (respawnAtCheckpoint) {
        // The retry is counted in the checkpoint copy before it is restored, so the count survives
        // further respawns. This path returns early and leaves the start stamp alone, so a running
        // clock keeps counting.
        checkpointScoreData.retriesDone += 1;
        currentScoreData = checkpointScoreData;
        return;
    }
    // Saved before both records are wiped. A restart after 2 retries carries on with 3, while a
    // full reset starts from 0.
    int32_t r = currentScoreData.retriesDone;
    currentScoreData = ScoreData{};
    checkpointScoreData = ScoreData{};
    currentScoreData.retriesDone = checkpointScoreData.retriesDone = fullReset ? 0 : r + 1;
    startGameTime = RealNow();
}

ScoreManager::ScoreCollection ScoreManager::CreateScoreCollection() const {
    ScoreCollection s;
    s.gameScore = currentScoreData.normalScore;
    s.checkpointsReached = currentScoreData.checkpointsReached;
    s.retriesDone = currentScoreData.retriesDone;
    s.stuntCount = currentScoreData.stuntsDone;
    s.didCollectDiamond = currentScoreData.didCollectDiamond;
    return s;
}

// Sends the HUD the whole banked total, not the gain. Without a level manager or HUD nothing is
// shown, but the score is kept.
void ScoreManager::ReportBanked(bool isFromCombo) const {
    if (!LevelManager::Exists()) return;
    if (GameHUDViewController* hud = LevelManager::Instance()->gameHUDViewController.Get())
        hud->OnGoldEarned(currentScoreData.normalScore, isFromCombo);
}

ENG_REFLECT {
    eng::Reflect<ScoreManager>("ScoreManager").Field("multiplierDuration", &ScoreManager::multiplierDuration);
}
