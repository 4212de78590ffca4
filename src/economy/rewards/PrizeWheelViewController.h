#pragma once
// The prize-wheel screen: takes the next drawn result from the reward engine, lets the player flick the
// wheel, and once it has stopped on the drawn piece lets the player continue.

#include <vector>

#include "engine/core/Routine.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class CanvasGroup;
}
class PrizeWheelInteractionController;

class PrizeWheelViewController : public MGGUI::MGViewController {
public:
    static constexpr float kStartWaitSeconds = 0.2f;

    PrizeWheelInteractionController* prizeWheelInteractionController = nullptr;
    eng::CanvasGroup* prizeWheelCanvasGroup = nullptr;
    std::vector<eng::CanvasGroup*> pieceBlinkCanvasGroups;

    bool IsAnimating() const { return isAnimating; }
    bool IsReadyToPlay() const { return isReadyToPlay; }

    void UpdateValues();
    void PlayPrizeWheel();
    void OnContinueClick();
    void Back() override;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;

private:
    eng::Routine PrizeWheelRoutine();
    void ResetPieceEffects();

    eng::RoutineHandle prizeWheelRoutine;
    bool isAnimating = false;
    bool isReadyToPlay = false;
};
