/*
 * Checks where anchors, the canvas scaler and the layout groups put rectangles, with expected
 * numbers worked out by hand. Most tests build boxes under the fixture's 800x600 canvas, change a
 * layout setting and read the result through Frame, which runs a canvas update before it returns
 * the world rectangle. No frames need to run, and a change made just before a Frame call is part
 * of what it measures. World y grows upwards, so rows that stack downwards have falling y values.
 */
#include "UiFixture.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace uitest {
namespace {

struct Layout : UiFixture {
    // Updates the canvases before reading, because a rectangle read straight after a change could
    // still hold the previous layout. The object must have a RectTransform, as the cast is
    // unchecked.
    Rect Frame(SceneObject* o) {
        UiSystem::Ensure().UpdateCanvases(false);
        return static_cast<RectTransform*>(o->transform())->worldRect();
    }
};

// Compares within 0.01 to absorb float rounding from scaling and stacking; the label tells which
// rectangle failed when one test checks several.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

TEST_F(Layout, AnchoredRectanglesFollowTheScreenThroughTheScaler) {
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    scaler->matchWidthOrHeight = 1.0f;  // match height
    // A 100x50 badge 10 units in from the top-right corner.
    SceneObject* badge = engine.CreateObjectWithTransform<RectTransform>("Badge", canvasObj->transform());
    auto* b = static_cast<RectTransform*>(badge->transform());
    // With anchors and pivot all at the top-right corner, the anchored position is the offset of
    // the badge's own top-right corner from the canvas's.
    b->SetAnchors({1, 1}, {1, 1});
    b->SetPivot({1, 1});
    b->SetAnchoredPosition({-10, -10});
    b->SetSizeDelta({100, 50});
    // A bar stretched along the bottom with 20 units of margin.
    SceneObject* bar = engine.CreateObjectWithTransform<RectTransform>("Bar", canvasObj->transform());
    auto* r = static_cast<RectTransform*>(bar->transform());
    r->SetAnchors({0, 0}, {1, 0});
    r->SetPivot({0.5f, 0});
    // Across a stretched axis the size delta is added to the parent's width, so -40 makes the bar
    // 40 units narrower; the centred pivot splits that into 20 on each side.
    r->SetSizeDelta({-40, 30});
    r->SetAnchoredPosition({0, 20});

    struct Case {
        int w, h;
        float scale;
    } cases[] = {{800, 600, 1.0f}, {1920, 1200, 2.0f}, {1600, 600, 1.0f}};
    // Matching height makes the scale h / 600. At 1920x1200 it is 2, so the badge's left edge is
    // 1920 - 110 * 2 = 1700 and its bottom 1200 - 60 * 2 = 1080. At 1600x600 the extra width
    // leaves the scale at 1.
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        Rect badgeR = Frame(badge), barR = Frame(bar);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.w;
        ExpectRect(badgeR, c.w - 110 * c.scale, c.h - 60 * c.scale, 100 * c.scale, 50 * c.scale, "badge");
        ExpectRect(barR, 20 * c.scale, 20 * c.scale, c.w - 40 * c.scale, 30 * c.scale, "bar");
    }
}

TEST_F(Layout, ScalerMatchBlendsWidthAndHeightInLogSpace) {
    CanvasScaler s;
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {800, 600};
    // The width ratio is 1600 / 800 = 2 and the height ratio 300 / 600 = 0.5. Their base-2 logs
    // are 1 and -1, which average to 0 and give 1; a plain mean would give 1.25.
    s.matchWidthOrHeight = 0.5f;
    // Twice as wide, half as high: the blend keeps scale 1.
    EXPECT_NEAR(s.ComputeScale(1600, 300, 96), 1.0f, 1e-5f);
    s.matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(s.ComputeScale(1600, 300, 96), 2.0f, 1e-5f);
    // Expand takes the smaller ratio, 0.5, and Shrink below takes the larger, 2.
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    EXPECT_NEAR(s.ComputeScale(1600, 300, 96), 0.5f, 1e-5f);
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
    EXPECT_NEAR(s.ComputeScale(1600, 300, 96), 2.0f, 1e-5f);
    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPhysicalSize;
    EXPECT_NEAR(s.ComputeScale(100, 100, 192), 2.0f, 1e-5f);
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {0, 0};
    EXPECT_EQ(s.ComputeScale(800, 600, 96), 1.0f) << "a bad reference resolution must not divide by zero";
}

TEST_F(Layout, MovingTheTransformDirectlyKeepsAnchorsAndMovesTheAnchoredPosition) {
    SceneObject* o = Box("B", nullptr, 10, 20, 50, 50);
    auto* rt = static_cast<RectTransform*>(o->transform());
    Vector3 lp = rt->localPosition();
    // The anchors stay put, so the move of (5, -5) goes straight into the anchored position: (10,
    // 20) becomes (15, 15).
    rt->SetLocalPosition(lp + Vector3(5, -5, 0));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(15, 15));
    // The offsets are the corners measured from the anchors, so the size delta is their
    // difference, (100, 40) - (0, 0).
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({100, 40});
    EXPECT_EQ(rt->sizeDelta(), Vector2(100, 40));
}

TEST_F(Layout, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
    SceneObject* col = Box("Column", nullptr, 0, 0, 200, 400);
    auto* g = col->AddComponent<VerticalLayoutGroup>();
    g->padding = {10, 10, 20, 0};
    g->spacing = 5;
    // The rows need far less than 400 in height; with forced expansion the surplus would be shared
    // out and they would not keep their preferred heights.
    g->childForceExpandHeight = false;
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 3; ++i) {
        SceneObject* k = Box("K" + std::to_string(i), col->transform(), 0, 0, 10, 10);
        auto* le = k->AddComponent<LayoutElement>();
        le->preferredHeightValue = 30.0f + 10.0f * i;
        kids.push_back(k);
    }
    Frame(col);
    // Top of the column is y = 400; rows go down from 400 - 20.
    ExpectRect(Frame(kids[0]), 10, 350, 180, 30, "row 0");
    ExpectRect(Frame(kids[1]), 10, 305, 180, 40, "row 1");
    ExpectRect(Frame(kids[2]), 10, 250, 180, 50, "row 2");
    kids[1]->SetActive(false);
    // Both the row and its spacing go: 350 - 5 - 50 = 295.
    ExpectRect(Frame(kids[2]), 10, 295, 180, 50, "inactive rows take no space");
}

// A layout pass looks each element up once; the next pass must see what changed in between.
TEST_F(Layout, ElementsChangedBetweenPassesAreLaidOutAfresh) {
    SceneObject* col = Box("Column", nullptr, 0, 0, 200, 400);
    auto* g = col->AddComponent<VerticalLayoutGroup>();
    g->padding = {10, 10, 20, 0};
    g->spacing = 5;
    g->childForceExpandHeight = false;
    std::vector<LayoutElement*> els;
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 3; ++i) {
        SceneObject* k = Box("K" + std::to_string(i), col->transform(), 0, 0, 10, 10);
        els.push_back(k->AddComponent<LayoutElement>());
        els.back()->preferredHeightValue = 30.0f + 10.0f * i;
        kids.push_back(k);
    }
    ExpectRect(Frame(kids[2]), 10, 250, 180, 50, "row 2");
    els[1]->ignoreLayoutFlag = true;
    ExpectRect(Frame(kids[2]), 10, 295, 180, 50, "an ignored row takes no space");
    els[1]->ignoreLayoutFlag = false;
    // Unlike an ignored row, a row whose element is disabled stays in the stack with height 0 and
    // keeps its spacing. Row 1 then ends at 380 - 5 - 40 = 335 and row 2 at 335 - 5 - 50 = 280.
    els[0]->SetEnabled(false);
    ExpectRect(Frame(kids[0]), 10, 380, 180, 0, "a row without an enabled element has no height");
    ExpectRect(Frame(kids[2]), 10, 280, 180, 50, "rows below move up");
    // Two elements now sit on the same object and the one with the higher priority sets the
    // height: 335 - 5 - 70 = 260. Lowering it to 0 hands the choice back to the first element.
    auto* louder = kids[2]->AddComponent<LayoutElement>();
    louder->priority = 2;
    louder->preferredHeightValue = 70;
    ExpectRect(Frame(kids[2]), 10, 260, 180, 70, "the element of higher priority wins");
    louder->priority = 0;
    ExpectRect(Frame(kids[2]), 10, 280, 180, 50, "and loses again at a lower one");
}

TEST_F(Layout, HorizontalGroupSharesSurplusByFlexibleWidth) {
    SceneObject* row = Box("Row", nullptr, 0, 0, 300, 50);
    auto* g = row->AddComponent<HorizontalLayoutGroup>();
    g->childForceExpandWidth = false;
    SceneObject* a = Box("A", row->transform(), 0, 0, 0, 0);
    SceneObject* b = Box("B", row->transform(), 0, 0, 0, 0);
    auto* la = a->AddComponent<LayoutElement>();
    la->preferredWidthValue = 100;
    la->flexibleWidthValue = 1;
    auto* lb = b->AddComponent<LayoutElement>();
    lb->preferredWidthValue = 50;
    lb->flexibleWidthValue = 3;
    // The preferred widths take 150 of 300. The other 150 is shared 1 to 3, so a gets 100 + 37.5
    // and b gets 50 + 112.5.
    ExpectRect(Frame(a), 0, 0, 137.5f, 50, "a");
    ExpectRect(Frame(b), 137.5f, 0, 162.5f, 50, "b");
}

TEST_F(Layout, GridFillsRowsAndFitterSizesToContent) {
    SceneObject* grid = Box("Grid", nullptr, 0, 0, 230, 10);
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 10};
    g->padding = {5, 5, 5, 5};
    auto* fit = grid->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Box("C" + std::to_string(i), grid->transform(), 0, 0, 1, 1));
    // Padding leaves 220 across: two cells and a gap take 210, a third would need 320. Five cells
    // thus make three rows, and the fitter replaces the starting height of 10 with 180.
    Rect gr = Frame(grid);
    EXPECT_FLOAT_EQ(gr.height, 5 + 50 * 3 + 10 * 2 + 5) << "three rows of two";
    Rect c0 = Frame(cells[0]), c1 = Frame(cells[1]), c2 = Frame(cells[2]);
    EXPECT_FLOAT_EQ(c0.width, 100);
    EXPECT_FLOAT_EQ(c1.x - c0.x, 110);
    EXPECT_FLOAT_EQ(c0.y - c2.y, 60);
    EXPECT_FLOAT_EQ(gr.yMax() - c0.yMax(), 5);
}

}  // namespace
}  // namespace uitest
