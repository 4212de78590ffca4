// The results screen's preparation, buttons, coin doubler and rating; the animated sequence is in
// ResultsFlow.cpp.

#include "race/screens/ResultsViewController.h"

#include "app/GUIUtil.h"
#include "app/MGSceneManager.h"
#include "app/PopupUtil.h"
#include "app/TimeToStringUtil.h"
#include "data/DataCatalogueModels.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataLevelModel.h"
#include "data/DataReward.h"
#include "data/DataSettingsModel.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"
#include "services/CrashReporterEvents.h"
#include "services/NubraAds.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Fills the results screen with the finished race's values and handles what the player can do from
// it. ViewWillAppear takes the score from the level and sets every label, bar and menu to its
// state before the animation; ViewDidAppear then starts the sequence once, guarded by
// PlayResultsAnimation. When that sequence ends it sets didCheckLevelUp, which the retry and menu
// paths wait for. The ad answer, the coin doubler and the rating each keep their own flag so that
// repeated answers or taps have no second effect.
constexpr const char* kSrc = "ResultsViewController";
constexpr const char* kDoublerLocation = "Coin Doubler ( Results screen )";

// Turns a missing level manager into null, and the callers here test for it, so the screen can
// also be prepared without a running level.
LevelManager* Level() { return LevelManager::Exists() ? LevelManager::Instance() : nullptr; }
// Converts by number, so both enums must keep the same values for the same modes.
AppGameMode App(GameMode m) { return static_cast<AppGameMode>(m); }

// Scene references may be left unset; these helpers skip them so that callers need no checks of
// their own.
void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (eng::SceneObject* p = o.Get()) p->SetActive(active);
}
void SetText(const eng::Ref<eng::Text>& t, const std::string& value) {
    if (eng::Text* p = t.Get()) p->SetText(value);
}
void PlayAll(const ResultsViewController::Effects& effects) {
    for (const auto& e : effects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) g->Play(true);
}

}  // namespace

// ------------------------------------------------------------------------------------ records

void ResultsViewController::ResultsStarRequirement::SetRequirementValue(GameMode type, int64_t value) {
    // The same number means different things by mode: 95 in a normal level is a time and reads
    // 01:35.00, while 3 in a user-created level is a count of fails followed by the translated
    // word.
    SetActive(objectNormal, type == GameMode::Normal);
    SetActive(objectUserCreated, type == GameMode::UserCreated);
    if (type == GameMode::UserCreated)
        SetText(textUserCreatedRequirementValue,
                std::to_string(value) + " " + MGLocalization::GetTranslation("game_results_fails_txt", false));
    else
        SetText(textNormalRequirementValue, TimeToStringUtil::SecondsToStringMMSSZZ(static_cast<float>(value)));
}

void ResultsViewController::ResultsTransitionFlow::ResetFlow() {
    // Rewinds the groups so that the next race's sequence starts from their initial state.
    // SetInitialVisualValues calls this last, before ViewDidAppear starts playing them.
    for (Effects* list : {&InFinishAndTime, &OutFinishAndTime, &InBlackOverlay, &InEmptyStarsAndScore, &InStarsEarned,
                          &OutXPStarsEarned, &InProgressBar, &ScaleTopContainer, &ScaleMiddleContainer,
                          &ScaleBottomContainer, &InMenuButtons})
        for (const auto& e : *list)
            if (MGGUI::MGEffectsGroup* g = e.Get()) g->ResetTweensManual();
    // The offer is also deactivated, because the sequence only switches it on for some players and
    // it would otherwise stay visible from an earlier race.
    if (MGGUI::MGEffectsGroup* iap = InIAP.Get()) {
        iap->ResetTweensManual();
        iap->gameObject()->SetActive(false);
    }
}

bool ResultsViewController::CheckStarAwarded(GameMode mode, float value, int64_t requirement) {
    return DataRewardsModel::CheckStarAwarded(App(mode), value, requirement);
}

// ------------------------------------------------------------------------------------ preparing

void ResultsViewController::SetHighScoreAchieved(bool reachedNewHighscore) {
    if (textHighScore) textHighScore->gameObject()->SetActive(reachedNewHighscore);
}

void ResultsViewController::SetResultsReasonText(bool isPlayerDead) {
    // One flag drives both headings in opposite directions, so they never show together.
    if (textGameOver) textGameOver->gameObject()->SetActive(isPlayerDead);
    if (textFinished) textFinished->gameObject()->SetActive(!isPlayerDead);
}

void ResultsViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // ViewDidAppear clears this flag, so returning from a screen pushed on top, such as the
    // rankings or the special offer, neither resets the values nor replays the sequence.
    if (!PlayResultsAnimation) return;
    // The bar's images are drawn by their fill amount whatever image type the scene gave them.
    for (const auto& bar : {progressBarFillerSegment, progressBarFillerMain})
        if (bar) bar->type = eng::Image::Type::Filled;
    GameController::ResetTimeScale();
    if (LevelManager* level = Level()) {
        // The score must be copied before SetInitialVisualValues runs, since the stars, gold and
        // labels are worked out from it. Without a level an empty collection is used and
        // currentLevelType keeps its value.
        scoreCollection = level->GetScoreCollection();
        if (GameController::Exists()) currentLevelType = GameController::Instance()->GameMode;
    } else {
        scoreCollection = ScoreManager::ScoreCollection{};
    }
    SetInitialVisualValues();
}

void ResultsViewController::CheckStarAward() {
    // A daily challenge earns no stars here and leaves starsEarned as it is; OnDisable has set it
    // back to 0 after the previous race.
    if (currentLevelType == GameMode::DailyChallenge) return;
    // The stars the race earned, as the race director counted them when it granted their gold.
    LevelManager* level = Level();
    auto sheet = GameController::DataSheet();
    if (!level || !sheet || !sheet->Rewards) {
        starsEarned = 0;
        return;
    }
    starsEarned = sheet->Rewards->GetStarsRewarded(App(currentLevelType), level->StarValue(scoreCollection));
}

void ResultsViewController::SetInitialVisualValues() {
    ::PlayerData* p = GameController::PlayerData();
    auto sheet = GameController::DataSheet();
    LevelManager* level = Level();
    // Must come first: the star gold and the earned star icons below both read starsEarned.
    CheckStarAward();
    starGold = sheet && sheet->Rewards ? sheet->Rewards->GetTotalGoldRewardForStars(starsEarned, App(currentLevelType)) : 0;
    int64_t gold = p ? p->Currencies.currencyData.goldAmount : 0;
    // The profile already includes the race's gold, so the label starts below it. With 500 owned,
    // a game score of 80 and 40 for stars it shows 380, and the sequence later counts up to 500.
    SetText(textGoldAmount, std::to_string(gold - scoreCollection.gameScore - starGold));
    // The icon changes only when both sprites are set. The native size is applied after the swap
    // because it depends on the sprite in place.
    if (imageGoldIcon && iconGoldMediumNormal && iconGoldMediumDoubled) {
        imageGoldIcon->SetSprite(level && level->CoinDoublerIsActive() ? iconGoldMediumDoubled : iconGoldMediumNormal);
        imageGoldIcon->SetNativeSize();
    }
    // Experience before the race and with a won race's league experience.
    int64_t e0 = p ? p->Experience.previousExperience : 0;
    int64_t b = sheet && sheet->DailyChallengeLeagues
                    ? sheet->DailyChallengeLeagues->GetXPForLeague(true, DailyChallengeLeague::Bronze)
                    : 0;
    if (sheet && sheet->UserLevels) {
        float p0 = sheet->UserLevels->GetNextLevelProgressByXP(e0);
        float p1 = sheet->UserLevels->GetNextLevelProgressByXP(e0 + b);
        SetFill(progressBarFillerMain, p0);
        // Progress is within one level, so a smaller second value means the added experience
        // crosses into the next level. Going from 0.8 to 0.1, the segment is drawn full; going
        // from 0.3 to 0.5, it is drawn at 0.5.
        SetFill(progressBarFillerSegment, p1 < p0 ? 1.0f : p1);
    }
    SetText(progressBarFillerMainXPText, std::to_string(e0) + " XP");
    SetText(textLevelNumber, std::to_string(p ? p->Experience.PreviousXPPlayerLevel() : 1));
    std::string time = level ? TimeToStringUtil::SecondsToStringMMSSZZ(level->GameTime()) : "";
    SetText(textFinishTimeValue, time);
    SetText(textFinishTimeScoreValue, time);
    // Stays empty for the other modes or when the sheet is missing, and the requirement texts are
    // then left untouched.
    std::vector<int64_t> targets;
    if (sheet && currentLevelType == GameMode::Normal && sheet->Levels && p) {
        auto r = sheet->Levels->GetStarScoreRequirements(p->selectedLevelIndex);
        targets = {r.star1, r.star2, r.star3};
    } else if (sheet && currentLevelType == GameMode::UserCreated && sheet->Settings) {
        auto r = sheet->Settings->GetUCLStarRequirements();
        targets = {r.star1, r.star2, r.star3};
    }
    if (!targets.empty() && starRequirements.size() >= 3)
        for (size_t i = 0; i < 3; ++i) starRequirements[i].SetRequirementValue(currentLevelType, targets[i]);
    // Stars light from the first row up: with two earned, rows 0 and 1 show their icon and row 2
    // does not.
    for (size_t i = 0; i < starRequirements.size(); ++i)
        SetActive(starRequirements[i].objectEarned, static_cast<int>(i) < starsEarned);
    SetActive(scoreDiamondContainer, currentLevelType == GameMode::Normal);
    SetActive(scoreFailsContainer, currentLevelType == GameMode::UserCreated);
    if (currentLevelType == GameMode::Normal)
        SetText(textDiamondRewardValue, p && p->LevelScores.GetDiamondCollectedById(p->selectedLevelIndex) ? "1/1" : "0/1");
    if (currentLevelType == GameMode::UserCreated) SetText(textFailsRewardValue, std::to_string(scoreCollection.retriesDone));
    SetText(textGoldRewardValue, std::to_string(EarnedGold()));
    SetText(textStuntsRewardValue, std::to_string(scoreCollection.stuntCount));
    SetText(textExperienceRewardValue, "");
    // While this holds, the tutorial menu replaces the normal one.
    bool tutorialRow = Tutorial::IsActive() && Tutorial::Step() < 6;
    bool user = currentLevelType == GameMode::UserCreated;
    // Rating needs a user-created level and a logged-in profile; otherwise such a level gets its
    // plain menu straight away.
    canRateLevel = user && p && !p->LoginToken.empty();
    SetActive(menuNormal, !tutorialRow && !user);
    SetActive(menuTutorial, tutorialRow);
    if (menuUserCreated) {
        SetActive(menuUserCreated, user && !canRateLevel);
        SetActive(menuRateUserCreated, user && canRateLevel);
    }
    resultsFlow.ResetFlow();
}

// The bar fills set in this file pass through here, so the visible share is applied to both bars
// alike.
float ResultsViewController::Fill(float progress) { return FillAmountUtil::OffsetFillAmount(progress, kBarVisibleShare); }

void ResultsViewController::SetFill(const eng::Ref<eng::Image>& image, float progress) {
    if (eng::Image* i = image.Get()) i->SetFillAmount(Fill(progress));
}

void ResultsViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    if (!PlayResultsAnimation) return;
    // Cleared before the routine starts, so a later appearance cannot start a second sequence
    // beside this one.
    PlayResultsAnimation = false;
    StartRoutine(ResultsFlowRoutine());
    // A daily challenge is paused after one second, well before the sequence pauses the game at
    // its own end. The sequence keeps going because it waits in real time.
    if (currentLevelType == GameMode::DailyChallenge) StartRoutine(PauseAfterSecond());
    userHasReceivedDoubleCoinsReward = false;
    VLEvents::SetCurrentScreen("Results " + GameController::GetGameModeString(currentLevelType));
}

eng::Routine ResultsViewController::PauseAfterSecond() {
    co_await eng::WaitRealSeconds{1.0f};
    GameController::PauseGame();
}

void ResultsViewController::OnDisable() {
    starsEarned = 0;
    MGViewController::OnDisable();
}

// ------------------------------------------------------------------------------------ coin doubler

void ResultsViewController::OnAdIsAvailableCallback(bool isAvailable) {
    // The button is touched only when the answer differs from the last one; repeated equal answers
    // leave it alone.
    if (isAvailable != isAdAvailable) SetWatchAdButtonsActive(isAvailable);
    isAdAvailable = isAvailable;
}

void ResultsViewController::SetWatchAdButtonsActive(bool isAvailable) {
    if (Tutorial::IsActive()) return;
    // A reward already received wins over an available ad, so the button does not come back for
    // the same race.
    SetActive(doubleCoinButton, isAvailable && !userHasReceivedDoubleCoinsReward);
}

void ResultsViewController::OnDoubleCoinButtonClick() {
    if (!isAdAvailable || userHasReceivedDoubleCoinsReward) return;
    eng::Ref<ResultsViewController> self(this);
    NubraAds::Show(enumAdType::RewardVideo, [self](bool success) {
        if (self) self->OnVideoWatchedForDoubleCoins(success);
    });
    CrashReporterEvents::LogShowVideoAdEvent(kDoublerLocation);
    VLEvents::TrackShowVideoAdEvent(kDoublerLocation);
    // Hidden at once, without waiting for the video's result, so a second tap cannot ask for
    // another video.
    SetActive(doubleCoinButton, false);
}

void ResultsViewController::OnVideoWatchedForDoubleCoins(bool success) {
    isAdAvailable = false;
    SetActive(doubleCoinButton, false);
    // One doubling per race: an answer that comes twice grants once.
    if (success && !userHasReceivedDoubleCoinsReward) {
        DataReward reward;
        reward.goldAmount = static_cast<int32_t>(static_cast<uint32_t>(EarnedGold() & 0xFFFFFFFFu));
        // Set before the reward is granted, so an answer arriving during the grant already finds
        // the doubling used.
        userHasReceivedDoubleCoinsReward = true;
        RaceLinks::Get().economy.Reward(RewardSource::CoinDoublerResultsScreen, reward, "Game Results", "", nullptr, 0);
    }
    // No callback is passed, so this answer does not change the button. After a video that gave no
    // reward, the button can return through AskAgainAfterFocus.
    NubraAds::RequestAvailable(enumAdType::RewardVideo, nullptr);
}

void ResultsViewController::OnApplicationFocus(bool focused) {
    // Asks again only while an ad could still be of use: none is known to be available and the
    // coins are not yet doubled.
    if (!focused || isAdAvailable || userHasReceivedDoubleCoinsReward || !GameController::ShouldShowRewardAds()) return;
    if (!gameObject()->activeInHierarchy()) return;
    StartRoutine(AskAgainAfterFocus());
}

eng::Routine ResultsViewController::AskAgainAfterFocus() {
    co_await eng::WaitRealSeconds{0.2f};
    // Checked again because the conditions may have changed during the wait.
    if (!GameController::ShouldShowRewardAds()) co_return;
    eng::Ref<ResultsViewController> self(this);
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
        if (self) self->OnAdIsAvailableCallback(available);
    });
}

// ------------------------------------------------------------------------------------ leaving

bool ResultsViewController::ButtonsLive() const {
    // Taps are ignored during a transition and while another screen is on top. A true result also
    // means the navigation controller exists, so handlers that check this first use it without a
    // null test.
    MGGUI::MGNavigationController* nav = NavigationController();
    return nav && !nav->IsInTransition() && nav->TopViewController() == this;
}

void ResultsViewController::GoToMenuWhenDone() {
    // Until the sequence has checked for a level-up the request is dropped, not remembered; the
    // player has to tap again.
    if (!didCheckLevelUp) return;
    if (GameController* gc = GameController::Instance()) gc->NavigateToMainMenuFromGame();
}

void ResultsViewController::OnRetryButtonClick() {
    if (!ButtonsLive() || !didCheckLevelUp) return;
    if (currentLevelType == GameMode::UserCreated) didRateLevel = false;
    if (LevelManager* level = Level()) {
        // The checkpoint is cleared before the reset, so the restarted race does not see the one
        // from the finished race.
        level->SetCheckPoint(std::nullopt, eng::Vector3(0.0f), eng::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        level->ResetGame(true, true, false);
    }
    NavigationController()->PopToRootViewController(true);
}

void ResultsViewController::OnMenuButtonClick() {
    if (!ButtonsLive()) return;
    didRateLevel = false;
    GoToMenuWhenDone();
}

void ResultsViewController::OnNextButtonClick() {
    if (!ButtonsLive()) return;
    didRateLevel = false;
    // The special offer is shown on the way out, unless the tutorial scene is loaded or no offer
    // screen is set.
    if (MGSceneManager::HasSceneLoaded("Tutorial") || !specialofferViewController) {
        GoToMenuWhenDone();
        return;
    }
    NavigationController()->PushViewController(specialofferViewController.Get(), true);
}

void ResultsViewController::OnRideButtonClicked() {
    ::PlayerData* p = GameController::PlayerData();
    // Outside the tutorial, or past step 6, the menu is told to open the ride selection and the
    // selected level moves on by one, for example from 4 to 5. Within the tutorial the step is
    // closed instead and the level stays the same.
    if (!Tutorial::IsActive() || Tutorial::Step() > 6) {
        if (p) {
            p->navigateToToken = NavigateToType::Worldmap;
            p->navigateToTokenTwo = NavigateToType::Select_Ride;
            p->selectedLevelIndex += 1;
        }
    } else {
        if (Tutorial* t = Tutorial::Instance()) t->HideStep("step_6");
        Tutorial::SetStep(6);
        if (p) {
            p->navigateToToken = NavigateToType::Worldmap;
            p->navigateToTokenTwo = NavigateToType::None;
        }
    }
    if (GameController* gc = GameController::Instance()) gc->LoadMainMenuScene(false, true, true);
}

void ResultsViewController::OnPopupToStore() {
    // The destination is left in the profile before the menu scene loads. Without a profile the
    // menu still loads, only without a destination.
    if (::PlayerData* p = GameController::PlayerData()) p->navigateToToken = NavigateToType::Store;
    if (GameController* gc = GameController::Instance()) gc->LoadMainMenuScene(false, true, false);
}

void ResultsViewController::OnRankingsButtonClick() {
    if (!ButtonsLive() || !rankingsDisplayNavigationController) return;
    NavigationController()->PushNavigationController(rankingsDisplayNavigationController.Get(), false, true);
}

void ResultsViewController::OnSocialRankingsButtonClick() { RaceLinks::Get().online.ShowPlatformLeaderboard(); }

void ResultsViewController::Back() {
    if (Tutorial::IsActive()) return;
    // Back acts as one of the two buttons, so their own checks for transitions and the finished
    // sequence apply here too.
    if (dailyquestViewController)
        OnNextButtonClick();
    else
        OnMenuButtonClick();
}

// ------------------------------------------------------------------------------------ rating

void ResultsViewController::OnRateLevelClick() {
    if (!ButtonsLive() || PopupUtil::IsShowingAnyPopup()) return;
    eng::Ref<ResultsViewController> self(this);
    // Without a popup nothing is sent: no answer is not a vote down.
    PopupUtil::Show(
        "PopupRateLevel", false,
        [self] {
            if (self) self->OnRateUpButtonClick();
        },
        [self] {
            if (self) self->OnRateDownButtonClick();
        },
        [] {});
}

void ResultsViewController::OnRateUpButtonClick() { Rate(true); }
void ResultsViewController::OnRateDownButtonClick() { Rate(false); }

void ResultsViewController::Rate(bool up) {
    // The popup answers later than the tap that opened it, so the screen's state is checked again
    // before the vote is sent.
    if (!ButtonsLive()) return;
    if (GameController* gc = GameController::Instance()) gc->RateCurrentLevel(up);
    StartRoutine(RatedRoutine());
}

eng::Routine ResultsViewController::RatedRoutine() {
    // The menus are swapped once per race; the retry, next and menu buttons clear the flag again.
    if (didRateLevel) co_return;
    didRateLevel = true;
    // The menu is activated a frame before its effects play. The rating menu stays active for
    // another half second so that its closing effects can be seen.
    SetActive(menuUserCreated, true);
    co_await eng::NextFrame{};
    PlayAll(uclRateOutEffects);
    PlayAll(uclMenuInEffects);
    co_await eng::WaitRealSeconds{0.5f};
    SetActive(menuRateUserCreated, false);
}
