// Each frame every graphic a drawn canvas holds advances its running fade once, however the
// canvas's list of graphics changes: graphics added, switched off and on, destroyed, moved to
// another canvas.

#include "UiFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasRenderer.h"

namespace uitest {
namespace {

struct FadeTickTest : UiFixture {
    // A renderer outside every canvas, faded alike and advanced by hand on the frames its graphic's
    // renderer should advance.
    struct Faded {
        SceneObject* object;
        CanvasRenderer* twin;
        bool ticks = true;
    };
    std::vector<Faded> faded;
    void Fade(SceneObject* o, const Color& to, float seconds) {
        auto* r = o->GetComponent<CanvasRenderer>();
        ASSERT_NE(r, nullptr);
        r->CrossFade(to, seconds, true, true, true);
        auto* twin = engine.CreateObject("Twin")->AddComponent<CanvasRenderer>();
        twin->CrossFade(to, seconds, true, true, true);
        faded.push_back({o, twin});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrames(1);
            for (Faded& f : faded) {
                if (f.ticks) f.twin->TickFade(Time::deltaTime(), Time::unscaledDeltaTime());
                if (!f.object) continue;
                const Color now = f.object->GetComponent<CanvasRenderer>()->GetColor(), want = f.twin->GetColor();
                for (int k = 0; k < 4; ++k) ASSERT_EQ(now[k], want[k]) << f.object->name() << " frame " << i;
            }
        }
    }
};

TEST_F(FadeTickTest, EveryGraphicOfADrawnCanvasFadesOnceAFrame) {
    SceneObject* a = ImageBox("A", nullptr, 0, 0, 50, 50);
    SceneObject* b = ImageBox("B", nullptr, 60, 0, 50, 50);
    engine.RunFrames(1);
    Fade(a, Color(1, 0, 0, 0.5f), 1.0f);
    ASSERT_NO_FATAL_FAILURE(Frames(10));
    // A graphic added while others fade, then faded itself.
    SceneObject* c = ImageBox("C", nullptr, 120, 0, 50, 50);
    engine.RunFrames(1);
    faded[0].twin->TickFade(Time::deltaTime(), Time::unscaledDeltaTime());
    Fade(c, Color(0, 1, 0, 1), 0.4f);
    Fade(b, Color(0, 0, 1, 1), 2.0f);
    ASSERT_NO_FATAL_FAILURE(Frames(5));
    // Switched off, a graphic leaves its canvas and its fade waits; back on, it goes on.
    b->SetActive(false);
    faded[2].ticks = false;
    faded[2].object = nullptr;
    ASSERT_NO_FATAL_FAILURE(Frames(6));
    b->SetActive(true);
    faded[2].ticks = true;
    faded[2].object = b;
    ASSERT_NO_FATAL_FAILURE(Frames(4));
    // Destroyed mid-fade: the others go on.
    engine.Destroy(c);
    faded[1].ticks = false;
    faded[1].object = nullptr;
    ASSERT_NO_FATAL_FAILURE(Frames(3));
    // Moved under a second canvas that is drawn too.
    SceneObject* second = engine.CreateObjectWithTransform<RectTransform>("Second");
    second->AddComponent<Canvas>();
    a->transform()->SetParent(second->transform());
    ASSERT_NO_FATAL_FAILURE(Frames(70));
    EXPECT_FALSE(a->GetComponent<CanvasRenderer>()->fading()) << "its second ran out";
    EXPECT_TRUE(b->GetComponent<CanvasRenderer>()->fading());
}

}  // namespace
}  // namespace uitest
