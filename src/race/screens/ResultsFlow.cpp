// The results screen's animated sequence, its experience bar and its number counts, all timed in real
// time so they run while the game is paused at time scale 0.

#include <algorithm>
#include <cmath>

#include "data/DataCatalogueModels.h"
#include "data/DataDailyChallengeModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/anim/AnimationCurveJson.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/data/Rounding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/screens/ResultsViewController.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraAds.h"
#include "ui_framework/MGNavigationController.h"

namespace {

void PlayAll(const ResultsViewController::Effects& effects) {
    for (const auto& e : effects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) g->Play(true);
}

int LevelAt(const DataUserLevelModel* levels, int64_t xp) {
    const DataUserLevel* row = levels ? levels->GetUserLevelByXP(xp) : nullptr;
    return row ? row->level : 1;
}

float ProgressAt(const DataUserLevelModel* levels, int64_t xp) {
    return levels ? levels->GetNextLevelProgressByXP(xp) : 0.0f;
}

}  // namespace

eng::Routine ResultsViewController::ResultsFlowRoutine() {
    ResultsTransitionFlow& f = resultsFlow;
    co_await eng::NextFrame{};
    if (GameController::ShouldShowRewardAds()) {
        eng::Ref<ResultsViewController> self(this);
        NubraAds::RequestAvailable(enumAdType::RewardVideo, [self](bool available) {
            if (self) self->OnAdIsAvailableCallback(available);
        });
    }
    ::PlayerData* p = GameController::PlayerData();
    if (!Tutorial::IsActive() && !(p && p->purchasedAnyIAP) && f.InIAP) {
        f.InIAP->gameObject()->SetActive(true);
        co_await eng::EndOfFrame{};
        if (f.InIAP) f.InIAP->Play(true);
    }
    PlayAll(f.InFinishAndTime);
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
    p = GameController::PlayerData();
    int64_t e0 = p ? p->Experience.previousExperience : 0;
    int64_t b = sheet && sheet->DailyChallengeLeagues
                    ? sheet->DailyChallengeLeagues->GetXPForLeague(true, DailyChallengeLeague::Bronze)
                    : 0;
    int64_t e1 = e0 + b;
    StartRoutine(SetXPBarRoutine(progressBarFillerMain, e0, e1, 0.5f));
    StartRoutine(CountRoutine(progressBarFillerMainXPText, 0.5f, e0, e1, true, nullptr, nullptr));
    PlayAll(f.ScaleTopContainer);
    co_await eng::WaitRealSeconds{f.durationScaleTopContainer};

    PlayAll(f.ScaleMiddleContainer);
    p = GameController::PlayerData();
    int64_t gold = p ? p->Currencies.currencyData.goldAmount : 0;
    eng::Ref<eng::ParticleSystem> particles = goldParticleEffect;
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
    int64_t now = p ? p->Experience.data.experience : e1;
    StartRoutine(SetXPBarRoutine(progressBarFillerSegment, e1, now, 0.05f));
    co_await eng::WaitRealSeconds{0.2f};
    PlayAll(f.ScaleBottomContainer);
    co_await eng::WaitRealSeconds{f.durationScaleBottomContainer};
    StartRoutine(SetXPBarRoutine(progressBarFillerMain, e1, now, 0.5f));
    StartRoutine(CountRoutine(progressBarFillerMainXPText, 0.5f, e1, now, true, nullptr, nullptr));
    co_await eng::WaitRealSeconds{1.0f};

    if (currentLevelType == GameMode::UserCreated)
        PlayAll(canRateLevel ? uclRateInEffects : uclMenuInEffects);
    else
        PlayAll(f.InMenuButtons);
    co_await eng::WaitRealSeconds{f.durationMenuButtons};

    p = GameController::PlayerData();
    if (p) p->Experience.CheckLevelUpManually(true);
    didCheckLevelUp = true;
    GameController::PauseGame();
    if (Tutorial::IsActive() && Tutorial::Step() <= 5)
        if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_6", 6);
}

eng::Routine ResultsViewController::SetXPBarRoutine(eng::Ref<eng::Image> image, int64_t fromExperience,
                                                    int64_t toExperience, float duration) {
    auto sheet = GameController::DataSheet();
    const DataUserLevelModel* levels = sheet ? sheet->UserLevels.get() : nullptr;
    float p0 = ProgressAt(levels, fromExperience), p1 = ProgressAt(levels, toExperience);
    int l0 = LevelAt(levels, fromExperience), l1 = LevelAt(levels, toExperience);
    int levelsToGo = std::max(1, l1 - l0 + 1);
    int shown = l0;
    bool isSegment = image.Get() == progressBarFillerSegment.Get();
    bool isMain = image.Get() == progressBarFillerMain.Get();
    if (isSegment && levelsToGo > 1) p1 = kSegmentBeforeLastLevel;
    float each = duration / static_cast<float>(levelsToGo);
    float start = p0, target = levelsToGo == 1 ? p1 : 1.0f;
    while (levelsToGo > 0) {
        if (textLevelNumber) textLevelNumber->SetText(std::to_string(shown));
        if (image) image->SetFillAmount(Fill(start));
        eng::Routine flow = FlowToNextLevel(image, each, start, target);
        co_await std::move(flow);
        --levelsToGo;
        if (isMain && levelsToGo > 0 && progressBarFillerSegment)
            progressBarFillerSegment->SetFillAmount(Fill(levelsToGo == 1 ? p1 : 1.0f));
        co_await eng::WaitRealSeconds{0.5f};
        ++shown;
        start = 0.0f;
        target = levelsToGo == 1 ? p1 : 1.0f;
    }
}

eng::Routine ResultsViewController::FlowToNextLevel(eng::Ref<eng::Image> image, float duration, float startingProgress,
                                                    float toProgress) {
    float elapsed = 0.0f;
    bool rising = toProgress >= startingProgress;
    for (;;) {
        co_await eng::NextFrame{};
        elapsed += eng::Time::unscaledDeltaTime();
        if (elapsed >= duration || !image) break;
        float t = elapsed / duration;
        // A scene without an easing curve fills evenly.
        float eased = levelUpCurve.length() > 0 ? levelUpCurve.Evaluate(t) : t;
        float value = startingProgress + (toProgress - startingProgress) * eased;
        if (rising ? value >= toProgress : value <= toProgress) break;
        image->SetFillAmount(Fill(value));
    }
    if (image) image->SetFillAmount(Fill(toProgress));
}

eng::Routine ResultsViewController::CountRoutine(eng::Ref<eng::Text> text, float duration, int64_t startingScore,
                                                 int64_t endScore, bool addXPText, std::function<void()> startMethod,
                                                 std::function<void()> endMethod) {
    if (startMethod) startMethod();
    auto write = [&](double v) {
        if (!text) return;
        std::string s = std::to_string(eng::Num::RoundToLong(v));
        text->SetText(addXPText ? s + " XP" : s);
    };
    double value = static_cast<double>(startingScore);
    double end = static_cast<double>(endScore);
    float elapsed = 0.0f;
    write(value);
    while (elapsed < duration) {
        co_await eng::NextFrame{};
        float dt = eng::Time::unscaledDeltaTime();
        elapsed += dt;
        if (duration > 0.0f) value += static_cast<double>(dt / duration) * (end - static_cast<double>(startingScore));
        value = end >= static_cast<double>(startingScore) ? std::min(value, end) : std::max(value, end);
        write(value);
    }
    write(end);
    if (endMethod) endMethod();
}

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
