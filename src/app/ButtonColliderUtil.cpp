/*
 * Forwards each event by a direct call to the matching handler of owningButton, handing over the
 * same event object, so whatever the button changes in it is seen by the sender. The button is
 * looked up anew for every event, and with none to be found the event is dropped silently.
 */
#include "app/ButtonColliderUtil.h"

#include "engine/core/Reflection.h"

// Clearing the helper leaves no vertices, so nothing is drawn, whatever geometry it held before.
void ButtonColliderUtil::OnPopulateMesh(eng::VertexHelper& vh) { vh.Clear(); }

// The null test covers an owner that was not assigned; the other handlers follow the same pattern.
void ButtonColliderUtil::OnPointerEnter(eng::PointerEventData& e) {
    if (eng::Button* b = owningButton.Get()) b->OnPointerEnter(e);
}
void ButtonColliderUtil::OnPointerExit(eng::PointerEventData& e) {
    if (eng::Button* b = owningButton.Get()) b->OnPointerExit(e);
}
void ButtonColliderUtil::OnPointerDown(eng::PointerEventData& e) {
    if (eng::Button* b = owningButton.Get()) b->OnPointerDown(e);
}
void ButtonColliderUtil::OnPointerUp(eng::PointerEventData& e) {
    if (eng::Button* b = owningButton.Get()) b->OnPointerUp(e);
}
void ButtonColliderUtil::OnPointerClick(eng::PointerEventData& e) {
    if (eng::Button* b = owningButton.Get()) b->OnPointerClick(e);
}
void ButtonColliderUtil::OnSelect(eng::BaseEventData& e) {
    if (eng::Button* b = owningButton.Get()) b->OnSelect(e);
}
void ButtonColliderUtil::OnDeselect(eng::BaseEventData& e) {
    if (eng::Button* b = owningButton.Get()) b->OnDeselect(e);
}
void ButtonColliderUtil::OnMove(eng::AxisEventData& e) {
    if (eng::Button* b = owningButton.Get()) b->OnMove(e);
}
void ButtonColliderUtil::OnSubmit(eng::BaseEventData& e) {
    if (eng::Button* b = owningButton.Get()) b->OnSubmit(e);
}

ENG_REFLECT {
    eng::Reflect<ButtonColliderUtil>("ButtonColliderUtil")
        .Base<eng::Graphic>()
        .Field("owningButton", &ButtonColliderUtil::owningButton);
}
