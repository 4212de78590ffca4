/*
 * Passes a press on one item to the selection screen and sets the item's two marks from flags
 * given by the caller. It keeps neither flag, so the marks stay as the last Refresh left them.
 */
#include "menus/selection/SelectionCell.h"

#include "engine/core/Reflection.h"
#include "menus/selection/SelectionViewController.h"

void SelectionCell::OnCellClick() {
    if (SelectionViewController* s = selection.Get()) s->OnCellSelected(identifier);
}

void SelectionCell::Refresh(bool selected, bool owned) {
    if (eng::SceneObject* m = selectedMark.Get()) m->SetActive(selected);
    if (eng::SceneObject* l = lockedMark.Get()) l->SetActive(!owned);
}

ENG_REFLECT {
    eng::Reflect<SelectionCell>("SelectionCell")
        .Field("identifier", &SelectionCell::identifier)
        .Field("selection", &SelectionCell::selection)
        .Field("selectedMark", &SelectionCell::selectedMark)
        .Field("lockedMark", &SelectionCell::lockedMark)
        .Method("OnCellClick", &SelectionCell::OnCellClick);
}
