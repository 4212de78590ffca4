// The timed parts of the in-race daily-challenge screen: the antes gathering into the jackpot on the
// start screen, the payout with its coin flights, and the experience bar of the results.

#include <algorithm>

#include "app/GUIUtil.h"
#include "data/DataCatalogueModels.h"
#include "data/DataDailyChallengeModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Time.h"
#include "engine/data/Rounding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/ingame/IngameDailyChallengeViewController.h"
#include "profile/PlayerData.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"
#include "race/effects/UIParticleMoveToPlayer.h"
#include "services/NubraWalletUtil.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {
constexpr float kBarVisibleShare = 0.868f;
constexpr float kSegmentBeforeLastLevel = 0.999f;
constexpr const char* kReason = "Daily Challenge Ante";

void Play(const IngameDailyChallengeViewController::Effects& e) {
    if (MGGUI::MGEffectsGroup* g = e.Get()) g->PlayForward();
}
float Fill(float progress) { return FillAmountUtil::OffsetFillAmount(progress, kBarVisibleShare); }
const DataUserLevelModel* UserLevels() {
    auto sheet = GameController::DataSheet();
    return sheet ? sheet->UserLevels.get() : nullptr;
}
}  // namespace

void IngameDailyChallengeViewController::Count(const eng::Ref<eng::Text>& text, int64_t from, int64_t to, float duration) {
    StartRoutine(CountRoutine(text, duration, from, to, false, nullptr, nullptr));
}

void IngameDailyChallengeViewController::FlyCoins(eng::Text* from, eng::Text* to, std::function<void()> arrived) {
    UIParticleMoveToPlayer* flights = UIParticleMoveToPlayer::Exists() ? UIParticleMoveToPlayer::Instance() : nullptr;
    // Without a flight the payout must still happen.
    if (!flights || !coinFlightTemplate || !from || !to ||
        !flights->PlayParticleFromTo(*coinFlightTemplate, from->transform(), to->transform(), arrived)) {
        if (arrived) arrived();
    }
}

eng::Routine IngameDailyChallengeViewController::StartScreenGoldEffects() {
    ::PlayerData* p = GameController::PlayerData();
    if (eng::Text* t = playerGoldAmountText.Get()) t->SetText(std::to_string(p ? p->Currencies.currencyData.goldAmount : 0));
    co_await eng::WaitRealSeconds{1.0f};
    if (shouldShowAnteElements) {
        Count(anteAmountText, ownAnteAmount, 0);
        Count(otherAnteAmountText, otherAnteAmount, 0);
        eng::Ref<IngameDailyChallengeViewController> self(this);
        FlyCoins(anteAmountText.Get(), totalAnteText.Get(), [self] {
            if (auto* s = self.Get()) s->Count(s->totalAnteText, 0, s->jackpotAnteAmount);
        });
        FlyCoins(otherAnteAmountText.Get(), totalAnteText.Get(), nullptr);
    } else if (shouldShowJackpotElements) {
        Count(totalAnteText, 0, jackpotAnteAmount);
    }
}

eng::Routine IngameDailyChallengeViewController::StartResultScreenGoldEffects() {
    ::PlayerData* p = GameController::PlayerData();
    goldBeforePayout = p ? p->Currencies.currencyData.goldAmount : 0;
    if (eng::Text* t = playerGoldAmountText.Get()) t->SetText(std::to_string(goldBeforePayout));
    co_await eng::WaitRealSeconds{1.0f};
    // Marked here, not when the routine started: a screen hidden before this point has paid nothing.
    if (paidOut) co_return;
    paidOut = true;
    Count(totalAnteText, jackpotAnteAmount, 0);
    auto sheet = GameController::DataSheet();
    DailyChallengeLeague league = IngameDailyChallengeData::League();
    int bonus = sheet && sheet->DailyChallengeLeagues
                    ? std::max(0, sheet->DailyChallengeLeagues->GetXPForLeague(winState == WinState::Win, league))
                    : 0;
    const int32_t granted = GoldGranted();
    eng::Ref<IngameDailyChallengeViewController> self(this);
    auto grantExperience = [bonus] {
        if (::PlayerData* pd = GameController::PlayerData()) pd->Experience.AddExperience(bonus, false, false);
    };
    switch (winState) {
        case WinState::Win:
            FlyCoins(totalAnteText.Get(), playerGoldAmountText.Get(), [self, granted, grantExperience] {
                auto* s = self.Get();
                if (!s) return;
                s->Count(s->playerGoldAmountText, s->goldBeforePayout, s->goldBeforePayout + granted);
                s->Count(s->goldFlyText, 0, granted);
                ::PlayerData* pd = GameController::PlayerData();
                // The quest counts the gold this race paid.
                if (pd && granted > 0 && pd->Currencies.AddGold(granted, kReason, "Game Results", "", true, true, true))
                    if (VLQuestManager* q = GameController::QuestManager()) q->AddProgressForType(QuestType::GOLD, granted);
                grantExperience();
                NubraWalletUtil::SendWalletEvent(kReason);
                if (VLQuestManager* q = GameController::QuestManager()) q->AddProgressForType(QuestType::DCWIN);
                s->StartRoutine(s->EndResultsFlowRoutine());
            });
            break;
        case WinState::Lose:
            FlyCoins(totalAnteText.Get(), otherGoldFlyText.Get(), [self, grantExperience] {
                auto* s = self.Get();
                if (!s) return;
                s->Count(s->otherGoldFlyText, 0, s->anteTakenForRace ? s->jackpotAnteAmount : 0);
                grantExperience();
                s->StartRoutine(s->EndResultsFlowRoutine());
            });
            break;
        default: {
            const int32_t otherShare = anteTakenForRace ? otherAnteAmount : 0;
            FlyCoins(totalAnteText.Get(), playerGoldAmountText.Get(), [self, granted, grantExperience] {
                auto* s = self.Get();
                if (!s) return;
                s->Count(s->playerGoldAmountText, s->goldBeforePayout, s->goldBeforePayout + granted);
                s->Count(s->anteAmountText, 0, granted);
                ::PlayerData* pd = GameController::PlayerData();
                if (pd && granted > 0) pd->Currencies.AddGold(granted, kReason, "Game Results", "", true, true, true);
                grantExperience();
                NubraWalletUtil::SendWalletEvent(kReason);
                s->StartRoutine(s->EndResultsFlowRoutine());
            });
            FlyCoins(totalAnteText.Get(), otherGoldFlyText.Get(), [self, otherShare] {
                if (auto* s = self.Get()) s->Count(s->otherGoldFlyText, 0, otherShare);
            });
            break;
        }
    }
}

eng::Routine IngameDailyChallengeViewController::EndResultsFlowRoutine() {
    if (winState == WinState::Win) {
        Play(goldInEffect);
        if (goldOutEffect) {
            co_await eng::WaitRealSeconds{1.0f};
            Play(goldOutEffect);
        }
    } else if (winState == WinState::Lose) {
        Play(otherGoldInEffect);
        if (otherGoldOutEffect) {
            co_await eng::WaitRealSeconds{1.0f};
            Play(otherGoldOutEffect);
        }
    } else {
        Play(goldInEffect);
        Play(otherGoldInEffect);
        if (goldOutEffect && otherGoldOutEffect) {
            co_await eng::WaitRealSeconds{1.0f};
            Play(goldOutEffect);
            Play(otherGoldOutEffect);
        }
    }
    co_await eng::WaitRealSeconds{durationInProgressBar};
    if (jackpotBanner) jackpotBanner->SetActive(false);
    ::PlayerData* p = GameController::PlayerData();
    int previous = p ? p->Experience.previousExperience : 0;
    int current = p ? p->Experience.data.experience : 0;
    StartRoutine(SetScoreRoutine(progressBarFillerMain, previous, previous, 0.05f));
    StartRoutine(SetScoreRoutine(progressBarFillerSegment, previous, current, 0.05f));
    StartRoutine(CountRoutine(progressBarFillerMainXPText, 0.05f, previous, previous, true, nullptr, nullptr));
    Play(appearProgressBar);
    co_await eng::WaitRealSeconds{durationInProgressBar};
    StartRoutine(SetScoreRoutine(progressBarFillerMain, previous, current, 0.5f));
    StartRoutine(CountRoutine(progressBarFillerMainXPText, 0.5f, previous, current, true, nullptr, nullptr));
    if (p) p->Experience.CheckLevelUpManually(true);
    Play(resultButtonsInEffect);
}

eng::Routine IngameDailyChallengeViewController::SetScoreRoutine(eng::Ref<eng::Image> image, int64_t fromExperience,
                                                                 int64_t toExperience, float duration) {
    const DataUserLevelModel* levels = UserLevels();
    float p0 = levels ? levels->GetNextLevelProgressByXP(fromExperience) : 0.0f;
    float p1 = levels ? levels->GetNextLevelProgressByXP(toExperience) : 0.0f;
    const DataUserLevel* l0row = levels ? levels->GetUserLevelByXP(fromExperience) : nullptr;
    const DataUserLevel* l1row = levels ? levels->GetUserLevelByXP(toExperience) : nullptr;
    int l0 = l0row ? l0row->level : 1, l1 = l1row ? l1row->level : 1;
    int levelsToGo = std::max(1, l1 - l0 + 1);
    int current = l0;
    bool isSegment = image.Get() == progressBarFillerSegment.Get();
    bool isMain = image.Get() == progressBarFillerMain.Get();
    if (isSegment && levelsToGo > 1) p1 = kSegmentBeforeLastLevel;
    float each = duration / static_cast<float>(levelsToGo);
    float start = p0, target = levelsToGo == 1 ? p1 : 1.0f;
    while (levelsToGo > 0) {
        if (textLevelNumber) textLevelNumber->SetText(std::to_string(current));
        if (image) image->SetFillAmount(Fill(start));
        eng::Routine flow = FlowToNextLevel(image, each, start, target);
        co_await std::move(flow);
        --levelsToGo;
        if (isMain && levelsToGo > 0 && progressBarFillerSegment)
            progressBarFillerSegment->SetFillAmount(Fill(levelsToGo == 1 ? p1 : 1.0f));
        if (levelsToGo == 0) break;
        co_await eng::WaitRealSeconds{0.5f};
        ++current;
        start = 0.0f;
        target = levelsToGo == 1 ? p1 : 1.0f;
    }
}

eng::Routine IngameDailyChallengeViewController::FlowToNextLevel(eng::Ref<eng::Image> image, float duration,
                                                                 float startingProgress, float toProgress) {
    float elapsed = 0.0f;
    while (elapsed < duration && image) {
        elapsed += eng::Time::unscaledDeltaTime();
        float t = duration > 0.0f ? elapsed / duration : 1.0f;
        float eased = levelUpCurve.length() > 0 ? levelUpCurve.Evaluate(t) : t;
        float value = startingProgress + (toProgress - startingProgress) * eased;
        if (value > toProgress) break;
        image->SetFillAmount(Fill(value));
        co_await eng::NextFrame{};
    }
    if (image) image->SetFillAmount(Fill(toProgress));
}

eng::Routine IngameDailyChallengeViewController::CountRoutine(eng::Ref<eng::Text> text, float animDuration,
                                                              int64_t startingScore, int64_t endScore, bool addXPText,
                                                              std::function<void()> startMethod,
                                                              std::function<void()> endMethod) {
    if (startMethod) startMethod();
    auto write = [&](double v) {
        if (!text) return;
        std::string s = ValueToIntString(static_cast<float>(v));
        text->SetText(addXPText ? s + " XP" : s);
    };
    double value = static_cast<double>(startingScore), end = static_cast<double>(endScore);
    float elapsed = 0.0f;
    while (elapsed < animDuration) {
        float dt = eng::Time::unscaledDeltaTime();
        elapsed += dt;
        value += static_cast<double>(dt / animDuration) * (end - static_cast<double>(startingScore));
        if (value > end && end >= static_cast<double>(startingScore)) value = end;
        write(value);
        co_await eng::NextFrame{};
    }
    write(end);
    if (endMethod) endMethod();
}

void IngameDailyChallengeViewController::SetXPBarAnimation(eng::Ref<eng::Image> progressBarFiller, int fromExperience,
                                                           int toExperience, float duration) {
    StartRoutine(SetScoreRoutine(std::move(progressBarFiller), fromExperience, toExperience, duration));
}

void IngameDailyChallengeViewController::StartScoreAnimation(eng::Ref<eng::Text> text, float animDuration,
                                                             int64_t startingScore, int64_t targetScore, bool addXPText,
                                                             std::function<void()> startMethod,
                                                             std::function<void()> endMethod) {
    StartRoutine(CountRoutine(std::move(text), animDuration, startingScore, targetScore, addXPText,
                              std::move(startMethod), std::move(endMethod)));
}
