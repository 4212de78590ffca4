// A group's fields changing alone (a fade, a raycast switch) restate only the graphics below it in a
// headless frame: every frame of each fade must give the draw states a walk from scratch gives.
#include <functional>
#include <sstream>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"

namespace uitest {
namespace {

// Places groups where a fade could reach the wrong graphics: inside another group, under a clip,
// on and above a canvas that sorts on its own, on the main canvas, above a second root canvas and
// outside all canvases. States writes down what the last frame left in the graphics, FreshStates
// forces a full walk and writes the same kind of text, and the fade test compares the two.
struct GroupFade : UiFixture {
    CanvasGroup* outer = nullptr;
    CanvasGroup* inner = nullptr;
    CanvasGroup* clipped = nullptr;
    CanvasGroup* onNested = nullptr;
    CanvasGroup* overNested = nullptr;
    CanvasGroup* onRoot = nullptr;
    CanvasGroup* loose = nullptr;
    CanvasGroup* aboveRoot = nullptr;

    GroupFade() {
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
        SceneObject* panel = Box("Panel", nullptr, 0, 0, 400, 300);
        outer = panel->AddComponent<CanvasGroup>();
        outer->alpha = 0.5f;
        ImageBox("A", panel->transform(), 0, 0, 50, 50);
        // Inner holds an image and a group, with B below it. A and C are its siblings before and
        // after, outside the inner group, so a restatement that runs past Inner's subtree would
        // alter their entries.
        SceneObject* in = ImageBox("Inner", panel->transform(), 0, 100, 200, 100);
        inner = in->AddComponent<CanvasGroup>();
        inner->alpha = 0.7f;
        ImageBox("B", in->transform(), 0, 0, 50, 50);
        ImageBox("C", panel->transform(), 60, 0, 50, 50);
        // A group under a clipping rectangle: the restated graphics keep the clip.
        SceneObject* mask = Box("Mask", nullptr, 500, 0, 100, 100);
        mask->AddComponent<RectMask2D>();
        SceneObject* inMask = Box("InMask", mask->transform(), 0, 0, 100, 100);
        clipped = inMask->AddComponent<CanvasGroup>();
        // D spans 480 to 680 across while the mask spans 500 to 600, so it sticks out on all sides
        // and a lost clip shows in the text.
        ImageBox("D", inMask->transform(), -20, -20, 200, 200);
        // A canvas that sorts on its own, with a group of its own and one above it.
        SceneObject* holder = Box("Holder", nullptr, 300, 400, 200, 100);
        overNested = holder->AddComponent<CanvasGroup>();
        ImageBox("E", holder->transform(), 0, 0, 20, 20);
        SceneObject* nested = Box("Nested", holder->transform(), 0, 0, 100, 100);
        // This splits the holder's graphics between two canvases: E sits directly under Holder and
        // F under Nested. A fade of overNested therefore has to cross a canvas boundary to reach
        // F.
        nested->AddComponent<Canvas>()->overrideSorting = true;
        onNested = nested->AddComponent<CanvasGroup>();
        ImageBox("F", nested->transform(), 0, 0, 20, 20);
        onRoot = canvasObj->AddComponent<CanvasGroup>();
        // A group on an object under no canvas, and one above a second root canvas.
        loose = engine.CreateObject("Loose")->AddComponent<CanvasGroup>();
        SceneObject* stage = engine.CreateObject("Stage");
        aboveRoot = stage->AddComponent<CanvasGroup>();
        SceneObject* second = engine.CreateObjectWithTransform<RectTransform>("Second", stage->transform());
        second->AddComponent<Canvas>();
        ImageBox("G", second->transform(), 0, 0, 20, 20);
    }

    // Writes one line per canvas in draw order, so a wrong canvas order, graphic order, depth,
    // alpha, raycast flag or clip each makes the strings differ. "foreign" marks a graphic listed
    // by one canvas while pointing at another. Alphas print with the stream's default six
    // significant digits, so smaller rounding differences don't count.
    std::string States() {
        std::ostringstream out;
        for (const Canvas* c : UiSystem::Ensure().drawOrder()) {
            out << c->name() << ":";
            for (Graphic* g : c->graphics()) {
                const UiClipRect& k = g->clip();
                out << " " << g->name() << "#" << g->depth() << " a" << g->inheritedAlpha()
                    << (g->raycastBlockedByGroups() ? " noray" : "") << (g->canvas() == c ? "" : " foreign");
                if (k.enabled) out << " clip(" << k.xMin << "," << k.yMin << "," << k.xMax << "," << k.yMax << ")";
            }
            out << "\n";
        }
        return out.str();
    }
    // Marks the walk dirty first so that the update can't keep what earlier frames worked out.
    // This overwrites the states in the graphics, so the frame's own result has to be read before
    // calling it.
    std::string FreshStates() {
        Canvas::MarkWalkDirty();
        UiSystem::Ensure().UpdateCanvases(false, false, true);
        return States();
    }
};

TEST_F(GroupFade, EveryFrameOfAFadeShowsAsAFreshWalk) {
    struct Fade {
        const char* what;
        std::function<void(GroupFade&, int frame)> step;
    } fades[] = {
        {"an outer group fades", [](GroupFade& f, int i) { f.outer->alpha = 1.0f - 0.07f * float(i); }},
        {"an inner group fades", [](GroupFade& f, int i) { f.inner->alpha = 0.1f * float(i); }},
        {"both fade in the same frames",
         [](GroupFade& f, int i) {
             f.inner->alpha = 0.3f + 0.05f * float(i);
             f.outer->alpha = 0.9f - 0.03f * float(i);
         }},
        {"an inner group starts and stops ignoring its parents",
         [](GroupFade& f, int i) { f.inner->ignoreParentGroups = i % 2 == 1; }},
        {"raycasts blocked and let through", [](GroupFade& f, int i) { f.outer->blocksRaycasts = i % 3 != 0; }},
        {"a group under a clip fades", [](GroupFade& f, int i) { f.clipped->alpha = 0.2f + 0.06f * float(i); }},
        {"the group of a canvas that sorts on its own fades",
         [](GroupFade& f, int i) { f.onNested->alpha = 0.05f * float(i); }},
        {"a group over a canvas that sorts on its own fades",
         [](GroupFade& f, int i) { f.overNested->alpha = 1.0f - 0.04f * float(i); }},
        {"the root canvas's own group fades", [](GroupFade& f, int i) { f.onRoot->alpha = 0.5f + 0.02f * float(i); }},
        {"a group no walk meets changes beside one that does",
         [](GroupFade& f, int i) {
             // No graphic sits below loose, so its change has nothing to restate; the change to
             // inner in the same frame must still come through.
             f.loose->alpha = 0.1f * float(i);
             f.inner->alpha = 0.02f * float(i);
         }},
        {"a group above a second root canvas fades", [](GroupFade& f, int i) { f.aboveRoot->alpha = 0.1f * float(i); }},
        {"a fade while a sibling moves first",
         [](GroupFade& f, int i) {
             f.inner->alpha = 0.08f * float(i);
             // Making C the first child changes the order below Panel in the middle of a fade.
             // From frame 4 on, restating alphas alone would leave the old depths in place.
             if (i == 4) f.outer->transform()->Find("C")->SetAsFirstSibling();
         }},
    };
    // The fades share one scene and nothing is reset between them: the first leaves outer at 1 -
    // 0.07 * 8 = 0.44, and the next starts from there.
    for (const Fade& fade : fades) {
        SCOPED_TRACE(fade.what);
        engine.RunFrames(2);
        for (int i = 1; i <= 8; ++i) {
            fade.step(*this, i);
            engine.RunFrames(1);
            // Kept in a string before FreshStates runs, since that call replaces the states being
            // judged.
            const std::string seen = States();
            EXPECT_EQ(seen, FreshStates()) << "frame " << i;
        }
    }
}

TEST_F(GroupFade, TapsFollowAGroupThatStopsBlockingRaycasts) {
    Record(outer->transform()->Find("A")->gameObject());
    engine.RunFrames(2);
    Tap({25, 25});
    EXPECT_TRUE(Logged("A:click"));
    // Logged searches the whole log, so the first click has to go before the second tap can prove
    // anything.
    log.clear();
    outer->blocksRaycasts = false;
    engine.RunFrames(1);
    Tap({25, 25});
    EXPECT_FALSE(Logged("A:click"));
}

}  // namespace
}  // namespace uitest
