#pragma once
// The daily bonus calendar: one cell per day of the month, the received days marked, today's reward
// highlighted, the next six days' rewards shown and later ones hidden. The cells appear one after the
// other; the screen can be left once the last one is in.

#include <vector>

#include "engine/core/Routine.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class SceneObject;
}
class DailyBonusGridCell;

class DailyBonusViewController : public MGGUI::MGViewController {
public:
    static constexpr float kStartWaitSeconds = 0.2f;

    eng::SceneObject* gridContainer = nullptr;
    DailyBonusGridCell* gridCellTemplate = nullptr;
    float inDelayPerCell = 0.05f;

    const std::vector<DailyBonusGridCell*>& ActiveGridCells() const { return activeGridCells; }
    bool IsAnimating() const { return isAnimating; }

    void UpdateUserValues();
    void OnContinueClick();
    void Back() override;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;

private:
    eng::Routine DailyLoginRoutine();
    void DestroyCells();

    std::vector<DailyBonusGridCell*> activeGridCells;
    eng::RoutineHandle dailyLoginRoutine;
    bool isAnimating = false;
};
