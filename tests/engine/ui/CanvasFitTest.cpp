// A root canvas stays fitted to the screen frame after frame: whatever changed since the last fit
// (the screen, the scale, its own rectangle set by hand) is put back by the next frame.
#include <functional>

#include "UiFixture.h"

namespace uitest {
namespace {

using CanvasFit = UiFixture;

TEST_F(CanvasFit, TheNextFrameFitsTheRootAgainAfterEachChange) {
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    auto* rt = static_cast<RectTransform*>(canvasObj->transform());
    struct Change {
        const char* what;
        std::function<void()> apply;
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
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        engine.RunFrames(1);
        c.apply();
        engine.RunFrames(1);
        EXPECT_EQ(rt->anchorMin(), Vector2(0.0f));
        EXPECT_EQ(rt->anchorMax(), Vector2(0.0f));
        EXPECT_EQ(rt->pivot(), Vector2(0.5f));
        EXPECT_EQ(rt->sizeDelta(), Vector2(float(c.width) / c.scale, float(c.height) / c.scale));
        EXPECT_EQ(rt->anchoredPosition(), Vector2(float(c.width) * 0.5f, float(c.height) * 0.5f));
        EXPECT_EQ(rt->localScale(), Vector3(c.scale, c.scale, 1.0f));
        EXPECT_EQ(rt->localRotation(), Quaternion(1, 0, 0, 0));
    }
}

}  // namespace
}  // namespace uitest
