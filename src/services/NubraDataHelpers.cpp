/*
 * Refreshes the cached SDK texts; an absent answer replaces the old text with an empty one, and
 * still counts.
 */
#include "services/NubraDataHelpers.h"

#include "services/NubraAndroidTesselImplementation.h"

void NubraGameDataHelper::Update() {
    gameData_ = sdk_.GetNubraGameDataFromSdk().value_or("");
    ++updates_;
}

void PlayerDataHelper::Update() {
    wallet_ = sdk_.GetWalletFromSdk().value_or("");
    inventory_ = sdk_.GetInvetoryFromSdk().value_or("");
    ++updates_;
}
