/*
 * Plays touches, keys and wheel turns against toggles, sliders, buttons, scroll views and input
 * fields, and checks the state that results. Input goes in through the fixture or the test
 * helpers, the event system passes it on while frames run, and the widget changes its value and
 * tells its subscribers. The scroll and field tests add fixtures that wire a widget to its content
 * or label first. Some tests go on from the state that their earlier steps left, so the order of
 * steps within them matters.
 */
#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/UiTestUtil.h"

namespace uitest {
namespace {

using Widgets = UiFixture;

TEST_F(Widgets, ToggleGroupKeepsOneOn) {
    auto* group = engine.CreateObject("Group")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        SceneObject* o = ImageBox("T" + std::to_string(i), nullptr, 100.0f * i, 0, 90, 90);
        auto* t = o->AddComponent<Toggle>();
        // All toggles start off, so the one that is on after the first frame was switched on by
        // the group.
        t->SetIsOnWithoutNotify(false);
        t->SetGroup(group);
        t->onValueChanged.Subscribe([&changes, i](bool) { ++changes[i]; });
        toggles.push_back(t);
    }
    engine.RunFrames(1);
    EXPECT_TRUE(toggles[0]->isOn()) << "without switch-off one toggle must be on";
    test::TapObject(engine, "Canvas/T2");
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
    // Tapping the toggle that is already on would leave the group with none, so the group refuses
    // until allowSwitchOff is set.
    test::TapObject(engine, "Canvas/T2");
    EXPECT_TRUE(toggles[2]->isOn()) << "the last one on cannot be switched off";
    group->allowSwitchOff = true;
    test::TapObject(engine, "Canvas/T2");
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, SliderFollowsThePointerAndKeys) {
    SceneObject* so = ImageBox("Slider", nullptr, 100, 100, 200, 20);
    // The fill is moved by its anchors, so it needs a parent that spans the slider's full track.
    SceneObject* fillArea = Box("Fill Area", so->transform(), 0, 0, 200, 20);
    SceneObject* fill = ImageBox("Fill", fillArea->transform(), 0, 0, 0, 0);
    auto* s = so->AddComponent<Slider>();
    s->fillRect = Ref<RectTransform>(static_cast<RectTransform*>(fill->transform()));
    s->minValue = 0;
    s->maxValue = 10;
    float last = -1;
    s->onValueChanged.Subscribe([&](float v) { last = v; });
    // The track runs from x = 100 to 300, so x = 150 is a quarter of the way: 2.5 on a range of 0
    // to 10, with the fill's right anchor at 0.25.
    test::TapAt(engine, {150, 110});
    EXPECT_NEAR(s->value(), 2.5f, 1e-4f);
    EXPECT_NEAR(last, 2.5f, 1e-4f);
    EXPECT_NEAR(static_cast<RectTransform*>(fill->transform())->anchorMax().x, 0.25f, 1e-5f);
    s->wholeNumbers = true;
    // Whole numbers round to the nearest, so 7.6 becomes 8.
    s->SetValue(7.6f);
    EXPECT_EQ(s->value(), 8.0f);
    s->SetValue(50);
    EXPECT_EQ(s->value(), 10.0f) << "clamped to the range";
    // Keys go to the selected object, so the slider has to be selected first. One press steps by 1
    // here, from 10 to 9.
    events->SetSelectedGameObject(so);
    test::PressKey(engine, KeyCode::LeftArrow);
    EXPECT_EQ(s->value(), 9.0f);
}

TEST_F(Widgets, KeyNavigationMovesSelectionAndSubmitPresses) {
    SceneObject* a = ImageBox("A", nullptr, 100, 300, 100, 50);
    SceneObject* b = ImageBox("B", nullptr, 100, 100, 100, 50);
    auto* ba = a->AddComponent<Button>();
    auto* bb = b->AddComponent<Button>();
    int pressedB = 0;
    bb->onClick.Subscribe([&] { ++pressedB; });
    (void)ba;
    events->SetSelectedGameObject(a);
    // B lies straight below A, at y = 100 against 300, so the down arrow finds it by position
    // without any explicit link.
    test::PressKey(engine, KeyCode::DownArrow);
    EXPECT_EQ(events->currentSelectedGameObject(), b);
    EXPECT_EQ(bb->currentSelectionState(), Selectable::SelectionState::Selected);
    test::PressKey(engine, KeyCode::Return);
    EXPECT_EQ(pressedB, 1);
    // The joystick button submits just as Return does, so the selected button is pressed a second
    // time.
    test::PressKey(engine, KeyCode::JoystickButton0);
    EXPECT_EQ(pressedB, 2);
    bb->SetNavigationMode(Navigation::Mode::None);
    events->SetSelectedGameObject(a);
    test::PressKey(engine, KeyCode::DownArrow);
    EXPECT_EQ(events->currentSelectedGameObject(), a) << "a widget without navigation is skipped";
    bb->SetInteractable(false);
    // Press called from code obeys the interactable flag too, so the count stays at 2.
    bb->Press();
    EXPECT_EQ(pressedB, 2);
}

TEST_F(Widgets, ButtonTintFadesOnPress) {
    SceneObject* o = ImageBox("B", nullptr, 0, 0, 100, 100);
    auto* b = o->AddComponent<Button>();
    b->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    // Without a fade the tint is complete within the single frame that the test runs; otherwise
    // the colour read below could be part of the way.
    b->colors.fadeDuration = 0.0f;
    input.TouchDown(0, {50, 50});
    engine.RunFrames(1);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    // The tint is held by the CanvasRenderer, so that is where it is read.
    EXPECT_EQ(o->GetComponent<CanvasRenderer>()->GetColor(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    input.TouchUp(0, {50, 50});
    engine.RunFrames(1);
    EXPECT_NE(b->currentSelectionState(), Selectable::SelectionState::Pressed);
}

// A view 200 high over content 1000 high leaves 800 units to scroll, vertically only. The content
// hangs from the view's top edge, so its anchored y is 0 at the top and grows as the list scrolls
// down.
struct ScrollFixture : UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    ScrollFixture() {
        SceneObject* view = ImageBox("View", nullptr, 0, 0, 200, 200);
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        SceneObject* c = Box("Content", view->transform(), 0, 0, 200, 1000);
        content = static_cast<RectTransform*>(c->transform());
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        // Set again after the anchors changed: with the width stretched, a delta of 0 means as
        // wide as the view, whereas the 200 from Box would add to it.
        content->SetSizeDelta({0, 1000});
        content->SetAnchoredPosition({0, 0});
        scroll->content = Ref<RectTransform>(content);
    }
};

TEST_F(ScrollFixture, NormalizedPositionRunsFromTopOneToBottomZero) {
    engine.RunFrames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    // The bottom is reached when the content has risen by 1000 - 200 = 800, and half of that is
    // 400.
    EXPECT_NEAR(content->anchoredPosition().y, 800.0f, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 400.0f, 1e-3f);
}

TEST_F(ScrollFixture, ClampedDragStopsAtTheEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia the content rests where the finger left it, so the position can be checked
    // exactly.
    scroll->inertia = false;
    test::DragFinger(engine, {100, 150}, {100, 50}, 4);  // pull down past the top
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    // Four steps over 160 units are 40 each. The first only starts the drag, and the remaining
    // three move the content by 120.
    test::DragFinger(engine, {100, 20}, {100, 180}, 4);
    // The drag starts at the first move past the threshold (40 units in): the rest is followed.
    EXPECT_NEAR(content->anchoredPosition().y, 120.0f, 0.01f) << "the content follows the finger";
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f) << "the horizontal axis is off";
}

TEST_F(ScrollFixture, ElasticEdgeSpringsBackAndInertiaCoasts) {
    test::DragFinger(engine, {100, 150}, {100, 50}, 4);
    float over = content->anchoredPosition().y;
    EXPECT_LT(over, 0.0f);
    // The finger travels 100 units down with the content already at its top, so the elastic edge
    // lets it follow only in part.
    EXPECT_GT(over, -100.0f) << "pulled past the end the content moves less than the finger";
    engine.RunFrames(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
    // A positive y velocity carries the content up, towards the list's end. It must keep moving
    // without any finger on it while its speed falls below the initial 1000.
    scroll->SetVelocity({0, 1000});
    engine.RunFrames(1);
    float p1 = content->anchoredPosition().y;
    engine.RunFrames(30);
    EXPECT_GT(content->anchoredPosition().y, p1);
    EXPECT_LT(scroll->velocity().y, 1000.0f);
}

TEST_F(ScrollFixture, WheelScrollsContent) {
    scroll->scrollSensitivity = 20;
    // The wheel acts on what lies under the pointer, so the mouse has to be over the view a frame
    // earlier.
    input.MouseMove({100, 100});
    engine.RunFrames(1);
    // Two notches down at a sensitivity of 20 move the content up by 40.
    input.MouseWheel({0, -2});
    engine.RunFrames(1);
    EXPECT_NEAR(content->anchoredPosition().y, 40.0f, 1e-3f);
}

// The field keeps the text and shows it through a separate label, so tests can compare the two.
// Submits and ends of editing go into lists of their own, which tells a finished edit from a
// cancelled one.
struct FieldFixture : UiFixture {
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> submitted, ended;
    FieldFixture() {
        SceneObject* o = ImageBox("Name", nullptr, 0, 0, 300, 40);
        field = o->AddComponent<InputField>();
        SceneObject* l = Box("Text", o->transform(), 0, 0, 300, 40);
        label = l->AddComponent<Text>();
        field->textComponent = Ref<Text>(label);
        field->onSubmit.Subscribe([this](const std::string& s) { submitted.push_back(s); });
        field->onEndEdit.Subscribe([this](const std::string& s) { ended.push_back(s); });
    }
};

TEST_F(FieldFixture, TypingWhileFocusedRespectsLimitAndSubmitsOnReturn) {
    field->characterLimit = 5;
    test::TapObject(engine, "Canvas/Name");
    EXPECT_TRUE(field->isFocused());
    // The limit counts characters, not bytes: é takes two bytes in UTF-8, yet five letters still
    // fit. Backspace below likewise removes one whole character.
    input.TypeText("héllo world");
    engine.RunFrames(1);
    EXPECT_EQ(field->text(), "héllo");
    EXPECT_EQ(label->text(), "héllo");
    test::PressKey(engine, KeyCode::Backspace);
    EXPECT_EQ(field->text(), "héll");
    // Return reports the text as submitted and as the end of editing, then drops the focus, which
    // is why the typed x goes nowhere.
    test::PressKey(engine, KeyCode::Return);
    EXPECT_EQ(submitted, std::vector<std::string>{"héll"});
    EXPECT_EQ(ended, std::vector<std::string>{"héll"});
    EXPECT_FALSE(field->isFocused());
    input.TypeText("x");
    engine.RunFrames(1);
    EXPECT_EQ(field->text(), "héll") << "no typing once editing ended";
}

TEST_F(FieldFixture, ContentTypesFilterAndEscapeRestores) {
    // The content type is set before the text in each case, because it decides what SetText lets
    // through.
    field->contentType = InputField::ContentType::IntegerNumber;
    field->SetText("-12a3-");
    // A minus sign is kept only in front; the letter and the last minus are dropped.
    EXPECT_EQ(field->text(), "-123");
    field->contentType = InputField::ContentType::DecimalNumber;
    field->SetText("1.5.2");
    // The second decimal point goes but the digits after it stay.
    EXPECT_EQ(field->text(), "1.52");
    field->contentType = InputField::ContentType::Password;
    field->SetText("abc");
    // Only the label is masked, with one star for each character.
    EXPECT_EQ(label->text(), "***");
    field->contentType = InputField::ContentType::Standard;
    field->SetText("keep");
    // Editing starts with "keep" in the field, and that is the text Escape brings back. Cancelling
    // this way must not count as a submit.
    field->ActivateInputField();
    events->SetSelectedGameObject(field->gameObject());
    input.TypeText("zz");
    engine.RunFrames(1);
    EXPECT_EQ(field->text(), "keepzz");
    test::PressKey(engine, KeyCode::Escape);
    EXPECT_EQ(field->text(), "keep");
    EXPECT_TRUE(submitted.empty());
}

}  // namespace
}  // namespace uitest
