// A root canvas stays fitted to the screen frame after frame: whatever changed since the last fit
// (the screen, the scale, its own rectangle set by hand) is put back by the next frame.
#include <cmath>
#include <cstring>
#include <functional>

#include "UiFixture.h"

namespace uitest {
namespace {

using CanvasFit = UiFixture;

// The changes build on each other: each starts from the screen, scaler and rectangle the one
// before left, so the order of the table matters and a new entry must expect the state reached by
// then.
TEST_F(CanvasFit, TheNextFrameFitsTheRootAgainAfterEachChange) {
    // With constant pixels the scale is the scaler's factor alone, so the table can state it
    // without working through a reference resolution.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    auto* rt = static_cast<RectTransform*>(canvasObj->transform());
    struct Change {
        const char* what;
        std::function<void()> apply;
        // The screen and scale expected after the change, not inputs to it. Entries that touch
        // only the rectangle repeat the values already in force.
        int width, height;
        float scale;
    } changes[] = {
        {"nothing", [] {}, 800, 600, 1.0f},
        {"the screen resized", [] { Screen::SetSize(1024, 576); }, 1024, 576, 1.0f},
        {"the scale changed", [this] { scaler->scaleFactor = 2.0f; }, 1024, 576, 2.0f},
        {"the size set by hand", [rt] { rt->SetSizeDelta({10, 10}); }, 1024, 576, 2.0f},
        {"moved by hand", [rt] { rt->SetAnchoredPosition({3, 4}); }, 1024, 576, 2.0f},
        {"anchors and pivot set by hand",
         [rt] {
             rt->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
             rt->SetPivot({0, 1});
         },
         1024, 576, 2.0f},
        {"scaled and turned by hand",
         [rt] {
             rt->SetLocalScale({3, 3, 3});
             rt->SetLocalRotation(Quat::AngleAxis(30.0f, Vector3(0, 0, 1)));
         },
         1024, 576, 2.0f},
        {"moved through its transform", [rt] { rt->SetLocalPosition({7, 8, 0}); }, 1024, 576, 2.0f},
        {"moved in depth", [rt] { rt->SetAnchoredPosition3D({256, 144, 5}); }, 1024, 576, 2.0f},
        {"an offset set", [rt] { rt->SetOffsetMin({1, 1}); }, 1024, 576, 2.0f},
        {"inset from an edge", [rt] { rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 4, 20); },
         1024, 576, 2.0f},
        {"the screen and scale changed back together",
         [this] {
             // Both inputs of the fit change between two frames, so one frame has to take in the
             // two together: the size goes from 512 x 288 to 800 x 600.
             Screen::SetSize(800, 600);
             scaler->scaleFactor = 1.0f;
         },
         800, 600, 1.0f},
        {"the size set and put back within the frame",
         [rt] {
             // The second write restores just what the fit gave, 800 / 1 by 600 / 1, so the
             // rectangle was written to but ends with its old size. The frame must still leave the
             // whole fit in place.
             rt->SetSizeDelta({10, 10});
             rt->SetSizeDelta({800, 600});
         },
         800, 600, 1.0f},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // This frame settles the canvas first, so the change that follows is the only thing the
        // next frame has to notice.
        engine.RunFrames(1);
        c.apply();
        engine.RunFrames(1);
        EXPECT_EQ(rt->anchorMin(), Vector2(0.0f));
        EXPECT_EQ(rt->anchorMax(), Vector2(0.0f));
        EXPECT_EQ(rt->pivot(), Vector2(0.5f));
        // The size is in canvas units and the position in screen pixels: at 1024 x 576 with scale
        // 2 the size is 512 x 288, while the centred pivot sits at (512, 288), half the screen
        // undivided by the scale.
        EXPECT_EQ(rt->sizeDelta(), Vector2(float(c.width) / c.scale, float(c.height) / c.scale));
        EXPECT_EQ(rt->anchoredPosition(), Vector2(float(c.width) * 0.5f, float(c.height) * 0.5f));
        // Depth is not scaled, so the (3, 3, 3) set by hand must come back as (2, 2, 1).
        EXPECT_EQ(rt->localScale(), Vector3(c.scale, c.scale, 1.0f));
        EXPECT_EQ(rt->localRotation(), Quaternion(1, 0, 0, 0));
    }
}

// The scale is kept from the last time it was asked for the same fields and screen: each change of a
// field or of the screen gives what a scaler asked for the first time gives, bit for bit.
TEST(CanvasScalerAnswer, EachChangeGivesWhatAFreshScalerGives) {
    // One scaler lives through all the steps, so whatever it keeps from an earlier question is
    // there to go stale at the next one. Steps with an empty change vary only the screen or dpi,
    // or repeat the question exactly.
    CanvasScaler kept;
    struct Step {
        const char* what;
        std::function<void(CanvasScaler&)> apply;
        float w, h, dpi;
    } steps[] = {
        {"constant pixels", [](CanvasScaler&) {}, 800, 600, 96},
        {"asked again", [](CanvasScaler&) {}, 800, 600, 96},
        {"a scale factor", [](CanvasScaler& s) { s.scaleFactor = 1.5f; }, 800, 600, 96},
        {"a zero scale factor", [](CanvasScaler& s) { s.scaleFactor = 0.0f; }, 800, 600, 96},
        {"with the screen", [](CanvasScaler& s) { s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize; },
         1280, 720, 96},
        {"asked again with the screen", [](CanvasScaler&) {}, 1280, 720, 96},
        {"the screen resized", [](CanvasScaler&) {}, 1024, 768, 96},
        {"matched to the height", [](CanvasScaler& s) { s.matchWidthOrHeight = 1.0f; }, 1024, 768, 96},
        {"matched half way", [](CanvasScaler& s) { s.matchWidthOrHeight = 0.5f; }, 1024, 768, 96},
        {"a reference width", [](CanvasScaler& s) { s.referenceResolution.x = 640.0f; }, 1024, 768, 96},
        {"a reference height", [](CanvasScaler& s) { s.referenceResolution.y = 480.0f; }, 1024, 768, 96},
        {"expanding", [](CanvasScaler& s) { s.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand; }, 1024,
         768, 96},
        {"shrinking", [](CanvasScaler& s) { s.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink; }, 1024, 768,
         96},
        {"a NaN match", [](CanvasScaler& s) {
             // The mode goes back from Shrink so that the match value counts again. NaN is unequal
             // even to itself, which makes it a hard case for noticing whether a field has
             // changed; the next step asks again with the same NaN.
             s.screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
             s.matchWidthOrHeight = std::nanf("");
         },
         1024, 768, 96},
        {"the NaN asked again", [](CanvasScaler&) {}, 1024, 768, 96},
        {"an empty screen", [](CanvasScaler&) {}, 0, 768, 96},
        {"physical size", [](CanvasScaler& s) { s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPhysicalSize; },
         1024, 768, 192},
        {"another dpi", [](CanvasScaler&) {}, 1024, 768, 144},
        {"a design dpi", [](CanvasScaler& s) { s.physicalDpi = 72.0f; }, 1024, 768, 144},
        {"back to constant pixels", [](CanvasScaler& s) { s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize; },
         1024, 768, 144},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply(kept);
        // Made anew in each step so that it has no earlier answer to reuse. A field added to the
        // scaler that affects the scale must be copied here too, or the two would be asked
        // different questions.
        CanvasScaler fresh;
        fresh.uiScaleMode = kept.uiScaleMode;
        fresh.scaleFactor = kept.scaleFactor;
        fresh.referenceResolution = kept.referenceResolution;
        fresh.screenMatchMode = kept.screenMatchMode;
        fresh.matchWidthOrHeight = kept.matchWidthOrHeight;
        fresh.physicalDpi = kept.physicalDpi;
        const float a = kept.ComputeScale(step.w, step.h, step.dpi), b = fresh.ComputeScale(step.w, step.h, step.dpi);
        // Comparing bytes lets two equal NaN results pass, which == would refuse, and tells 0.0
        // from -0.0, which == would not.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a << " against " << b;
    }
}

// Which canvases are roots and which scaler each follows is kept from frame to frame: a canvas
// nested, freed, its parent's canvas turned off and on, a scaler added or destroyed, each shows in
// the next frame's fit.
TEST_F(CanvasFit, RootsAndScalersFollowEveryChange) {
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    // A factor the second canvas is never given, so a scale taken from the wrong scaler would
    // show.
    scaler->scaleFactor = 2.0f;
    SceneObject* second = engine.CreateObjectWithTransform<RectTransform>("Second");
    Canvas* inner = second->AddComponent<Canvas>();
    auto* rt = static_cast<RectTransform*>(second->transform());
    // The steps capture this by reference: it is null until the second step sets it, and later
    // steps use whichever scaler was added last. They cannot be reordered freely.
    CanvasScaler* own = nullptr;
    // Whether the second canvas is fitted as a root now, and with which scale.
    auto fittedAt = [&](float scale) {
        // Exact comparison works because the expected size comes from a plain division by the same
        // scale: at scale 4 it is 200 x 150.
        return rt->sizeDelta() == Vector2(800.0f / scale, 600.0f / scale) && rt->localScale() == Vector3(scale, scale, 1) &&
               inner->scaleFactor() == scale;
    };
    // No step's fit gives 10 x 10, so this size shows what the frame did: a root must lose it and
    // a nested canvas must keep it. Without it, a size left from an earlier fit could pass for a
    // new one.
    auto unfit = [&] { rt->SetSizeDelta({10, 10}); };
    struct Step {
        const char* what;
        std::function<void()> apply;
        // Nesting counts only while the canvas above is enabled: with the first one turned off,
        // the second is a root again though its parent has not changed.
        bool root;
        // Checked only for roots. When the scaler is destroyed or turned off, the last scale is
        // expected to stay, 4 and 1.5 here, rather than fall back to 1.
        float scale;
    } steps[] = {
        {"a root without a scaler", [] {}, true, 1.0f},
        {"given a scaler", [&] { own = second->AddComponent<CanvasScaler>(); own->scaleFactor = 3.0f; }, true, 3.0f},
        {"its scaler's factor changed", [&] { own->scaleFactor = 4.0f; }, true, 4.0f},
        {"nested under the first", [&] { rt->SetParent(canvasObj->transform(), false); unfit(); }, false, 4.0f},
        {"the first canvas turned off", [&] { canvas->SetEnabled(false); }, true, 4.0f},
        {"the first canvas turned on", [&] { canvas->SetEnabled(true); unfit(); }, false, 4.0f},
        {"freed again", [&] { rt->SetParent(nullptr, false); }, true, 4.0f},
        {"its scaler destroyed", [&] { engine.DestroyImmediate(own); own = nullptr; unfit(); }, true, 4.0f},
        {"a scaler added once more", [&] { own = second->AddComponent<CanvasScaler>(); own->scaleFactor = 1.5f; }, true,
         1.5f},
        {"its scaler turned off", [&] { own->SetEnabled(false); unfit(); }, true, 1.5f},
        {"its scaler turned on with a new factor", [&] { own->SetEnabled(true); own->scaleFactor = 5.0f; }, true, 5.0f},
    };
    engine.RunFrames(1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply();
        engine.RunFrames(1);
        EXPECT_EQ(inner->isRootCanvas(), step.root);
        if (step.root)
            EXPECT_TRUE(fittedAt(step.scale)) << rt->sizeDelta().x << " " << inner->scaleFactor();
        else
            EXPECT_EQ(rt->sizeDelta(), Vector2(10.0f)) << "a nested canvas is not fitted";
        // Checked after every step, even the one that turns the first canvas off: nothing done to
        // the second may disturb the first one's scale.
        EXPECT_EQ(canvas->scaleFactor(), 2.0f);
    }
}

}  // namespace
}  // namespace uitest
