/*
 * Lays out the handler's rows along the scroll axis and gives cells to the rows in or near the
 * view, recycling the others. ReloadData has to run first: it queues the live cells, and LayOut
 * fills allCellPositions_, whose size is the row count that selection and scrolling check against.
 * From then on Update watches the container's position, loads rows that come into range and queues
 * those that leave. Selection is stored as row indices, so it outlives the cells that show it.
 * Clicks and focus reach the table through the cell, and focus can also start a routine that
 * scrolls the row into view.
 */
#include "ui_framework/MGTableView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui_framework/MGGUIDebug.h"
#include "ui_framework/MGTweenFabFactory.h"

namespace MGGUI {

namespace {
constexpr const char* kNoCustomMovement =
    "MGTableView::EnsureCellIsVisible does not (yet) support custom movement. Only vertical OR horizontal is "
    "supported.";

// Direction rotated, length interpolated (not the straight line between the two).
eng::Vector3 SlerpVector(const eng::Vector3& a, const eng::Vector3& b, float t) {
    t = eng::Mathf::Clamp01(t);
    const float la = eng::Vec::Magnitude(a), lb = eng::Vec::Magnitude(b);
    // A vector of almost no length has no direction to rotate, and dividing by its length would
    // give huge or invalid values, so this case is a straight blend.
    if (la < 1e-6f || lb < 1e-6f) return eng::Vec::Lerp(a, b, t);
    const eng::Vector3 da = a / la, db = b / lb;
    // Rounding can push the dot product slightly past 1, where acos returns NaN.
    const float dot = eng::Mathf::Clamp(eng::Vec::Dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    const float len = la + (lb - la) * t;
    // For parallel vectors the sine used as divisor below is close to zero. From (100, 0, 0) to
    // (300, 0, 0) at t = 0.5 this returns (200, 0, 0).
    if (angle < 1e-6f) return da * len;
    const eng::Vector3 dir = (da * std::sin((1.0f - t) * angle) + db * std::sin(t * angle)) / std::sin(angle);
    return eng::Vec::Normalize(dir) * len;
}

// Copies a cell template's object under the container through the same copy the tween fabs use.
MGTableViewCell* InstantiateCell(MGTableViewCell* prefab, eng::Transform* parent);
}  // namespace

// Cell -------------------------------------------------------------------------------------------

std::string MGTableViewCell::CellIdentifier() const {
    if (!cellIdentifier.empty()) return cellIdentifier;
    return eng::Reflection::TypeNameOf(*this);
}

eng::RectTransform* MGTableViewCell::CellRectTransform() {
    // Looked up on first use, and again if the cached reference has become null.
    if (!cellRectTransform_) cellRectTransform_ = dynamic_cast<eng::RectTransform*>(transform());
    return cellRectTransform_.Get();
}

eng::Button* MGTableViewCell::SelectionButton() {
    if (!button_) button_ = GetComponent<eng::Button>();
    return button_.Get();
}

MGTableView* MGTableViewCell::ParentTableView() {
    if (!parentTableView_) parentTableView_ = gameObject()->GetComponentInParent<MGTableView>(true);
    return parentTableView_.Get();
}

void MGTableViewCell::SelectCell() {
    MGTableView* t = ParentTableView();
    if (!t) return;
    // The table's live list decides which row this is. A cell that is not in it gets -1, which the
    // table's SelectCell refuses.
    CellIndex = t->GetIndexForCell(this);
    t->SelectCell(CellIndex);
}

void MGTableViewCell::DeselectCell() {
    if (MGTableView* t = ParentTableView()) t->DeselectCell(t->GetIndexForCell(this));
}

void MGTableViewCell::Start() {
    if (eng::Button* b = SelectionButton()) b->onClick.Subscribe([this] { SelectCell(); }, this);
}

void MGTableViewCell::OnSelect(eng::BaseEventData& e) {
    if (!OnSelectEnabled) return;
    // Reacts when the cell's own object is the one selected, not when a child of it is.
    if (e.selectedObject() == gameObject())
        if (MGTableView* t = ParentTableView()) t->OnCellSelected(this);
}

// Handler ----------------------------------------------------------------------------------------

eng::Vector2 MGTableViewHandler::GetSizeForRowAtIndex(MGTableView*, int) {
    // The reference's size is read on each call, so resizing it affects the rows measured
    // afterwards.
    if (referenceCellSize) return referenceCellSize->rect().size();
    return defaultCellSize;
}

// Table ------------------------------------------------------------------------------------------

MGTableView::MGTableView() { SetFrameCallbacks(eng::kUpdate); }

MGTableViewNavigation* MGTableView::Navigation() {
    if (!navigation_) navigation_ = GetComponent<MGTableViewNavigation>();
    return navigation_.Get();
}

eng::RectTransform* MGTableView::TableViewRect() {
    if (!tableViewRect_) tableViewRect_ = dynamic_cast<eng::RectTransform*>(transform());
    return tableViewRect_.Get();
}

eng::RectTransform* MGTableView::ScrollRectTransform() {
    // Cached after the first success, so assigning another scrollRect later does not change the
    // result while the old transform is alive.
    if (!scrollRectTransform_ && scrollRect) scrollRectTransform_ = dynamic_cast<eng::RectTransform*>(scrollRect->transform());
    return scrollRectTransform_.Get();
}

ScrollRectDirection MGTableView::Axis() const {
    return ScrollRectUtil::GetDirection(scrollRect);
}

eng::Vector3 MGTableView::ContainerPosition() const {
    return cellContainer ? cellContainer->localPosition() : eng::Vector3(0.0f);
}

void MGTableView::SetContainerPosition(const eng::Vector3& p) {
    if (cellContainer) cellContainer->SetLocalPosition(p);
}

eng::Vector2 MGTableView::VisibleSize() {
    eng::RectTransform* r = ScrollRectTransform();
    return r ? r->rect().size() : eng::Vector2(0.0f);
}

eng::Vector2 MGTableView::RowSize(int index) {
    return tableViewHandler_ ? tableViewHandler_->GetSizeForRowAtIndex(this, index) : eng::Vector2(0.0f);
}

bool MGTableView::IsSelectedRow(int index) const {
    return std::find(selectedCells.begin(), selectedCells.end(), index) != selectedCells.end();
}

size_t MGTableView::QueuedCells(const std::string& identifier) const {
    auto it = cellQueue.find(identifier);
    return it == cellQueue.end() ? 0 : it->second.size();
}

// Places the rows one after another from the given start, with y pointing up. Vertical rows 50
// high with a cellSpacing of (0, 10, 0) start at y = 0, -60 and -120. The view test here ignores
// the container's position. That suits ReloadData, which puts the container at zero; after a
// reorder, the row loop in Update corrects the set of live cells.
void MGTableView::LayOut(eng::Vector3 position, eng::Vector2* contentSize) {
    const ScrollRectDirection axis = Axis();
    allCellPositions_.clear();
    eng::Vector2 content(0.0f);
    const int rows = tableViewHandler_ ? static_cast<int>(tableViewHandler_->GetNumberOfRows(this)) : 0;
    for (int i = 0; i < rows; ++i) {
        const eng::Vector2 size = RowSize(i);
        allCellPositions_.push_back(position);  // counted before loading so range checks see the row
        if (IsPositionInView(position, i)) LoadCellForIndex(i, position);
        if (axis == ScrollRectDirection::Horizontal) {
            position = position + eng::Vector3(size.x, 0.0f, 0.0f) + cellSpacing;
            // Across the scroll axis the content takes the size of the last row.
            content = eng::Vector2(content.x + size.x, size.y);
        } else if (axis == ScrollRectDirection::Vertical) {
            position = position - (eng::Vector3(0.0f, size.y, 0.0f) + cellSpacing);
            content = eng::Vector2(size.x, content.y + size.y);
        }
    }
    if (contentSize) *contentSize = content;
}

void MGTableView::ReloadData() {
    if (!tableViewHandler_) {
        MGGUIDebug::Log("MGTableView::ReloadData has no data source", gameObject());
        return;
    }
    PruneDestroyedCells();
    // Walks a copy because EnqueueCell erases from activeCells_.
    for (const auto& live : std::vector<ActiveCellContainer>(activeCells_)) EnqueueCell(live.cell.Get());
    // Has to come before LayOut, since DeselectCell checks indices against the old row count. The
    // cells are already queued at this point, so the handler hears of the deselection but
    // OnCellDeselect is not called on them.
    DeselectAllCells();
    eng::Vector2 content(0.0f);
    LayOut(eng::Vector3(0.0f), &content);
    const ScrollRectDirection axis = Axis();
    if (scrollRect) {
        if (axis == ScrollRectDirection::Vertical || axis == ScrollRectDirection::Both)
            scrollRect->SetVerticalNormalizedPosition(1.0f);
        else if (axis == ScrollRectDirection::Horizontal)
            scrollRect->SetHorizontalNormalizedPosition(0.0f);
    }
    UpdateRectSize(cellContainer, content);
    SetContainerPosition(eng::Vector3(0.0f));
    // Keeps the next Update from taking this reset for a scroll.
    oldPosition = ContainerPosition();
}

// Requires a handler. A queued cell comes back inactive and with the state of its former row, so
// activation, position, selection flag and size are all set again here.
void MGTableView::LoadCellForIndex(int index, eng::Vector3 position) {
    MGTableViewCell* cell = tableViewHandler_->GetCellForRowAtIndex(this, index);
    // The row stays without a cell. While it is in range, Update asks for it again whenever the
    // container has moved.
    if (!cell) {
        MGGUIDebug::Log("MGTableView::ReloadData received null for CellForRowAtIndex, for index " +
                            std::to_string(index),
                        gameObject(), true);
        return;
    }
    cell->gameObject()->SetActive(true);
    cell->transform()->SetLocalPosition(position);
    const bool selected = IsSelectedRow(index);
    cell->SetSelected(selected);
    UpdateRectSize(cell->CellRectTransform(), RowSize(index));
    if (selected && !UGUIUtil::IsSelected(cell->gameObject())) UGUIUtil::SetSelectedGameObject(cell->gameObject());
    activeCells_.push_back({index, cell});
}

// The size delta is added to the span between the anchors, so a stretched axis gets 0 to match its
// parent. With anchors (0, 1) and (1, 1) and a newSize of (300, 50) the delta is (0, 50).
void MGTableView::UpdateRectSize(eng::RectTransform* rect, eng::Vector2 newSize) {
    if (!rect) return;
    const eng::Vector2 mn = rect->anchorMin(), mx = rect->anchorMax();
    const bool pointAnchors = eng::Vec::Equal(mn, mx);
    const float x = (mn.x == mx.x || pointAnchors) ? newSize.x : 0.0f;
    const float y = (mn.y == mx.y || pointAnchors) ? newSize.y : 0.0f;
    rect->SetSizeDelta(eng::Vector2(x, y));
}

// Expects a position relative to the view, with y = 0 at the top edge and negative values below
// it. The margin on the scroll axis keeps nearby cells loaded: in a vertical list with a view 400
// high and rows of 50, y passes from just above -500 up to 100. The other axis has no margin, so a
// row has to start inside the view there.
bool MGTableView::IsPositionInView(eng::Vector3 position, int index) {
    const eng::Vector2 size = RowSize(index);
    const eng::Vector2 view = VisibleSize();
    float xMin = 0.0f, xMax = view.x, yMin = -view.y, yMax = 0.0f;
    const ScrollRectDirection axis = Axis();
    if (axis == ScrollRectDirection::Horizontal) {
        xMin = -4.0f * size.x;
        xMax = view.x + 4.0f * size.x;
    } else if (axis == ScrollRectDirection::Vertical) {
        yMin = -view.y - 2.0f * size.y;
        yMax = 2.0f * size.y;
    }
    return position.x >= xMin && position.x < xMax && position.y > yMin && position.y <= yMax;
}

// The handler can call this from GetCellForRowAtIndex. The cell that has waited longest is reused,
// destroyed ones are dropped on the way, and a clone is made when the queue runs out. The result
// is not live yet: LoadCellForIndex activates and records it.
MGTableViewCell* MGTableView::DequeueCellWithPrefab(MGTableViewCell* prefab, int index) {
    if (!prefab) return nullptr;
    const std::string id = prefab->CellIdentifier();
    auto& queue = cellQueue[id];
    while (!queue.empty()) {
        eng::Ref<MGTableViewCell> ref = queue.front();
        queue.erase(queue.begin());
        if (MGTableViewCell* cell = ref.Get()) {
            cell->CellIndex = index;
            return cell;
        }
    }
    MGTableViewCell* cell = InstantiateCell(prefab, cellContainer ? static_cast<eng::Transform*>(cellContainer)
                                                                  : transform());
    if (!cell) return nullptr;
    // Drops whatever offset, rotation or scale the clone has. A reused cell keeps its rotation and
    // scale and gets a new position when it is loaded.
    cell->transform()->SetLocalPosition(eng::Vector3(0.0f));
    cell->transform()->SetLocalRotation(eng::Quat::Identity());
    cell->transform()->SetLocalScale(eng::Vector3(1.0f));
    cell->CellIndex = index;
    return cell;
}

void MGTableView::PruneDestroyedCells() {
    std::erase_if(activeCells_, [](const ActiveCellContainer& a) { return !a.cell; });
}

// Also accepts a cell that is not live, because the typed DequeueCellWithPrefab gives back one it
// has just taken. Duplicates are not checked, so a cell must not be passed again while it is
// waiting.
void MGTableView::EnqueueCell(MGTableViewCell* cell) {
    if (!cell) return;
    auto it = std::find_if(activeCells_.begin(), activeCells_.end(),
                           [cell](const ActiveCellContainer& a) { return a.cell == cell; });
    if (it != activeCells_.end()) activeCells_.erase(it);
    cellQueue[cell->CellIdentifier()].push_back(cell);
    cell->gameObject()->SetActive(false);
}

void MGTableView::ReportWrongCellClass(const MGTableViewCell* cell, int index) const {
    MGGUIDebug::LogError("MGTableView: the cell " + cell->name() + " for index " + std::to_string(index) +
                             " is not of the requested class",
                         gameObject());
}

// Returns null for a valid row that is out of range too, so callers have to check the result.
MGTableViewCell* MGTableView::GetCellAtIndex(int index) const {
    for (const auto& a : activeCells_)
        if (a.index == index) return a.cell.Get();
    return nullptr;
}

int MGTableView::GetIndexForCell(const MGTableViewCell* cell) const {
    for (const auto& a : activeCells_)
        if (a.cell == cell) return a.index;
    return -1;
}

// Returns false for an index outside the last layout, and true even when the call switches a row
// off. In single mode the old selection is cleared first, so choosing the selected row again sends
// the full round of deselect and select callbacks. In multiple mode choosing it again removes it.
// A row without a live cell can be selected; LoadCellForIndex sets the flag when its cell appears.
bool MGTableView::SelectCell(int index) {
    if (index < 0 || index >= RowCount()) return false;
    if (!allowMultipleSelection) DeselectAllCells();
    if (!IsSelectedRow(index)) {
        if (tableViewHandler_) tableViewHandler_->WillSelectCellAtIndex(this, index);
        selectedCells.push_back(index);
        if (MGTableViewCell* c = GetCellAtIndex(index)) {
            c->SetSelected(true);
            c->OnCellSelect();
        }
        if (tableViewHandler_) tableViewHandler_->DidSelectCellAtIndex(this, index);
    } else if (allowMultipleSelection) {
        DeselectCell(index);
    }
    return true;
}

// The index is erased between the handler's two callbacks: SelectedCellIndices still holds it
// during WillDeselectCellAtIndex and no longer does during DidDeselectCellAtIndex.
void MGTableView::DeselectCell(int index) {
    if (index < 0 || index >= RowCount() || !IsSelectedRow(index)) return;
    if (tableViewHandler_) tableViewHandler_->WillDeselectCellAtIndex(this, index);
    selectedCells.erase(std::find(selectedCells.begin(), selectedCells.end(), index));
    if (MGTableViewCell* c = GetCellAtIndex(index)) {
        c->SetSelected(false);
        c->OnCellDeselect();
    }
    if (tableViewHandler_) tableViewHandler_->DidDeselectCellAtIndex(this, index);
}

void MGTableView::DeselectAllCells() {
    // DeselectCell erases from the list, hence the copy. The clear afterwards drops indices beyond
    // the current row count, which DeselectCell ignores.
    for (int i : std::vector<int>(selectedCells)) DeselectCell(i);
    selectedCells.clear();
}

// True when the whole row lies in the view. Both rectangles are measured downwards, so y changes
// sign. With the scroll rect at the origin, the container at y = 100 and a view 400 high, 100 to
// 500 is visible. A row 50 high at -120 covers 120 to 170 and is inside; one at -60 covers 60 to
// 110 and is not.
bool MGTableView::IsCellVisible(int index) {
    if (index < 0 || index >= RowCount()) return false;
    eng::Vector3 scrollPos = ScrollRectTransform() ? ScrollRectTransform()->localPosition() : eng::Vector3(0.0f);
    const eng::Vector3 offset = ContainerPosition() - scrollPos;
    const eng::Vector2 view = VisibleSize();
    const eng::Rect visible(-offset.x, offset.y, view.x, view.y);
    const eng::Vector3 p = allCellPositions_[static_cast<size_t>(index)];
    const eng::Vector2 size = RowSize(index);
    const eng::Rect row(p.x, -p.y, size.x, size.y);
    return MGGUIExtensions::Contains(visible, row) == RectContainResult::Inside;
}

void MGTableView::EnsureCellIsVisible(int index) {
    if (index < 0 || index >= RowCount()) return;
    if (moveCellToCenter) {
        MoveCellToCenter(index);
        return;
    }
    if (IsCellVisible(index) || activeCells_.empty() || index == latestCelectedCellIndex) return;
    eng::Vector3 target = ContainerPosition();
    const eng::Vector3 p = allCellPositions_[static_cast<size_t>(index)];
    const eng::Vector2 size = RowSize(index);
    const eng::Vector2 view = VisibleSize();
    // Picks the edge to align with: going to a higher index brings the row to the far edge of the
    // view, going back brings it to the near edge.
    const bool forward = latestCelectedCellIndex < index;
    const ScrollRectDirection axis = Axis();
    if (axis == ScrollRectDirection::Horizontal) {
        // With p.x = 600, a row 100 wide and a view of 400, forward gives -300, so 300 to 700
        // shows; backward gives -600.
        target.x = forward ? -(p.x + size.x - view.x) : -p.x;
    } else if (axis == ScrollRectDirection::Vertical) {
        // Row positions are negative on this axis: p.y = -600 with the same sizes gives 300
        // forward and 600 backward.
        target.y = forward ? -(p.y + view.y - size.y) : -p.y;
    } else {
        MGGUIDebug::Log(kNoCustomMovement, gameObject());
        return;
    }
    StartMove(target);
}

void MGTableView::MoveCellToCenter(int index) {
    if (!moveCellToCenter || activeCells_.empty()) return;
    if (index < 0 || index >= RowCount()) return;
    const ScrollRectDirection axis = Axis();
    if (axis == ScrollRectDirection::Vertical) return;
    if (axis != ScrollRectDirection::Horizontal) {
        MGGUIDebug::Log(kNoCustomMovement, gameObject());
        return;
    }
    const eng::Vector3 marker = centerRect ? centerRect->localPosition() : eng::Vector3(0.0f);
    // A row at x = 200 that is 100 wide has its middle at 250, so with the marker at 0 the
    // container goes to x = -250.
    const eng::Vector3 target = marker - allCellPositions_[static_cast<size_t>(index)] -
                                eng::Vector3(RowSize(index).x * 0.5f, 0.0f, 0.0f);
    StartMove(target);
}

void MGTableView::StartMove(eng::Vector3 target) {
    // Two running routines would both write the container's position each frame, so the earlier
    // one is stopped first.
    if (animatedCellMoveRoutine.IsRunning()) StopRoutine(animatedCellMoveRoutine);
    animatedCellMoveRoutine = StartRoutine(MoveRoutine(target));
}

// The target is passed by value because the coroutine goes on after StartMove, whose parameter it
// comes from, has returned.
eng::Routine MGTableView::MoveRoutine(eng::Vector3 target) {
    if (!isAnimatingCellMovement_) animatedCellMoveStartingPos = ContainerPosition();
    isAnimatingCellMovement_ = true;
    // Button navigation is off during the move. The loop at the end walks the list afresh, since
    // Update can load and queue cells between frames.
    for (const auto& a : activeCells_)
        if (eng::Button* b = a.cell ? a.cell->SelectionButton() : nullptr) b->SetNavigationMode(eng::Navigation::Mode::None);
    const float duration = 0.2f;
    float elapsed = 0.0f;
    // With frames of 0.06 seconds the steps are t = 0, 0.3, 0.6 and 0.9; the assignment after the
    // loop then lands exactly on the target.
    while (elapsed <= duration) {
        SetContainerPosition(SlerpVector(animatedCellMoveStartingPos, target, elapsed / duration));
        elapsed += eng::Time::deltaTime();
        co_await eng::NextFrame{};
    }
    SetContainerPosition(target);
    isAnimatingCellMovement_ = false;
    for (const auto& a : activeCells_)
        if (eng::Button* b = a.cell ? a.cell->SelectionButton() : nullptr)
            b->SetNavigationMode(eng::Navigation::Mode::Automatic);
}

void MGTableView::Update() {
    const eng::Vector3 c = ContainerPosition();
    // Rows are examined once the container has moved, so a cell destroyed by a host is replaced at
    // the next scroll and not at once.
    if (eng::Vec::SqrMagnitude(c - oldPosition) == 0.0f) return;
    PruneDestroyedCells();
    if (useInfiniteList && RowCount() >= 2 && cellContainer) {
        const eng::Vector2 s = cellContainer->rect().size();
        const eng::Vector2 v = VisibleSize();
        const ScrollRectDirection axis = Axis();
        if (axis == ScrollRectDirection::Vertical) {
            if (c.y + infiniteOffset.y < 0.0f) ReorderLastToFirst();
            // The thresholds shift with infiniteOffset. For content 1000 high in a view of 400,
            // the first reorder comes above 600. With a row step of 60 the offset then becomes
            // -60, and the next one comes above 660.
            if (c.y > (s.y - v.y) - infiniteOffset.y) ReorderFirstToLast();
        } else if (axis == ScrollRectDirection::Horizontal) {
            if (c.x + infiniteOffset.x > 0.0f) ReorderLastToFirst();
            if (c.x < (v.x - s.x) - infiniteOffset.x) ReorderFirstToLast();
        }
    }
    bool changed = false;
    // Walks the rows by index instead of activeCells_, which loading and queueing change.
    for (int i = 0; i < RowCount(); ++i) {
        const eng::Vector3 layout = allCellPositions_[static_cast<size_t>(i)];
        const bool inView = IsPositionInView(layout + c, i);
        MGTableViewCell* live = GetCellAtIndex(i);
        if (inView && !live) {
            LoadCellForIndex(i, layout);
            changed = true;
        } else if (!inView && live) {
            EnqueueCell(live);
            changed = true;
        }
    }
    if (changed) OnVisibleCellsChanged.Invoke();
    // Stores the position read at the start, so a move made by a listener counts as movement in
    // the next Update.
    oldPosition = c;
}

void MGTableView::ReorderLastToFirst() {
    if (RowCount() < 2) return;
    // The handler has to reorder its data before LayOut asks it for cells again.
    tableViewHandler_->InfiniteListReorderIndex(this, RowCount() - 1, 0);
    // Row 0 now starts one step earlier, so rows of equal size keep their places on screen. The
    // step has to be read before LayOut replaces the positions: with rows at y = 0 and -60, an
    // offset of 0 becomes 60.
    infiniteOffset -= allCellPositions_[1] - allCellPositions_[0];
    for (const auto& live : std::vector<ActiveCellContainer>(activeCells_)) EnqueueCell(live.cell.Get());
    LayOut(infiniteOffset, nullptr);
}

void MGTableView::ReorderFirstToLast() {
    if (RowCount() < 2) return;
    tableViewHandler_->InfiniteListReorderIndex(this, 0, RowCount() - 1);
    infiniteOffset += allCellPositions_[1] - allCellPositions_[0];
    for (const auto& live : std::vector<ActiveCellContainer>(activeCells_)) EnqueueCell(live.cell.Get());
    // No content size is requested, so the container keeps the size ReloadData gave it.
    LayOut(infiniteOffset, nullptr);
}

void MGTableView::OnCellSelected(MGTableViewCell* cell) {
    // With nothing selected, row 0 is chosen whichever cell received the focus, and the list does
    // not scroll.
    if (selectedCells.empty()) {
        SelectCell(0);
        return;
    }
    const ScrollRectDirection axis = Axis();
    if (axis == ScrollRectDirection::Horizontal || axis == ScrollRectDirection::Vertical)
        SelectCell(cell->CellIndex);
    else
        MGGUIDebug::Log("MGTableView: selection needs a list that scrolls on one axis", gameObject(), true);
    // Runs before latestCelectedCellIndex is updated, because EnsureCellIsVisible compares the new
    // row with the previous one to find the direction.
    EnsureCellIsVisible(SelectedCellIndex());
    latestCelectedCellIndex = cell->CellIndex;
}

// Navigation -------------------------------------------------------------------------------------

MGTableView* MGTableViewNavigation::TableView() {
    if (!tableView_) tableView_ = GetComponent<MGTableView>();
    return tableView_.Get();
}

void MGTableViewNavigation::OnSelect(bool selected) {
    MGTableView* t = TableView();
    if (!selected || !t) return;
    if (t->allCellPositions().empty() && attemptToSelectOverridesWhenEmpty) return;
    if (t->SelectedCellIndex() < 0) {
        if (!t->SelectCell(0)) return;
        if (MGTableViewCell* c = t->GetCellAtIndex(0)) UGUIUtil::SetSelectedGameObject(c->gameObject());
    } else {
        const int i = t->SelectedCellIndex();
        MGTableViewCell* c = t->GetCellAtIndex(i);
        if (t->IsCellVisible(i)) {
            if (c) {
                c->SetSelected(true);
                UGUIUtil::SetSelectedGameObject(c->gameObject());
                return;
            }
            MGGUIDebug::Log("MGTableViewNavigation: the selected row is visible but has no cell", gameObject());
        } else if (c) {
            // A cell kept in the margin is live without being fully visible. It takes the focus
            // here, and the call below may scroll it in.
            c->SetSelected(true);
            UGUIUtil::SetSelectedGameObject(c->gameObject());
        }
    }
    t->EnsureCellIsVisible(t->SelectedCellIndex());
}

namespace {
// Belongs to the same unnamed namespace as the declaration near the top, so this defines that
// function.
MGTableViewCell* InstantiateCell(MGTableViewCell* prefab, eng::Transform* parent) {
    return MGTweenFabFactory::CloneComponent<MGTableViewCell>(*prefab, parent);
}
}  // namespace

// The handler is not among the registered fields, so code has to pass it to SetTableViewHandler
// before calling ReloadData.
ENG_REFLECT {
    eng::Reflect<MGTableViewCell>("MGTableViewCell")
        .Field("OnSelectEnabled", &MGTableViewCell::OnSelectEnabled)
        .Field("cellIdentifier", &MGTableViewCell::cellIdentifier)
        .Method("SelectCell", &MGTableViewCell::SelectCell)
        .Method("DeselectCell", &MGTableViewCell::DeselectCell);
    eng::Reflect<MGTableViewHandler>("MGTableViewHandler")
        .Field("defaultCellSize", &MGTableViewHandler::defaultCellSize)
        .Field("referenceCellSize", &MGTableViewHandler::referenceCellSize);
    eng::Reflect<MGTableView>("MGTableView")
        .Field("scrollRect", &MGTableView::scrollRect)
        .Field("cellContainer", &MGTableView::cellContainer)
        .Field("allowMultipleSelection", &MGTableView::allowMultipleSelection)
        .Field("cellSpacing", &MGTableView::cellSpacing)
        .Field("useInfiniteList", &MGTableView::useInfiniteList)
        .Field("moveCellToCenter", &MGTableView::moveCellToCenter)
        .Field("centerRect", &MGTableView::centerRect)
        .Method("ReloadData", &MGTableView::ReloadData);
    eng::Reflect<MGTableViewNavigation>("MGTableViewNavigation")
        .Base<MGKeyNavigation>()
        .Field("attemptToSelectOverridesWhenEmpty", &MGTableViewNavigation::attemptToSelectOverridesWhenEmpty);
}

}  // namespace MGGUI
