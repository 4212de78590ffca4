#pragma once
// A clickable widget: raises onClick on a primary-button click or a submit (keyboard, pad).

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    // Raises onClick when active and interactable (what a click does).
    void Press();
};

}  // namespace eng
