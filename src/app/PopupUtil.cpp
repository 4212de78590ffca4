/*
 * Forwards popup requests to the scene's PopupController and, where there is none, answers them at
 * once so that the caller is not left waiting. That answer is a dismissal: neither a yes action
 * nor an extra action is run. Hiding and closing do nothing without a controller.
 */
#include "app/PopupUtil.h"

#include "app/PopupController.h"

namespace {
// Without a popup controller the answer comes at once: close, else cancel, else no.
void Immediate(const PopupUtil::Action& first, const PopupUtil::Action& second) {
    if (first)
        first();
    else if (second)
        second();
}
}  // namespace

// The unnamed bool has no effect: each overload asks the controller for an animated popup.
void PopupUtil::Show(const std::string& identifier, bool, Action onClose) {
    if (PopupController* c = PopupController::Instance()) {
        c->ShowNewPopup(identifier, true, nullptr, nullptr, std::move(onClose), nullptr);
        return;
    }
    if (onClose) onClose();
}

void PopupUtil::Show(const std::string& identifier, bool, Action onYes, Action onNo) {
    if (PopupController* c = PopupController::Instance()) {
        c->ShowNewPopup(identifier, true, std::move(onYes), std::move(onNo), nullptr, nullptr);
        return;
    }
    // With no cancel action in this form, no is the only dismissal.
    if (onNo) onNo();
}

void PopupUtil::Show(const std::string& identifier, bool, Action onYes, Action onNo, Action onCancel) {
    if (PopupController* c = PopupController::Instance()) {
        // The cancel action takes the controller's close slot, so a dismissed duplicate request
        // prefers it over no, in the same order as Immediate.
        c->ShowNewPopup(identifier, true, std::move(onYes), std::move(onNo), std::move(onCancel), nullptr);
        return;
    }
    Immediate(onCancel, onNo);
}

void PopupUtil::Show(const std::string& identifier, bool, Action onYes, Action onNo, Action onCancel,
                     Action onExtraAction) {
    if (PopupController* c = PopupController::Instance()) {
        c->ShowNewPopup(identifier, true, std::move(onYes), std::move(onNo), std::move(onCancel),
                        std::move(onExtraAction));
        return;
    }
    Immediate(onCancel, onNo);
}

void PopupUtil::Hide(const std::string& identifier, bool animated, PopupActionType actionType) {
    if (PopupController* c = PopupController::Instance()) c->ClosePopup(identifier, animated, actionType);
}

void PopupUtil::CloseAll(bool animated) {
    if (PopupController* c = PopupController::Instance()) c->CloseAllPopups(animated);
}

bool PopupUtil::IsShowingAnyPopup() {
    // Polled every frame (the splash does): asked without the not-registered warning.
    PopupController* c = PopupController::Exists() ? PopupController::Instance() : nullptr;
    return c && c->IsShowingAnyPopup();
}
