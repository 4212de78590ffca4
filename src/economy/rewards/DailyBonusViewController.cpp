/*
 * Builds one cell per day of the month whenever the screen has appeared, then reveals the cells
 * one by one from a timed routine. The cell list is shared by the builder, the routine and the
 * clean-up, and the animating flag blocks leaving from the start of a build until the routine has
 * run through the list. The pack highlight is off while the screen is up and comes back once it
 * has gone.
 */
#include "economy/rewards/DailyBonusViewController.h"

#include "data/DataMonthlyLoginModel.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/DailyBonusGridCell.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "profile/ProfileLinks.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

void DailyBonusViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    PackHighlightEffect::SetHighlightEffect(false);
}

void DailyBonusViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    UpdateUserValues();
    VLEvents::SetCurrentScreen("Daily Bonus");
}

void DailyBonusViewController::ViewDidDisappear(bool animated) {
    DestroyCells();
    PackHighlightEffect::SetHighlightEffect(true);
    MGViewController::ViewDidDisappear(animated);
}

// The list is emptied along with the objects, since its pointers would dangle after the frame. A
// reveal still running rereads the list's size after its wait, finds no cells and ends.
void DailyBonusViewController::DestroyCells() {
    for (DailyBonusGridCell* cell : activeGridCells) {
        if (!cell) continue;
        // Out of the grid's layout at once; the object itself goes at the end of the frame.
        cell->gameObject()->SetActive(false);
        eng::Engine::Get()->Destroy(cell->gameObject());
    }
    activeGridCells.clear();
}

void DailyBonusViewController::UpdateUserValues() {
    isAnimating = true;
    DestroyCells();
    auto sheet = ProfileLinks::Sheet();
    // Without a sheet there are 0 days and no cells, but the routine below still runs and lifts
    // the animating flag.
    int days = sheet && sheet->MonthlyLoginData ? sheet->MonthlyLoginData->GetDaysInMonth() : 0;
    if (gridCellTemplate && gridContainer) {
        for (int day = 1; day <= days; ++day) {
            eng::SceneObject* copy = eng::Templates::Clone(gridCellTemplate->gameObject(), gridContainer->transform());
            DailyBonusGridCell* cell = copy ? copy->GetComponent<DailyBonusGridCell>() : nullptr;
            if (!cell) continue;
            copy->SetName("Day" + std::to_string(day));
            // Cells are filled while inactive and stay so until the routine reaches them.
            copy->SetActive(false);
            cell->SetData(day);
            activeGridCells.push_back(cell);
        }
    }
    // Two routines over the same list would replay effects, and the first to finish would allow
    // leaving too early.
    if (dailyLoginRoutine) StopRoutine(dailyLoginRoutine);
    dailyLoginRoutine = StartRoutine(DailyLoginRoutine());
}

eng::Routine DailyBonusViewController::DailyLoginRoutine() {
    co_await eng::WaitRealSeconds{kStartWaitSeconds};
    // The pause also follows the last cell, so at the default delay 30 days take about 0.2 + 30 *
    // 0.05 = 1.7 seconds. Real time is used, so a changed game time scale doesn't matter.
    for (size_t i = 0; i < activeGridCells.size(); ++i) {
        DailyBonusGridCell* cell = activeGridCells[i];
        if (cell) {
            cell->gameObject()->SetActive(true);
            cell->PlayInEffect();
            cell->PlayNewRewardEffects();
        }
        co_await eng::WaitRealSeconds{inDelayPerCell};
    }
    isAnimating = false;
}

void DailyBonusViewController::OnContinueClick() {
    MGGUI::MGNavigationController* nc = NavigationController();
    // The pop removes the top screen, so this one must be on top with no transition running; a
    // repeated tap then can't remove another screen.
    if (isAnimating || !nc || nc->LocalTopViewController() != this || IsInTransition() || nc->IsInTransition())
        return;
    nc->PopViewController(true);
}

void DailyBonusViewController::Back() { OnContinueClick(); }

ENG_REFLECT {
    eng::Reflect<DailyBonusViewController>("DailyBonusViewController")
        .Base<MGGUI::MGViewController>()
        .Field("gridContainer", &DailyBonusViewController::gridContainer)
        .Field("gridCellTemplate", &DailyBonusViewController::gridCellTemplate)
        .Field("inDelayPerCell", &DailyBonusViewController::inDelayPerCell)
        .Method("OnContinueClick", &DailyBonusViewController::OnContinueClick);
}
