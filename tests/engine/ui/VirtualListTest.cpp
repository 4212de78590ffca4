/*
 * Checks that a virtual list keeps cells only for the rows in view and reuses them while it
 * scrolls. The list asks Rows for the count, the sizes and the cells; Rows asks the list back for
 * a "row" cell, and the registered factory runs when there is none to reuse. The made counter
 * therefore tells new cells from recycled ones, while Live and ActiveObjects compare the list's
 * own view with the scene objects.
 */
#include "UiFixture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VirtualList.h"
#include "support/UiTestUtil.h"

namespace uitest {
namespace {

class Row : public VirtualListCell {
public:
    int refreshes = 0;
    void RefreshCellView() override { ++refreshes; }
};

struct Rows : IVirtualListDataSource {
    int count = 100;
    float height = 50;
    int made = 0;
    int GetNumberOfCells(VirtualList&) override { return count; }
    float GetCellViewSize(VirtualList&, int) override { return height; }
    // Goes through the list and not the factory, which gives the list the chance to hand out a
    // recycled cell.
    VirtualListCell* GetCellView(VirtualList& list, int, int) override { return list.GetCellView("row"); }
};

struct VirtualListFixture : UiFixture {
    VirtualList* list = nullptr;
    ScrollRect* scroll = nullptr;
    Rows rows;
    VirtualListFixture() {
        // The view is 200 high, exactly four rows of 50.
        SceneObject* view = ImageBox("List", nullptr, 0, 0, 300, 200);
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        SceneObject* content = engine.CreateObjectWithTransform<RectTransform>("Content", view->transform());
        scroll->content = Ref<RectTransform>(static_cast<RectTransform*>(content->transform()));
        list = view->AddComponent<VirtualList>();
        list->RegisterCellFactory("row", [this](Transform* parent) -> VirtualListCell* {
            ++rows.made;
            SceneObject* o = engine.CreateObjectWithTransform<RectTransform>("Row", parent);
            o->AddComponent<Image>();
            return o->AddComponent<Row>();
        });
        list->SetDataSource(&rows);
    }
    // Gives the data indices in the order the list holds its active cells, which the tests expect
    // to run from top to bottom.
    std::vector<int> Live() {
        std::vector<int> out;
        for (auto* c : list->activeCells()) out.push_back(c->dataIndex);
        return out;
    }
    // Cells waiting for reuse may remain children of the content but are inactive, so only active
    // ones count.
    int ActiveObjects() {
        int n = 0;
        for (Transform* t : scroll->content->children()) n += t->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(VirtualListFixture, OnlyVisibleCellsExistAndScrollingReusesThem) {
    list->ReloadData();
    EXPECT_EQ(Live(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(rows.made, 4);
    EXPECT_EQ(ActiveObjects(), 4);
    // The view now covers 525 to 725. Row 10 spans 500 to 550 and row 14 spans 700 to 750, so five
    // rows show: four reused cells and one new one.
    list->SetScrollPosition(525);  // rows 10 (partly) to 14 (partly)
    list->RefreshVisible();
    EXPECT_EQ(Live(), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(rows.made, 5) << "scrolling reuses the cells that left the view";
    EXPECT_EQ(ActiveObjects(), 5);
    auto* cell = list->GetCellViewAtDataIndex(12);
    ASSERT_NE(cell, nullptr);
    auto* rt = static_cast<RectTransform*>(cell->transform());
    // Cells hang down from the content's top, so row 12 sits at -(12 * 50).
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -600.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 50.0f);
}

TEST_F(VirtualListFixture, DraggingTheListRecyclesCells) {
    list->ReloadData();
    test::DragFinger(engine, {150, 50}, {150, 190}, 4);
    // Ends any coasting left from the drag, so the two frames that follow don't scroll further.
    scroll->StopMovement();
    engine.RunFrames(2);
    EXPECT_GT(list->scrollPosition(), 100.0f);
    EXPECT_LE(rows.made, 6);
    EXPECT_EQ(static_cast<int>(list->activeCells().size()), ActiveObjects());
}

TEST_F(VirtualListFixture, ReloadJumpAndRefresh) {
    list->spacing = 10;
    list->ReloadData(1.0f);
    // The scroll range is the content's length less the view: 5000 + 990 - 200 = 5790.
    EXPECT_FLOAT_EQ(list->scrollSize(), 100 * 50 + 99 * 10 - 200);
    EXPECT_EQ(Live().back(), 99) << "reloading at the end shows the last row";
    list->JumpToDataIndex(50, 0.5f, 0.5f);
    // Row 50's centre at the list's centre.
    EXPECT_FLOAT_EQ(list->scrollPosition(), 50 * 60 + 25 - 100);
    for (auto* c : list->activeCells()) EXPECT_TRUE(c->dataIndex >= 48 && c->dataIndex <= 52);
    list->RefreshActiveCellViews();
    for (auto* c : list->activeCells()) EXPECT_GE(static_cast<Row*>(c)->refreshes, 1);
    bool done = false;
    // An animated jump moves over the coming frames and calls back at its end: still under way
    // after 10 frames, finished after 40.
    list->JumpToDataIndex(0, 0, 0, true, 0.5f, [&] { done = true; });
    engine.RunFrames(10);
    EXPECT_FALSE(done);
    EXPECT_GT(list->scrollPosition(), 0.0f);
    engine.RunFrames(30);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0.0f);
    // Reloading an empty source must also put away the cells that were showing.
    rows.count = 0;
    list->ReloadData();
    EXPECT_TRUE(list->activeCells().empty());
    EXPECT_EQ(ActiveObjects(), 0);
}

TEST_F(VirtualListFixture, DisablingScrollingStopsDrags) {
    list->ReloadData();
    list->SetScrollingEnabled(false);
    // The same drag moves the list by more than 100 when scrolling is enabled.
    test::DragFinger(engine, {150, 50}, {150, 190}, 4);
    engine.RunFrames(2);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0.0f);
}

}  // namespace
}  // namespace uitest
