/*
 * Checks how MGTableView lays out, recycles, selects and scrolls its cells. The fixture builds a
 * scroll view with a content object and a hidden cell prefab, and registers a handler that
 * supplies the row count and cells and records selection callbacks. ReloadData asks that handler
 * for cells, and later scrolling is picked up when the engine runs a frame. Tests therefore set
 * their options between MakeTable and ReloadData, and run frames after moving the content. Row
 * positions are relative to the content and grow downwards as negative y, or to the right as
 * positive x.
 */
#include <string>
#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui_framework/MGTableView.h"

using namespace MGGUI;

namespace {

// Data source for the tables under test. Its cells come from the table's own queue, so recycling
// is exercised whenever rows are requested.
class Rows : public MGTableViewHandler {
public:
    unsigned rows = 100;
    MGTableViewCell* prefab = nullptr;
    // Selection callbacks in the order received, each with its row index. Tests clear it before
    // the step they want to observe.
    std::vector<std::string> calls;
    unsigned GetNumberOfRows(MGTableView*) override { return rows; }
    MGTableViewCell* GetCellForRowAtIndex(MGTableView* t, int index) override {
        return t->DequeueCellWithPrefab(prefab, index);
    }
    void WillSelectCellAtIndex(MGTableView*, int i) override { calls.push_back("willSelect " + std::to_string(i)); }
    void DidSelectCellAtIndex(MGTableView*, int i) override { calls.push_back("didSelect " + std::to_string(i)); }
    void WillDeselectCellAtIndex(MGTableView*, int i) override { calls.push_back("willDeselect " + std::to_string(i)); }
    void DidDeselectCellAtIndex(MGTableView*, int i) override { calls.push_back("didDeselect " + std::to_string(i)); }
};

class TableViewTest : public UIFrameworkTest {
protected:
    // Builds a table that scrolls along one axis and stores its parts in the fixture's fields. A
    // second call in the same test points those fields at the new table. With the default view, a
    // vertical table shows 200 / 50 = 4 rows and a horizontal one 300 / 100 = 3.
    MGTableView* MakeTable(bool vertical, eng::Vector2 view = {300.0f, 200.0f}) {
        auto* scrollObj = engine.CreateObjectWithTransform<eng::RectTransform>("Scroll");
        auto* scrollRt = static_cast<eng::RectTransform*>(scrollObj->transform());
        scrollRt->SetSizeDelta(view);
        scroll = scrollObj->AddComponent<eng::ScrollRect>();
        scroll->horizontal = !vertical;
        scroll->vertical = vertical;
        auto* contentObj = engine.CreateObjectWithTransform<eng::RectTransform>("Content", scrollRt);
        content = static_cast<eng::RectTransform*>(contentObj->transform());
        scroll->content = content;
        table = scrollObj->AddComponent<MGTableView>();
        table->scrollRect = scroll;
        table->cellContainer = content;

        auto* prefabObj = engine.CreateObjectWithTransform<eng::RectTransform>("CellPrefab");
        auto* prefab = prefabObj->AddComponent<MGTableViewCell>();
        // The prefab is a template living in the scene, so it is switched off to keep it from
        // acting as a cell.
        prefabObj->SetActive(false);
        rows = scrollObj->AddComponent<Rows>();
        rows->prefab = prefab;
        rows->defaultCellSize = vertical ? eng::Vector2(300.0f, 50.0f) : eng::Vector2(100.0f, 200.0f);
        table->SetTableViewHandler(rows);
        return table;
    }
    // Row indices of the loaded cells, in the order the table keeps them. This includes rows in
    // the margin outside the view.
    std::vector<int> LiveRows() const {
        std::vector<int> out;
        for (const auto& a : table->activeCells()) out.push_back(a.index);
        return out;
    }

    eng::ScrollRect* scroll = nullptr;
    eng::RectTransform* content = nullptr;
    MGTableView* table = nullptr;
    Rows* rows = nullptr;
};

TEST_F(TableViewTest, VerticalReloadLoadsTheVisibleRowsAndTheirMargin) {
    MakeTable(true);
    table->ReloadData();
    EXPECT_EQ(LiveRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));  // row 5 at -250 > -300, row 6 at -300 is not
    EXPECT_EQ(table->allCellPositions().size(), 100u);
    EXPECT_EQ(table->allCellPositions()[1], eng::Vector3(0.0f, -50.0f, 0.0f));
    // 100 rows of 50 make the content 5000 high.
    EXPECT_EQ(content->sizeDelta(), eng::Vector2(300.0f, 5000.0f));
    EXPECT_EQ(content->localPosition(), eng::Vector3(0.0f));
}

TEST_F(TableViewTest, SpacingMovesRowsButNotTheContentSize) {
    MakeTable(true);
    table->cellSpacing = eng::Vector3(0.0f, 10.0f, 0.0f);
    table->ReloadData();
    // Row 1 starts one row height plus one spacing down, 50 + 10 = 60. The content height still
    // counts row heights alone.
    EXPECT_EQ(table->allCellPositions()[1], eng::Vector3(0.0f, -60.0f, 0.0f));
    EXPECT_EQ(content->sizeDelta().y, 5000.0f);
}

TEST_F(TableViewTest, ScrollingRecyclesCellsThroughTheQueue) {
    MakeTable(true);
    table->ReloadData();
    int changes = 0;
    table->OnVisibleCellsChanged.Subscribe([&] { ++changes; });
    // Moves the content up by ten rows, so row 10 now lies at the top of the view. The table
    // reacts in the next frame.
    content->SetLocalPosition(eng::Vector3(0.0f, 500.0f, 0.0f));
    engine.RunFrames(1);
    EXPECT_EQ(changes, 1);
    const auto live = LiveRows();
    EXPECT_EQ(live.front() >= 5, true);
    // Row positions are relative to the content, so its scroll offset is added before asking
    // whether the row is in view.
    for (int i : live) EXPECT_TRUE(table->IsPositionInView(table->allCellPositions()[i] + content->localPosition(), i));
    // Cells are reused, never more made than were live at once plus the queue.
    const size_t made = table->activeCells().size() + table->QueuedCells("MGTableViewCell");
    // Live and queued cells together are the ones in existence. The limit is twice the six rows
    // loaded at the start, far below the 100 rows of data.
    EXPECT_LE(made, 12u);
    engine.RunFrames(1);
    EXPECT_EQ(changes, 1);  // no movement, no work
}

TEST_F(TableViewTest, HorizontalReloadStartsAtTheLeft) {
    MakeTable(false);
    // Scrolls to the far right first, so that the zero position checked below shows that
    // ReloadData went back to the start.
    scroll->SetHorizontalNormalizedPosition(1.0f);
    table->ReloadData();
    EXPECT_EQ(table->allCellPositions()[1], eng::Vector3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(content->localPosition(), eng::Vector3(0.0f));
    EXPECT_EQ(content->sizeDelta(), eng::Vector2(10000.0f, 200.0f));
    // x margin of four row widths on each side: rows 0..6 lie below 300 + 400.
    EXPECT_EQ(LiveRows().size(), 7u);
}

TEST_F(TableViewTest, SelectionNotifiesAndToggles) {
    struct Case {
        bool multiple;
        // Without multiple selection, the second request deselects the row and selects it anew.
        // With it, the request acts as a toggle and leaves the row unselected.
        std::vector<std::string> second;  // notifications of selecting row 3 again
        bool selectedAfter;
    };
    const Case cases[] = {
        {false, {"willDeselect 3", "didDeselect 3", "willSelect 3", "didSelect 3"}, true},
        {true, {"willDeselect 3", "didDeselect 3"}, false},
    };
    for (const auto& c : cases) {
        MakeTable(true);
        table->allowMultipleSelection = c.multiple;
        table->ReloadData();
        EXPECT_TRUE(table->SelectCell(3));
        EXPECT_TRUE(table->GetCellAtIndex(3)->Selected());
        // Drops the callbacks of the first selection, leaving those of the second to compare.
        rows->calls.clear();
        // The result is true in both modes, even when the call ends up deselecting the row.
        EXPECT_TRUE(table->SelectCell(3));
        EXPECT_EQ(rows->calls, c.second);
        EXPECT_EQ(table->SelectedCellIndex() == 3, c.selectedAfter);
    }
}

TEST_F(TableViewTest, OutOfRangeSelectionFailsSilently) {
    MakeTable(true);
    table->ReloadData();
    rows->calls.clear();
    EXPECT_FALSE(table->SelectCell(-1));
    // Valid rows are 0 to 99, so 100 is the first index past the end.
    EXPECT_FALSE(table->SelectCell(100));
    table->DeselectCell(100);
    EXPECT_TRUE(rows->calls.empty());
}

TEST_F(TableViewTest, MissingDataSourceAndNullCellsAreReported) {
    MakeTable(true);
    table->SetTableViewHandler(nullptr);
    table->ReloadData();
    EXPECT_TRUE(log.Contains("no data source"));
    // The handler now passes a null prefab on to the table and gets no cell back. ReloadData has
    // to report the row and keep no entry for it.
    rows->prefab = nullptr;
    table->SetTableViewHandler(rows);
    table->ReloadData();
    EXPECT_TRUE(log.Contains("MGTableView::ReloadData received null for CellForRowAtIndex, for index 0"));
    EXPECT_TRUE(table->activeCells().empty());
}

TEST_F(TableViewTest, CellIdentifierFallsBackToTheClassName) {
    auto* cell = Make("Cell")->AddComponent<MGTableViewCell>();
    // While cellIdentifier is unset, cells queue under their class name. That is why other tests
    // ask for QueuedCells("MGTableViewCell").
    EXPECT_EQ(cell->CellIdentifier(), "MGTableViewCell");
    cell->cellIdentifier = "shop";
    EXPECT_EQ(cell->CellIdentifier(), "shop");
}

// Adds nothing to its base. It exists to be a different class that shares an identifier with plain
// cells.
class ShopCell : public MGTableViewCell {};

TEST_F(TableViewTest, TypedLookupsOfACellOfAnotherClassAreReportedNotCast) {
    MakeTable(true);
    // Set before the reload so that the cells made from the prefab carry the identifier too.
    rows->prefab->cellIdentifier = "shop";
    table->ReloadData();
    ASSERT_NE(table->GetCellAtIndex(0), nullptr);
    // The untyped lookup above finds the cell, while the typed one compares its class and returns
    // null.
    EXPECT_EQ(table->GetCellAtIndex<ShopCell>(0), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is not of the requested class"));

    // A plain cell queued under "shop" is not handed out as a ShopCell; it stays queued.
    table->EnqueueCell(table->GetCellAtIndex(0));
    const size_t queued = table->QueuedCells("shop");
    auto* shopPrefab = Make("ShopPrefab")->AddComponent<ShopCell>();
    shopPrefab->cellIdentifier = "shop";
    EXPECT_EQ(table->DequeueCellWithPrefab(shopPrefab, 0), nullptr);
    // An unchanged count shows that the refused cell was not taken out of the queue and lost.
    EXPECT_EQ(table->QueuedCells("shop"), queued);
}

TEST_F(TableViewTest, CellsDestroyedByTheHostAreNotReused) {
    MakeTable(true);
    table->ReloadData();
    MGTableViewCell* queued = table->GetCellAtIndex(5);
    // Puts one cell in the queue, so that a queued and a live cell can both be destroyed behind
    // the table's back.
    table->EnqueueCell(queued);
    ASSERT_EQ(table->QueuedCells("MGTableViewCell"), 1u);
    engine.DestroyImmediate(queued->gameObject());               // a queued cell
    engine.DestroyImmediate(table->GetCellAtIndex(0)->gameObject());  // and a live one

    table->ReloadData();  // must neither touch the destroyed cells nor hand them out again
    EXPECT_EQ(LiveRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (const auto& a : table->activeCells()) EXPECT_TRUE(a.cell);
}

TEST_F(TableViewTest, MovesTowardsTheCentreMarkerOnlyOnHorizontalLists) {
    MakeTable(true);
    table->moveCellToCenter = true;
    table->ReloadData();
    // Row 20 is far outside the view, yet no movement starts on a vertical list with
    // moveCellToCenter set.
    table->EnsureCellIsVisible(20);
    EXPECT_FALSE(table->isAnimatingCellMovement());

    MakeTable(false);
    table->moveCellToCenter = true;
    auto* marker = engine.CreateObjectWithTransform<eng::RectTransform>("Centre");
    table->centerRect = static_cast<eng::RectTransform*>(marker->transform());
    table->centerRect->SetLocalPosition(eng::Vector3(150.0f, 0.0f, 0.0f));
    table->ReloadData();
    table->MoveCellToCenter(3);
    EXPECT_TRUE(table->isAnimatingCellMovement());
    engine.RunFrames(30);
    EXPECT_FALSE(table->isAnimatingCellMovement());
    // Row 3 starts at 300 and is 100 wide, so its centre is at 350. To bring that to the marker at
    // 150, the content moves to -200.
    EXPECT_FLOAT_EQ(content->localPosition().x, 150.0f - 300.0f - 50.0f);
}

TEST_F(TableViewTest, EnsureVisibleScrollsARowIntoViewButNotTheLastSelected) {
    MakeTable(true);
    table->ReloadData();
    EXPECT_TRUE(table->IsCellVisible(0));
    EXPECT_FALSE(table->IsCellVisible(10));
    table->EnsureCellIsVisible(10);
    engine.RunFrames(30);
    // Moving forward puts the row's bottom on the view's bottom border.
    EXPECT_FLOAT_EQ(content->localPosition().y, -(-500.0f + 200.0f - 50.0f));
    // Row 30 starts at -1500, well out of view. It stays there because it is marked as the last
    // selected row.
    table->latestCelectedCellIndex = 30;
    table->EnsureCellIsVisible(30);
    EXPECT_FALSE(table->isAnimatingCellMovement());
}

}  // namespace
