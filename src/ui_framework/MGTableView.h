/*
 * Splits a list into a table that decides which rows need cells and a handler, meant to be
 * subclassed, that supplies row count, sizes and cells. A host sets the handler and calls
 * ReloadData; the table then calls back into the handler during layout, scrolling and selection.
 * Cells move between the table's live list and its queues, and are tied to a row just while they
 * are live. Rows are therefore addressed by index, and a cell pointer should not be kept to stand
 * for a row.
 */
#pragma once
// A scrolling list of rows from a data source, keeping cells alive only in and near the visible area.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventHandlers.h"
#include "ui_framework/MGControls.h"
#include "ui_framework/MGGUIUtil.h"

namespace eng {
class RectTransform;
class ScrollRect;
class Button;
}  // namespace eng

namespace MGGUI {

class MGTableView;
class MGTableViewNavigation;

class MGTableViewCell : public eng::Component, public eng::ISelectHandler {
public:
    // Gates selection by focus; a click on the button still selects the cell.
    bool OnSelectEnabled = true;
    // Key of the reuse queue, with the registered type name used when it is empty. Two different
    // prefabs of one class need different identifiers, or they would be handed out for each other.
    std::string cellIdentifier;

    std::string CellIdentifier() const;
    bool Selected() const { return isSelected; }
    // Sets the flag alone, without callbacks.
    void SetSelected(bool s) { isSelected = s; }
    // DequeueCellWithPrefab fills this in. A handler that gets its cells another way has to set
    // it, because OnCellSelected reads it.
    int CellIndex = 0;
    eng::RectTransform* CellRectTransform();
    eng::Button* SelectionButton();
    MGTableView* ParentTableView();

    void SelectCell();
    void DeselectCell();
    void OnSelect(eng::BaseEventData& e) override;
    void Start() override;
    // Called after the flag is set. It is not called when scrolling loads the cell of a row that
    // is already selected.
    virtual void OnCellSelect() {}
    virtual void OnCellDeselect() {}

protected:
    bool isSelected = false;

private:
    eng::Ref<eng::RectTransform> cellRectTransform_;
    eng::Ref<eng::Button> button_;
    eng::Ref<MGTableView> parentTableView_;
};

class MGTableViewHandler : public eng::Component {
public:
    eng::Vector2 defaultCellSize{0.0f};
    eng::RectTransform* referenceCellSize = nullptr;

    // Read once per layout, so a changed count takes effect at the next ReloadData.
    virtual unsigned GetNumberOfRows(MGTableView* tableView) { return 0; }
    virtual eng::Vector2 GetSizeForRowAtIndex(MGTableView* tableView, int index);
    virtual MGTableViewCell* GetCellForRowAtIndex(MGTableView* tableView, int index) { return nullptr; }
    virtual void WillSelectCellAtIndex(MGTableView* tableView, int index) {}
    virtual void DidSelectCellAtIndex(MGTableView* tableView, int index) {}
    virtual void WillDeselectCellAtIndex(MGTableView* tableView, int index) {}
    virtual void DidDeselectCellAtIndex(MGTableView* tableView, int index) {}
    // An override has to move its item from oldIndex to newIndex before returning, as cells are
    // requested again right after.
    virtual void InfiniteListReorderIndex(MGTableView* tableView, int oldIndex, int newIndex) {}
};

class MGTableView : public eng::Component {
public:
    struct ActiveCellContainer {
        int index = 0;
        eng::Ref<MGTableViewCell> cell;  // null once the cell has been destroyed
    };

    MGTableView();

    eng::ScrollRect* scrollRect = nullptr;
    eng::RectTransform* cellContainer = nullptr;
    bool allowMultipleSelection = false;
    // The whole vector is applied at each step. In a vertical list (5, 10, 0) moves each further
    // row 10 down and 5 to the left.
    eng::Vector3 cellSpacing{0.0f};
    bool useInfiniteList = false;
    bool moveCellToCenter = false;
    eng::RectTransform* centerRect = nullptr;
    // Raised at most once per Update, after scrolling has changed cells; ReloadData does not raise
    // it.
    eng::Event<> OnVisibleCellsChanged;

    MGTableViewHandler* TableViewHandler() const { return tableViewHandler_; }
    // Keeps a plain pointer and does not reload, so the handler has to outlive its use here.
    void SetTableViewHandler(MGTableViewHandler* h) { tableViewHandler_ = h; }
    MGTableViewNavigation* Navigation();
    eng::RectTransform* TableViewRect();
    eng::RectTransform* ScrollRectTransform();

    void ReloadData();
    MGTableViewCell* DequeueCellWithPrefab(MGTableViewCell* prefab, int index);
    // A queue shared by cells of another class is bad scene data: the cell goes back, none is given.
    template <typename T>
    T* DequeueCellWithPrefab(T* prefab, int index) {
        // The cast selects the overload that is not a template; with a derived T the call would
        // otherwise choose this template again and recurse.
        MGTableViewCell* cell = DequeueCellWithPrefab(static_cast<MGTableViewCell*>(prefab), index);
        if (T* typed = dynamic_cast<T*>(cell)) return typed;
        if (cell) {
            ReportWrongCellClass(cell, index);
            EnqueueCell(cell);
        }
        return nullptr;
    }
    void EnqueueCell(MGTableViewCell* cell);
    MGTableViewCell* GetCellAtIndex(int index) const;
    template <typename T>
    T* GetCellAtIndex(int index) const {
        MGTableViewCell* cell = GetCellAtIndex(index);
        T* typed = dynamic_cast<T*>(cell);
        if (cell && !typed) ReportWrongCellClass(cell, index);
        return typed;
    }
    int GetIndexForCell(const MGTableViewCell* cell) const;
    bool SelectCell(int index);
    void DeselectCell(int index);
    void DeselectAllCells();
    std::vector<int> SelectedCellIndices() const { return selectedCells; }
    std::vector<int> GetSelectedCellIndices() const { return selectedCells; }
    // The earliest selected row that is still selected, or -1 for none.
    int SelectedCellIndex() const { return selectedCells.empty() ? -1 : selectedCells.front(); }
    bool IsCellVisible(int index);
    bool IsPositionInView(eng::Vector3 position, int index);
    void EnsureCellIsVisible(int index);
    void MoveCellToCenter(int index);
    void OnCellSelected(MGTableViewCell* newlySelectedCell);
    static void UpdateRectSize(eng::RectTransform* rect, eng::Vector2 newSize);

    void Update() override;

    // Read-only views for tests and hosts.
    const std::vector<ActiveCellContainer>& activeCells() const { return activeCells_; }
    const std::vector<eng::Vector3>& allCellPositions() const { return allCellPositions_; }
    size_t QueuedCells(const std::string& identifier) const;
    bool isAnimatingCellMovement() const { return isAnimatingCellMovement_; }
    int latestCelectedCellIndex = -1;

private:
    void ReportWrongCellClass(const MGTableViewCell* cell, int index) const;
    // Live entries whose cell a host destroyed are dropped, so their rows load again.
    void PruneDestroyedCells();
    ScrollRectDirection Axis() const;
    eng::Vector3 ContainerPosition() const;
    void SetContainerPosition(const eng::Vector3& p);
    eng::Vector2 VisibleSize();
    // Counts the rows of the last layout, not what the handler would answer now.
    int RowCount() const { return static_cast<int>(allCellPositions_.size()); }
    eng::Vector2 RowSize(int index);
    void LoadCellForIndex(int index, eng::Vector3 position);
    void LayOut(eng::Vector3 start, eng::Vector2* contentSize);
    void ReorderLastToFirst();
    void ReorderFirstToLast();
    void StartMove(eng::Vector3 target);
    eng::Routine MoveRoutine(eng::Vector3 target);
    bool IsSelectedRow(int index) const;

    MGTableViewHandler* tableViewHandler_ = nullptr;
    eng::Ref<eng::RectTransform> tableViewRect_;
    eng::Ref<eng::RectTransform> scrollRectTransform_;
    eng::Ref<MGTableViewNavigation> navigation_;
    // Inactive cells by identifier. The table does not destroy them, so a queue can grow to the
    // largest number that was live at once.
    std::map<std::string, std::vector<eng::Ref<MGTableViewCell>>> cellQueue;
    std::vector<ActiveCellContainer> activeCells_;
    std::vector<eng::Vector3> allCellPositions_;
    std::vector<int> selectedCells;
    eng::RoutineHandle animatedCellMoveRoutine;
    eng::Vector3 animatedCellMoveStartingPos{0.0f};
    bool isAnimatingCellMovement_ = false;
    // Start position of row 0 in an infinite list, moved by one row step at each reorder.
    eng::Vector3 infiniteOffset{0.0f};
    eng::Vector3 oldPosition{0.0f};

    friend class MGTableViewHandlerAccess;
};

class MGTableViewNavigation : public MGKeyNavigation {
public:
    bool attemptToSelectOverridesWhenEmpty = true;
    MGTableView* TableView();
    void OnSelect(bool selected);

private:
    eng::Ref<MGTableView> tableView_;
};

}  // namespace MGGUI
