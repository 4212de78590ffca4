/*
 * Declares controls that pass their events on: sounds go to one static handler, and radio buttons
 * report to their group. A button and its group point at each other, and both links must be set
 * for a selection to work in both directions.
 */
#pragma once
// Small designer-placed controls: button sounds, radio buttons, key navigation, selection colouring.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

namespace eng {
class Toggle;
class Graphic;
}  // namespace eng

namespace MGGUI {

class MGButtonAudio : public eng::Component {
public:
    using OnPlayAudio = std::function<void(const std::string& audioClipName)>;
    // One handler serves every MGButtonAudio. While it is empty, PlayAudio logs the sound's name
    // instead of playing it.
    static OnPlayAudio onPlayAudio;

    std::string clickSound, pressSound, releaseSound, hoverInSound, hoverOutSound;
    // The last state reported by either OnHover or OnSelect; only a change of it makes a sound.
    bool wasSelected = false;

    void PlayAudio(const std::string& audio);
    void OnClick() { PlayAudio(clickSound); }
    void OnPress(bool isPressed) { PlayAudio(isPressed ? pressSound : releaseSound); }
    void OnHover(bool isOver);
    void OnSelect(bool isOver) { OnHover(isOver); }
};

class MGRadioButtonGroup;

class MGRadioButton : public eng::Component {
public:
    eng::Toggle* toggle = nullptr;
    MGRadioButtonGroup* buttonGroup = nullptr;
    std::function<void(bool)> onValueChanged;
    bool editor_didInitialiseRadioButton = false;

    void Start() override;
    void OnValueChanged(bool newValue);

private:
    bool subscribed_ = false;
};

class MGRadioButtonGroup : public eng::Component {
public:
    std::vector<MGRadioButton*> radioButtons;
    // Starts at -1, meaning that nothing is selected. Once an option is chosen, SetSelectedIndex
    // rejects -1 as out of range, so it cannot clear the selection.
    int selectedRadioButton = -1;
    // Raised with the new index after selectedRadioButton has been updated; choosing the current
    // index again does not raise it.
    eng::Event<int> OnOptionSelected;

    void OnRadioButtonValueChanged(MGRadioButton* radioButton, bool newValue);
    void SetSelectedIndex(int index);
};

class MGKeyNavigation : public eng::Component, public eng::IPointerClickHandler, public eng::ISubmitHandler {
public:
    bool startsSelected = false;
    eng::SceneObject* onClick = nullptr;

    void OnPointerClick(eng::PointerEventData& e) override { OnClick(&e); }
    void OnSubmit(eng::BaseEventData& e) override { OnClick(&e); }
    void OnEnable() override;
    // Clicks and submits both end here, so one override handles the two.
    virtual void OnClick(eng::BaseEventData* e);
};

// Colours an element when it is selected.
class MGSelectionColourer {
public:
    virtual ~MGSelectionColourer() = default;
    eng::Graphic* selectionObject = nullptr;
    eng::Color normalColor{0.0f, 0.0f, 1.0f, 1.0f};
    eng::Color selectedColor{0.0f, 0.0f, 1.0f, 1.0f};

    // selected false (a deselection) gives the normal colour.
    virtual void OnSelect(eng::BaseEventData* e, bool selected = true);
};

}  // namespace MGGUI
