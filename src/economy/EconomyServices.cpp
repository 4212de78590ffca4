/*
 * Hands callbacks to the layers that need the store; the facade is created or restarted when they
 * run, not during Install.
 */
#include "economy/EconomyServices.h"

#include "app/AppServices.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/TesselIAP.h"
#include "platform/DesktopStore.h"
#include "race/tutorial/Tutorial.h"

void EconomyServices::Install() {
    platform::DesktopStore::Install();
    AppServices::Get().createStore = [] { TesselIAP::Init(); };
    // Does nothing while no facade exists.
    Tutorial::reInitializeStore = [] {
        if (TesselIAP::Exists())
            if (TesselIAP* facade = TesselIAP::Instance()) facade->ReInitialize();
    };
    RewardManager::InstallHooks();
}
