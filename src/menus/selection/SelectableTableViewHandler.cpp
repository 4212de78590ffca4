/*
 * Builds the rows for the screen's selection type and serves them to the virtual list as its data
 * source. ReloadTable replaces the rows at once, then starts a routine that spreads the
 * transitions, the list reload, the selection and the jump over several frames. Cells come back
 * here to ask whether they are selected or unlocked and to pass on taps, which go to the
 * SelectionViewController. The rows are raw pointers: characters and rides come from the data
 * sheet, pack rows from packRows_.
 */
#include "menus/selection/SelectableTableViewHandler.h"

#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/DataSelectable.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "menus/selection/SelectableTableViewCell.h"
#include "menus/selection/SelectionViewController.h"
#include "race/GameController.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {
bool IsCharacter(const DataSelectable* s) { return dynamic_cast<const DataCharacter*>(s) != nullptr; }
bool IsRide(const DataSelectable* s) { return dynamic_cast<const DataRide*>(s) != nullptr; }
}  // namespace

void SelectableTableViewHandler::OnEnable() {
    if (eng::VirtualList* l = list.Get()) l->SetDataSource(this);
}

// After this the next reload skips the out transition and its wait.
void SelectableTableViewHandler::OnDisable() { isShowingView = false; }

void SelectableTableViewHandler::AddPackCells(const std::vector<PackType>& filter) {
    auto sheet = GameController::DataSheet();
    if (!sheet || !sheet->IAPPacks) return;
    for (int id : sheet->IAPPacks->GetActivePacksIdsForTypes(filter)) {
        // The first request for an id creates an empty slot, which is then filled; later reloads
        // reuse the same object, so its address stays the same. The row is a plain DataSelectable,
        // which is how the type tests tell a pack from a character or ride.
        auto& row = packRows_[id];
        if (!row) row = std::make_unique<DataSelectable>(id);
        selectables.push_back(row.get());
    }
}

void SelectableTableViewHandler::ReloadTable(std::function<void()> onTableReloaded) {
    selectables.clear();
    SelectionViewController* screen = selectionViewController.Get();
    auto sheet = GameController::DataSheet();
    // A missing screen counts as None and ends in the last branch, which lists packs of all three
    // types and no characters or rides.
    SelectionType kind = screen ? screen->SelectionType() : SelectionType::None;
    if (kind == SelectionType::Ride) {
        if (sheet && sheet->Rides)
            for (const DataRide* r : sheet->Rides->AvailableRides()) selectables.push_back(r);
        AddPackCells(rideFilter);
    } else if (kind == SelectionType::Character) {
        if (sheet && sheet->Characters)
            for (const DataCharacter* c : sheet->Characters->AvailableCharacters()) selectables.push_back(c);
        AddPackCells(characterFilter);
    } else {
        AddPackCells(allFilter);
    }
    // Set before the list reloads, because cells compare themselves with it while they are being
    // filled.
    playerSelectedCellIdentifier = screen ? screen->GetMainSelectedSkinIdentifier() : "";
    // Only one reload may run at a time; two would interleave their transitions and jumps. A
    // reload stopped here before its end does not call its callback.
    StopRoutine(reloadRoutine_);
    reloadRoutine_ = StartRoutine(ReloadDelayed(std::move(onTableReloaded)));
}

eng::Routine SelectableTableViewHandler::ReloadDelayed(std::function<void()> onTableReloaded) {
    // Registered at activation; a list whose fields came after its activation registers here.
    if (eng::VirtualList* l = list.Get(); l && l->dataSource() != this) l->SetDataSource(this);
    // A list already on screen plays its out effect and waits 0.2 seconds before its cells change.
    // A list not yet shown has nothing to play out and only resets the in effect.
    if (isShowingView) {
        if (MGGUI::MGEffectsGroup* e = transitionOutEffect.Get()) e->PlayForward();
        eng::WaitRealSeconds wait{0.2f};
        co_await wait;
    } else if (MGGUI::MGEffectsGroup* e = transitionInEffect.Get()) {
        e->ResetTweensManual();
    }
    isShowingView = true;
    co_await eng::NextFrame{};
    if (eng::VirtualList* l = list.Get()) l->ReloadData(0.0f);
    // Selection and jump wait a frame after ReloadData, so that they act on the reloaded list.
    co_await eng::NextFrame{};
    SelectionViewController* screen = selectionViewController.Get();
    if (screen) {
        std::string main = screen->GetMainSelectedSkinIdentifier();
        screen->DidSelect(screen->GetDataSelectable(main), false);
    }
    // Uses the stored identifier, not the one just read from the screen. If no row carries it, the
    // jump goes to the first row.
    JumpToCell(playerSelectedCellIdentifier, true);
    if (MGGUI::MGEffectsGroup* e = transitionInEffect.Get()) e->PlayForward();
    if (onTableReloaded) onTableReloaded();
}

void SelectableTableViewHandler::UpdateSelectedIcon() {
    if (SelectionViewController* screen = selectionViewController.Get())
        playerSelectedCellIdentifier = screen->GetMainSelectedSkinIdentifier();
    // The identifier has to be updated first, as the refreshed cells read it through IsSelected.
    if (eng::VirtualList* l = list.Get()) l->RefreshActiveCellViews();
}

void SelectableTableViewHandler::SetScrolling(bool enabled) {
    if (eng::VirtualList* l = list.Get()) l->SetScrollingEnabled(enabled);
}

void SelectableTableViewHandler::PlayOutEffect() {
    if (!isShowingView) return;
    if (MGGUI::MGEffectsGroup* e = transitionOutEffect.Get()) e->PlayForward();
}

void SelectableTableViewHandler::PlayShowEffect() {
    if (MGGUI::MGEffectsGroup* e = transitionInEffect.Get()) e->PlayForward();
}

// The list starts moving to the tapped row before the screen is told of the selection, so the tap
// scrolls even when no screen is set.
void SelectableTableViewHandler::OnCellClicked(const DataSelectable* selectable) {
    if (!selectable) return;
    if (eng::VirtualList* l = list.Get())
        l->JumpToDataIndex(GetCellIndexByIdentifier(selectable->identifier), 0.5f, 0.5f, true, kJumpTweenSeconds);
    if (SelectionViewController* screen = selectionViewController.Get()) screen->DidSelect(selectable, false);
}

// The first match wins. In rows a, b, c the identifier c gives 2, while an unknown one gives 0,
// the same as a; callers cannot tell the two apart, and an empty list gives 0 as well.
int SelectableTableViewHandler::GetCellIndexByIdentifier(const std::string& identifier) const {
    for (size_t i = 0; i < selectables.size(); ++i)
        if (selectables[i]->identifier == identifier) return static_cast<int>(i);
    return 0;
}

void SelectableTableViewHandler::JumpToCell(const std::string& identifier, bool instant) {
    if (eng::VirtualList* l = list.Get())
        l->JumpToDataIndex(GetCellIndexByIdentifier(identifier), 0.5f, 0.5f, true, instant ? 0.0f : kJumpTweenSeconds);
}

bool SelectableTableViewHandler::IsSelected(const std::string& identifier) const {
    return identifier == playerSelectedCellIdentifier;
}

// Without a screen every row counts as locked.
bool SelectableTableViewHandler::IsUnlocked(const std::string& identifier) const {
    SelectionViewController* screen = selectionViewController.Get();
    return screen && screen->GetUnlockSelectable(identifier) != nullptr;
}

int SelectableTableViewHandler::GetNumberOfCells(eng::VirtualList&) { return static_cast<int>(selectables.size()); }

float SelectableTableViewHandler::GetCellViewSize(eng::VirtualList&, int dataIndex) {
    // ReloadTable swaps the rows some frames before ReloadData runs, so an index from a longer
    // earlier table can fall outside the new one.
    if (dataIndex < 0 || dataIndex >= static_cast<int>(selectables.size())) return 0.0f;
    const DataSelectable* row = selectables[dataIndex];
    if (IsCharacter(row)) return characterCellViewSize;
    if (IsRide(row)) return rideCellViewSize;
    return packCellViewSize;
}

eng::VirtualListCell* SelectableTableViewHandler::GetCellView(eng::VirtualList& l, int dataIndex, int) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(selectables.size())) return nullptr;
    const DataSelectable* row = selectables[dataIndex];
    // Each branch names a string member, so the reference binds to that member and makes no copy.
    const std::string& tmpl = IsCharacter(row) ? characterCellTemplate : IsRide(row) ? rideCellTemplate : packCellTemplate;
    auto* cell = dynamic_cast<SelectableTableViewCell*>(l.GetCellView(tmpl));
    if (!cell) return nullptr;
    // The cell may come from another row, so it is filled before the list receives it.
    cell->SetData(this, row);
    return cell;
}

// The rows, the selected identifier and the pack filters are not registered; they are filled or
// defaulted in code.
ENG_REFLECT {
    using H = SelectableTableViewHandler;
    eng::Reflect<H>("SelectableTableViewHandler")
        .Field("transitionInEffect", &H::transitionInEffect)
        .Field("transitionOutEffect", &H::transitionOutEffect)
        .Field("selectionViewController", &H::selectionViewController)
        .Field("characterCellTemplate", &H::characterCellTemplate)
        .Field("rideCellTemplate", &H::rideCellTemplate)
        .Field("packCellTemplate", &H::packCellTemplate)
        .Field("list", &H::list)
        .Field("characterCellViewSize", &H::characterCellViewSize)
        .Field("rideCellViewSize", &H::rideCellViewSize)
        .Field("packCellViewSize", &H::packCellViewSize);
}
