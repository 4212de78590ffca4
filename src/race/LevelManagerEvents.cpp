// What happens during a race: pickups, destroyed obstacles, stunts, powerups and checkpoints reach
// the score, the display and the daily quests.

#include "race/LevelManager.h"

#include "app/Constants.h"
#include "data/DataCatalogueModels.h"
#include "data/MGLocalization.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/rider/Character.h"
#include "race/GameController.h"
#include "race/screens/GameHUDViewController.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraWalletUtil.h"

namespace {

// Turns what happens to the rider into score, display and quest progress. The score manager is
// told first, because the display shows the number it returns or the score that results.
// Checkpoints also set the state that SpawnPlayerAndGhost reads on a retry, with one scheme for
// the daily challenge and another for the other modes. Powerups are taken from the profile before
// they act, and earned currency moves a quest after the profile has accepted it.
constexpr const char* kSrc = "LevelManager";

void Quest(QuestType type, float amount = 1.0f) {
    if (VLQuestManager* q = GameController::QuestManager()) q->AddProgressForType(type, amount);
}

bool IsDaily() { return GameController::Exists() && GameController::Instance()->GameMode == GameMode::DailyChallenge; }

}  // namespace

void LevelManager::OnItemPickedUp(const std::string& pickupIdentifier) {
    if (scoreManager) scoreManager->OnItemPickedUp(pickupIdentifier);
}

void LevelManager::OnObstacleDestroyed(const std::string& identifier) {
    // The value goes on to the display next to the obstacle's text; without a score manager it is
    // 1.
    int m = scoreManager ? scoreManager->OnObstacleDestroyed(identifier) : 1;
    if (gameHUDViewController)
        gameHUDViewController->OnObstacleDestroyed(DataDestructableModel::GetDestroyTextById(identifier), m);
    if (identifier == "des_beachball") Quest(QuestType::BEACHBALL);
    else if (identifier == "des_boy" || identifier == "des_girl") Quest(QuestType::BUMP);
    else if (identifier == "des_planks") Quest(QuestType::PLANKS);
    else if (identifier == "des_sign") Quest(QuestType::SIGNS);
}

void LevelManager::OnPlayerDidStunt(const std::string& identifier) {
    int m = scoreManager ? scoreManager->OnStunt(identifier) : 1;
    Quest(QuestType::STUNTS);
    // Any stunt other than stunt_front360 counts as a back flip, so a new kind of stunt needs its
    // own case here.
    Quest(identifier == "stunt_front360" ? QuestType::FRONTFLIPS : QuestType::BACKFLIPS);
    if (gameHUDViewController) {
        gameHUDViewController->OnPlayerStunt(MGLocalization::GetTranslation(identifier, false), m);
        gameHUDViewController->OnGoldEarned(CurrentScore(), false);
    }
}

// Uses up one powerup and then switches on its effect. With none owned, nothing is activated, and
// the selection is cleared if the caller asked for that.
void LevelManager::OnPowerupUsed(const std::string& powerupIdentifier, bool clearSelectedPowerupIdentifierOnNull) {
    ::PlayerData* p = PlayerData();
    if (!p) return;
    int owned = p->Powerups.GetPowerupCount(powerupIdentifier);
    if (owned > 0) {
        // The deduction comes first: when it fails, the method leaves before any effect, event or
        // display change.
        if (!p->Powerups.AddPowerupCount(powerupIdentifier, -1, "Powerup Used", "Ingame", true, true)) {
            eng::Log::Error(kSrc, "Unable to consume powerup " + powerupIdentifier);
            return;
        }
        // A shield or doubler works only when one was used up.
        if (powerupIdentifier == Constants::C_POWERUP_SHIELD) SetShieldActive(true);
        if (powerupIdentifier == Constants::C_POWERUP_COINDOUBLER) SetScoreDoublerActive(true);
        NubraWalletUtil::SendWalletEvent("Powerup Used");
        if (gameHUDViewController) gameHUDViewController->OnPowerupUsed(powerupIdentifier);
        return;
    }
    if (clearSelectedPowerupIdentifierOnNull) p->Powerups.SelectPowerup("");
}

void LevelManager::SetScoreDoublerActive(bool enabled) {
    // A repeated call with the same value stops here, so the multiplier and the display are
    // touched on a real change.
    if (coinDoublerIsActive == enabled) return;
    coinDoublerIsActive = enabled;
    if (scoreManager) scoreManager->SetPowerupMultiplier(enabled);
    if (gameHUDViewController) gameHUDViewController->SetCoinDoublerActive(enabled);
}

// Has no early return for an unchanged value, because SpawnPlayerAndGhost passes the current flag
// again to put an active shield on a newly made rider.
void LevelManager::SetShieldActive(bool enabled) {
    shieldIsActive = enabled;
    if (Player* rider = playerInstance.Get()) rider->SetShieldEnabled(enabled);
}

// Sets the respawn point, or clears it when the id is missing or empty. Without a rider and its
// character it does neither.
void LevelManager::SetCheckPoint(const std::optional<std::string>& checkpointId, const eng::Vector3& checkpointPos,
                                 const eng::Quaternion& checkpointRot) {
    Character* character = PhysicalPlayer ? PhysicalPlayer->Character.Get() : nullptr;
    if (!PhysicalPlayer || !character) return;
    bool hasId = checkpointId && !checkpointId->empty();
    // A dead rider tumbling through a checkpoint does not reach it, but clearing still works after
    // a crash.
    if (!character->IsAlive && hasId) return;
    if (!IsDaily()) {
        // The comparison is with the latest checkpoint alone. Touching A, A, B rewards twice, as
        // the second A is already current.
        if (hasId && checkpointId != currentCheckpointIdentifier) {
            eng::AudioSystem::Ensure().PlaySfx("sfx_game_checkpoint");
            if (gameHUDViewController) gameHUDViewController->OnCheckpointReached();
            if (scoreManager) scoreManager->OnCheckpointReached();
            Quest(QuestType::CHECKPOINT);
            Quest(QuestType::MATCHCHECKPOINTS);
            eng::Log::Info(kSrc, "Checkpoint " + *checkpointId + " reached");
        }
        currentCheckpointIdentifier = hasId ? checkpointId : std::nullopt;
        return;
    }
    if (!hasId) {
        currentCheckpointIdentifier.reset();
        endlessLatestCheckpointPosition = eng::Vector3(0.0f);
        endlessLatestCheckpointRotation = eng::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        endlessCheckpointIdentifiersReached.clear();
        return;
    }
    // The pose is stored on each touch, before the list is searched, because SpawnPlayerAndGhost
    // uses it directly in this mode instead of asking the track manager by id.
    endlessLatestCheckpointPosition = checkpointPos;
    endlessLatestCheckpointRotation = checkpointRot;
    auto& reached = endlessCheckpointIdentifiersReached;
    // Touching A, B, A gives two rewards; the third touch empties the list, so touching B next
    // rewards again.
    if (std::find(reached.begin(), reached.end(), *checkpointId) == reached.end()) {
        reached.push_back(*checkpointId);
        currentCheckpointIdentifier = checkpointId;
        eng::AudioSystem::Ensure().PlaySfx("sfx_game_checkpoint");
        if (scoreManager) scoreManager->OnCheckpointReached();
        if (gameHUDViewController) gameHUDViewController->OnGoldEarned(CurrentScore(), false);
        return;
    }
    // Reached again (the chain came round to a reused container): it rewards anew next time, but the
    // rider still respawns here, not at the origin.
    reached.clear();
    currentCheckpointIdentifier = checkpointId;
}

void LevelManager::StartBetterUIFlow(int index) {
    if (Tutorial::IsActive() || GameState != ::GameState::Playing) return;
    // Ends the previous banner's routine, whose late HideBetterUI would otherwise close the new
    // banner too early.
    StopRoutine(currentActiveRoutine);
    currentActiveRoutine = StartRoutine(BetterRideRoutine(index));
}

eng::Routine LevelManager::BetterRideRoutine(int index) {
    if (gameHUDViewController) gameHUDViewController->ShowBetterUI(index);
    // Counted in real time, so a changed time scale does not stretch or shorten the display.
    co_await eng::WaitRealSeconds{4.0f};
    if (gameHUDViewController) gameHUDViewController->HideBetterUI();
}

void LevelManager::EarnGoldAndUpdateQuestProgress(int goldAmount) {
    ::PlayerData* p = PlayerData();
    // The quest moves by the full amount, and not at all when there is no profile or the currency
    // call reports failure.
    if (p && p->Currencies.AddGold(goldAmount, "Event Reward", "Game Results", "", true, false, true))
        Quest(QuestType::GOLD, static_cast<float>(goldAmount));
}

void LevelManager::EarnDiamondsAndUpdateQuestProgress(int diamondsAmount) {
    ::PlayerData* p = PlayerData();
    if (p && p->Currencies.AddDiamonds(diamondsAmount, "Event Reward", "Game Results", "", true, false, true))
        Quest(QuestType::DIAMONDS, static_cast<float>(diamondsAmount));
}
