/*
 * Runs the choices offered after a lost run. Appearing settles the price of a checkpoint continue
 * first, then asks for a reward video and fills the labels, because the video's answer is judged
 * against that price. The continue and restart handlers meet in RestartLevel, which resets the
 * level and pops the screen, while the menu and store handlers hand over to the game controller.
 * isShowing, raised on appearing and dropped on disappearing, guards the plain retry and the menu
 * button against presses outside that span.
 */
#include "race/screens/GameOverNoLivesViewController.h"

#include "app/Constants.h"
#include "app/MGSceneManager.h"
#include "data/DataSettingsModel.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/Application.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraAds.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "GameOverNoLivesViewController";
constexpr const char* kCostSetting = "restart_from_checkpoint_diamonds_cost";

LevelManager* Level() { return LevelManager::Exists() ? LevelManager::Instance() : nullptr; }
GameMode Mode() { return GameController::Exists() ? GameController::Instance()->GameMode : GameMode::Normal; }

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

}  // namespace

void GameOverNoLivesViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    if (Tutorial::IsActive()) {
        // A tutorial continue is free: 0 gives the OK label, hides the diamond icon and makes
        // ContinueCharge return 0.
        restartToCheckpointDiamondsCost = 0;
    } else {
        auto sheet = GameController::DataSheet();
        // An absent sheet or settings block gives INT32_MIN, which lands in the same negative
        // branch as a bad price.
        int cost = sheet && sheet->Settings ? sheet->Settings->GetInt(kCostSetting) : INT32_MIN;
        // A missing or negative price is shown as the OK label and charged as nothing.
        if (cost < 0)
            eng::Log::Errorf(kSrc, "The setting '{}' is missing or negative ({}); continuing costs nothing", kCostSetting,
                             cost);
        restartToCheckpointDiamondsCost = cost;
    }
    isShowing = true;
    if (GameController::ShouldShowRewardAds()) AskForVideo();
    UpdateVisuals();
}

void GameOverNoLivesViewController::AskForVideo() {
    // The answer may come after the screen is gone, so the callback tests its reference before
    // use.
    eng::Ref<GameOverNoLivesViewController> self(this);
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
        if (self) self->SetIsAdAvailable(available);
    });
}

void GameOverNoLivesViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Game Over ( No Lives )");
}

void GameOverNoLivesViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    isShowing = false;
}

void GameOverNoLivesViewController::UpdateVisuals() {
    GameMode mode = Mode();
    bool editorRun = MGSceneManager::HasSceneLoaded("LevelEditor");
    LevelManager* level = Level();
    // A user level played with the editor loaded swaps the menu button for the back button;
    // without the editor it keeps the menu button. The tutorial hides the menu button as well.
    SetActive(menuButton, !(mode == GameMode::UserCreated && editorRun) && !Tutorial::IsActive());
    SetActive(backButton, editorRun && mode == GameMode::UserCreated);
    // An absent identifier and an empty one both count as no checkpoint passed, which hides the
    // continue block.
    bool passedCheckpoint = level && level->currentCheckpointIdentifier && !level->currentCheckpointIdentifier->empty();
    SetActive(checkpointRestartParentObj, mode != GameMode::UserCreated && passedCheckpoint);
    int price = restartToCheckpointDiamondsCost;
    // Label and icon are touched when the price differs from the last one drawn. Starting from -1,
    // a price of 30 writes "30" and shows the icon; appearing again at 30 changes nothing, and at
    // 0 the OK label replaces the number and the icon goes.
    if (price != lastSetCheckpointDiamondsCost) {
        if (eng::Text* t = restartCheckpointDiamondsCostText.Get())
            t->SetText(price > 0 ? std::to_string(price) : MGLocalization::GetTranslation("common_ok_btn", false));
        SetActive(diamondIcon, price > 0);
        lastSetCheckpointDiamondsCost = price;
    }
    ::PlayerData* p = GameController::PlayerData();
    int diamonds = p ? p->Currencies.currencyData.diamondAmount : 0;
    if (diamonds != lastSetPlayerDiamondsAmount) {
        if (eng::Text* t = playerDiamondsAmountText.Get()) t->SetText(std::to_string(diamonds));
        lastSetPlayerDiamondsAmount = diamonds;
    }
}

void GameOverNoLivesViewController::SetIsAdAvailable(bool available) {
    // An unchanged answer leaves the button as it is. The video stands in for a price, so a free
    // continue gets no video button even when one is available.
    if (available == isAdAvailable) return;
    isAdAvailable = available;
    SetActive(adRestartToCheckpointButton, available && restartToCheckpointDiamondsCost > 0);
}

// Shared end of the retries and continues. A restart from the beginning clears the checkpoint
// before ResetGame runs; a continue leaves it in place and, if the powerup screen is wanted, first
// hands that screen the two listed powerups. The pop comes last and does not depend on a level
// manager being there.
void GameOverNoLivesViewController::RestartLevel(bool restartFromBeginning, bool showPowerupScreen) {
    LevelManager* level = Level();
    if (restartFromBeginning && level)
        level->SetCheckPoint(std::nullopt, eng::Vector3(0.0f), eng::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    if (!restartFromBeginning && showPowerupScreen && powerupViewController)
        RaceLinks::Get().economy.SetPowerUps(powerupViewController.Get(), {"PU_Shield", "PU_SuperTurbo"});
    if (level) level->ResetGame(restartFromBeginning, showPowerupScreen, false);
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void GameOverNoLivesViewController::OnRetryButtonClick() {
    if (isShowing) RestartLevel(true, true);
}

void GameOverNoLivesViewController::OnRetryToBeginningWithInterstitialButtonClick() {
    if (GameController::ShouldShowInterstitials()) NubraAds::Show(enumAdType::Interstitial, nullptr);
    RestartLevel(true, true);
}

void GameOverNoLivesViewController::OnRetryToCheckpointUsingAd() {
    eng::Ref<GameOverNoLivesViewController> self(this);
    NubraAds::Show(enumAdType::RewardVideo, [self](bool watched) {
        if (!self) return;
        // The next video is requested whether or not this one was watched; the continue is granted
        // for a watched one.
        self->AskForVideo();
        if (watched) self->RestartLevel(false, true);
    });
}

void GameOverNoLivesViewController::OnRetryToCheckpointUsingDiamonds() {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    // ContinueCharge turns a negative price into 0, so INT32_MIN is never negated and the amount
    // passed is never positive: a price of 30 passes -30. When AddDiamonds returns false nothing
    // restarts, and the popup receives the same charge.
    int charge = ContinueCharge();
    if (p->Currencies.AddDiamonds(-charge, kRetryReason, kRetryLocation, "", true, true, true)) {
        NubraWalletUtil::SendWalletEvent(kRetryReason);
        RestartLevel(false, !Tutorial::IsActive());
        return;
    }
    if (instantBuyCurrencyPopup)
        RaceLinks::Get().economy.ShowBuyDiamondsPopup(instantBuyCurrencyPopup.Get(), charge, nullptr);
}

void GameOverNoLivesViewController::OnPopupToStore() {
    if (::PlayerData* p = GameController::PlayerData()) p->navigateToToken = NavigateToType::Store;
    if (GameController* gc = GameController::Instance()) gc->LoadMainMenuScene(false, true, false);
}

void GameOverNoLivesViewController::OnMenuButtonClick() {
    if (!isShowing) return;
    if (GameController* gc = GameController::Instance()) gc->NavigateToMainMenuFromGame();
}

void GameOverNoLivesViewController::OnClickedGoToZindara() {
    eng::Application::OpenURL(std::string("market://details?id=") + Constants::C_APPID_ZD_ANDROID);
}

void GameOverNoLivesViewController::OnGoBackToLevelEditor() {
    // Clearing the flag first sends Back down its plain path; with it still set, Back would act as
    // the menu button or, in the tutorial, restart the level.
    backNeedsToGoToMainMenu = false;
    Back();
    if (LevelManager* level = Level()) level->GoToLevelEditor();
}

// Outside the tutorial a back press acts as the menu button and then clears the flag, so a further
// press takes the base class's route. In the tutorial, where the menu button is hidden, it
// restarts from the beginning.
void GameOverNoLivesViewController::Back() {
    if (!backNeedsToGoToMainMenu) {
        MGViewController::Back();
        return;
    }
    if (!Tutorial::IsActive()) {
        OnMenuButtonClick();
        backNeedsToGoToMainMenu = false;
    } else if (isShowing) {
        RestartLevel(true, true);
    }
}

void GameOverNoLivesViewController::OnApplicationFocus(bool focused) {
    // Returning to the app asks again while no video is known to be available; an inactive screen
    // starts no routine.
    if (!focused || isAdAvailable || !GameController::ShouldShowRewardAds()) return;
    if (!gameObject()->activeInHierarchy()) return;
    StartRoutine(AskAgainAfterFocus());
}

eng::Routine GameOverNoLivesViewController::AskAgainAfterFocus() {
    co_await eng::WaitRealSeconds{0.2f};
    if (GameController::ShouldShowRewardAds()) AskForVideo();
}

// Members are registered under these strings, so renaming one in C++ should leave its string alone
// unless the users of that name change too.
ENG_REFLECT {
    using G = GameOverNoLivesViewController;
    eng::Reflect<G>("GameOverNoLivesViewController")
        .Base<MGGUI::MGViewController>()
        .Field("restartCheckpointDiamondsCostText", &G::restartCheckpointDiamondsCostText)
        .Field("playerDiamondsAmountText", &G::playerDiamondsAmountText)
        .Field("checkpointRestartParentObj", &G::checkpointRestartParentObj)
        .Field("diamondIcon", &G::diamondIcon)
        .Field("adRestartToCheckpointButton", &G::adRestartToCheckpointButton)
        .Field("menuButton", &G::menuButton)
        .Field("backButton", &G::backButton)
        .Field("instantBuyCurrencyPopup", &G::instantBuyCurrencyPopup)
        .Field("powerupViewController", &G::powerupViewController)
        .Method("OnRetryButtonClick", &G::OnRetryButtonClick)
        .Method("OnRetryToBeginningWithInterstitialButtonClick", &G::OnRetryToBeginningWithInterstitialButtonClick)
        .Method("OnRetryToCheckpointUsingAd", &G::OnRetryToCheckpointUsingAd)
        .Method("OnRetryToCheckpointUsingDiamonds", &G::OnRetryToCheckpointUsingDiamonds)
        .Method("OnPopupToStore", &G::OnPopupToStore)
        .Method("OnMenuButtonClick", &G::OnMenuButtonClick)
        .Method("OnClickedGoToZindara", &G::OnClickedGoToZindara)
        .Method("OnGoBackToLevelEditor", &G::OnGoBackToLevelEditor);
}
