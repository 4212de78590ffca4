#include "ui_framework/MGButtonAction.h"

#include "engine/core/Reflection.h"
#include "ui_framework/MGViewController.h"

namespace MGGUI {

void MGButtonAction::Awake() {
    if (!onClick.empty()) return;
    // A placeholder aimed at the enclosing screen, for the designer to pick a method on.
    for (eng::Transform* t = transform(); t; t = t->parent()) {
        if (auto* vc = t->gameObject()->GetComponent<MGViewController>()) {
            onClick.emplace_back(vc, std::string());
            return;
        }
    }
}

void MGButtonAction::OnPointerClick(eng::PointerEventData& e) {
    if (e.button == eng::PointerButton::Left) OnClick(&e);
}

void MGButtonAction::OnSubmit(eng::BaseEventData& e) { OnClick(&e); }

void MGButtonAction::OnClick(eng::BaseEventData*) { MGEventDelegate::Execute(&onClick); }

ENG_REFLECT { eng::Reflect<MGButtonAction>("MGButtonAction").Field("onClick", &MGButtonAction::onClick); }

}  // namespace MGGUI
