/*
 * Runs the root menu screen: it waits for data and navigation, then turns the navigation tokens in
 * the player data into pushed screens or shows itself. Button handlers pass through Guard, which
 * drops clicks while ignoreButtons is set, and mostly end in PushOrLog. ViewDidAppear and
 * ViewWillDisappear open and close the window in which the daily login may be checked, using
 * CanShowDailyLogin and didCheckDailyLoginOnEnter, which StartUpRoutine shares. Replies from the
 * daily-challenge and ad services can arrive late, so their callbacks hold an eng::Ref and look
 * the menu up again before touching it.
 */
#include "menus/main/MainMenuViewController.h"

#include "app/Constants.h"
#include "app/MGSceneManager.h"
#include "app/NotificationsHandler.h"
#include "app/PopupUtil.h"
#include "app/SceneInitializer.h"
#include "app/WebRequest.h"
#include "data/DataCatalogueModels.h"
#include "data/DataLinks.h"
#include "data/DataReward.h"
#include "data/DataSettingsModel.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPPackView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/offers/LimitedTimeOfferView.h"
#include "economy/preview/PackPreviewViewController.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/Application.h"
#include "engine/ui/Text.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/promo/PromoScreenShower.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/selection/StatBlocksContainer.h"
#include "online/DailyChallengeController.h"
#include "online/SocialNetworkWrapper.h"
#include "online/screens/DailyChallengeScreenLinks.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"
#include "race/tutorial/TutorialViewController.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/VLEvents.h"
#include "tracks/Parallax.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "MainMenuViewController";

// Without a game server the game plays offline, as it does without a network.
bool Online() {
    return eng::Application::internetReachability() != eng::NetworkReachability::NotReachable &&
           !WebRequestBase::server_url().empty();
}

// The first token's rows where the main menu shows itself.
bool ShowsMainMenu(NavigateToType t) {
    // Has to agree with the switch in NavigateToOtherViewControllers: a token that opens a screen
    // there returns false here, so the menu does not play its own entrance underneath that screen.
    switch (t) {
        case NavigateToType::Worldmap:
        case NavigateToType::Select_Ride:
        case NavigateToType::Select_Character:
        case NavigateToType::Store:
        case NavigateToType::LevelCreator_TopRated:
        case NavigateToType::LevelCreator_New:
        case NavigateToType::LevelCreator_Download:
        case NavigateToType::LevelCreator_Create:
            return false;
        // Offline, the navigation pushes nothing for this token, so the menu has to show itself or
        // no screen would come up.
        case NavigateToType::DailyChallenge:
            return !Online();
        default:
            return true;
    }
}

}  // namespace

// The installed lambdas capture nothing. They find their target through the scene object passed in
// on each call, so they keep no pointer to a particular menu, and installing them again merely
// replaces them.
void MainMenuViewController::InstallDailyChallengeScreenLinks() {
    DailyChallengeScreenLinks& links = DailyChallengeScreenLinks::Get();
    links.UpdateStatBlocks = [](eng::SceneObject* o, const std::string& name, int current, int recommended, bool owned,
                                int max) {
        if (StatBlocksContainer* stats = o ? o->GetComponent<StatBlocksContainer>() : nullptr)
            stats->UpdateBlocks(name, current, recommended, owned, max);
    };
    links.PopToRootAndNavigate = [](eng::SceneObject* o) {
        MainMenuViewController* menu = o ? o->GetComponent<MainMenuViewController>() : nullptr;
        // The result tells the caller whether the object carried a menu at all. True does not mean
        // the next screen is open yet, because that navigation waits for ViewDidAppear.
        if (!menu) return false;
        menu->PopToRootAndNavigateToOtherViewControllers();
        return true;
    };
}

void MainMenuViewController::Start() {
    // The daily-challenge screens of this scene reach the menus through these.
    InstallDailyChallengeScreenLinks();
    // Takes the root place only when the navigation has no root yet, so a root set up elsewhere is
    // kept.
    if (MGGUI::MGNavigationController* nav = menuNavigation.Get(); nav && !nav->rootViewController) {
        nav->rootViewController = this;
        SetNavigationController(nav);
    }
    // The menu stage: the background camera, the lighting and the rider shown in the menu.
    if (menuNavigation && !MGSceneManager::HasSceneLoaded(kMenuStageScene))
        MGSceneManager::LoadScene(kMenuStageScene, true, LoadSceneMode::Additive, nullptr);
    MGViewController::Start();
    // Registers this menu as unfinished before the routine starts. StartUpRoutine has to call
    // Complete with the same id on each path that ends the first phase.
    if (SceneInitializer* init = sceneInitializer.Get()) init->WaitForCompletion(kInitializerId);
    StartRoutine(StartUpRoutine());
}

// Works in phases separated by waits: data, navigation and rider first, then the token navigation,
// then the daily login and offers, and last the daily-challenge set-up. Each wait yields one frame
// at a time and has no time limit, except the search for the tutorial screen.
eng::Routine MainMenuViewController::StartUpRoutine() {
    while (!GameController::DataSheet() || !GameController::PlayerData()) co_await eng::NextFrame{};
    while (!NavigationController()) co_await eng::NextFrame{};
    while (menuRiderIsWaiting && menuRiderIsWaiting()) co_await eng::NextFrame{};
    if (SelectionViewController* s = selectionViewController.Get()) s->ResetPreviewSkinToMainSelectedSkin();
    if (auto sheet = GameController::DataSheet(); sheet && sheet->Settings)
        shouldShowWatchAdForFreeDiamondsButton =
            sheet->Settings->GetBool("show_watch_ad_for_free_diamonds_button_mainmenu_and_shop");
    MGGUI::MGNavigationController* nav = NavigationController();
    // Tokens are acted on only while this menu is the settled top screen. If something else is on
    // top or a transition is running, they stay in the player data.
    if (nav && nav->TopViewController() == this && !nav->IsInTransition()) {
        // The first run takes its own way out: it returns below, so this routine does no
        // daily-login check, offer bar or daily-challenge set-up for it.
        if (Tutorial::ShouldPlay && !Tutorial::IsActive()) {
            // The first-run screen lives in the "Tutorial" scene, which loads beside the menu.
            float until = eng::Time::realtimeSinceStartup() + kTutorialSceneWaitSeconds;
            // Ends when the screen is found or the deadline passes. The deadline uses real time,
            // so a paused or slowed game clock cannot stretch it.
            while (!tutorialCharacterSelectViewController && eng::Time::realtimeSinceStartup() < until) {
                if (MGSceneManager::HasSceneLoaded(Tutorial::SceneName))
                    if (eng::Engine* e = eng::Engine::Get())
                        tutorialCharacterSelectViewController = e->FindObjectOfType<TutorialViewController>(true);
                // Yields only after a failed search, so a screen that has been found is pushed in
                // the same frame.
                if (!tutorialCharacterSelectViewController) co_await eng::NextFrame{};
            }
            if (tutorialCharacterSelectViewController)
                nav->PushViewController(tutorialCharacterSelectViewController.Get(), true);
            else
                eng::Log::Warn(kSrc, "No first-run screen to push: the \"Tutorial\" scene brings it");
            // Needed here as well, because the co_return skips the Complete call further down and
            // the initializer would go on waiting for this id.
            if (SceneInitializer* init = sceneInitializer.Get()) init->Complete(kInitializerId);
            co_return;
        }
        // Queueing is switched on for the whole block because several pushes can follow one
        // another here, for instance one for a token and then one for a promotion. The earlier
        // setting is put back afterwards.
        bool queueing = nav->allowTransitionQueueing;
        nav->allowTransitionQueueing = true;
        // Passes false because this block already sets and restores the queueing flag itself,
        // which keeps it on for ShowPromoType too.
        NavigateToOtherViewControllers(false);
        if (ComingFromGame) ShowPromoType();
        nav->allowTransitionQueueing = queueing;
    }
    // Reported before the wait below, which can last as long as another screen covers the menu.
    // Completing later would hold up the initializer for all that time.
    if (SceneInitializer* init = sceneInitializer.Get()) init->Complete(kInitializerId);
    while (!CanShowDailyLogin) co_await eng::NextFrame{};
    UpdateUserValues();
    // The same test stands in ViewDidAppear. Whichever comes first does the check and sets the
    // flag, so one appearance of the menu leads to one check from these two places.
    if (!didCheckDailyLoginOnEnter) {
        CheckDailyLogin();
        didCheckDailyLoginOnEnter = true;
    }
    UpdateTextValues();
    ShowOfferBar();
    while (!TesselIAP::IsInitialized()) co_await eng::NextFrame{};
    // Connectivity is tested only now, after the wait for the store, so the answer is current when
    // the version request goes out.
    if (Tutorial::IsActive() || !Online()) co_return;
    DailyChallengeController* dc = DailyChallengeController::Instance();
    if (!dc) co_return;
    // The reply may come after this menu is gone. The callback therefore keeps a reference it can
    // test, not a bare this pointer, and fetches the controller again too.
    eng::Ref<MainMenuViewController> self(this);
    dc->HasValidGameversionForTrackpieces([self](bool valid, bool hasError) {
        MainMenuViewController* menu = self.Get();
        DailyChallengeController* d = DailyChallengeController::Instance();
        if (!menu || !d) return;
        if (valid) {
            // Prepares the mode in the background with no handlers, so this path reports neither
            // success nor failure. InitializeAndStartDailyChallenge passes both.
            d->InitializeDailyChallengeMode(nullptr, nullptr);
        } else if (hasError) {
            menu->ShowErrorPopup();
        } else {
            // Neither valid nor an error means the check worked and this game version is too old
            // for the track pieces, so the score routine is stopped and an update offered.
            d->StopGetScoreRoutine();
            menu->ShowAppUpdatePopup();
        }
    });
}

void MainMenuViewController::ShowAppUpdatePopup() {
    // The market scheme is handled by the Android store app, which opens on the page for this
    // application id.
    PopupUtil::Show("PopupAppUpdate", true, [] {
        eng::Application::OpenURL("market://details?id=" + Constants::C_APPID_ANDROID());
    }, [] {});
}

// Handles two tokens in order, the second on top of the first. With Worldmap and then
// Select_Character, the level selection is pushed, then the selection screen above it, and the
// menu's own entrance is skipped because ShowsMainMenu(Worldmap) is false. With None and None,
// nothing is pushed and the menu transitions in.
void MainMenuViewController::NavigateToOtherViewControllers(bool allowTransitionQueing) {
    MGGUI::MGNavigationController* nav = NavigationController();
    ::PlayerData* p = GameController::PlayerData();
    // Leaves both tokens untouched, so a later call can still act on them.
    if (!nav || !p) return;
    bool queueing = nav->allowTransitionQueueing;
    if (allowTransitionQueing) nav->allowTransitionQueueing = true;
    // Kept in a local because the stored token is cleared before ShowsMainMenu needs it at the
    // end.
    NavigateToType first = p->navigateToToken;
    SelectionViewController* selection = selectionViewController.Get();
    switch (first) {
        case NavigateToType::Select_Ride:
        case NavigateToType::Select_Character:
            if (selection) {
                selection->SetSelection(LevelSelectionType::Normal, first == NavigateToType::Select_Ride
                                                                        ? SelectionType::Ride
                                                                        : SelectionType::Character);
                nav->PushViewController(selection, true);
            }
            HideOfferBar(true);
            break;
        case NavigateToType::DailyChallenge:
            // Offline this does nothing, yet the token is still cleared below. The request is
            // dropped, not retried, and the main menu appears instead.
            if (Online()) {
                HideOfferBar(true);
                PushOrLog(dailyChallengeViewController.Get(), "daily-challenge screen");
            }
            break;
        case NavigateToType::Worldmap:
            PushOrLog(levelSelectionViewController.Get(), "level selection");
            break;
        case NavigateToType::Store: PushOrLog(storeViewController.Get(), "store"); break;
        case NavigateToType::LevelCreator_TopRated:
            PushOrLog(levelCreatorTopRatedViewController.Get(), "level creator's Top Rated screen");
            break;
        case NavigateToType::LevelCreator_New:
            PushOrLog(levelCreatorNewViewController.Get(), "level creator's New screen");
            break;
        case NavigateToType::LevelCreator_Download:
            PushOrLog(levelCreatorDownloadViewController.Get(), "level creator's Download screen");
            break;
        case NavigateToType::LevelCreator_Create:
            PushOrLog(levelCreatorCreateViewController.Get(), "level creator's Create screen");
            break;
        // None and values without a case open no screen. ShowsMainMenu answers true for them, so
        // the menu itself comes up.
        default:
            break;
    }
    // Only after the push returned: the level selection reads the token as it becomes active.
    p->navigateToToken = NavigateToType::None;
    NavigateToType second = p->navigateToTokenTwo;
    // Only the two selection tokens are understood in second place. Any other value is neither
    // acted on nor cleared here.
    if (second == NavigateToType::Select_Ride || second == NavigateToType::Select_Character) {
        if (p->TryOuts.IsComingBackFromTryoutSession) p->TryOuts.IsComingBackFromTryoutSession = false;
        if (selection) {
            selection->SetSelection(LevelSelectionType::Normal, SelectionType::Character);
            nav->PushViewController(selection, true);
        }
        HideOfferBar();
        p->navigateToTokenTwo = NavigateToType::None;
    }
    // Restored under the same condition as it was set, so a caller that passed false keeps control
    // of the flag.
    if (allowTransitionQueing) nav->allowTransitionQueueing = queueing;
    if (ShowsMainMenu(first)) {
        StartTransitionIn(true);
        Parallax::Active = true;
        // The root screen is shown by its own transition, not by the navigation: this is its appearance.
        VLEvents::SetCurrentScreen("Main Menu");
    }
}

// With onlyWhenShowing set, a bar that is already hidden is left alone; otherwise Hide is called
// whatever its state. A scene without a bar is accepted.
void MainMenuViewController::HideOfferBar(bool onlyWhenShowing) {
    LimitedTimeOfferView* bar = timedPackView.Get();
    if (bar && (!onlyWhenShowing || bar->IsShowing())) bar->Hide();
}

// Called from both StartUpRoutine and ViewDidAppear, so the IsShowing test keeps the second call
// from starting the buttons again.
void MainMenuViewController::ShowOfferBar() {
    if (LimitedTimeOfferView* bar = timedPackView.Get(); bar && !bar->IsShowing()) bar->ShowButtons();
}

// Lets callers pass the result of Get() unchecked. A null screen or missing navigation ends in a
// log entry that names the screen, and the menu stays where it is.
void MainMenuViewController::PushOrLog(MGGUI::MGViewController* screen, const char* what) {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!screen || !nav) {
        eng::Log::Info(kSrc, std::string("The ") + what + " is not in this game yet");
        return;
    }
    nav->PushViewController(screen, true);
}

// Only pops and leaves a note. The tokens are read by the next ViewDidAppear, when the menu is
// back on top and can push from there.
void MainMenuViewController::PopToRootAndNavigateToOtherViewControllers() {
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopToRootViewController(false);
    shouldNavigateToOtherViewcontrollers = true;
}

void MainMenuViewController::ShowPromoType() {
    if (Tutorial::IsActive()) return;
    ::PlayerData* p = GameController::PlayerData();
    PromoScreenShower* chooser = promoscreenShower.Get();
    if (!p || !chooser) return;
    // The chooser decides from the index stored in the player data. Only two of its answers need a
    // screen pushed from here.
    switch (chooser->DeterminePromoPopup(p->PromotypeToShowIndex, 0)) {
        case PromoType::AnimatedPack: {
            auto sheet = GameController::DataSheet();
            if (!sheet || !sheet->Settings || !sheet->IAPPacks) return;
            // The setting is a list of pack ids and PreviewPackToShowIndex is a position in that
            // list, not an id. An id without a pack in the sheet shows nothing.
            int id = sheet->Settings->GetNumberInCommaSeparatedString("packpreview_order_by_id", p->PreviewPackToShowIndex);
            if (const DataIAPPack* pack = sheet->IAPPacks->GetById(id)) ShowAnimatedPackPromo(*pack);
            break;
        }
        case PromoType::DailychallengePromo:
            PushOrLog(dailyChallengePromoViewcontroller.Get(), "daily-challenge promotion");
            break;
        default:
            // The rate and cross-promotion teases are started by the chooser.
            break;
    }
}

void MainMenuViewController::ShowAnimatedPackPromo(const DataIAPPack& pack) {
    // The cast gives null both for an empty reference and for a screen of another type, so one
    // test covers the two cases.
    auto* preview = dynamic_cast<PackPreviewViewController*>(packPreviewViewController.Get());
    if (!preview) {
        eng::Log::Info(kSrc, "Pack preview of pack " + std::to_string(pack.id) + ": no preview screen in this scene");
        return;
    }
    // The data goes in before the push, so the screen already has its pack when it appears. It
    // receives a pointer to the caller's pack.
    preview->SetData(&pack, "Promo Popup ( Coming from gameplay )", "");
    PushOrLog(preview, "pack preview");
}

// Refreshes what may have changed while another screen was open, and hides the back button because
// the root has nothing to go back to.
void MainMenuViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    UpdateTextValues();
    Parallax::Active = true;
    if (PlayerStatsViewController* bar = playerStatsViewController.Get())
        if (bar->IsShowingBackButton()) bar->HideBackButton();
    UpdateUserValues();
}

void MainMenuViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    // Another screen is about to cover the menu, so the rest is skipped: the daily login stays
    // closed and the offer bar is not brought up for a moment only.
    if (shouldNavigateToOtherViewcontrollers) {
        NavigateToOtherViewControllers(true);
        shouldNavigateToOtherViewcontrollers = false;
        return;
    }
    // Releases the wait in StartUpRoutine, which may have been held since the scene started.
    CanShowDailyLogin = true;
    // Drops a lock left over from an earlier action, so the menu never appears with dead buttons.
    SetIgnoreInput(false);
    if (!didCheckDailyLoginOnEnter) {
        CheckDailyLogin();
        didCheckDailyLoginOnEnter = true;
    }
    ShowOfferBar();
    VLEvents::SetCurrentScreen("Main Menu");
}

// Undoes the appearance: closes the daily-login window, rearms the check for the next visit and
// stops the parallax. During the first run the back button stays hidden, so the player is not
// offered a way out of the tutorial screen.
void MainMenuViewController::ViewWillDisappear(bool animated) {
    if (PlayerStatsViewController* bar = playerStatsViewController.Get())
        if (!bar->IsShowingBackButton() && !Tutorial::ShouldPlay) bar->ShowBackButton();
    CanShowDailyLogin = false;
    didCheckDailyLoginOnEnter = false;
    Parallax::Active = false;
    MGViewController::ViewWillDisappear(animated);
}

void MainMenuViewController::UpdateUserValues() {
    if (VLQuestManager* quests = GameController::QuestManager())
        if (eng::SceneObject* o = objectNewMissions.Get()) o->SetActive(!quests->HasSeenQuestsForToday);
    // Switches off the parent of the Google Play object, and with it everything below that parent.
    // Nothing happens unless both references are set.
    if (objectToGooglePlay && objectToGameCenter)
        if (eng::Transform* parent = objectToGooglePlay.Get()->transform()->parent())
            parent->gameObject()->SetActive(false);
    UpdateAdAvailability();
}

void MainMenuViewController::UpdateTextValues() {
    eng::Text* label = textWatchToEarnRewardValue.Get();
    auto sheet = GameController::DataSheet();
    if (!label || !sheet || !sheet->Rewards) return;
    const DataRewards* r = sheet->Rewards->GetById("advertisement_watchvideo");
    // The label is rewritten only when the amount changes. With 10 cached and 15 in the sheet, 15
    // is stored and shown; on the next call 15 equals 15 and the method returns here.
    if (!r || r->rewardData.diamondAmount == cachedWatchToEarnRewardValue) return;
    cachedWatchToEarnRewardValue = r->rewardData.diamondAmount;
    label->SetText(std::to_string(cachedWatchToEarnRewardValue));
}

void MainMenuViewController::UpdateAdAvailability() {
    // Asks only when the feature is on, reward ads may be shown, the button exists and no ad is
    // known to be ready. After a negative answer isAdAvailable stays false, so the next call asks
    // again.
    if (!shouldShowWatchAdForFreeDiamondsButton || !GameController::ShouldShowRewardAds() || isAdAvailable ||
        !buttonWatchToEarn)
        return;
    eng::Ref<MainMenuViewController> self(this);
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
        MainMenuViewController* menu = self.Get();
        if (!menu) return;
        // The flag and the button's visibility change together, so the button is shown exactly
        // when the latest answer was yes.
        menu->isAdAvailable = available;
        if (eng::SceneObject* b = menu->buttonWatchToEarn.Get()) b->SetActive(available);
    });
}

void MainMenuViewController::CheckDailyLogin() {
    ::PlayerData* p = GameController::PlayerData();
    MGGUI::MGNavigationController* nav = NavigationController();
    // Nothing is checked during a transition, as a popup or reward could then collide with the
    // moving screens. A missing navigation does not stop the check.
    if (Tutorial::IsActive() || !p || (nav && nav->IsInTransition())) return;
    // The daily bonus and the Facebook offer exclude each other within one check, so the player is
    // not met by both at once.
    if (p->DailyLogins.IsANewLoginDay())
        OnNewDay();
    else
        CheckForTeaseFacebookConnect();
}

// Renews the once-a-day state first, then starts the timed offers, schedules the reminder for the
// next day and grants the bonus. A missing reward engine costs only the bonus; the other steps
// have already been done.
void MainMenuViewController::OnNewDay() {
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return;
    p->HasSeenUserRateAppToday = false;
    p->HasUsedForcedTryoutToday = false;
    if (auto sheet = GameController::DataSheet(); sheet && sheet->CooldownTimes)
        sheet->CooldownTimes->StartTimeLimitedOffers(true, true);
    NotificationsHandler::ScheduleDailyBonusNotificationAfterSeconds(NotificationsHandler::GetReasonableSecondsForNextDay());
    if (RewardManager* rewards = RewardManager::Instance())
        rewards->Reward(RewardSource::DailyBonus, "Menu", "", "", nullptr, 0);
    else
        eng::Log::Error(kSrc, "No reward engine in the menu scene; the daily bonus is not granted");
}

// While the launch scene is still loaded its splash may cover the menu, so the offer is put off to
// a routine that waits for it to go.
void MainMenuViewController::CheckForTeaseFacebookConnect() {
    eng::Scene* launch = eng::Engine::Get()->sceneManager().GetSceneByName("LaunchScene");
    if (launch && launch->isLoaded()) {
        StartRoutine(WaitForSplashScreenRoutine());
        return;
    }
    ShowTeaseFacebookConnect();
}

eng::Routine MainMenuViewController::WaitForSplashScreenRoutine() {
    for (;;) {
        eng::Scene* launch = eng::Engine::Get()->sceneManager().GetSceneByName("LaunchScene");
        if (!launch || !launch->isLoaded()) break;
        // Polls about ten times a second instead of each frame, so the offer follows at most
        // roughly 0.1 seconds plus a frame after the scene has gone.
        co_await eng::WaitSeconds{0.1f};
    }
    ShowTeaseFacebookConnect();
}

void MainMenuViewController::ShowTeaseFacebookConnect() {
    MGGUI::MGNavigationController* nav = NavigationController();
    ::PlayerData* p = GameController::PlayerData();
    // Tested here and not before the splash wait, because another screen may have been pushed
    // meanwhile. A player who has a login token is not asked.
    if (!nav || nav->TopViewController() != this || !p || !p->LoginToken.empty()) return;
    // An unset link counts as offline. The lambda captures nothing, so the popup handler can keep
    // a copy that does not depend on this menu.
    auto online = [] { return DataLinks::Get().internetReachable && DataLinks::Get().internetReachable(); };
    if (!online() || p->CooldownTimes.IsOnCooldown("facebook_tease")) return;
    // The cooldown starts when the offer is shown, not when it is accepted, so closing the popup
    // also counts.
    p->CooldownTimes.SetCooldownUtcNow("facebook_tease");
    PopupUtil::Show(
        "FacebookConnectRewardPreview", true,
        [online] {
            // Tested again on confirmation, since the connection may have dropped while the popup
            // was open.
            if (!online()) {
                PopupUtil::Show("error_nointernet", true, PopupUtil::Action{});
                return;
            }
            if (SocialNetworkWrapper* w = SocialNetworkWrapper::Instance()) w->LoginToNetwork(MGSocialNetwork::Facebook, nullptr);
        },
        [] {});
}

// Keeps three things in step: the overlay that catches touches, the time left and the flag read by
// Guard. Locking starts the full kInputBlockSeconds again; unlocking sets the time to zero.
void MainMenuViewController::SetIgnoreInput(bool shouldIgnoreInput) {
    if (eng::SceneObject* o = objectInputblockOverlay.Get())
        if (o->activeSelf() != shouldIgnoreInput) o->SetActive(shouldIgnoreInput);
    currentCooldownIgnoreInput = shouldIgnoreInput ? kInputBlockSeconds : 0.0f;
    ignoreButtons = shouldIgnoreInput;
}

void MainMenuViewController::Update() {
    if (!ignoreButtons) return;
    // A time limit on the lock, in case no callback lifts it. With 0.2 seconds left and frames of
    // 0.15, the value goes to 0.05, then to -0.10, and the frame after that unlocks. Unscaled time
    // keeps it running while the game is paused.
    if (currentCooldownIgnoreInput > 0.0f)
        currentCooldownIgnoreInput -= eng::Time::unscaledDeltaTime();
    else
        SetIgnoreInput(false);
}

// Records the click as well as testing the lock, so call it once per press and only after checks
// that should leave no record.
bool MainMenuViewController::Guard(const char* button) {
    if (ignoreButtons) return false;
    VLEvents::TrackClickedMainMenuButton(button);
    return true;
}

void MainMenuViewController::OnCharacterSelectButtonClick() {
    if (!Guard("Character Select")) return;
    if (SelectionViewController* s = selectionViewController.Get()) {
        // The selection is set before the push so the screen opens on the right page. Level type
        // None marks a visit from the menu, where token navigation uses Normal and the daily race
        // DailyChallenge.
        s->SetSelection(LevelSelectionType::None, SelectionType::Character);
        PushOrLog(s, "selection screen");
    }
    HideOfferBar();
}

void MainMenuViewController::OnRideSelectButtonClick() {
    if (!Guard("Ride Select")) return;
    if (SelectionViewController* s = selectionViewController.Get()) {
        s->SetSelection(LevelSelectionType::None, SelectionType::Ride);
        PushOrLog(s, "selection screen");
    }
    HideOfferBar();
}

// The way to the campaign: the world map's level selection, as the `Worldmap` token opens it.
void MainMenuViewController::OnWorldmapButtonClick() {
    if (!Guard("Worldmap")) return;
    PushOrLog(levelSelectionViewController.Get(), "level selection");
    HideOfferBar();
}

// Starts the same flow as the daily-challenge button; the two differ in the name recorded for the
// click and in that button's test for its screen.
void MainMenuViewController::OnPlayButtonClick() {
    if (!Guard("Play")) return;
    InitializeAndStartDailyChallenge();
}

void MainMenuViewController::OnDailyChallengeModeButtonClick() {
    // Comes before Guard so that a press on a button with no screen behind it is not counted as a
    // click.
    if (!dailyChallengeViewController) {
        eng::Log::Info(kSrc, "The daily challenge screen is not in this game yet");
        return;
    }
    if (!Guard("Daily Challenge")) return;
    InitializeAndStartDailyChallenge();
}

void MainMenuViewController::OnDailyChallengeLeaderboardButtonClick() {
    if (!dailyChallengeViewController) {
        eng::Log::Info(kSrc, "The daily challenge screen is not in this game yet");
        return;
    }
    if (!Guard("Daily Challenge Leaderboard")) return;
    // Opens the screen directly, without the version check and matchmaking that the play buttons
    // go through.
    PushOrLog(dailyChallengeViewController.Get(), "daily-challenge screen");
    HideOfferBar();
}

void MainMenuViewController::OnOpenLevelCreatorButtonClick() {
    if (!Guard("Level Editor")) return;
    PushOrLog(levelCreatorCreateViewController.Get(), "level creator");
    HideOfferBar();
}

void MainMenuViewController::OnSettingsButtonClick() {
    if (!Guard("Settings")) return;
    PushOrLog(settingsViewController.Get(), "settings screen");
    HideOfferBar();
}

void MainMenuViewController::OnMissionsButtonClick() {
    if (!dailyquestViewController) return;
    if (!Guard("Missions")) return;
    PushOrLog(dailyquestViewController.Get(), "daily quests screen");
    HideOfferBar();
}

void MainMenuViewController::OnStoreButtonClick() {
    if (!Guard("Store")) return;
    PushOrLog(storeViewController.Get(), "store");
    HideOfferBar();
}

// A chain of asynchronous steps: version check, mode set-up, matchmaking, then ride selection.
// Each step starts the next from its success handler, and the failure handlers unlock the buttons
// again.
void MainMenuViewController::InitializeAndStartDailyChallenge() {
    if (!Online()) {
        PopupUtil::Show("error_nointernet", true, nullptr);
        return;
    }
    // Locked before the first request, so a second press cannot start a parallel search. The time
    // limit in Update can lift the lock while the chain is still running.
    SetIgnoreInput(true);
    PopupUtil::Show("multiplayer_loading_match_list", true, nullptr);
    DailyChallengeController* dc = DailyChallengeController::Instance();
    if (!dc) return;
    eng::Ref<MainMenuViewController> self(this);
    dc->HasValidGameversionForTrackpieces([self](bool valid, bool hasError) {
        MainMenuViewController* menu = self.Get();
        DailyChallengeController* d = DailyChallengeController::Instance();
        if (!menu || !d) return;
        if (valid) {
            // The loading popup covers only the version check and is closed before set-up and
            // matchmaking begin.
            PopupUtil::Hide("multiplayer_loading_match_list", true, PopupActionType::Close);
            d->InitializeDailyChallengeMode(
                [self] {
                    // Fetched again because this handler runs later than the one around it, when
                    // the controller may no longer exist.
                    DailyChallengeController* d2 = DailyChallengeController::Instance();
                    if (!d2) return;
                    d2->StartMatchmakingSearch(
                        [self] {
                            if (MainMenuViewController* m = self.Get()) m->StartDailyChallengeRace();
                        },
                        [self] {
                            // A search that ends without a match only frees the buttons; no error
                            // popup is shown for it.
                            if (MainMenuViewController* m = self.Get()) m->SetIgnoreInput(false);
                        });
                },
                [self] {
                    if (MainMenuViewController* m = self.Get()) m->ShowErrorPopup();
                });
        } else if (hasError) {
            // Needs no clean-up of its own, since ShowErrorPopup unlocks the input and closes the
            // loading popup.
            menu->ShowErrorPopup();
        } else {
            if (PopupUtil::IsShowingAnyPopup())
                PopupUtil::Hide("multiplayer_loading_match_list", true, PopupActionType::Close);
            menu->SetIgnoreInput(false);
            d->StopGetScoreRoutine();
            menu->ShowAppUpdatePopup();
        }
    });
}

// Leads to the ride selection, not straight into a race. The track is inserted first, so it is in
// place before the player can go on from there.
void MainMenuViewController::StartDailyChallengeRace() {
    SetIgnoreInput(false);
    if (DailyChallengeController* d = DailyChallengeController::Instance())
        d->InsertEndlessTrackForSelectedDailyChallengeRace();
    HideOfferBar();
    if (SelectionViewController* s = selectionViewController.Get()) {
        s->SetSelection(LevelSelectionType::DailyChallenge, SelectionType::Ride);
        PushOrLog(s, "selection screen");
    }
}

void MainMenuViewController::ShowErrorPopup() {
    SetIgnoreInput(false);
    // Also reached from StartUpRoutine, which opens no loading popup, hence the test before
    // hiding. The old popup is closed first so that it does not lie with the error.
    if (PopupUtil::IsShowingAnyPopup()) PopupUtil::Hide("multiplayer_loading_match_list", true, PopupActionType::Close);
    PopupUtil::Show("error_generic", true, nullptr);
}

void MainMenuViewController::OnWatchVideoButtonClick() {
    if (!Guard("Watch Video")) return;
    // Held while the ad plays and released by OnWatchedVideoAd, or by the time limit in Update if
    // no ad was ready.
    SetIgnoreInput(true);
    if (isAdAvailable) {
        CrashReporterEvents::LogShowVideoAdEvent("Diamonds Button ( Main Menu Screen )");
        VLEvents::TrackShowVideoAdEvent("Diamonds Button ( Main Menu Screen )");
        eng::Ref<MainMenuViewController> self(this);
        NubraAds::Show(enumAdType::RewardVideo, [self](bool success) {
            if (MainMenuViewController* m = self.Get()) m->OnWatchedVideoAd(success);
        });
    }
    // Hidden at once, without waiting for the ad to report. After a successful watch it returns
    // when UpdateAdAvailability learns that a new ad is ready.
    if (eng::SceneObject* b = buttonWatchToEarn.Get()) b->SetActive(false);
}

void MainMenuViewController::OnWatchedVideoAd(bool success) {
    if (success) {
        if (RewardManager* rewards = RewardManager::Instance())
            rewards->Reward(RewardSource::Video, "Menu", "ad_watchToEarn_MainMenu", "", nullptr, 0);
        // Must come before UpdateUserValues below: UpdateAdAvailability returns early while this
        // is true and would not ask for the next ad.
        isAdAvailable = false;
    }
    SetIgnoreInput(false);
    UpdateUserValues();
}

void MainMenuViewController::OnClickedGoToZindara() {
    eng::Application::OpenURL(std::string("market://details?id=") + Constants::C_APPID_ZD_ANDROID);
}

// One press closes one thing: first the pack popup, then the store popup, and only with neither
// open does it quit the game.
void MainMenuViewController::Back() {
    // A back press closes the offer bar's popup before it would quit the game.
    if (LimitedTimeOfferView* bar = timedPackView.Get()) {
        if (IAPPackView* pack = bar->packItemPopup.Get(); pack && pack->IsShowing()) {
            pack->OnCloseRequest();
            return;
        }
        if (IAPStoreView* store = bar->storeItemPopup.Get(); store && store->IsShowing()) {
            store->Hide();
            return;
        }
    }
    // While the input is locked or the tutorial is active, a back press is swallowed here.
    if (!ignoreButtons && !Tutorial::IsActive()) eng::Application::Quit();
}

void MainMenuViewController::OnApplicationFocus(bool focused) {
    if (!focused) return;
    // Leaving the game can interrupt whatever held the lock, so the buttons are freed on return.
    SetIgnoreInput(false);
    MGGUI::MGNavigationController* nav = NavigationController();
    // Goes straight to the check without looking at didCheckDailyLoginOnEnter, so a day that
    // changed while the game was in the background is still noticed.
    if (!nav || !nav->IsInTransition()) CheckDailyLogin();
    ::PlayerData* p = GameController::PlayerData();
    // Only players who have bought nothing get a fresh ad request on return.
    if (shouldShowWatchAdForFreeDiamondsButton && !isAdAvailable && p && !p->purchasedAnyIAP)
        StartRoutine(WaitThenUpdateAdAvailability());
}

// Gives the game half a second after regaining focus before asking for an ad. UpdateAdAvailability
// tests its conditions again, so a change during the wait is respected.
eng::Routine MainMenuViewController::WaitThenUpdateAdAvailability() {
    eng::WaitSeconds wait{0.5f};
    co_await wait;
    UpdateAdAvailability();
}

// Registers fields and button handlers under string names. A lookup by name depends on these
// strings, so renaming a member in C++ should leave its string as it is.
ENG_REFLECT {
    using M = MainMenuViewController;
    eng::Reflect<M>("MainMenuViewController")
        .Base<MGGUI::MGViewController>()
        .Field("textWatchToEarnRewardValue", &M::textWatchToEarnRewardValue)
        .Field("buttonWatchToEarn", &M::buttonWatchToEarn)
        .Field("objectToGooglePlay", &M::objectToGooglePlay)
        .Field("objectToGameCenter", &M::objectToGameCenter)
        .Field("objectNewMissions", &M::objectNewMissions)
        .Field("objectInputblockOverlay", &M::objectInputblockOverlay)
        .Field("sceneInitializer", &M::sceneInitializer)
        .Field("menuNavigation", &M::menuNavigation)
        .Field("levelCreatorTopRatedViewController", &M::levelCreatorTopRatedViewController)
        .Field("levelCreatorNewViewController", &M::levelCreatorNewViewController)
        .Field("levelCreatorDownloadViewController", &M::levelCreatorDownloadViewController)
        .Field("levelCreatorCreateViewController", &M::levelCreatorCreateViewController)
        .Field("selectionViewController", &M::selectionViewController)
        .Field("levelSelectionViewController", &M::levelSelectionViewController)
        .Field("settingsViewController", &M::settingsViewController)
        .Field("dailyquestViewController", &M::dailyquestViewController)
        .Field("storeViewController", &M::storeViewController)
        .Field("tutorialCharacterSelectViewController", &M::tutorialCharacterSelectViewController)
        .Field("playerStatsViewController", &M::playerStatsViewController)
        .Field("timedPackView", &M::timedPackView)
        .Field("dailyChallengeViewController", &M::dailyChallengeViewController)
        .Field("dailyChallengePromoViewcontroller", &M::dailyChallengePromoViewcontroller)
        .Field("packPreviewViewController", &M::packPreviewViewController)
        .Field("promoscreenShower", &M::promoscreenShower)
        .Method("OnCharacterSelectButtonClick", &M::OnCharacterSelectButtonClick)
        .Method("OnRideSelectButtonClick", &M::OnRideSelectButtonClick)
        .Method("OnPlayButtonClick", &M::OnPlayButtonClick)
        .Method("OnWorldmapButtonClick", &M::OnWorldmapButtonClick)
        .Method("OnDailyChallengeModeButtonClick", &M::OnDailyChallengeModeButtonClick)
        .Method("OnDailyChallengeLeaderboardButtonClick", &M::OnDailyChallengeLeaderboardButtonClick)
        .Method("OnOpenLevelCreatorButtonClick", &M::OnOpenLevelCreatorButtonClick)
        .Method("OnSettingsButtonClick", &M::OnSettingsButtonClick)
        .Method("OnMissionsButtonClick", &M::OnMissionsButtonClick)
        .Method("OnStoreButtonClick", &M::OnStoreButtonClick)
        .Method("OnWatchVideoButtonClick", &M::OnWatchVideoButtonClick)
        .Method("OnSocialButtonClick", &M::OnSocialButtonClick)
        .Method("OnClickedGoToZindara", &M::OnClickedGoToZindara)
        .Method("Back", &M::Back);
}
