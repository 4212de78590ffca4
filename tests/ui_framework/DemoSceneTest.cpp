/*
 * Runs whole scenes through the engine, one loaded by name and one parsed from text with
 * deliberate mistakes. The first is driven by taps and the Escape key, so buttons, delegates,
 * navigation and effects work together as they would for a player. The second checks that bad
 * references end up in the builder's errors or the log while navigation and effect groups keep
 * working. Transitions take several frames, so the tests wait for them to end before they look at
 * the screens.
 */
#include "UIFrameworkFixture.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGButtonAction.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

using namespace MGGUI;

namespace {

class DemoSceneTest : public UIFrameworkTest {
protected:
    // Waits until no transition runs and none is queued, for at most 300 frames. Both conditions
    // matter, as a queued transition may not have begun yet. The nav field must be set before the
    // call, because the condition reads through it.
    bool Settle() {
        return engine.RunUntil([&] { return !nav->IsInTransition() && nav->transitionQueue.empty(); }, 300);
    }
    // Gives null both when the path finds no object and when the object has no view controller, so
    // callers assert on the result before using it.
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
    // Looked up once the push has settled, when the detail screen has to exist under the canvas.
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
    // Home's entry effect must have run to its end: a scale other than 1 would mean it was left
    // partway.
    EXPECT_FLOAT_EQ(home->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(detail->gameObject()->activeSelf());
    EXPECT_EQ(home->transform()->childCount(), 3);  // the tween fab instance lives under its target

    // The back key pops too.
    ASSERT_TRUE(test::TapObject(engine, "Canvas/Home/OpenButton"));
    ASSERT_TRUE(Settle());
    test::PressKey(engine, eng::KeyCode::Escape);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(nav->TopViewController(), home);
    // Home is on top while the stack is empty, so the stack holds only what lies beneath the
    // visible screen.
    EXPECT_TRUE(nav->NavigationStack().empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
}

// Designer mistakes in a scene file: each is reported, none crashes, and the rest of the scene works.
TEST_F(DemoSceneTest, BadSceneDataIsReportedAndNeverCrashes) {
    // The mistakes are a method name that does not exist, a text object passed where a view
    // controller is expected, and a tween template that is not in the scene. Navigation and its
    // root are valid, so they show whether the rest survives.
    const auto json = eng::JsonData::parse(R"({
      "objects": [
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Nav", "components": [ { "type": "MGNavigationController", "rootViewController": "Canvas/Home" } ] },
          { "name": "Home", "components": [ { "type": "CanvasGroup" }, { "type": "MGViewController" } ] },
          { "name": "Label", "components": [ { "type": "Text" } ] },
          { "name": "Missing", "components": [ { "type": "MGButtonAction",
              "onClick": [ { "mTarget": "Canvas/Home", "mMethodName": "NoSuchMethod" } ] } ] },
          { "name": "WrongArgument", "components": [ { "type": "MGButtonAction",
              "onClick": [ { "mTarget": "Canvas/Nav", "mMethodName": "PushViewController",
                             "mParameters": [ { "obj": "Canvas/Label" } ] } ] } ] },
          { "name": "Group", "components": [ { "type": "MGEffectsGroup",
              "tweens": [ { "tweenFab": "NoSuchTemplate/PopIn" } ] } ] }
        ] }
      ]
    })");
    // Parsing succeeds because the text is well formed. The missing template is reported while
    // building, the two bad buttons when they are clicked.
    auto file = eng::SceneFile::ParseScene(json, "Scenes/BadData");
    ASSERT_NE(file, nullptr);
    eng::SceneBuilder builder(engine);
    builder.BuildScene(*file, engine.activeScene());
    EXPECT_FALSE(builder.errors().empty());  // the missing template reference
    engine.RunFrames(1);
    nav = engine.FindObjectOfType<MGNavigationController>();
    ASSERT_NE(nav, nullptr);

    // Drops what loading logged, so the messages matched below come from the clicks.
    log.Clear();
    engine.Find("Canvas/Missing")->GetComponent<MGButtonAction>()->OnClick(nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Could not find method 'NoSuchMethod' on"));

    engine.Find("Canvas/WrongArgument")->GetComponent<MGButtonAction>()->OnClick(nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Error calling "));
    EXPECT_TRUE(log.Contains("\n  Expected: MGViewController*\n  Received: SceneObject\n"));
    // The call with the wrong argument must not have pushed a screen or left a transition hanging.
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(nav->NavigationStack().empty());

    // A group whose element lost its template still finishes, so a screen waiting on it goes on.
    auto* group = engine.Find("Canvas/Group")->GetComponent<MGEffectsGroup>();
    int finished = 0;
    group->onFinished.Subscribe([&] { ++finished; });
    group->Play(true);
    engine.RunFrames(2);
    EXPECT_EQ(finished, 1);
}

}  // namespace
