/*
 * Handles the choices offered once an observed ghost has finished. Each button first passes the
 * same top-screen check and then hands over to shared singletons. Leaving stores navigation tokens
 * in the player data before the menu scene loads, watching resets the level and pops this screen,
 * and racing leaves observer mode and starts a game from the current one. The singletons may be
 * absent, so they are tested before use.
 */
#include "app/IdentifierUtil.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "online/DailyChallengeController.h"
#include "online/screens/PopupReplayViewController.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {
// False without a navigation controller, during a transition or with another screen on top, so a
// second tap while the screen is already changing does nothing.
bool IsTopScreen(MGGUI::MGViewController* screen) {
    MGGUI::MGNavigationController* nav = screen->NavigationController();
    return nav && !nav->IsInTransition() && nav->TopViewController() == screen;
}
}  // namespace

void RewatchDailyChallengeViewController::Start() {
    ::PlayerData* p = GameController::PlayerData();
    if (eng::Text* t = diamondAmountText.Get(); t && p) t->SetText(std::to_string(p->Currencies.currencyData.diamondAmount));
}

void RewatchDailyChallengeViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Rewatch Daily Challenge");
}

void RewatchDailyChallengeViewController::OnClickedNextButton() {
    if (!IsTopScreen(this)) return;
    // The tokens must be stored before the load, so that they are in place when the menu scene
    // comes up.
    SetNavigationTokens();
    if (GameController* flow = GameController::Instance()) flow->LoadMainMenuScene(false, true, true);
}

// The game mode picks the first token, then a character or ride try-out overrides it. In
// DailyChallenge mode with a ride id being tried out, the result is Worldmap followed by
// Select_Ride, not DailyChallenge. Without such a try-out the second token is left as it was.
void RewatchDailyChallengeViewController::SetNavigationTokens() {
    GameController* flow = GameController::Instance();
    ::PlayerData* p = GameController::PlayerData();
    if (!flow) return;
    if (p) {
        switch (flow->GameMode) {
            case GameMode::Normal: p->navigateToToken = NavigateToType::Worldmap; break;
            case GameMode::UserCreated: p->navigateToToken = p->userCreatedSource; break;
            case GameMode::DailyChallenge: p->navigateToToken = NavigateToType::DailyChallenge; break;
            default: p->navigateToToken = NavigateToType::None; break;
        }
        const std::optional<std::string>& tryOut = p->TryOuts.CurrentTryingOutIdentifier;
        if (tryOut && (IdentifierUtil::IsCharacterId(*tryOut) || IdentifierUtil::IsRideId(*tryOut))) {
            p->TryOuts.IsComingBackFromTryoutSession = true;
            p->navigateToToken = NavigateToType::Worldmap;
            // A ride's try-out returns to the ride selection, a character's to the character selection.
            p->navigateToTokenTwo =
                IdentifierUtil::IsRideId(*tryOut) ? NavigateToType::Select_Ride : NavigateToType::Select_Character;
        }
    }
}

void RewatchDailyChallengeViewController::OnClickedWatchButton() {
    if (!IsTopScreen(this)) return;
    // A missing level skips the reset, but the screen is still popped.
    if (LevelManager* level = LevelManager::Instance()) level->ResetGame(true, false, false);
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void RewatchDailyChallengeViewController::OnClickedRaceButton() {
    if (!IsTopScreen(this)) return;
    GameController* flow = GameController::Instance();
    if (!flow) return;
    // The track is inserted before the mode is initialised and the game starts; observer mode is
    // also switched off before that start.
    if (DailyChallengeController* dc = DailyChallengeController::Instance())
        dc->InsertEndlessTrackForSelectedDailyChallengeRace();
    flow->SetObserverMode(false);
    flow->InitializeDailyChallengeGameMode();
    flow->StartCampaignGameFromGame();
}

ENG_REFLECT {
    using R = RewatchDailyChallengeViewController;
    eng::Reflect<R>("RewatchDailyChallengeViewController")
        .Base<MGGUI::MGViewController>()
        .Field("diamondAmountText", &R::diamondAmountText)
        .Method("OnClickedNextButton", &R::OnClickedNextButton)
        .Method("OnClickedWatchButton", &R::OnClickedWatchButton)
        .Method("OnClickedRaceButton", &R::OnClickedRaceButton);
}
