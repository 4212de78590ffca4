// The in-race display as the door to the other race screens, the turbo bought during the race, the
// better-ride panel, the back press and the display's reflection.

#include "app/ImageNumberTimer.h"
#include "app/VLResources.h"
#include "data/DataLevelModel.h"
#include "data/DataCatalogueModels.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/screens/GameHUDViewController.h"
#include "race/InputController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/screens/ResultsViewController.h"
#include "services/NubraWalletUtil.h"
#include "tracks/editor/LevelEditorViewController.h"
#include "ui_framework/MGNavigationController.h"

using MGGUI::MGViewController;

namespace {

constexpr const char* kSrc = "GameHUDViewController";
constexpr const char* kTurbo = "PU_SuperTurbo";
constexpr const char* kLimitedDiamonds = "limited_offer_diamonds";

// Instance is asked for only once Exists has confirmed it, so callers get null when there is no
// race director.
LevelManager* Level() { return LevelManager::Exists() ? LevelManager::Instance() : nullptr; }
// Without a game controller the mode counts as Normal.
GameMode Mode() { return GameController::Exists() ? GameController::Instance()->GameMode : GameMode::Normal; }

void PlayAll(const GameHUDViewController::Effects& effects) {
    for (const auto& e : effects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) g->Play(true);
}

// An empty slot and a screen of another class both give null, and ShowGameResults then pushes the
// screen without filling it in.
ResultsViewController* Results(const GameHUDViewController::Screen& s) {
    return dynamic_cast<ResultsViewController*>(s.Get());
}

}  // namespace

// ------------------------------------------------------------------------------------ screens

bool GameHUDViewController::Push(const Screen& screen, const char* what) {
    // The result says whether the screen was handed to the navigation controller. The
    // daily-challenge start and the powerup screen depend on it: on false they run their callback
    // themselves, so that the race does not wait for a screen that never came.
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!screen || !nav) {
        eng::Log::Info(kSrc, std::string("No ") + what + " screen in this interface scene");
        return false;
    }
    nav->PushViewController(screen.Get(), true);
    return true;
}

// Compares the top of the navigation stack with the result, game-over, daily-challenge and
// daily-quest screens. Pause, powerup, test-complete and the level editor do not count as
// blocking. An empty slot cannot match, because a null top has already returned.
bool GameHUDViewController::IsShowingBlockingView() const {
    MGGUI::MGNavigationController* nav = NavigationController();
    MGViewController* top = nav ? nav->LocalTopViewController() : nullptr;
    if (!top) return false;
    for (const Screen* s : {&resultsNormalViewController, &resultsOtherViewController, &gameOverViewController,
                            &ingameDailyChallengeViewController, &rewatchDailyChallengeViewcontroller,
                            &dailyQuestViewcontroller})
        if (s->Get() == top) return true;
    return false;
}

void GameHUDViewController::ShowGameResults(bool reachedNewHighscore, bool isPlayerDead) {
    HideBetterUI();
    bool observing = GameController::Exists() && GameController::Instance()->IsObserving;
    GameMode mode = Mode();
    // Observing is tested before the mode, so a watched daily challenge ends on the rewatch screen
    // and not on the challenge's own result screen.
    if (observing) {
        Push(rewatchDailyChallengeViewcontroller, "rewatch");
    } else if (mode == GameMode::DailyChallenge) {
        // The flag is true for the result and false for the start of a challenge, which share this
        // one screen. The answer is not used here: the push follows whether or not the screen
        // could be prepared.
        if (ingameDailyChallengeViewController)
            RaceLinks::Get().online.PrepareDailyChallengeScreen(ingameDailyChallengeViewController.Get(), true, nullptr);
        Push(ingameDailyChallengeViewController, "daily-challenge result");
    } else {
        // Each mode that gets this far and is not Normal, such as UserCreated, shares the second
        // results screen.
        const Screen& screen = mode == GameMode::Normal ? resultsNormalViewController : resultsOtherViewController;
        // The high score, the animation flag and the reason text are set before the push, so the
        // screen has them by the time it comes up.
        if (ResultsViewController* results = Results(screen)) {
            results->SetHighScoreAchieved(reachedNewHighscore);
            results->PlayResultsAnimation = true;
            results->SetResultsReasonText(isPlayerDead);
        }
        Push(screen, "results");
    }
}

void GameHUDViewController::ShowGameOver(int) {
    MGGUI::MGNavigationController* nav = NavigationController();
    // Game over is shown only while the display itself is on top. If another screen already covers
    // it, nothing is pushed over that screen and the better-ride panel is left as it is.
    if (!nav || nav->TopViewController() != this) return;
    HideBetterUI();
    // A daily challenge gets no game-over screen, though its better-ride panel has been put away
    // by now.
    if (Mode() != GameMode::DailyChallenge) Push(gameOverViewController, "game-over");
}

void GameHUDViewController::ShowTestComplete() {
    MGGUI::MGNavigationController* nav = NavigationController();
    // The same rule as for game over: a screen that already covers the display keeps its place.
    if (!nav || nav->TopViewController() != this) return;
    HideBetterUI();
    Push(testCompleteViewController, "test-complete");
}

void GameHUDViewController::ShowPause() {
    HideBetterUI();
    Push(pauseViewController, "pause");
}

// The scene's editor screen is looked up only while the slot is empty, and the slot then keeps it
// for later calls.
void GameHUDViewController::ShowLevelEditor() {
    HideBetterUI();
    // The editor screen lives in the editor's own scene, loaded before this interface scene.
    if (!levelEditorViewController) levelEditorViewController = Screen(LevelEditorViewController::SceneInstance());
    Push(levelEditorViewController, "level-editor");
}

// The steps run in order and stop at the first that fails: the screen exists, it takes the
// callback, it is pushed. Preparing comes before pushing, so the start button has its callback
// when the screen shows.
void GameHUDViewController::ShowDailyChallengeStartScreen(std::function<void()> onClickedStartButton) {
    // Without its screen the race goes on as though start was pressed.
    if (!ingameDailyChallengeViewController ||
        !RaceLinks::Get().online.PrepareDailyChallengeScreen(ingameDailyChallengeViewController.Get(), false,
                                                             onClickedStartButton) ||
        !Push(ingameDailyChallengeViewController, "daily-challenge start")) {
        if (onClickedStartButton) onClickedStartButton();
    }
}

// Works like the daily-challenge start: the callback is handed over before the push, and a failure
// at any step ends in calling it directly, so the caller hears back even when there is no screen.
void GameHUDViewController::ShowPowerups(std::function<void()> onPowerupSelected) {
    if (powerupViewController &&
        RaceLinks::Get().setPowerupSelectedCallback(powerupViewController.Get(), onPowerupSelected) &&
        Push(powerupViewController, "powerup"))
        return;
    // Without a powerup screen that takes the callback the screen counts as skipped.
    if (onPowerupSelected) onPowerupSelected();
}

// ------------------------------------------------------------------------------------ turbo purchase

void GameHUDViewController::OnButtonBuyPowerupPress() {
    ::PlayerData* p = GameController::PlayerData();
    // Buys one turbo with diamonds and fires it, or, when the balance is too low, offers diamonds
    // and pauses the race behind the popup. The profile, the powerup sheet and the race director
    // are all needed; if one is missing the press does nothing.
    auto sheet = GameController::DataSheet();
    LevelManager* level = Level();
    if (!p || !sheet || !sheet->Powerups || !level) return;
    // The buy area shares the turbo's cooldown with every other way of firing it.
    if (powerupCooldownRoutine || (imagePowerupCooldown && imagePowerupCooldown->fillAmount() != 0.0f) ||
        level->GameState != GameState::Playing)
        return;
    const DataPowerup* row = sheet->Powerups->GetPowerupByIdentifier(kTurbo);
    if (!row) {
        eng::Log::Error(kSrc, std::string("Unable to find powerup ") + kTurbo);
        return;
    }
    // Only a warning: the purchase goes on.
    if (!row->isConsumable) eng::Log::Warn(kSrc, std::string("Powerup is not a consumable! Powerup selected : ") + kTurbo);
    int cost = row->diamondCost;
    // The popup may close after this display has gone, so its callback holds a Ref that it can
    // test instead of a bare this.
    eng::Ref<GameHUDViewController> self(this);
    auto onClose = [self] {
        if (self) self->OnBuyCurrencyPopupClosed();
    };
    if (!p->Currencies.HasEnoughDiamondsForValue(cost)) {
        RaceLinks& links = RaceLinks::Get();
        bool shown = false;
        // While the limited diamond offer's key is on cooldown its store popup is used; otherwise
        // the instant-buy popup is, which is given the cost. The choice is made once: a store
        // popup that does not show is not replaced by the other one.
        if (storeIAPPopupView && p->CooldownTimes.IsOnCooldown(kLimitedDiamonds)) {
            std::string iap = sheet->StoreItems ? sheet->StoreItems->GetStoreIAPByLimitedOffeyKey(kLimitedDiamonds) : "";
            shown = links.economy.ShowPurchaseButton(storeIAPPopupView.Get(), iap, "Ingame", true, onClose);
        } else if (instantBuyDiamondsView) {
            shown = links.economy.ShowBuyDiamondsPopup(instantBuyDiamondsView.Get(), cost, onClose);
        }
        // Without a popup to close nothing would resume the race: it is not paused.
        if (!shown) return;
        // The race stops only once a popup is up, because closing that popup is what leads to
        // ResumeGame.
        GameController::PauseGame();
        level->StopGame(GameState::Paused);
        return;
    }
    // One reason tags both the powerup gained and the diamonds spent, and the wallet event goes
    // out after both changes.
    const std::string reason = NubraWalletUtil::Reason_ItemBought;
    p->Powerups.AddPowerupCount(row->type, 1, reason, "Ingame", true, false);
    p->Currencies.AddDiamonds(-cost, reason, "Ingame", "", true, true, true);
    NubraWalletUtil::SendWalletEvent(reason);
    // The turbo must be the selected powerup before it is used: OnPowerupUsed ignores any
    // identifier but the selected one, and would then start no cooldown.
    p->Powerups.SelectPowerup(row->type);
    // Raises the same flag as a press on the use area, so the turbo just bought is fired without a
    // second press.
    if (InputController::Exists()) InputController::Instance()->menuPowerupUsed = true;
}

void GameHUDViewController::OnBuyCurrencyPopupClosed() {
    // Diamonds bought in the popup can bring up a reward screen. The race then stays stopped until
    // that screen has gone; otherwise it resumes at once.
    if (RaceLinks::Get().rewardScreenIsShowing()) {
        StartRoutine(WaitForRewardScreenThenResume());
        return;
    }
    if (LevelManager* level = Level()) level->ResumeGame();
}

eng::Routine GameHUDViewController::WaitForRewardScreenThenResume() {
    while (RaceLinks::Get().rewardScreenIsShowing()) co_await eng::NextFrame{};
    // The director is looked up after the wait and not held across it, since the race may have
    // ended meanwhile.
    if (LevelManager* level = Level()) level->ResumeGame();
}

// ------------------------------------------------------------------------------------ better-ride panel

void GameHUDViewController::ShowBetterUI(int indexToShow) {
    // An index of -1 means that no panel is showing. A second request is ignored until
    // HideBetterUI has put the first panel away, and an index outside the list is ignored too.
    if (currentBetterIndex != -1 || indexToShow < 0 || indexToShow >= static_cast<int>(betterUIContainers.size()))
        return;
    currentBetterIndex = indexToShow;
    BetterUIContainer& panel = betterUIContainers[static_cast<size_t>(indexToShow)];
    if (eng::Image* image = panel.rideImage.Get()) {
        ::PlayerData* p = GameController::PlayerData();
        auto sheet = GameController::DataSheet();
        std::optional<std::string> ride;
        // Panel 1 pictures the ride the player has selected, panel 0 the one recommended for the
        // selected level. For any other index, an empty ride or a sprite that does not load, the
        // image keeps what it had; the panel still comes in.
        if (indexToShow == 1 && p) ride = p->RideSkinSelections.mainSelectedSkin.identifier;
        if (indexToShow == 0 && p && sheet && sheet->Levels) ride = sheet->Levels->GetRecommendedRideById(p->selectedLevelIndex);
        if (ride && !ride->empty())
            if (auto sprite = VLResources::Load<eng::Sprite>(ResourceType::IP_SPECIFIC, "GUI/Rides/Large/" + *ride))
                image->SetSprite(sprite);
    }
    PlayAll(panel.panelInEffects);
}

void GameHUDViewController::HideBetterUI() {
    // The screens' show methods call this without checking first: with no panel up it does
    // nothing, so the out effects play once for each panel shown.
    if (currentBetterIndex == -1) return;
    // The index is tested again in case the list has become shorter since the panel was shown. It
    // is reset either way.
    if (currentBetterIndex < static_cast<int>(betterUIContainers.size()))
        PlayAll(betterUIContainers[static_cast<size_t>(currentBetterIndex)].panelOutEffects);
    currentBetterIndex = -1;
}

void GameHUDViewController::OnBetterRideUIPress() {
    LevelManager* level = Level();
    // The first press sets didClickBetterUI, so further presses while the menu is loading are
    // dropped.
    if (currentBetterIndex == -1 || !level || didClickBetterUI) return;
    didClickBetterUI = true;
    GameController::PauseGame();
    level->StopGame(GameState::Paused);
    if (::PlayerData* p = GameController::PlayerData()) {
        // Outside Normal mode the menu gets one destination, the ride selection. In Normal mode it
        // gets two, the world map and then the ride selection. They are stored before the load is
        // asked for, so the menu can find them.
        if (Mode() != GameMode::Normal) {
            p->navigateToToken = NavigateToType::Select_Ride;
        } else {
            p->navigateToToken = NavigateToType::Worldmap;
            p->navigateToTokenTwo = NavigateToType::Select_Ride;
        }
    }
    if (GameController* gc = GameController::Instance()) gc->LoadMainMenuScene(false, true, false);
}

// ------------------------------------------------------------------------------------ back

void GameHUDViewController::Back() {
    // One press does one thing, in this order: close the diamond popup, close the store popup, or
    // pass a menu press to the level editor. Returning after each keeps a single press from
    // closing a popup and leaving the editor as well. Without a race director the press is
    // ignored.
    LevelManager* level = Level();
    if (!level) return;
    RaceLinks& links = RaceLinks::Get();
    if (instantBuyDiamondsView && links.economy.PopupIsShowing(instantBuyDiamondsView.Get())) {
        links.economy.HidePopup(instantBuyDiamondsView.Get());
        return;
    }
    if (storeIAPPopupView && links.economy.PopupIsShowing(storeIAPPopupView.Get())) {
        links.economy.HidePopup(storeIAPPopupView.Get());
        return;
    }
    if (level->IsLevelEditor && InputController::Exists()) {
        // The editor gets its back press as the input flag that the on-screen menu button also
        // sets.
        InputController::Instance()->menuPressedMenu = true;
        return;
    }
    // No default pop: the display is the root, and the same Escape is the input controller's pause
    // press, so a pop here would take off the pause screen that press has just pushed.
}

// The names are plain strings, separate from the C++ identifiers: renaming a member does not
// change its registered name, and a new scene slot or button handler has to be added here by hand.
// Run-time state such as playState and the routine handles is not registered.
ENG_REFLECT {
    using H = GameHUDViewController;
    using C = H::ScoreEffectContainer;
    eng::Reflection::Enum<C::PlayState>("GameHUDViewController.PlayState", rttr::value("None", C::PlayState::None),
                                        rttr::value("In", C::PlayState::In), rttr::value("Bounce", C::PlayState::Bounce),
                                        rttr::value("Out", C::PlayState::Out));
    eng::Reflect<C>("GameHUDViewController.ScoreEffectContainer")
        .Field("inEffects", &C::inEffects)
        .Field("bounceEffects", &C::bounceEffects)
        .Field("outEffects", &C::outEffects);
    eng::Reflect<H::BetterUIContainer>("GameHUDViewController.BetterUIContainer")
        .Field("panelInEffects", &H::BetterUIContainer::panelInEffects)
        .Field("panelOutEffects", &H::BetterUIContainer::panelOutEffects)
        .Field("rideImage", &H::BetterUIContainer::rideImage);
    eng::Reflect<H>("GameHUDViewController")
        .Base<MGViewController>()
        .Field("pauseViewController", &H::pauseViewController)
        .Field("gameOverViewController", &H::gameOverViewController)
        .Field("resultsNormalViewController", &H::resultsNormalViewController)
        .Field("resultsOtherViewController", &H::resultsOtherViewController)
        .Field("ingameDailyChallengeViewController", &H::ingameDailyChallengeViewController)
        .Field("levelEditorViewController", &H::levelEditorViewController)
        .Field("powerupViewController", &H::powerupViewController)
        .Field("testCompleteViewController", &H::testCompleteViewController)
        .Field("rewatchDailyChallengeViewcontroller", &H::rewatchDailyChallengeViewcontroller)
        .Field("dailyQuestViewcontroller", &H::dailyQuestViewcontroller)
        .Field("powerupButton", &H::powerupButton)
        .Field("buyTurboPowerupCollider", &H::buyTurboPowerupCollider)
        .Field("useTurboPowerupCollider", &H::useTurboPowerupCollider)
        .Field("imageIconDiamondPowerup", &H::imageIconDiamondPowerup)
        .Field("imagePowerupCooldown", &H::imagePowerupCooldown)
        .Field("imagePowerupButton", &H::imagePowerupButton)
        .Field("imagePowerupIcon", &H::imagePowerupIcon)
        .Field("notEnoughDiamondsColor", &H::notEnoughDiamondsColor)
        .Field("notEnoughDiamondsIconColor", &H::notEnoughDiamondsIconColor)
        .Field("textPowerupCounter", &H::textPowerupCounter)
        .Field("textGameTime", &H::textGameTime)
        .Field("imageGameTime", &H::imageGameTime)
        .Field("textGameDistance", &H::textGameDistance)
        .Field("textGameScore", &H::textGameScore)
        .Field("textGoldAmount", &H::textGoldAmount)
        .Field("textObstacleBonus", &H::textObstacleBonus)
        .Field("textObstacleBonusMultiplier", &H::textObstacleBonusMultiplier)
        .Field("textDelayedScore", &H::textDelayedScore)
        .Field("betterUIContainers", &H::betterUIContainers)
        .Field("countdownEffects", &H::countdownEffects)
        .Field("checkpointEffects", &H::checkpointEffects)
        .Field("lastSecondsCountdownEffects", &H::lastSecondsCountdownEffects)
        .Field("obstacleBonusEffects", &H::obstacleBonusEffects)
        .Field("goldEffects", &H::goldEffects)
        .Field("delayedScoreParticleEffect", &H::delayedScoreParticleEffect)
        .Field("iconGoldMediumNormal", &H::iconGoldMediumNormal)
        .Field("iconGoldMediumDoubled", &H::iconGoldMediumDoubled)
        .Field("imageIconGoldObstacles", &H::imageIconGoldObstacles)
        .Field("imageIconGoldTopLeft", &H::imageIconGoldTopLeft)
        .Field("rotateLeftButton", &H::rotateLeftButton)
        .Field("rotateRightButton", &H::rotateRightButton)
        .Field("ghostIndicator", &H::ghostIndicator)
        .Field("instantBuyDiamondsView", &H::instantBuyDiamondsView)
        .Field("storeIAPPopupView", &H::storeIAPPopupView)
        .Method("OnButtonMenuPress", &H::OnButtonMenuPress)
        .Method("OnButtonPowerupPress", &H::OnButtonPowerupPress)
        .Method("OnButtonPowerupPressTutorial", &H::OnButtonPowerupPressTutorial)
        .Method("OnButtonMoveLeft", &H::OnButtonMoveLeft)
        .Method("OnButtonMoveRight", &H::OnButtonMoveRight)
        .Method("OnButtonRotateLeft", &H::OnButtonRotateLeft)
        .Method("OnButtonRotateRight", &H::OnButtonRotateRight)
        .Method("OnButtonBuyPowerupPress", &H::OnButtonBuyPowerupPress)
        .Method("OnBetterRideUIPress", &H::OnBetterRideUIPress)
        .Method("InterruptStartCountdown", &H::InterruptStartCountdown);
}
