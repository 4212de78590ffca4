/*
 * A left click and a submit both end in Press, which raises onClick only while the button is
 * active, enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflection.h"

namespace eng {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

ENG_REFLECT {
    Reflect<Button>("Button").Base<Selectable>().Method("Press", &Button::Press);
}

}  // namespace eng
