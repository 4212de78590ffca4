// The results screen's animated sequence, its experience bar and its number counts, all timed in real
// time so they run while the game is paused at time scale 0.

#include <algorithm>
#include <cmath>

#include "data/DataDailyChallengeModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/anim/AnimationCurveJson.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/screens/ExperienceBarAnimation.h"
#include "race/screens/ResultsViewController.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraAds.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Plays the results screen as one long coroutine that starts effect groups, waits real seconds
// between them and launches bar and number routines that run alongside it. ResultsFlowRoutine
// relies on the labels, fills and menus that SetInitialVisualValues prepared, and ends by checking
// for a level-up, which unlocks the leaving buttons, and pausing the game. The bar and count
// methods only forward to ExperienceBarAnimation with this screen's widgets. The reflection block
// at the end registers the screen's fields and button handlers by name.
void PlayAll(const ResultsViewController::Effects& effects) {
    for (const auto& e : effects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) g->Play(true);
}

}  // namespace

eng::Routine ResultsViewController::ResultsFlowRoutine() {
    ResultsTransitionFlow& f = resultsFlow;
    // ViewDidAppear clears userHasReceivedDoubleCoinsReward after it starts this routine. Waiting
    // a frame puts the ad request after that, so an answer that comes at once is not judged by the
    // previous race's flag.
    co_await eng::NextFrame{};
    if (GameController::ShouldShowRewardAds()) {
        // The answer may come after the screen is gone, so the callback holds a Ref and tests it
        // instead of using this.
        eng::Ref<ResultsViewController> self(this);
        NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
            if (self) self->OnAdIsAvailableCallback(available);
        });
    }
    ::PlayerData* p = GameController::PlayerData();
    // ResetFlow left this group inactive, so it stays hidden during the tutorial and for players
    // who have bought anything. It is activated first and played at the end of the frame, and the
    // Ref is tested again because it may have gone during that wait.
    if (!Tutorial::IsActive() && !(p && p->purchasedAnyIAP) && f.InIAP) {
        f.InIAP->gameObject()->SetActive(true);
        co_await eng::EndOfFrame{};
        if (f.InIAP) f.InIAP->Play(true);
    }
    PlayAll(f.InFinishAndTime);
    // The pace comes from the configured duration, not from the effects reporting that they are
    // done. An effect that runs longer than its duration overlaps the next stage.
    co_await eng::WaitRealSeconds{f.durationInFinishAndTime};
    PlayAll(f.OutFinishAndTime);
    co_await eng::WaitRealSeconds{f.durationOutFinishAndTime};
    PlayAll(f.InBlackOverlay);
    co_await eng::WaitRealSeconds{f.durationInBlackOverlay};
    if (eng::AudioSystem* audio = eng::AudioSystem::Get()) {
        audio->StopMusic();
        audio->PlayMusic("music_LevelComplete", 1.0f);
    }
    PlayAll(f.InEmptyStarsAndScore);
    co_await eng::WaitRealSeconds{f.durationInEmptyStarsAndScore};
    PlayAll(f.InProgressBar);
    co_await eng::WaitRealSeconds{f.durationInProgressBar};

    auto sheet = GameController::DataSheet();
    // The profile is fetched again after the waits instead of keeping the earlier raw pointer
    // across frames.
    p = GameController::PlayerData();
    // These are the same two amounts SetInitialVisualValues used for the first fill and XP label,
    // so the animation continues from what is already drawn. Without a profile or league sheet
    // they fall back to 0.
    int64_t e0 = p ? p->Experience.previousExperience : 0;
    int64_t b = sheet && sheet->DailyChallengeLeagues
                    ? sheet->DailyChallengeLeagues->GetXPForLeague(true, DailyChallengeLeague::Bronze)
                    : 0;
    // Experience is shown in two stages with e1 as the border. With 1000 before the race, a league
    // amount of 50 and 1200 in the profile now, this stage runs 1000 to 1050 and the later one
    // 1050 to 1200.
    int64_t e1 = e0 + b;
    StartRoutine(SetXPBarRoutine(progressBarFillerMain, e0, e1, 0.5f));
    StartRoutine(CountRoutine(progressBarFillerMainXPText, 0.5f, e0, e1, true, nullptr, nullptr));
    PlayAll(f.ScaleTopContainer);
    co_await eng::WaitRealSeconds{f.durationScaleTopContainer};

    PlayAll(f.ScaleMiddleContainer);
    p = GameController::PlayerData();
    int64_t gold = p ? p->Currencies.currencyData.goldAmount : 0;
    eng::Ref<eng::ParticleSystem> particles = goldParticleEffect;
    // The profile already contains the race's gold, so the count works backwards from it: with 500
    // owned and 120 earned it runs from 380 to 500. The particle callbacks capture their own Ref,
    // not the screen.
    StartRoutine(CountRoutine(
        textGoldAmount, 1.0f, gold - EarnedGold(), gold, false,
        [particles] {
            if (particles) particles->Play();
        },
        [particles] {
            if (particles) particles->Stop();
        }));
    co_await eng::WaitRealSeconds{f.durationScaleMiddleContainer};

    p = GameController::PlayerData();
    // With no profile the target is e1 itself, so the second stage has nothing to add.
    int64_t now = p ? p->Experience.data.experience : e1;
    // The segment bar gets a duration of 0.05 and starts before the bottom container scales in,
    // while the main bar follows later with 0.5. The segment therefore marks the target that the
    // main bar then fills towards.
    StartRoutine(SetXPBarRoutine(progressBarFillerSegment, e1, now, 0.05f));
    co_await eng::WaitRealSeconds{0.2f};
    PlayAll(f.ScaleBottomContainer);
    co_await eng::WaitRealSeconds{f.durationScaleBottomContainer};
    StartRoutine(SetXPBarRoutine(progressBarFillerMain, e1, now, 0.5f));
    StartRoutine(CountRoutine(progressBarFillerMainXPText, 0.5f, e1, now, true, nullptr, nullptr));
    co_await eng::WaitRealSeconds{1.0f};

    // canRateLevel was decided in SetInitialVisualValues, which also activated the matching menu,
    // so the effects played here belong to the menu that is visible.
    if (currentLevelType == GameMode::UserCreated)
        PlayAll(canRateLevel ? uclRateInEffects : uclMenuInEffects);
    else
        PlayAll(f.InMenuButtons);
    co_await eng::WaitRealSeconds{f.durationMenuButtons};

    p = GameController::PlayerData();
    // The retry and menu buttons do nothing until didCheckLevelUp is true, so the player cannot
    // leave through them before this check. The flag is set even without a profile, otherwise
    // those buttons would stay dead.
    if (p) p->Experience.CheckLevelUpManually(true);
    didCheckLevelUp = true;
    GameController::PauseGame();
    // This is the same range as the Step() < 6 test that shows the tutorial menu.
    // OnRideButtonClicked later hides the step by the same "step_6" key.
    if (Tutorial::IsActive() && Tutorial::Step() <= 5)
        if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_6", 6);
}

// The result carries the address of levelUpCurve, not a copy, so this controller must outlive
// whatever keeps using it.
ExperienceBarAnimation ResultsViewController::Bar() const {
    return ExperienceBarAnimation{progressBarFillerMain, progressBarFillerSegment, textLevelNumber, &levelUpCurve};
}

// Not a coroutine itself: Bar() is gathered at the moment of the call and the shared routine is
// returned for the caller to start.
eng::Routine ResultsViewController::SetXPBarRoutine(eng::Ref<eng::Image> image, int64_t fromExperience,
                                                    int64_t toExperience, float duration) {
    return ExperienceBarAnimation::SetXPBarRoutine(Bar(), std::move(image), fromExperience, toExperience, duration);
}

eng::Routine ResultsViewController::FlowToNextLevel(eng::Ref<eng::Image> image, float duration, float startingProgress,
                                                    float toProgress) {
    return ExperienceBarAnimation::FlowToNextLevel(Bar(), std::move(image), duration, startingProgress, toProgress);
}

// The two callbacks may be null, as they are for the XP counts; only the gold count passes them.
eng::Routine ResultsViewController::CountRoutine(eng::Ref<eng::Text> text, float duration, int64_t startingScore,
                                                 int64_t endScore, bool addXPText, std::function<void()> startMethod,
                                                 std::function<void()> endMethod) {
    return ExperienceBarAnimation::CountRoutine(std::move(text), duration, startingScore, endScore, addXPText,
                                                std::move(startMethod), std::move(endMethod));
}

// The registered names are plain strings, so renaming a member does not rename its entry. Values
// the code works out itself, such as starsEarned, didCheckLevelUp and canRateLevel, are left out.
// The two vote handlers are missing as well, because the rating popup's callbacks call them
// directly.
ENG_REFLECT {
    using R = ResultsViewController;
    using F = R::ResultsTransitionFlow;
    using S = R::ResultsStarRequirement;
    eng::Reflect<F>("ResultsViewController.ResultsTransitionFlow")
        .Field("InFinishAndTime", &F::InFinishAndTime)
        .Field("durationInFinishAndTime", &F::durationInFinishAndTime)
        .Field("OutFinishAndTime", &F::OutFinishAndTime)
        .Field("durationOutFinishAndTime", &F::durationOutFinishAndTime)
        .Field("InBlackOverlay", &F::InBlackOverlay)
        .Field("durationInBlackOverlay", &F::durationInBlackOverlay)
        .Field("InEmptyStarsAndScore", &F::InEmptyStarsAndScore)
        .Field("durationInEmptyStarsAndScore", &F::durationInEmptyStarsAndScore)
        .Field("InStarsEarned", &F::InStarsEarned)
        .Field("durationInStarsEarned", &F::durationInStarsEarned)
        .Field("OutXPStarsEarned", &F::OutXPStarsEarned)
        .Field("durationOutXpStarsEarned", &F::durationOutXpStarsEarned)
        .Field("InProgressBar", &F::InProgressBar)
        .Field("InIAP", &F::InIAP)
        .Field("durationInProgressBar", &F::durationInProgressBar)
        .Field("ScaleTopContainer", &F::ScaleTopContainer)
        .Field("durationScaleTopContainer", &F::durationScaleTopContainer)
        .Field("ScaleMiddleContainer", &F::ScaleMiddleContainer)
        .Field("durationScaleMiddleContainer", &F::durationScaleMiddleContainer)
        .Field("ScaleBottomContainer", &F::ScaleBottomContainer)
        .Field("durationScaleBottomContainer", &F::durationScaleBottomContainer)
        .Field("InMenuButtons", &F::InMenuButtons)
        .Field("durationMenuButtons", &F::durationMenuButtons);
    eng::Reflect<S>("ResultsViewController.ResultsStarRequirement")
        .Field("objectNormal", &S::objectNormal)
        .Field("objectUserCreated", &S::objectUserCreated)
        .Field("textNormalRequirementValue", &S::textNormalRequirementValue)
        .Field("textUserCreatedRequirementValue", &S::textUserCreatedRequirementValue)
        .Field("objectEarned", &S::objectEarned);
    eng::Reflect<R>("ResultsViewController")
        .Base<MGGUI::MGViewController>()
        .Field("endlessRankingIcon", &R::endlessRankingIcon)
        .Field("textFinished", &R::textFinished)
        .Field("textGameOver", &R::textGameOver)
        .Field("resultsFlow", &R::resultsFlow)
        .Field("uclRateInEffects", &R::uclRateInEffects)
        .Field("uclRateOutEffects", &R::uclRateOutEffects)
        .Field("uclMenuInEffects", &R::uclMenuInEffects)
        .Field("imageGoldIcon", &R::imageGoldIcon)
        .Field("progressBarFillerSegment", &R::progressBarFillerSegment)
        .Field("progressBarFillerMain", &R::progressBarFillerMain)
        .Field("goldParticleEffect", &R::goldParticleEffect)
        .Field("textGoldAmount", &R::textGoldAmount)
        .Field("textLevelNumber", &R::textLevelNumber)
        .Field("progressBarFillerMainXPText", &R::progressBarFillerMainXPText)
        .Field("levelUpCurve", &R::levelUpCurve)
        .Field("textFinishTimeValue", &R::textFinishTimeValue)
        .Field("textFinishTimeScoreValue", &R::textFinishTimeScoreValue)
        .Field("textHighScore", &R::textHighScore)
        .Field("scoreDiamondContainer", &R::scoreDiamondContainer)
        .Field("scoreFailsContainer", &R::scoreFailsContainer)
        .Field("textDiamondRewardValue", &R::textDiamondRewardValue)
        .Field("textFailsRewardValue", &R::textFailsRewardValue)
        .Field("textGoldRewardValue", &R::textGoldRewardValue)
        .Field("textStuntsRewardValue", &R::textStuntsRewardValue)
        .Field("textExperienceRewardValue", &R::textExperienceRewardValue)
        .Field("menuNormal", &R::menuNormal)
        .Field("menuUserCreated", &R::menuUserCreated)
        .Field("menuRateUserCreated", &R::menuRateUserCreated)
        .Field("menuTutorial", &R::menuTutorial)
        .Field("iconGoldMediumNormal", &R::iconGoldMediumNormal)
        .Field("iconGoldMediumDoubled", &R::iconGoldMediumDoubled)
        .Field("starRequirements", &R::starRequirements)
        .Field("doubleCoinButton", &R::doubleCoinButton)
        .Field("rankingsDisplayNavigationController", &R::rankingsDisplayNavigationController)
        .Field("dailyquestViewController", &R::dailyquestViewController)
        .Field("specialofferViewController", &R::specialofferViewController)
        .Method("OnRetryButtonClick", &R::OnRetryButtonClick)
        .Method("OnNextButtonClick", &R::OnNextButtonClick)
        .Method("OnMenuButtonClick", &R::OnMenuButtonClick)
        .Method("OnRideButtonClicked", &R::OnRideButtonClicked)
        .Method("OnPopupToStore", &R::OnPopupToStore)
        .Method("OnDoubleCoinButtonClick", &R::OnDoubleCoinButtonClick)
        .Method("OnRankingsButtonClick", &R::OnRankingsButtonClick)
        .Method("OnSocialRankingsButtonClick", &R::OnSocialRankingsButtonClick)
        .Method("OnRateLevelClick", &R::OnRateLevelClick);
}
