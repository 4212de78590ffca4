/*
 * Exercises the small UI controls: radio groups, button sounds, key navigation, selection colours
 * and back presses. Cases build live objects through the fixture, call a control's handlers
 * directly and compare what came out: a recorded list, the current selection, an image colour or a
 * log line. Button sounds and back presses go through static hooks on their classes, which outlive
 * a test object, so the fixture's destructor puts them back. Radio buttons need one engine frame
 * before their toggles have any effect.
 */
#include <string>
#include <vector>

#include "UIFrameworkFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "ui_framework/MGBackPressHandler.h"
#include "ui_framework/MGControls.h"

using namespace MGGUI;

namespace {

class ControlsTest : public UIFrameworkTest {
protected:
    // The hooks are static and the tests assign lambdas to them. One captures a local vector by
    // reference, so left in place it would write to a dead object when a later test played a
    // sound.
    ~ControlsTest() override {
        MGButtonAudio::onPlayAudio = nullptr;
        MGBackPressHandler::didPressBackHandle = nullptr;
        MGBackPressHandler::BlockBackFunctionality = false;
    }

    // A group of three radio buttons whose toggles start off.
    MGRadioButtonGroup* MakeGroup() {
        auto* go = Make("Radio");
        auto* group = go->AddComponent<MGRadioButtonGroup>();
        for (int i = 0; i < 3; ++i) {
            auto* b = Make("Option" + std::to_string(i), go);
            auto* toggle = b->AddComponent<eng::Toggle>();
            toggle->SetIsOnWithoutNotify(false);
            auto* radio = b->AddComponent<MGRadioButton>();
            radio->toggle = toggle;
            radio->buttonGroup = group;
            group->radioButtons.push_back(radio);
        }
        // Records the index of each announced option in order, so a test can tell a repeated
        // announcement from a single one.
        group->OnOptionSelected.Subscribe([this](int i) { selected.push_back(i); });
        engine.RunFrames(1);  // radio buttons listen to their toggles from Start
        return group;
    }
    std::vector<int> selected;
};

TEST_F(ControlsTest, RadioGroupSelectsOnceAndIgnoresBadIndices) {
    MGRadioButtonGroup* group = MakeGroup();
    group->SetSelectedIndex(1);  // the toggle's own change event comes back and stops at the same index
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_TRUE(group->radioButtons[1]->toggle->isOn());

    // Valid indices are 0 to 2. The calls cover the current index and the values just outside both
    // ends; none may announce anything or move the selection.
    group->SetSelectedIndex(1);
    group->SetSelectedIndex(-1);
    group->SetSelectedIndex(3);
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_EQ(group->selectedRadioButton, 1);

    // A toggle switched on by the player selects its option; switching one off selects nothing.
    group->radioButtons[2]->toggle->SetIsOn(true);
    group->radioButtons[0]->toggle->SetIsOn(true);
    group->radioButtons[0]->toggle->SetIsOn(false);
    // The 1 is left from the call by index, then come 2 and 0 from the toggles. Switching option 0
    // off adds no fourth entry.
    EXPECT_EQ(selected, (std::vector<int>{1, 2, 0}));
}

TEST_F(ControlsTest, RadioButtonWithoutGroupOnlyLogs) {
    auto* radio = Make("Loose")->AddComponent<MGRadioButton>();
    radio->OnValueChanged(true);
    EXPECT_TRUE(log.Contains("has no group"));
}

TEST_F(ControlsTest, ButtonAudioPlaysHoverChangesOnlyAndReportsAMissingHandler) {
    auto* audio = Make("Button")->AddComponent<MGButtonAudio>();
    audio->clickSound = "click";
    audio->pressSound = "press";
    audio->releaseSound = "release";
    audio->hoverInSound = "in";
    audio->hoverOutSound = "out";

    // Runs before a handler is set, which holds only because the fixture's destructor clears the
    // hook after each test.
    audio->OnClick();
    EXPECT_TRUE(log.Contains("no sound handler"));

    std::vector<std::string> played;
    MGButtonAudio::onPlayAudio = [&](const std::string& name) { played.push_back(name); };
    audio->OnHover(true);
    audio->OnHover(true);
    audio->OnSelect(true);  // shares the hover flag
    audio->OnSelect(false);
    audio->OnHover(false);
    audio->OnPress(true);
    audio->OnPress(false);
    audio->OnClick();
    // Eight calls give five sounds. The second hover and the select find the flag already set, the
    // deselect clears it and plays "out", and the hover-out then finds nothing to change.
    EXPECT_EQ(played, (std::vector<std::string>{"in", "out", "press", "release", "click"}));
}

TEST_F(ControlsTest, KeyNavigationSelectsItselfOnlyWhileItsClickTargetIsActive) {
    auto* events = Make("EventSystem")->AddComponent<eng::EventSystem>();
    auto* target = Make("Target");
    auto* navObj = Make("Nav");
    // The object is off while the component is added, so startsSelected is already set when
    // activation at the end of the setup makes it select itself.
    navObj->SetActive(false);
    auto* nav = navObj->AddComponent<MGKeyNavigation>();
    nav->startsSelected = true;
    navObj->SetActive(true);
    EXPECT_EQ(events->currentSelectedGameObject(), navObj);

    // Clears the selection made on activation; otherwise the checks below could not tell a refused
    // click from an accepted one.
    events->SetSelectedGameObject(nullptr);
    nav->onClick = target;
    target->SetActive(false);
    nav->OnClick(nullptr);
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    target->SetActive(true);
    nav->OnClick(nullptr);
    EXPECT_EQ(events->currentSelectedGameObject(), navObj);
}

TEST_F(ControlsTest, SelectionColourerUsesSelectedThenNormal) {
    MGSelectionColourer colourer;
    colourer.OnSelect(nullptr);  // no selection object: nothing to colour
    auto* image = engine.CreateObjectWithTransform<eng::RectTransform>("Img")->AddComponent<eng::Image>();
    colourer.selectionObject = image;
    colourer.selectedColor = eng::Color(1, 0, 0, 1);
    colourer.normalColor = eng::Color(0, 1, 0, 1);
    colourer.OnSelect(nullptr);
    EXPECT_EQ(image->color(), eng::Color(1, 0, 0, 1));
    colourer.OnSelect(nullptr, false);
    EXPECT_EQ(image->color(), eng::Color(0, 1, 0, 1));
}

TEST_F(ControlsTest, BackPressFromTheExternalHandlerIsBlockedToo) {
    EXPECT_FALSE(MGBackPressHandler::DidPressBack());
    MGBackPressHandler::didPressBackHandle = [] { return true; };
    EXPECT_TRUE(MGBackPressHandler::DidPressBack());
    // The external handler still answers true here, so a false result shows that the block wins
    // over it.
    MGBackPressHandler::BlockBackFunctionality = true;
    EXPECT_FALSE(MGBackPressHandler::DidPressBack());
}

}  // namespace
