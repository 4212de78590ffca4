#include "UIFrameworkFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

using namespace MGGUI;

namespace {

class DemoSceneTest : public UIFrameworkTest {
protected:
    bool Settle() {
        return engine.RunUntil([&] { return !nav->IsInTransition() && nav->transitionQueue.empty(); }, 300);
    }
    MGViewController* Screen(const char* path) {
        eng::SceneObject* o = engine.Find(path);
        return o ? o->GetComponent<MGViewController>() : nullptr;
    }
    MGNavigationController* nav = nullptr;
};

TEST_F(DemoSceneTest, LoadsAndTapsThroughPushPopAndBack) {
    ASSERT_NE(engine.sceneManager().LoadSceneNow("Scenes/UIFrameworkDemo"), nullptr);
    engine.RunFrames(2);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
    nav = engine.FindObjectOfType<MGNavigationController>();
    ASSERT_NE(nav, nullptr);
    MGViewController* home = Screen("Canvas/Home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(nav->TopViewController(), home);

    // Push through the button wired by name to the controller's method.
    ASSERT_TRUE(test::TapObject(engine, "Canvas/Home/OpenButton"));
    ASSERT_TRUE(Settle());
    MGViewController* detail = Screen("Canvas/Detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(nav->TopViewController(), detail);
    EXPECT_EQ(detail->ViewControllerPanel()->GetAlpha(), 1.0f);
    EXPECT_FALSE(home->gameObject()->activeSelf());

    // Pop through the screen's own Back, by name; Home comes back with its effects group.
    ASSERT_TRUE(test::TapObject(engine, "Canvas/Detail/BackButton"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(nav->TopViewController(), home);
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(home->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(detail->gameObject()->activeSelf());
    EXPECT_EQ(home->transform()->childCount(), 3);  // the tween fab instance lives under its target

    // The back key pops too.
    ASSERT_TRUE(test::TapObject(engine, "Canvas/Home/OpenButton"));
    ASSERT_TRUE(Settle());
    test::PressKey(engine, eng::KeyCode::Escape);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(nav->TopViewController(), home);
    EXPECT_TRUE(nav->NavigationStack().empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
}

}  // namespace
