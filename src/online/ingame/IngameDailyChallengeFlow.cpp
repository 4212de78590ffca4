// The timed parts of the in-race daily-challenge screen: the antes gathering into the jackpot on the
// start screen, the payout with its coin flights, and the results' experience bar (shared with the
// results screen).

#include <algorithm>

#include "data/DataDailyChallengeModels.h"
#include "data/ParsedDataSheet.h"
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
// Labels both the gold grant and the wallet event of a payout.
constexpr const char* kReason = "Daily Challenge Ante";

void Play(const IngameDailyChallengeViewController::Effects& e) {
    if (MGGUI::MGEffectsGroup* g = e.Get()) g->PlayForward();
}
}  // namespace

// Starts the count without waiting for it, so several counters can run side by side. The argument
// order differs from CountRoutine, which takes the duration before the two values.
void IngameDailyChallengeViewController::Count(const eng::Ref<eng::Text>& text, int64_t from, int64_t to, float duration) {
    StartRoutine(CountRoutine(text, duration, from, to, false, nullptr, nullptr));
}

// Runs `arrived` at once when no flight can start, be it for a missing manager, template or text
// or because PlayParticleFromTo returns false. The order of the checks matters: the template and
// both texts are dereferenced only after they were tested.
void IngameDailyChallengeViewController::FlyCoins(eng::Text* from, eng::Text* to, std::function<void()> arrived) {
    UIParticleMoveToPlayer* flights = UIParticleMoveToPlayer::Exists() ? UIParticleMoveToPlayer::Instance() : nullptr;
    // Without a flight the payout must still happen.
    if (!flights || !coinFlightTemplate || !from || !to ||
        !flights->PlayParticleFromTo(*coinFlightTemplate, from->transform(), to->transform(), arrived)) {
        if (arrived) arrived();
    }
}

// Shows the current gold, waits a second of real time, then plays the gathering of the antes. With
// only the jackpot feature on there are no antes to fly, so the total just counts up. Nothing is
// charged here; the routine only changes what is displayed.
eng::Routine IngameDailyChallengeViewController::StartScreenGoldEffects() {
    ::PlayerData* p = GameController::PlayerData();
    if (eng::Text* t = playerGoldAmountText.Get()) t->SetText(std::to_string(p ? p->Currencies.currencyData.goldAmount : 0));
    co_await eng::WaitRealSeconds{1.0f};
    if (shouldShowAnteElements) {
        // Both antes run down to 0 while their coins are in the air.
        Count(anteAmountText, ownAnteAmount, 0);
        Count(otherAnteAmountText, otherAnteAmount, 0);
        eng::Ref<IngameDailyChallengeViewController> self(this);
        // The total starts counting when the own coins arrive. The opponent's flight below has no
        // callback, otherwise the total would count twice.
        FlyCoins(anteAmountText.Get(), totalAnteText.Get(), [self] {
            if (auto* s = self.Get()) s->Count(s->totalAnteText, 0, s->jackpotAnteAmount);
        });
        FlyCoins(otherAnteAmountText.Get(), totalAnteText.Get(), nullptr);
    } else if (shouldShowJackpotElements) {
        Count(totalAnteText, 0, jackpotAnteAmount);
    }
}

// Pays out a finished race: claims it once, works out gold and experience, and flies the coins
// according to winState. The grants sit in the arrival callbacks, and each outcome starts
// EndResultsFlowRoutine from exactly one of them.
eng::Routine IngameDailyChallengeViewController::StartResultScreenGoldEffects() {
    ::PlayerData* p = GameController::PlayerData();
    // Remembered before the grant, as the counter later runs from here: 500 gold with 200 granted
    // counts from 500 to 700.
    goldBeforePayout = p ? p->Currencies.currencyData.goldAmount : 0;
    if (eng::Text* t = playerGoldAmountText.Get()) t->SetText(std::to_string(goldBeforePayout));
    co_await eng::WaitRealSeconds{1.0f};
    // Marked here, not when the routine started: a screen hidden before this point has paid nothing.
    if (paidOut) co_return;
    // Set before the claim and tested after the wait, so a second routine started during that
    // second finds it set and ends without paying.
    paidOut = true;
    // Replaces the provisional jackpotOwed that ShowResultsValues read for display. From here on
    // it tells whether this claim really won the jackpot.
    IngameDailyChallengeData::ClaimRacePayout(&jackpotOwed);
    Count(totalAnteText, jackpotAnteAmount, 0);
    auto sheet = GameController::DataSheet();
    DailyChallengeLeague league = IngameDailyChallengeData::League();
    // Only a win is told apart here, so a draw and a loss ask for the same experience. A missing
    // sheet or a negative value gives 0.
    int bonus = sheet && sheet->DailyChallengeLeagues
                    ? std::max(0, sheet->DailyChallengeLeagues->GetXPForLeague(winState == WinState::Win, league))
                    : 0;
    // Has to follow the claim, because GoldGranted reads jackpotOwed. The amount is captured by
    // value, so the callbacks pay this figure even if the member changes while the coins fly.
    const int32_t granted = GoldGranted();
    eng::Ref<IngameDailyChallengeViewController> self(this);
    // Captures only the number and looks the profile up when called, since the call comes after
    // the flight.
    auto grantExperience = [bonus] {
        if (::PlayerData* pd = GameController::PlayerData()) pd->Experience.AddExperience(bonus, false, false);
    };
    switch (winState) {
        case WinState::Win:
            // The callback holds a Ref and resolves it on arrival, doing nothing if the screen is
            // gone by then.
            FlyCoins(totalAnteText.Get(), playerGoldAmountText.Get(), [self, granted, grantExperience] {
                auto* s = self.Get();
                if (!s) return;
                s->Count(s->playerGoldAmountText, s->goldBeforePayout, s->goldBeforePayout + granted);
                s->Count(s->goldFlyText, 0, granted);
                ::PlayerData* pd = GameController::PlayerData();
                // The quest counts the gold this race paid.
                if (pd && granted > 0 && pd->Currencies.AddGold(granted, kReason, "Game Results", "", true, true, true))
                    if (VLQuestManager* q = GameController::QuestManager()) q->AddProgressForType(QuestType::GOLD, granted);
                // Comes before EndResultsFlowRoutine, which reads the experience values for the
                // bar.
                grantExperience();
                NubraWalletUtil::SendWalletEvent(kReason);
                if (VLQuestManager* q = GameController::QuestManager()) q->AddProgressForType(QuestType::DCWIN);
                s->StartRoutine(s->EndResultsFlowRoutine());
            });
            break;
        case WinState::Lose:
            // A loss grants experience but no gold; the count on the opponent's side is display
            // only and stays at 0 when no jackpot is owed.
            FlyCoins(totalAnteText.Get(), otherGoldFlyText.Get(), [self, grantExperience] {
                auto* s = self.Get();
                if (!s) return;
                s->Count(s->otherGoldFlyText, 0, s->jackpotOwed ? s->jackpotAnteAmount : 0);
                grantExperience();
                s->StartRoutine(s->EndResultsFlowRoutine());
            });
            break;
        default: {
            // Fixed before the flights start. With antes of 100 each and the jackpot owed, both
            // sides count from 0 to 100.
            const int32_t otherShare = jackpotOwed ? otherAnteAmount : 0;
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
            // Display only: the own flight above already grants the draw's gold and starts the end
            // flow, which must not run twice.
            FlyCoins(totalAnteText.Get(), otherGoldFlyText.Get(), [self, otherShare] {
                if (auto* s = self.Get()) s->Count(s->otherGoldFlyText, 0, otherShare);
            });
            break;
        }
    }
}

// Plays the winner's gold effects (both sides in a draw), then brings in the experience bar and
// finally the result buttons. The one-second wait is skipped when there is no out effect to play
// after it.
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
    // Without a profile both values are 0 and the bar stays empty.
    int previous = p ? p->Experience.previousExperience : 0;
    int current = p ? p->Experience.data.experience : 0;
    // The segment filler jumps ahead to the new value while the main filler stays at the old one,
    // which makes the gain visible. Going from 900 to 1000, the segment shows 1000 and the main
    // bar 900 until the half-second run below catches up.
    StartRoutine(SetScoreRoutine(progressBarFillerMain, previous, previous, 0.05f));
    StartRoutine(SetScoreRoutine(progressBarFillerSegment, previous, current, 0.05f));
    StartRoutine(CountRoutine(progressBarFillerMainXPText, 0.05f, previous, previous, true, nullptr, nullptr));
    Play(appearProgressBar);
    co_await eng::WaitRealSeconds{durationInProgressBar};
    StartRoutine(SetScoreRoutine(progressBarFillerMain, previous, current, 0.5f));
    StartRoutine(CountRoutine(progressBarFillerMainXPText, 0.5f, previous, current, true, nullptr, nullptr));
    // The bar routines above are started, not awaited, so this check runs while the main filler is
    // still moving.
    if (p) p->Experience.CheckLevelUpManually(true);
    Play(resultButtonsInEffect);
}

ExperienceBarAnimation IngameDailyChallengeViewController::Bar() const {
    // The curve is passed by address and belongs to this screen, so the returned value must not
    // outlive it.
    return ExperienceBarAnimation{progressBarFillerMain, progressBarFillerSegment, textLevelNumber, &levelUpCurve};
}

// The image is a parameter so that the main filler and the segment can run through the same bar
// logic with different ranges.
eng::Routine IngameDailyChallengeViewController::SetScoreRoutine(eng::Ref<eng::Image> image, int64_t fromExperience,
                                                                 int64_t toExperience, float duration) {
    return ExperienceBarAnimation::SetXPBarRoutine(Bar(), std::move(image), fromExperience, toExperience, duration);
}

eng::Routine IngameDailyChallengeViewController::CountRoutine(eng::Ref<eng::Text> text, float animDuration,
                                                              int64_t startingScore, int64_t endScore, bool addXPText,
                                                              std::function<void()> startMethod,
                                                              std::function<void()> endMethod) {
    return ExperienceBarAnimation::CountRoutine(std::move(text), animDuration, startingScore, endScore, addXPText,
                                                std::move(startMethod), std::move(endMethod));
}

// Starts the bar routine on this screen and returns at once; the two int values widen to the
// routine's 64-bit range.
void IngameDailyChallengeViewController::SetXPBarAnimation(eng::Ref<eng::Image> progressBarFiller, int fromExperience,
                                                           int toExperience, float duration) {
    StartRoutine(SetScoreRoutine(std::move(progressBarFiller), fromExperience, toExperience, duration));
}

// Starts a count with optional callbacks and returns at once; both functions are moved into the
// routine.
void IngameDailyChallengeViewController::StartScoreAnimation(eng::Ref<eng::Text> text, float animDuration,
                                                             int64_t startingScore, int64_t targetScore, bool addXPText,
                                                             std::function<void()> startMethod,
                                                             std::function<void()> endMethod) {
    StartRoutine(CountRoutine(std::move(text), animDuration, startingScore, targetScore, addXPText,
                              std::move(startMethod), std::move(endMethod)));
}
