#pragma once
// Picks the one promotion the main menu offers after a race: walks the data sheet's order of promotion
// types from the profile's position, skips the ones that do not fit the player, and starts the
// reward queue's tease for the rate-the-app and cross-promotion screens.

#include "data/DataEnums.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "services/ServicesHooks.h"

class PromoScreenShower : public eng::Component {
public:
    static constexpr int kMaxTries = 10;
    static constexpr float kTeaseDelaySeconds = 1.0f;

    // Accepting a type stores the next position and saves the profile locally; `Unkown` changes nothing
    // but the pack position of skipped packs.
    PromoType DeterminePromoPopup(int index, int tries);
    // One second of game time later, an empty grant of the tease source plays the reward queue.
    eng::Routine ShowRewardAfterDelay(RewardSource reward);

private:
    // The shown tease's screen comes from the reward engine of the scene.
    void StartTease(RewardSource reward);
};
