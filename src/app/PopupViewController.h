#pragma once
// A message popup screen: fills its labels from its PopupData and answers with a PopupActionType.

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

struct PopupData {
    std::string identifier, title, message, yesMessage, noMessage, closeMessage;
};

class PopupViewController : public MGGUI::MGViewController {
public:
    PopupData popupData;
    eng::Ref<eng::Text> titleText, messageText, yesText, noText, closeText;

    void Back() override;
    void Awake() override;
    virtual void OnYes();
    virtual void OnNo();
    virtual void OnClose();
    virtual void OnExtraAction();
};

// A popup with no behaviour of its own (waits and notices).
class TemporaryPopupViewController : public PopupViewController {};
