/*
 * Fills three stat rows with the player's level, a recommended level and the maximum of each stat.
 * UpdateValues gathers these into arrays of three and hands one index of each to the matching row.
 * The two static lookups read the current player data on each call, so nothing is cached between
 * updates.
 */
#include "menus/selection/RecommendedStatBlocksController.h"

#include "data/DataLevelModel.h"
#include "data/DataSelectable.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "menus/selection/StatBlocksContainer.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

namespace {

// The tests here are two-way: whatever is not a DataCharacter is handled as a ride.
bool IsCharacter(const DataSelectable& s) { return dynamic_cast<const DataCharacter*>(&s) != nullptr; }

}  // namespace

// Stats are numbered from 1 here, while the arrays in UpdateValues start at 0. Without player data
// the level is 0.
int RecommendedStatBlocksController::GetStatLevel(const DataSelectable& selectable, int statNumber) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return 0;
    return IsCharacter(selectable) ? p->CharacterUnlocks.RetrieveStatLevelForCharacter(selectable.identifier, statNumber)
                                   : p->RideUnlocks.RetrieveStatLevelForRide(selectable.identifier, statNumber);
}

bool RecommendedStatBlocksController::PlayerHasUnlockedSelectable(const DataSelectable& selectable) {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return false;
    return IsCharacter(selectable) ? p->CharacterUnlocks.HasUnlocked(selectable.identifier)
                                   : p->RideUnlocks.HasUnlocked(selectable.identifier);
}

void RecommendedStatBlocksController::UpdateValues(const DataSelectable& selectable, bool checkAgainstRecommended) {
    bool character = IsCharacter(selectable);
    int current[3] = {GetStatLevel(selectable, 1), GetStatLevel(selectable, 2), GetStatLevel(selectable, 3)};
    bool owned = PlayerHasUnlockedSelectable(selectable);
    // The order of the names is tied to the stat numbers and to the recommended values below:
    // index 0 is stat 1, balance for a character and acceleration for a ride. Reordering one array
    // alone would put a label over another stat's blocks.
    static const char* kCharacterNames[3] = {"menu_charselect_balancing_txt", "menu_charselect_boost_txt",
                                             "menu_charselect_special_txt"};
    static const char* kRideNames[3] = {"menu_rideselect_acceleration_txt", "menu_rideselect_speed_txt",
                                        "menu_rideselect_strength_txt"};
    // Without the comparison the recommended levels equal the current ones, so levels 3, 5, 2 are
    // passed as both and no row shows a difference.
    int recommended[3] = {current[0], current[1], current[2]};
    if (checkAgainstRecommended) {
        auto sheet = GameController::DataSheet();
        ::PlayerData* p = GameController::PlayerData();
        const DataLevelModel* levels = sheet ? sheet->Levels.get() : nullptr;
        // Without player data the recommendations are those of level id 0.
        int id = p ? p->selectedLevelIndex : 0;
        if (levels) {
            if (character) {
                recommended[0] = levels->GetRecommendedBalanceById(id);
                recommended[1] = levels->GetRecommendedBoostById(id);
                recommended[2] = levels->GetRecommendedSpecialById(id);
            } else {
                recommended[0] = levels->GetRecommendedAccelerationById(id);
                recommended[1] = levels->GetRecommendedSpeedById(id);
                recommended[2] = levels->GetRecommendedStrengthById(id);
            }
        } else {
            // When a comparison is asked for but there is no level table, the recommendation is 0,
            // not the current level.
            recommended[0] = recommended[1] = recommended[2] = 0;
        }
    }
    int maxima[3] = {selectable.maxStatOne, selectable.maxStatTwo, selectable.maxStatThree};
    StatBlocksContainer* rows[3] = {statOneBlocks.Get(), statTwoBlocks.Get(), statThreeBlocks.Get()};
    // The rows are independent: an unset one is skipped and the others are still filled.
    for (int i = 0; i < 3; ++i) {
        if (!rows[i]) continue;
        std::string name = MGLocalization::GetTranslation(character ? kCharacterNames[i] : kRideNames[i]);
        rows[i]->UpdateBlocks(name, current[i], recommended[i], owned, maxima[i]);
    }
}

ENG_REFLECT {
    using R = RecommendedStatBlocksController;
    eng::Reflect<R>("RecommendedStatBlocksController")
        .Field("statOneBlocks", &R::statOneBlocks)
        .Field("statTwoBlocks", &R::statTwoBlocks)
        .Field("statThreeBlocks", &R::statThreeBlocks);
}
