/*
 * Picks the pause menu that fits the game mode, the tutorial and observing, and turns its buttons
 * into calls on the level manager or the game controller. Continue, retry and watch act on the
 * loaded level and pop the screen; menu, store, race and skip go through the game controller.
 * isShowing, set once the race objects are found and dropped on disappearing, makes several
 * handlers ignore presses outside that span. Video availability is requested on appearing and
 * again after a return to the app.
 */
#include "race/screens/PausedViewController.h"

#include "app/IdentifierUtil.h"
#include "app/PopupUtil.h"
#include "app/TimeToStringUtil.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraAds.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {

LevelManager* Level() { return LevelManager::Exists() ? LevelManager::Instance() : nullptr; }

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}

const eng::Quaternion kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

void PausedViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    auto sheet = GameController::DataSheet();
    LevelManager* level = Level();
    if (!GameController::Exists() || !level || !sheet) return;
    isShowing = true;
    bool tutorial = Tutorial::IsActive();
    GameController* gc = GameController::Instance();
    GameMode mode = gc->GameMode;
    // Observing takes precedence over the game mode and returns early, so the other menus, the
    // timer and the video request are left untouched. With no observer menu assigned, the mode
    // decides as usual.
    if (menuObserver && gc->IsObserving) {
        SetActive(menuObserver, true);
        return;
    }
    // The three conditions exclude each other, so one menu is switched on: the daily challenge
    // wins over the tutorial, and the normal menu takes what remains.
    SetActive(menuMultiplayer, mode == GameMode::DailyChallenge);
    SetActive(menuNormal, mode != GameMode::DailyChallenge && !tutorial);
    SetActive(menuTutorial, tutorial && mode != GameMode::DailyChallenge);
    if (timerTextGraphic && level->scoreManager && sheet->Settings) {
        // Time left is the limit minus the time raced, worked out once per appearance: a limit of
        // 120 with 45.5 seconds raced gives 74.5.
        float left = static_cast<float>(sheet->Settings->GetInt("dailychallenge_max_time_in_seconds")) -
                     level->scoreManager->GameTime();
        timerTextGraphic->SetText(TimeToStringUtil::SecondsToStringMMSSZZ(left));
    }
    if (GameController::ShouldShowRewardAds()) AskForVideo();
}

void PausedViewController::AskForVideo() {
    // The reference is tested in the callback because the answer can arrive after the screen is
    // gone.
    eng::Ref<PausedViewController> self(this);
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
        if (self) self->isAdAvailable = available;
    });
}

void PausedViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Pause");
}

void PausedViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    isShowing = false;
}

void PausedViewController::PopSelf() {
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void PausedViewController::OnContinueButtonClick() {
    if (!isShowing) return;
    // The level resumes before the pop, and the screen still closes when there is no level
    // manager.
    if (LevelManager* level = Level()) level->ResumeGame();
    PopSelf();
}

void PausedViewController::Back() {
    // Only once the screen has come in: the press that opened it is no back press of its own.
    MGGUI::MGNavigationController* nav = NavigationController();
    if (nav && (nav->IsInTransition() || nav->LocalTopViewController() != this)) return;
    OnContinueButtonClick();
}

void PausedViewController::OnRetryButtonClick() {
    if (!isShowing) return;
    if (LevelManager* level = Level()) {
        // The checkpoint is cleared before the reset, so the run does not keep the old one. The
        // second argument of ResetGame asks for the powerup screen.
        level->SetCheckPoint(std::nullopt, eng::Vector3(0.0f), kNoRotation);
        level->ResetGame(true, true, false);
    }
    PopSelf();
}

void PausedViewController::OnSettingsButtonClick() {
    MGGUI::MGViewController* settings = settingsViewController.Get();
    if (!settings) return;
    // The settings screen gets its back button before it is pushed, giving the player a way back
    // to the pause menu.
    RaceLinks::Get().enableSettingsBackButton(settings, true);
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PushViewController(settings, true);
}

void PausedViewController::OnMenuButtonClick() {
    if (!isShowing) return;
    if (::PlayerData* p = GameController::PlayerData()) {
        // No try-out and an empty identifier are treated alike. The return from a try-out is
        // marked for a character or a ride, and before navigation starts.
        const std::string& id = p->TryOuts.CurrentTryingOutIdentifier ? *p->TryOuts.CurrentTryingOutIdentifier : "";
        if (!id.empty() && (IdentifierUtil::IsCharacterId(id) || IdentifierUtil::IsRideId(id)))
            p->TryOuts.IsComingBackFromTryoutSession = true;
    }
    if (GameController* gc = GameController::Instance()) gc->NavigateToMainMenuFromGame();
    VLEvents::TrackLevelQuitEvent();
}

void PausedViewController::OnPopupToStore() {
    if (::PlayerData* p = GameController::PlayerData()) p->navigateToToken = NavigateToType::Store;
    if (GameController* gc = GameController::Instance()) gc->LoadMainMenuScene(false, true, false);
}

void PausedViewController::OnClickedWatchButton() {
    PopSelf();
    // Watching again restarts from the beginning like a retry, but without the powerup screen.
    if (LevelManager* level = Level()) level->ResetGame(true, false, false);
}

void PausedViewController::OnClickedRaceButton() {
    // The track for the selected challenge is inserted first; observer mode is then switched off
    // and the daily challenge mode set up before the race starts, since the start relies on that
    // state.
    RaceLinks::Get().dailyChallenge.InsertEndlessTrackForSelectedDailyChallengeRace();
    GameController* gc = GameController::Instance();
    if (!gc) return;
    gc->SetObserverMode(false);
    gc->InitializeDailyChallengeGameMode();
    gc->StartCampaignGameFromGame();
}

void PausedViewController::OnSkipTutorialButtonClick() {
    if (!isShowing) return;
    // The popup can outlive this screen, so the confirm callback tests its reference; declining
    // does nothing.
    eng::Ref<PausedViewController> self(this);
    PopupUtil::Show(
        "PopupSkipTutorial", true,
        [self] {
            if (self) self->OnSkipYes();
        },
        [] {});
}

void PausedViewController::OnSkipYes() {
    // The tutorial is ended before the menu loads, and the navigation token is reset to None so
    // that no earlier destination is carried over.
    if (Tutorial* t = Tutorial::Instance()) t->EndTutorial();
    if (::PlayerData* p = GameController::PlayerData()) p->navigateToToken = NavigateToType::None;
    if (GameController* gc = GameController::Instance()) gc->LoadMainMenuScene(false, true, false);
}

void PausedViewController::OnApplicationFocus(bool focused) {
    // A new request is made when no video is known to be available and the screen is active, since
    // the routine runs on this object.
    if (!focused || isAdAvailable || !GameController::ShouldShowRewardAds()) return;
    if (!gameObject()->activeInHierarchy()) return;
    StartRoutine(AskAgainAfterFocus());
}

eng::Routine PausedViewController::AskAgainAfterFocus() {
    co_await eng::WaitRealSeconds{0.5f};
    // Eligibility is tested again because it may have changed during the wait.
    if (GameController::ShouldShowRewardAds()) AskForVideo();
}

// Handlers and fields are registered by string, so a renamed member needs its old string kept or
// its users updated.
ENG_REFLECT {
    using P = PausedViewController;
    eng::Reflect<P>("PausedViewController")
        .Base<MGGUI::MGViewController>()
        .Field("menuMultiplayer", &P::menuMultiplayer)
        .Field("menuNormal", &P::menuNormal)
        .Field("menuObserver", &P::menuObserver)
        .Field("menuTutorial", &P::menuTutorial)
        .Field("timerTextGraphic", &P::timerTextGraphic)
        .Field("settingsViewController", &P::settingsViewController)
        .Method("OnContinueButtonClick", &P::OnContinueButtonClick)
        .Method("OnRetryButtonClick", &P::OnRetryButtonClick)
        .Method("OnSettingsButtonClick", &P::OnSettingsButtonClick)
        .Method("OnMenuButtonClick", &P::OnMenuButtonClick)
        .Method("OnPopupToStore", &P::OnPopupToStore)
        .Method("OnClickedWatchButton", &P::OnClickedWatchButton)
        .Method("OnClickedRaceButton", &P::OnClickedRaceButton)
        .Method("OnSkipTutorialButtonClick", &P::OnSkipTutorialButtonClick)
        .Method("OnSkipYes", &P::OnSkipYes);
}
