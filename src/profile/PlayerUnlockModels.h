#pragma once
// Owned characters and rides with the upgrade steps bought on each of their three stats, and their
// purchases for gold or diamonds. The two models are twins over the sheet's character and ride tables.

#include <optional>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

struct PlayerSelectableUnlock {
    std::string identifier;
    int statOneUpgradeCounter = 0;
    int statTwoUpgradeCounter = 0;
    int statThreeUpgradeCounter = 0;

    // Stat 1, 2 or 3; null for any other number.
    int* Counter(int statNumber);
    const int* Counter(int statNumber) const;
};
SP_JSON_FIELDS(PlayerSelectableUnlock, identifier, statOneUpgradeCounter, statTwoUpgradeCounter,
               statThreeUpgradeCounter)

struct PlayerCharacterUnlock : PlayerSelectableUnlock {};
SP_JSON_FIELDS(PlayerCharacterUnlock, identifier, statOneUpgradeCounter, statTwoUpgradeCounter, statThreeUpgradeCounter)

struct PlayerRideUnlock : PlayerSelectableUnlock {};
SP_JSON_FIELDS(PlayerRideUnlock, identifier, statOneUpgradeCounter, statTwoUpgradeCounter, statThreeUpgradeCounter)

// Records only join the lists; counters change only through UnlockStatTo and the merge. Nothing here
// saves the profile except the wallet charge of a purchase. Returned records last until the next one
// joins the list.
class PlayerCharacterUnlockModel {
public:
    std::vector<PlayerCharacterUnlock> playerCharacterUnlocks;

    // The owned record; a character inside a bought pack becomes owned on this first question.
    PlayerCharacterUnlock* GetCharacterById(const std::string& identifier);
    bool HasUnlocked(const std::string& identifier) { return GetCharacterById(identifier) != nullptr; }
    // False when already owned or unknown to the sheet; unlocks the fixed ride too and queues the
    // inventory change under `reason` (the caller sends it and saves).
    bool UnlockCharacter(const std::string& identifier, const std::string& reason, const std::string& location);
    void UnlockAllCharacters(const std::string& reason, const std::string& location);
    bool PurchaseCharacterCustomAmount(const std::string& identifier, int cost, bool buyWithGold,
                                       const std::string& reason, const std::string& location);
    bool PurchaseCharacter(const std::string& identifier, bool buyWithGold, const std::string& reason,
                           const std::string& location);
    int RetrieveStatLevelForCharacter(const std::string& characterId, int statTypeNumber);
    bool PurchaseStatWithGold(const std::string& identifier, int statNumber, const std::string& reason,
                              const std::string& location);
    bool PurchaseStatWithDiamonds(const std::string& identifier, int statNumber, const std::string& reason,
                                  const std::string& location);
    bool UnlockStatTo(const std::string& identifier, int statNumber, int statValue, const std::string& reason,
                      const std::string& location);
    PlayerCharacterUnlock* First() { return playerCharacterUnlocks.empty() ? nullptr : &playerCharacterUnlocks[0]; }
    // A fresh record for an identifier the sheet lists; none otherwise.
    std::optional<PlayerCharacterUnlock> GetCachedUnlockObject(const std::string& identifier) const;
    PlayerCharacterUnlock* UnlockCharacterInternal(const std::string& identifier);
    // Takes an unlock back (a delivery undone after a failed save); false when it had none.
    bool RemoveUnlock(const std::string& identifier);

    // Owned items are the union of both sides, every counter the larger of both.
    static PlayerCharacterUnlockModel Merge(const PlayerCharacterUnlockModel& primary,
                                            const PlayerCharacterUnlockModel& secondary);
};
SP_JSON_FIELDS(PlayerCharacterUnlockModel, playerCharacterUnlocks)

class PlayerRideUnlockModel {
public:
    std::vector<PlayerRideUnlock> playerRideUnlocks;

    PlayerRideUnlock* GetRideById(const std::string& identifier);
    bool HasUnlocked(const std::string& identifier) { return GetRideById(identifier) != nullptr; }
    bool UnlockRide(const std::string& identifier, const std::string& reason, const std::string& location);
    void UnlockAllRides(const std::string& reason, const std::string& location);
    bool PurchaseRideCustomAmount(const std::string& identifier, int cost, bool buyWithGold, const std::string& reason,
                                  const std::string& location);
    bool PurchaseRide(const std::string& identifier, bool buyWithGold, const std::string& reason,
                      const std::string& location);
    int RetrieveStatLevelForRide(const std::string& rideId, int statTypeNumber);
    bool PurchaseStatWithGold(const std::string& identifier, int statNumber, const std::string& reason,
                              const std::string& location);
    bool PurchaseStatWithDiamond(const std::string& identifier, int statNumber, const std::string& reason,
                                 const std::string& location);
    bool UnlockStatTo(const std::string& identifier, int statNumber, int statValue, const std::string& reason,
                      const std::string& location);
    PlayerRideUnlock* First() { return playerRideUnlocks.empty() ? nullptr : &playerRideUnlocks[0]; }
    std::optional<PlayerRideUnlock> GetCachedUnlockObject(const std::string& identifier) const;
    PlayerRideUnlock* UnlockRideInternal(const std::string& identifier);
    bool RemoveUnlock(const std::string& identifier);

    static PlayerRideUnlockModel Merge(const PlayerRideUnlockModel& primary, const PlayerRideUnlockModel& secondary);
};
SP_JSON_FIELDS(PlayerRideUnlockModel, playerRideUnlocks)
