/*
 * Installs the hooks of the game's subsystems in one fixed sequence, data first and menus last, so
 * that a later installer can build on what the ones before it have registered.
 */
#include "menus/GameServices.h"

#include "data/DataServices.h"
#include "economy/EconomyServices.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "menus/MenusLinks.h"
#include "online/OnlineServices.h"
#include "profile/ProfileServices.h"
#include "race/GameController.h"
#include "services/NubraServices.h"

namespace GameServices {

void InstallAll() {
    DataServices::Install();
    ProfileServices::Install();
    GameController::Install();
    NubraServices::Install();
    EconomyServices::Install();
    RaceEconomyLinks::Install();
    OnlineServices::Install();
    MenusLinks::Install();
}

}  // namespace GameServices
