/*
 * Implements the small controls, of which the radio buttons depend most on call order. A toggle
 * change reaches MGRadioButton::OnValueChanged, which tells the group; the group finds the
 * button's index and passes it to SetSelectedIndex. That method can also be called directly, and
 * then it switches the toggle on itself.
 */
#include "ui_framework/MGControls.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "ui_framework/MGGUIDebug.h"
#include "ui_framework/MGGUIUtil.h"

namespace MGGUI {

MGButtonAudio::OnPlayAudio MGButtonAudio::onPlayAudio;

void MGButtonAudio::PlayAudio(const std::string& audio) {
    if (onPlayAudio) {
        onPlayAudio(audio);
        return;
    }
    MGGUIDebug::Log("MGButtonAudio: no sound handler set for '" + audio + "'", gameObject(), true);
}

// Hover and selection share wasSelected, so a repeated state makes no sound. A hover followed by a
// selection plays hoverInSound once, and the first of the two to end plays hoverOutSound.
void MGButtonAudio::OnHover(bool isOver) {
    if (isOver == wasSelected) return;
    wasSelected = isOver;
    PlayAudio(isOver ? hoverInSound : hoverOutSound);
}

void MGRadioButton::Start() {
    // The flag keeps a second Start from subscribing twice, which would report each change twice.
    // It stays false while there is no toggle, so a later call can still subscribe.
    if (toggle && !subscribed_) {
        subscribed_ = true;
        toggle->onValueChanged.Subscribe([this](bool v) { OnValueChanged(v); }, this);
    }
}

void MGRadioButton::OnValueChanged(bool newValue) {
    // The button's own callback runs before the group is told. When the change comes from the
    // toggle itself, the callback still sees the group's previous selection.
    if (onValueChanged) onValueChanged(newValue);
    if (buttonGroup)
        buttonGroup->OnRadioButtonValueChanged(this, newValue);
    else
        MGGUIDebug::Log("MGRadioButton " + name() + " has no group", gameObject());
}

void MGRadioButtonGroup::OnRadioButtonValueChanged(MGRadioButton* radioButton, bool newValue) {
    for (size_t i = 0; i < radioButtons.size(); ++i) {
        if (radioButtons[i] == radioButton) {
            // Only switching on moves the selection. A button that goes off leaves the index as it
            // was, and a button missing from the list changes nothing.
            if (newValue) SetSelectedIndex(static_cast<int>(i));
            return;
        }
    }
}

void MGRadioButtonGroup::SetSelectedIndex(int index) {
    if (index == selectedRadioButton) return;
    if (index < 0 || index >= static_cast<int>(radioButtons.size())) {
        MGGUIDebug::Log("MGRadioButtonGroup: index " + std::to_string(index) + " out of range", gameObject(), true);
        return;
    }
    // The index is stored before the toggle is switched on, because that change can come back here
    // through the button. The repeated call then meets the equal-index test above and returns, so
    // OnOptionSelected is raised once.
    selectedRadioButton = index;
    if (MGRadioButton* b = radioButtons[static_cast<size_t>(index)])
        if (b->toggle) b->toggle->SetIsOn(true);
    // Listeners are told even if the chosen slot holds no button or the button has no toggle.
    OnOptionSelected.Invoke(index);
}

void MGKeyNavigation::OnEnable() {
    if (startsSelected) UGUIUtil::SetSelectedGameObject(gameObject());
}

void MGKeyNavigation::OnClick(eng::BaseEventData*) {
    if (gameObject()->activeInHierarchy() && onClick && onClick->activeInHierarchy())
        UGUIUtil::SetSelectedGameObject(gameObject());
}

void MGSelectionColourer::OnSelect(eng::BaseEventData*, bool selected) {
    if (!selectionObject) return;
    selectionObject->SetColor(selected ? selectedColor : normalColor);
}

ENG_REFLECT {
    eng::Reflect<MGButtonAudio>("MGButtonAudio")
        .Field("clickSound", &MGButtonAudio::clickSound)
        .Field("pressSound", &MGButtonAudio::pressSound)
        .Field("releaseSound", &MGButtonAudio::releaseSound)
        .Field("hoverInSound", &MGButtonAudio::hoverInSound)
        .Field("hoverOutSound", &MGButtonAudio::hoverOutSound)
        .Method("OnClick", &MGButtonAudio::OnClick)
        .Method("OnPress", &MGButtonAudio::OnPress)
        .Method("OnHover", &MGButtonAudio::OnHover)
        .Method("OnSelect", &MGButtonAudio::OnSelect);
    eng::Reflect<MGRadioButton>("MGRadioButton")
        .Field("toggle", &MGRadioButton::toggle)
        .Field("buttonGroup", &MGRadioButton::buttonGroup)
        .Method("OnValueChanged", &MGRadioButton::OnValueChanged);
    eng::Reflect<MGRadioButtonGroup>("MGRadioButtonGroup")
        .Field("radioButtons", &MGRadioButtonGroup::radioButtons)
        .Method("SetSelectedIndex", &MGRadioButtonGroup::SetSelectedIndex);
    eng::Reflect<MGKeyNavigation>("MGKeyNavigation")
        .Field("startsSelected", &MGKeyNavigation::startsSelected)
        .Field("onClick", &MGKeyNavigation::onClick);
}

}  // namespace MGGUI
