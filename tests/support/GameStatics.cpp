/*
 * Puts static and singleton state back to a starting value, so that a second game boot in the same
 * process does not meet leftovers of the first. It runs straight through in one function: SDK
 * listeners first, then the registry and the classes with a reset of their own, then single static
 * fields.
 */
#include "support/GameStatics.h"

#include "app/AppServices.h"
#include "app/LoadSceneLoader.h"
#include "app/Singleton.h"
#include "app/SplashScreenShower.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Time.h"
#include "engine/data/PreferenceStore.h"
#include "menus/selection/SelectableTableViewCell.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DesktopStore.h"
#include "profile/PlayerCurrencyModel.h"
#include "profile/PlayerExperienceModel.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/Nubra.h"
#include "services/NubraPrivacyPolicy.h"
#include "services/NubraWalletUtil.h"
#include "services/ServicesHooks.h"

namespace sptest {

void ResetGameStatics() {
    // The SDK's events outlive an engine; their listeners die with it.
    auto& sdk = Nubra::Instance();
    // Done through the sdk reference before Nubra::ResetForTests further down, so the reference is
    // not used after that reset.
    sdk.OnAdAvailable.Clear();
    sdk.OnAdNotAvailable.Clear();
    sdk.OnAdStarted.Clear();
    sdk.OnAdFinished.Clear();
    sdk.OnPrivacyPolicyStatus.Clear();
    SingletonRegistry::ResetAll();
    LoadSceneLoader::ResetStatics();
    SplashScreenShower::ResetStatics();
    AppServices::Reset();
    DataLinks::Reset();
    ProfileLinks::Reset();
    ServicesHooks::Reset();
    NubraWalletUtil::ResetForTests();
    eng::Time::Reset();
    eng::PreferenceStore::ResetShared();
    Nubra::ResetForTests();
    NubraPrivacyPolicy::ResetForTests();
    DataManager::SetPlayerData(nullptr);
    DataManager::SetDataSheet(nullptr);
    DataManager::OnUpdatedPlayerData().Clear();
    // These events are static, so their listeners would stay registered into the next boot.
    PlayerCurrencyModel::onUserCurrencyDataUpdated.Clear();
    PlayerExperienceModel::onUserLevelDataUpdated.Clear();
    // Exists is asked first, so Instance is called only when there is a controller.
    if (GameController::Exists()) GameController::Instance()->onSkinShouldReload.Clear();
    Tutorial::ResetStatics();
    // Plain static fields with no reset function: a test that ends in the middle of a purchase
    // would leave them set.
    TesselIAP::IsPurchasing = false;
    TesselIAP::ActivePurchasingIAP.clear();
    RewardManager::ShouldShowDoubleRewardsButton = false;
    RewardManager::activeRewardChestType = DailyQuestGrandPrizeChestType::None;
    platform::DesktopSdkConsent::ResetForTests();
    platform::DesktopStore::SetCrashHandler(nullptr);
    // The last tap's time on the previous engine's clock would swallow the next game's first taps.
    SelectableTableViewCell::lastClickTimeStamp = -1000.0f;
}

}  // namespace sptest
