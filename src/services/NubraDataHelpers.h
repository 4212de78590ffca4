#pragma once
// The SDK's data views the facade builds and refreshes: the game-data catalogue and the SDK-held
// player data. Packages and promotions are fetched on demand (NubraPackages.h, NubraPromotions.h).

#include "services/NubraGameDataHelper.h"
#include "services/PlayerDataHelper.h"

using Tessel::GameData::NubraGameDataHelper;
using Tessel::PlayerData::PlayerDataHelper;
