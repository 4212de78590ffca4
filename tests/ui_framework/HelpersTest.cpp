/*
 * Exercises the library's free-standing helpers: levelled logging, pivot conversion, rectangle
 * containment, hierarchy searches, layers, shared waits, scroll direction and selection. The tests
 * work on objects made through the fixture's engine and read messages back from its log. Where a
 * helper maps one value to another, a table of inputs and expected results drives the test.
 * Otherwise a small object tree or a few direct calls serve, with null arguments mixed in to pin
 * down what the helpers return for them.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui_framework/MGGUIUtil.h"

using namespace MGGUI;

namespace {

using HelpersTest = UIFrameworkTest;

TEST_F(HelpersTest, DebugLogWritesOnlyWhatTheLevelLetsThrough) {
    struct Case {
        int level;
        size_t info, warnings, errors;  // Log + Log(normal) + context forms, LogWarning, LogError + LogException
    };
    // Normal lets through the two Log calls that end in true, plus both error calls. All adds the
    // two plain Log calls and the warning, which makes 4, 1 and 2.
    const Case cases[] = {
        {0, 0, 0, 0},  // the start level: silent
        {static_cast<int>(DebugLogLevels::None), 0, 0, 0},
        {static_cast<int>(DebugLogLevels::Normal), 2, 0, 2},
        {static_cast<int>(DebugLogLevels::All), 4, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Counts are per row, so messages from the previous level have to go first.
        log.Clear();
        MGGUIDebug::DebugLevel = static_cast<DebugLogLevels>(c.level);
        auto* ctx = Make("Context");
        MGGUIDebug::Log("plain");
        MGGUIDebug::Log("normal", true);
        MGGUIDebug::Log("plain with context", ctx);
        MGGUIDebug::Log("normal with context", ctx, true);
        MGGUIDebug::LogWarning("warning");
        MGGUIDebug::LogError("error");
        MGGUIDebug::LogException(std::runtime_error("thrown"));
        EXPECT_EQ(log.Count(eng::LogLevel::Info), c.info);
        EXPECT_EQ(log.Count(eng::LogLevel::Warning), c.warnings);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), c.errors);
    }
}

TEST_F(HelpersTest, PivotsConvertBothWaysAndUnknownsFallBack) {
    // The origin is the centre and y grows downwards: Top has y = -1 and Bottom has y = 1.
    const std::vector<std::pair<PivotEnum, eng::Vector2>> table = {
        {PivotEnum::TopLeft, {-1, -1}}, {PivotEnum::Top, {0, -1}},       {PivotEnum::TopRight, {1, -1}},
        {PivotEnum::Left, {-1, 0}},     {PivotEnum::Center, {0, 0}},     {PivotEnum::Right, {1, 0}},
        {PivotEnum::BottomLeft, {-1, 1}}, {PivotEnum::Bottom, {0, 1}}, {PivotEnum::BottomRight, {1, 1}},
    };
    for (const auto& [e, v] : table) {
        EXPECT_EQ(PivotEnumUtil::EnumToPivot(e), v);
        EXPECT_EQ(PivotEnumUtil::PivotToEnum(v), e);
    }
    // Halfway between Center and Right matches no entry exactly; it is not rounded to the nearest
    // one but falls back to Center.
    EXPECT_EQ(PivotEnumUtil::PivotToEnum({0.5f, 0.0f}), PivotEnum::Center);
    // An enum value outside the table gives the zero vector, the same pivot as Center.
    EXPECT_EQ(PivotEnumUtil::EnumToPivot(static_cast<PivotEnum>(9)), eng::Vector2(0.0f));
}

TEST_F(HelpersTest, RectangleContainment) {
    const eng::Rect r(0, 0, 100, 50);
    struct Case {
        eng::Rect other;
        RectContainResult want;
    };
    // The result describes how the second rectangle lies in r. {90, 10, 20, 20} spans x from 90 to
    // 110 and so passes r's right edge at 100. {-10, -10, 120, 70} covers r completely and still
    // counts as Outside, so overlap alone does not make a result Partial.
    const Case cases[] = {
        {{10, 10, 20, 20}, RectContainResult::Inside},
        {{0, 0, 100, 50}, RectContainResult::Inside},    // bounds are inclusive
        {{90, 10, 20, 20}, RectContainResult::Partial},  // sticks out on the right
        {{-10, -10, 120, 70}, RectContainResult::Outside},  // larger on every side
        {{200, 200, 10, 10}, RectContainResult::Outside},
    };
    for (const Case& c : cases) EXPECT_EQ(MGGUIExtensions::Contains(r, c.other), c.want);
}

TEST_F(HelpersTest, ChildOfAndChildSearch) {
    // Root { A { T(no image) { T(image) } }, T(image) }: depth first, a child's subtree before later siblings.
    auto* root = Make("Root");
    // Three objects share the name T, so a result shows both the search order and whether the
    // component was taken into account.
    auto* a = Make("A", root);
    auto* deepPlain = Make("T", a);
    auto* deepImage = engine.CreateObjectWithTransform<eng::RectTransform>("T", deepPlain->transform());
    auto* image = deepImage->AddComponent<eng::Image>();
    auto* late = engine.CreateObjectWithTransform<eng::RectTransform>("T", root->transform());
    late->AddComponent<eng::Image>();

    EXPECT_EQ(MGGUIExtensions::FindChildWithName(root->transform(), "T"), deepPlain);
    // The typed search passes over deepPlain, which has the name but no image, and goes on into
    // its children. It returns the component, not the object.
    EXPECT_EQ(MGGUIExtensions::FindChildWithName<eng::Image>(root->transform(), "T"), image);
    EXPECT_EQ(MGGUIExtensions::FindChildWithName(root->transform(), "Root"), nullptr);  // never the start
    EXPECT_EQ(MGGUIExtensions::FindChildWithName(root->transform(), "t"), nullptr);     // case-sensitive
    EXPECT_EQ(MGGUIExtensions::FindChildWithName(nullptr, "T"), nullptr);
    EXPECT_EQ(Extensions::FindChildWithName(root, "T"), deepPlain);
    EXPECT_EQ(Extensions::FindChildWithName<eng::Image>(root, "T"), image);
    EXPECT_EQ(Extensions::FindChildWithName(static_cast<eng::SceneObject*>(nullptr), "T"), nullptr);

    // Results come in the same depth-first order: the image nested under A precedes the one
    // directly under Root.
    const auto images = MGGUIExtensions::FindChildrenWithComponent<eng::Image>(root);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0], image);

    EXPECT_TRUE(MGGUIExtensions::IsChildOf(deepImage->transform(), root->transform()));
    // The relation is strict, so an object is not its own child. A null parent yields true, while
    // a null child yields false.
    EXPECT_FALSE(MGGUIExtensions::IsChildOf(root->transform(), root->transform()));
    EXPECT_TRUE(MGGUIExtensions::IsChildOf(root->transform(), nullptr));
    EXPECT_FALSE(MGGUIExtensions::IsChildOf(static_cast<eng::Transform*>(nullptr), root->transform()));
    EXPECT_FALSE(MGGUIExtensions::IsChildOf(static_cast<eng::SceneObject*>(nullptr), root->transform()));
    EXPECT_FALSE(MGGUIExtensions::IsChildOf(root->transform(), a->transform()));
}

TEST_F(HelpersTest, LayersReachInactiveObjects) {
    auto* root = Make("Root");
    auto* hidden = Make("Hidden", root);
    auto* below = Make("Below", hidden);
    hidden->SetActive(false);
    // SetLayer also walks down the tree: Below gets layer 5 although its parent is inactive.
    Extensions::SetLayer(root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(below->layer(), 5);
    Extensions::SetLayerRecursively(root, 7);
    EXPECT_EQ(below->layer(), 7);
    Extensions::SetLayer(nullptr, 3);  // ignored
}

TEST_F(HelpersTest, WaitsAreSharedPerLength) {
    // Comparing addresses proves that equal lengths share one object. The pair 1 and 1.5 would
    // collide if lengths were cut to whole seconds.
    EXPECT_EQ(&CoroutineUtil::WaitForSeconds(2), &CoroutineUtil::WaitForSeconds(2));
    EXPECT_EQ(&CoroutineUtil::WaitForSeconds(0.5f), &CoroutineUtil::WaitForSeconds(0.5f));
    EXPECT_NE(&CoroutineUtil::WaitForSeconds(1), &CoroutineUtil::WaitForSeconds(1.5f));
    EXPECT_EQ(&CoroutineUtil::WaitForEndOfFrame(), &CoroutineUtil::WaitForEndOfFrame());
}

TEST_F(HelpersTest, ScrollDirectionAndSelectionWithoutEventSystem) {
    EXPECT_EQ(ScrollRectUtil::GetDirection(nullptr), ScrollRectDirection::None);
    auto* scroll = engine.CreateObjectWithTransform<eng::RectTransform>("Scroll")->AddComponent<eng::ScrollRect>();
    const std::vector<std::tuple<bool, bool, ScrollRectDirection>> table = {
        {true, true, ScrollRectDirection::Both},
        {true, false, ScrollRectDirection::Horizontal},
        {false, true, ScrollRectDirection::Vertical},
        {false, false, ScrollRectDirection::None},
    };
    // The two flags are independent, so the four rows cover the possible combinations.
    for (const auto& [h, v, want] : table) {
        scroll->horizontal = h;
        scroll->vertical = v;
        EXPECT_EQ(ScrollRectUtil::GetDirection(scroll), want);
    }

    auto* go = Make("Button");
    // With no event system there is nowhere to keep a selection, so the call has no effect beyond
    // the warning and both queries stay false.
    UGUIUtil::SetSelectedGameObject(go);  // warns through the engine's log, not the library's
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "event system"));
    EXPECT_FALSE(UGUIUtil::IsSelected(go));
    EXPECT_FALSE(UGUIUtil::IsAnythingSelected());
}

}  // namespace
