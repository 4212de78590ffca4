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

class ParsedDataSheet;
class PlayerData;

class PlayerCharacterUnlockModel {
public:
    std::vector<PlayerCharacterUnlock> playerCharacterUnlocks;

    // The owned record, or null.
    const PlayerCharacterUnlock* GetCharacterById(const std::string& identifier) const;
    bool HasUnlocked(const std::string& identifier) const { return GetCharacterById(identifier) != nullptr; }
    // False when already owned or unknown to the sheet; unlocks the fixed ride too and queues the
    // inventory change under `reason` (the caller sends it and saves).
    bool UnlockCharacter(const std::string& identifier, const std::string& reason, const std::string& location);
};
SP_JSON_FIELDS(PlayerCharacterUnlockModel, playerCharacterUnlocks)

class PlayerRideUnlockModel {
public:
    std::vector<PlayerRideUnlock> playerRideUnlocks;

    const PlayerRideUnlock* GetRideById(const std::string& identifier) const;
    bool HasUnlocked(const std::string& identifier) const { return GetRideById(identifier) != nullptr; }
    bool UnlockRide(const std::string& identifier, const std::string& reason, const std::string& location);
};
SP_JSON_FIELDS(PlayerRideUnlockModel, playerRideUnlocks)

struct PlayerSkinSelection {
    std::string identifier;
};
SP_JSON_FIELDS(PlayerSkinSelection, identifier)

class PlayerSkinSelectionModel {
public:
    PlayerSkinSelection mainSelectedSkin;

    void SelectSkin(const std::string& identifier) { mainSelectedSkin.identifier = identifier; }
    const std::string& GetSelectedIdentifier() const { return mainSelectedSkin.identifier; }
    bool HasSelectedIdentifier(const std::string& identifier) const { return GetSelectedIdentifier() == identifier; }
};
SP_JSON_FIELDS(PlayerSkinSelectionModel, mainSelectedSkin)
