/*
 * Turns stat levels into the ride's Speed, Acceleration and Strength. Start picks where the levels
 * come from: the player's profile for a ride under a Player, the ride's own sheet row otherwise.
 * Both paths end in ApplyStatLevels, which writes all three values or none.
 */
#include "race/rider/Ride.h"

#include "data/DataRideModel.h"
#include "data/DataStatUpgradeModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/data/Rounding.h"
#include "engine/render/Camera.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/rider/Player.h"
#include "race/effects/RideEffectsManager.h"

const std::map<RideColliderType, RideColliderSettings>& RideColliderSettings::ColliderSetting_Presets() {
    // Offset and capsule height grow together, 2.8 and 4.2 being two and three times 1.4, while
    // both radii stay at 0.2. A lookup must cope with Default being absent.
    static const std::map<RideColliderType, RideColliderSettings> presets = {
        {RideColliderType::NORMAL, {0.5f, 0.2f, 0.2f, 1.4f}},
        {RideColliderType::LARGE, {1.0f, 0.2f, 0.2f, 2.8f}},
        {RideColliderType::XLARGE, {1.5f, 0.2f, 0.2f, 4.2f}},
    };
    return presets;
}

void Ride::Start() {
    // The player's rider races on the player's levels; any other (a ghost's ride) on its own
    // identifier's starting levels, never on the player's upgrades of another ride.
    if (gameObject()->GetComponentInParent<::Player>(true)) {
        UpdateStats();
        return;
    }
    auto sheet = GameController::DataSheet();
    // A ride with no identifier is looked up by its object's name, which must then match a sheet
    // row. Without a row the stats stay as they were.
    std::string id = Identifier.empty() ? gameObject()->name() : Identifier;
    const DataRide* row = sheet && sheet->Rides ? sheet->Rides->GetRideByIdentifier(id) : nullptr;
    if (row) ApplyStatLevels(row->startingStatOne, row->startingStatTwo, row->startingStatThree);
}

void Ride::UpdateStats() {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    // The levels belong to the ride selected in the profile; this object's own Identifier is not
    // consulted.
    const std::string& id = p->RideSkinSelections.GetSelectedIdentifier();
    ApplyStatLevels(p->RideUnlocks.RetrieveStatLevelForRide(id, 1), p->RideUnlocks.RetrieveStatLevelForRide(id, 2),
                    p->RideUnlocks.RetrieveStatLevelForRide(id, 3));
}

void Ride::ApplyStatLevels(int levelOne, int levelTwo, int levelThree) {
    auto sheet = GameController::DataSheet();
    if (!sheet || !sheet->StatUpgrades) return;
    const int levels[3] = {levelOne, levelTwo, levelThree};
    const DataStatUpgrade::StatEffect* effects[3] = {};
    // Stats are numbered from 1 and the arrays from 0. Effects are gathered before anything is
    // written, so a missing row leaves the old stats whole.
    for (int n = 1; n <= 3; ++n) {
        const DataStatUpgrade* row = sheet->StatUpgrades->GetStatUpgradeForLevel(levels[n - 1]);
        if (!row) return;
        effects[n - 1] = row->GetStatEffect(false, n);
    }
    if (!effects[0] || !effects[1] || !effects[2]) return;
    // Stat one is acceleration and stat two speed, not the order the fields are declared in.
    // Levels 2, 5, 1 take Acceleration from row 2, Speed from row 5 and Strength from row 1.
    Acceleration = eng::Num::RoundToInt(effects[0]->value1);
    Speed = eng::Num::RoundToInt(effects[1]->value1);
    Strength = eng::Num::RoundToInt(effects[2]->value1);
}

ENG_REFLECT {
    eng::Reflection::Enum<RideColliderType>("RideColliderType", rttr::value("Default", RideColliderType::Default),
                                            rttr::value("NORMAL", RideColliderType::NORMAL),
                                            rttr::value("LARGE", RideColliderType::LARGE),
                                            rttr::value("XLARGE", RideColliderType::XLARGE));
    eng::Reflect<Ride>("Ride")
        .Field("FollowingCamera", &Ride::FollowingCamera)
        .Field("EffectsManager", &Ride::EffectsManager)
        .Field("IsBouncing", &Ride::IsBouncing)
        .Field("colliderType", &Ride::colliderType)
        .Field("Identifier", &Ride::Identifier);
}
