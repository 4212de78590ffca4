// A headless frame keeps the graphics' draw states of the last canvas walk while nothing the walk
// reads has changed; each change below must show in the next frame as a fresh walk has it.
#include <cctype>
#include <sstream>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"

namespace uitest {
namespace {

// Lays out a canvas where each branch serves some of the changes below: Panel with a
// half-transparent group and the nested group Inner, Mask clipping D, Other as a place to move
// things to, Nested as a canvas within the canvas, and Plain with two graphics.
struct CanvasWalk : UiFixture {
    SceneObject* panel = nullptr;
    CanvasGroup* group = nullptr;
    SceneObject* inner = nullptr;
    CanvasGroup* innerGroup = nullptr;
    SceneObject* mask = nullptr;
    SceneObject* other = nullptr;
    SceneObject* nested = nullptr;
    Canvas* nestedCanvas = nullptr;
    SceneObject* plain = nullptr;

    CanvasWalk() {
        panel = Box("Panel", nullptr, 0, 0, 400, 300);
        group = panel->AddComponent<CanvasGroup>();
        group->alpha = 0.5f;
        ImageBox("A", panel->transform(), 0, 0, 50, 50);
        ImageBox("B", panel->transform(), 60, 0, 50, 50);
        inner = Box("Inner", panel->transform(), 0, 100, 200, 100);
        innerGroup = inner->AddComponent<CanvasGroup>();
        ImageBox("C", inner->transform(), 0, 0, 50, 50);
        mask = Box("Mask", nullptr, 500, 0, 100, 100);
        mask->AddComponent<RectMask2D>();
        // D covers -20 to 180 against a mask of 0 to 100, so it sticks out on all four sides and
        // its clip follows the mask wherever that goes.
        ImageBox("D", mask->transform(), -20, -20, 200, 200);
        other = Box("Other", nullptr, 0, 400, 100, 100);
        ImageBox("E", other->transform(), 0, 0, 20, 20);
        nested = Box("Nested", nullptr, 300, 400, 100, 100);
        nestedCanvas = nested->AddComponent<Canvas>();
        ImageBox("F", nested->transform(), 0, 0, 20, 20);
        // A plain transform holding two graphics: its children's order is not watched.
        plain = engine.CreateObject("Plain", canvasObj->transform());
        // G and H share one rectangle, so swapping them shows in the drawing order alone.
        ImageBox("G", plain->transform(), 0, 500, 20, 20);
        ImageBox("H", plain->transform(), 0, 500, 20, 20);
    }

    // Every graphic drawn by a canvas, with its draw state, in drawing order.
    std::string States() {
        std::ostringstream out;
        for (const Canvas* c : UiSystem::Ensure().drawOrder()) {
            out << c->name() << ":";
            for (Graphic* g : c->graphics()) {
                const UiClipRect& k = g->clip();
                // "foreign" marks a graphic that sits in one canvas's list while naming another
                // canvas as its own.
                out << " " << g->name() << "#" << g->depth() << " a" << g->inheritedAlpha()
                    << (g->raycastBlockedByGroups() ? " noray" : "") << (g->canvas() == c ? "" : " foreign");
                // The bounds are printed for an enabled clip only, so leftover numbers in a
                // disabled one cannot make two texts differ.
                if (k.enabled) out << " clip(" << k.xMin << "," << k.yMin << "," << k.xMax << "," << k.yMax << ")";
            }
            out << "\n";
        }
        return out.str();
    }
    // What a walk from scratch gives now.
    std::string FreshStates() {
        // Marking comes first, as the update may otherwise keep the stored states. The walk then
        // overwrites them, so a caller must take the text it wants to compare beforehand.
        Canvas::MarkWalkDirty();
        UiSystem::Ensure().UpdateCanvases(false, false, true);
        return States();
    }
};

// The cast is unchecked: pass objects laid out with a rectangle, such as those from Box, and not
// Plain.
RectTransform* Rt(SceneObject* o) { return static_cast<RectTransform*>(o->transform()); }

// The lambdas capture nothing, which lets them convert to a plain function pointer; they reach the
// scene through the fixture argument.
struct Change {
    const char* what;
    void (*apply)(CanvasWalk& f);
};

const Change kChanges[] = {
    {"a group's alpha set directly", [](CanvasWalk& f) { f.group->alpha = 0.25f; }},
    {"a group stops blocking raycasts", [](CanvasWalk& f) { f.group->blocksRaycasts = false; }},
    {"a nested group ignores its parents", [](CanvasWalk& f) { f.innerGroup->ignoreParentGroups = true; }},
    {"a group switched off", [](CanvasWalk& f) { f.group->SetEnabled(false); }},
    {"a group added", [](CanvasWalk& f) { f.other->AddComponent<CanvasGroup>()->alpha = 0.1f; }},
    {"a sibling moved first", [](CanvasWalk& f) { f.panel->transform()->Find("B")->SetAsFirstSibling(); }},
    {"a graphic moved under another parent",
     [](CanvasWalk& f) { f.panel->transform()->Find("A")->SetParent(f.other->transform(), false); }},
    {"a mask moved", [](CanvasWalk& f) { Rt(f.mask)->SetAnchoredPosition({520, 10}); }},
    {"a mask resized", [](CanvasWalk& f) { Rt(f.mask)->SetSizeDelta({60, 80}); }},
    {"the canvas holding a mask scaled", [](CanvasWalk& f) { f.scaler->scaleFactor = 2.0f; }},
    {"a nested canvas sorts on its own", [](CanvasWalk& f) { f.nestedCanvas->overrideSorting = true; }},
    {"a graphic's object switched off",
     [](CanvasWalk& f) { f.panel->transform()->Find("B")->gameObject()->SetActive(false); }},
    {"an order under a plain transform changed",
     [](CanvasWalk& f) { f.plain->transform()->Find("H")->SetAsFirstSibling(); }},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Change. Failures then print the description instead of raw bytes.
void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

// CanvasWalk already brings in the test base class, so the parameter comes from WithParamInterface
// rather than from TestWithParam, which would add a second base.
struct CanvasWalkChange : CanvasWalk, ::testing::WithParamInterface<Change> {};

TEST_P(CanvasWalkChange, ShowsInTheNextHeadlessFrame) {
    // In this mode the scaleFactor set by the scaling case decides the canvas size.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    engine.RunFrames(2);
    const std::string before = States();
    GetParam().apply(*this);
    // One frame and no more: a change that shows up a frame late must fail.
    engine.RunFrames(1);
    // Taken before FreshStates, which rewrites the states being judged.
    const std::string after = States();
    // Without this check a change with no effect would pass even if the frame had kept stale
    // states.
    EXPECT_NE(after, before) << "the change must matter to the walk";
    EXPECT_EQ(after, FreshStates());
}

INSTANTIATE_TEST_SUITE_P(Changes, CanvasWalkChange, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             // Test names may hold letters and digits but not spaces or
                             // apostrophes, so "a mask moved" becomes "amaskmoved". Descriptions
                             // must stay distinct after this stripping. The cast is needed because
                             // isalnum is undefined for negative char values.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST_F(CanvasWalk, AQuietFrameKeepsTheStatesTapsRead) {
    Record(panel->transform()->Find("B")->gameObject());
    engine.RunFrames(2);
    const std::string before = States();
    // Moving a graphic that clips nothing leaves the walk's answer as it was.
    Rt(other)->SetAnchoredPosition({10, 410});
    engine.RunFrames(3);
    EXPECT_EQ(States(), before);
    EXPECT_EQ(States(), FreshStates());
    // B spans 60 to 110 across and 0 to 50 along the other axis, so this is its centre. The click
    // shows that the kept states still serve hit testing.
    Tap({85, 25});
    EXPECT_TRUE(Logged("B:click"));
}

using DrawOrder = UiFixture;

TEST_F(DrawOrder, CameraCanvasesFirstThenBySortingOrderAndEqualOnesInTheirOrder) {
    struct Made {
        const char* name;
        RenderMode mode;
        int order;
    };
    // Creation order is mixed on purpose, and both modes contain ties: C2 and C4 at 3, O1 and O5
    // at 0.
    const Made made[] = {{"O1", RenderMode::ScreenSpaceOverlay, 0}, {"C2", RenderMode::ScreenSpaceCamera, 3},
                         {"O3", RenderMode::ScreenSpaceOverlay, -2}, {"C4", RenderMode::ScreenSpaceCamera, 3},
                         {"O5", RenderMode::ScreenSpaceOverlay, 0}, {"C6", RenderMode::ScreenSpaceCamera, -7}};
    for (const Made& m : made) {
        auto* c = engine.CreateObjectWithTransform<RectTransform>(m.name)->AddComponent<Canvas>();
        c->renderMode = m.mode;
        c->sortingOrder = m.order;
    }
    engine.RunFrames(1);
    std::string names;
    for (const Canvas* c : UiSystem::Ensure().drawOrder()) names += c->name() + " ";
    // The camera canvases sort to -7, 3, 3 and the overlays to -2, 0, 0, 0. C2 at 3 still precedes
    // O3 at -2, since the mode counts before the order. The fixture's own Canvas leads the ties at
    // 0.
    EXPECT_EQ(names, "C6 C2 C4 O3 Canvas O1 O5 ");
}

}  // namespace
}  // namespace uitest
