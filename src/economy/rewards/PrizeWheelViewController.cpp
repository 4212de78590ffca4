/*
 * Runs one prize-wheel result from queue to exit. ViewWillAppear takes the next result from
 * RewardManager and sets up the wheel with it; ViewDidAppear then either starts the waiting
 * routine or, without a result, leaves at once. The routine polls the wheel until its spin is
 * over, and until then isAnimating keeps OnContinueClick from popping the screen.
 */
#include "economy/rewards/PrizeWheelViewController.h"

#include "economy/rewards/PrizeWheelInteractionController.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

void PrizeWheelViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Stays false unless UpdateValues finds a result, which is how ViewDidAppear knows whether
    // there is anything to play.
    isReadyToPlay = false;
    // The routine turns this off at the end of a spin, so a screen shown again has to turn it back
    // on.
    if (prizeWheelCanvasGroup) prizeWheelCanvasGroup->blocksRaycasts = true;
    ResetPieceEffects();
    UpdateValues();
    PackHighlightEffect::SetHighlightEffect(false);
}

void PrizeWheelViewController::ResetPieceEffects() {
    for (eng::CanvasGroup* g : pieceBlinkCanvasGroups)
        if (g) g->SetAlpha(0.0f);
}

void PrizeWheelViewController::UpdateValues() {
    if (!RewardManager::Exists()) return;
    RewardManager* m = RewardManager::Instance();
    // With an empty queue nothing is touched and the ready flag stays false.
    if (m->PrizewheelRewardedIndexes.empty()) return;
    PrizeOption option = m->PrizewheelRewardedIndexes.front();
    m->PrizewheelRewardedIndexes.pop_front();
    // What the draw granted, kept beside it when the draw was made.
    std::optional<DataReward> granted = m->TakeGrantedPrizeWheelReward();
    m->LastPrizeWheelIdentifer = option.PrizeWheelIdentifier;
    // The pointer refers to a local and is valid just for this call; ResetWheel reads the reward
    // while filling and does not keep it.
    if (prizeWheelInteractionController)
        prizeWheelInteractionController->ResetWheel(option.PrizeWheelIdentifier, option.RewardedIndex,
                                                    granted ? &*granted : nullptr);
    isReadyToPlay = true;
}

void PrizeWheelViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    if (isReadyToPlay) {
        PlayPrizeWheel();
        VLEvents::SetCurrentScreen("Prize Wheel");
    } else {
        eng::Log::Warn("PrizeWheelViewController", "Something went wrong showing prizewheel! Skipping");
        // isAnimating is not set on this path, so the pop is not held back by it.
        OnContinueClick();
    }
}

void PrizeWheelViewController::ViewDidDisappear(bool animated) {
    PackHighlightEffect::SetHighlightEffect(true);
    MGViewController::ViewDidDisappear(animated);
}

void PrizeWheelViewController::PlayPrizeWheel() {
    // Set before the routine starts, so that Continue is already blocked during the initial wait.
    isAnimating = true;
    if (prizeWheelRoutine) StopRoutine(prizeWheelRoutine);
    prizeWheelRoutine = StartRoutine(PrizeWheelRoutine());
}

eng::Routine PrizeWheelViewController::PrizeWheelRoutine() {
    co_await eng::WaitRealSeconds{kStartWaitSeconds};
    // The wheel waits for the player's flick, so this can take any number of frames.
    while (!prizeWheelInteractionController || !prizeWheelInteractionController->IsDoneSpinning())
        co_await eng::NextFrame{};
    isAnimating = false;
    if (prizeWheelCanvasGroup) prizeWheelCanvasGroup->blocksRaycasts = false;
}

void PrizeWheelViewController::OnContinueClick() {
    isReadyToPlay = false;
    MGGUI::MGNavigationController* nc = NavigationController();
    if (isAnimating || !nc || nc->LocalTopViewController() != this) return;
    nc->PopViewController(true);
}

void PrizeWheelViewController::Back() { OnContinueClick(); }

ENG_REFLECT {
    eng::Reflect<PrizeWheelViewController>("PrizeWheelViewController")
        .Base<MGGUI::MGViewController>()
        .Field("prizeWheelInteractionController", &PrizeWheelViewController::prizeWheelInteractionController)
        .Field("prizeWheelCanvasGroup", &PrizeWheelViewController::prizeWheelCanvasGroup)
        .Field("pieceBlinkCanvasGroups", &PrizeWheelViewController::pieceBlinkCanvasGroups)
        .Method("OnContinueClick", &PrizeWheelViewController::OnContinueClick)
        .Method("Back", &PrizeWheelViewController::Back);
}
