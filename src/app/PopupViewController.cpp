/*
 * Copies a popup's texts into its labels when the popup wakes, then turns each button press into a
 * PopupActionType for the PopupController singleton, which closes the active popup. The back
 * action ends in the same handlers, choosing one by which labels are set. No answer callbacks are
 * kept or run here; the controller only receives the type.
 */
#include "app/PopupViewController.h"

#include "app/PopupController.h"

namespace {
// An unset label is skipped, and an empty text leaves the label's present content in place instead
// of blanking it.
void Fill(const eng::Ref<eng::Text>& label, const std::string& text) {
    if (eng::Text* t = label.Get(); t && !text.empty()) t->SetText(text);
}
// Addresses whichever popup is active in the controller, not this view in particular; with no
// controller the press does nothing.
void Answer(PopupActionType type) {
    if (PopupController* c = PopupController::Instance()) c->CloseActivePopup(true, type);
}
}  // namespace

void PopupViewController::Awake() {
    Fill(titleText, popupData.title);
    Fill(messageText, popupData.message);
    Fill(yesText, popupData.yesMessage);
    Fill(noText, popupData.noMessage);
    Fill(closeText, popupData.closeMessage);
}

void PopupViewController::OnYes() { Answer(PopupActionType::Yes); }
void PopupViewController::OnNo() { Answer(PopupActionType::No); }
void PopupViewController::OnClose() { Answer(PopupActionType::Close); }
void PopupViewController::OnExtraAction() { Answer(PopupActionType::ExtraAction1); }

// Picks the mildest answer the popup offers: close, then no, then yes. A popup with yesText and
// noText but no closeText answers No; one with none of the three answers Close. The test is on the
// label reference, not on its text.
void PopupViewController::Back() {
    // A back press during the show or hide transition is dropped, so it cannot answer a popup that
    // is still moving.
    if (IsInTransition()) return;
    if (closeText)
        OnClose();
    else if (noText)
        OnNo();
    else if (yesText)
        OnYes();
    else
        OnClose();
}

#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<PopupData>("PopupData")
        .Field("identifier", &PopupData::identifier)
        .Field("title", &PopupData::title)
        .Field("message", &PopupData::message)
        .Field("yesMessage", &PopupData::yesMessage)
        .Field("noMessage", &PopupData::noMessage)
        .Field("closeMessage", &PopupData::closeMessage);
    eng::Reflect<PopupViewController>("PopupViewController")
        .Base<MGGUI::MGViewController>()
        .Field("popupData", &PopupViewController::popupData)
        .Field("titleText", &PopupViewController::titleText)
        .Field("messageText", &PopupViewController::messageText)
        .Field("yesText", &PopupViewController::yesText)
        .Field("noText", &PopupViewController::noText)
        .Field("closeText", &PopupViewController::closeText)
        .Method("OnYes", &PopupViewController::OnYes)
        .Method("OnNo", &PopupViewController::OnNo)
        .Method("OnClose", &PopupViewController::OnClose)
        .Method("OnExtraAction", &PopupViewController::OnExtraAction);
    eng::Reflect<TemporaryPopupViewController>("TemporaryPopupViewController").Base<PopupViewController>();
}
