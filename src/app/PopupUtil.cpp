#include "app/PopupUtil.h"

void PopupUtil::Show(const std::string&, bool, Action onClose) {
    if (onClose) onClose();
}
void PopupUtil::Show(const std::string&, bool, Action, Action onNo) {
    if (onNo) onNo();
}
void PopupUtil::Show(const std::string&, bool, Action, Action onNo, Action onCancel) {
    if (onCancel) onCancel();
    else if (onNo) onNo();
}
void PopupUtil::Show(const std::string&, bool, Action, Action onNo, Action onCancel, Action) {
    if (onCancel) onCancel();
    else if (onNo) onNo();
}
void PopupUtil::Hide(const std::string&, bool, PopupActionType) {}
void PopupUtil::CloseAll(bool) {}
bool PopupUtil::IsShowingAnyPopup() { return false; }
