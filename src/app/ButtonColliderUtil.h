/*
 * Deriving from Graphic gives the component its place in the UI, while the handler interfaces let
 * it receive events in the button's stead. The only state is the reference to that button; hover,
 * press and selection are left to the button itself.
 */
#pragma once
// An invisible extra hit area for a button: draws nothing, passes every pointer and selection
// event over its rectangle on to the button.

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

// Each interface here has one forwarding override, so support for a further event needs both the
// base and its override.
class ButtonColliderUtil : public eng::Graphic,
                           public eng::IPointerEnterHandler,
                           public eng::IPointerExitHandler,
                           public eng::IPointerDownHandler,
                           public eng::IPointerUpHandler,
                           public eng::IPointerClickHandler,
                           public eng::ISelectHandler,
                           public eng::IDeselectHandler,
                           public eng::IMoveHandler,
                           public eng::ISubmitHandler {
public:
    // May be empty: the area then swallows events without effect.
    eng::Ref<eng::Button> owningButton;

    void OnPointerEnter(eng::PointerEventData& e) override;
    void OnPointerExit(eng::PointerEventData& e) override;
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    void OnPointerClick(eng::PointerEventData& e) override;
    void OnSelect(eng::BaseEventData& e) override;
    void OnDeselect(eng::BaseEventData& e) override;
    void OnMove(eng::AxisEventData& e) override;
    void OnSubmit(eng::BaseEventData& e) override;

protected:
    void OnPopulateMesh(eng::VertexHelper& vh) override;
};
