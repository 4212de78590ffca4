#pragma once
// Runs a list of event delegates when its button is clicked (primary button) or submitted.

#include <vector>

#include "engine/ui/EventHandlers.h"
#include "ui_framework/MGEventDelegate.h"

namespace MGGUI {

class MGButtonAction : public eng::Component, public eng::IPointerClickHandler, public eng::ISubmitHandler {
public:
    std::vector<MGEventDelegate> onClick;

    void Awake() override;
    void OnPointerClick(eng::PointerEventData& e) override;
    void OnSubmit(eng::BaseEventData& e) override;
    void OnClick(eng::BaseEventData* e);
};

}  // namespace MGGUI
