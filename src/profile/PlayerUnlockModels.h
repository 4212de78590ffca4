#pragma once
// Owned characters and rides with their stat upgrade steps, and the selected skin of each kind.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

struct PlayerSelectableUnlock {
    std::string identifier;
    int statOneUpgradeCounter = 0;
    int statTwoUpgradeCounter = 0;
    int statThreeUpgradeCounter = 0;
};
SP_JSON_FIELDS(PlayerSelectableUnlock, identifier, statOneUpgradeCounter, statTwoUpgradeCounter,
               statThreeUpgradeCounter)

struct PlayerCharacterUnlock : PlayerSelectableUnlock {};
SP_JSON_FIELDS(PlayerCharacterUnlock, identifier, statOneUpgradeCounter, statTwoUpgradeCounter, statThreeUpgradeCounter)

struct PlayerRideUnlock : PlayerSelectableUnlock {};
SP_JSON_FIELDS(PlayerRideUnlock, identifier, statOneUpgradeCounter, statTwoUpgradeCounter, statThreeUpgradeCounter)

class PlayerCharacterUnlockModel {
public:
    std::vector<PlayerCharacterUnlock> playerCharacterUnlocks;
};
SP_JSON_FIELDS(PlayerCharacterUnlockModel, playerCharacterUnlocks)

class PlayerRideUnlockModel {
public:
    std::vector<PlayerRideUnlock> playerRideUnlocks;
};
SP_JSON_FIELDS(PlayerRideUnlockModel, playerRideUnlocks)

struct PlayerSkinSelection {
    std::string identifier;
};
SP_JSON_FIELDS(PlayerSkinSelection, identifier)

class PlayerSkinSelectionModel {
public:
    PlayerSkinSelection mainSelectedSkin;
};
SP_JSON_FIELDS(PlayerSkinSelectionModel, mainSelectedSkin)
