/*
 * Turns a typed level code into a downloaded level. Submitting the field and pressing the button
 * both lead to Download_RequestDownloadLevel, which checks the code, replays the kept reply when
 * it still matches, or starts the routine that fetches a new one. Both kinds of success end in
 * HandleDownloadSuccessResponse, which hands the reply to SharedLevelDownload::Apply. The routine
 * handle keeps two downloads from running at once, while enteredCode, isNewCode and latestContent
 * carry the state between attempts.
 */
#include "menus/creator/DownloadLevelCreatorViewController.h"

#include "app/PopupUtil.h"
#include "app/WebRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/InputField.h"
#include "menus/creator/SharedLevelDownload.h"
#include "tracks/LevelUpload.h"
#include "tracks/creator/SharedLevelCheck.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "DownloadLevelCreator";
}

void DownloadLevelCreatorViewController::OnEnable() {
    LevelCreatorViewController::OnEnable();
    // The flag keeps one subscription per enable; OnDisable clears it and unsubscribes with the
    // stored id, since the handler captures this.
    if (eng::InputField* field = inputField.Get(); field && !subscribed_) {
        submitSubscription_ =
            field->onSubmit.Subscribe([this](const std::string& t) { Download_EnterCodeValueSubmitted(t); }, this);
        subscribed_ = true;
    }
}

void DownloadLevelCreatorViewController::OnDisable() {
    if (eng::InputField* field = inputField.Get(); field && subscribed_) field->onSubmit.Unsubscribe(submitSubscription_);
    subscribed_ = false;
    LevelCreatorViewController::OnDisable();
}

void DownloadLevelCreatorViewController::Download_EnterCodeValueSubmitted(const std::string& text) {
    // Submitting the same text again does nothing here; the button is the way to repeat a code.
    if (text == enteredCode) return;
    enteredCode = text;
    // Recorded before the transition check, so a code submitted during a transition is kept and
    // the button can request it afterwards.
    isNewCode = true;
    MGGUI::MGNavigationController* nav = NavigationController();
    if (nav && nav->IsInTransition()) return;
    // The code names the request and, once downloaded, the race's track: only letters and digits.
    if (LevelUpload::IsLevelCode(RequestedCode()))
        Download_RequestDownloadLevel();
    else
        PopupUtil::Show("levelcreator_invalidkey", true, PopupUtil::Action{});
}

void DownloadLevelCreatorViewController::Download_RequestDownloadLevel() {
    MGGUI::MGNavigationController* nav = NavigationController();
    if ((nav && nav->IsInTransition()) || downloadLevelRoutine.IsRunning()) return;
    // A code typed without the keyboard's submit: the button takes what the field shows, rather
    // than the code submitted before it.
    if (eng::InputField* field = inputField.Get(); field && !field->text().empty() && field->text() != enteredCode) {
        // This calls back into the present method when the code is valid. By then enteredCode
        // equals the field's text, so the second pass skips this branch and the recursion ends.
        Download_EnterCodeValueSubmitted(field->text());
        return;
    }
    if (!LevelUpload::IsLevelCode(RequestedCode())) {
        PopupUtil::Show("levelcreator_invalidkey", true, PopupUtil::Action{});
        return;
    }
    if (!isNewCode && latestContent && latestContent->uclViewData && latestContent->uclViewData->UclId == RequestedCode()) {
        // Works on a copy because the handler may reset latestContent, which would destroy the
        // reply it is still reading.
        UCLDownloadResponse again = *latestContent;
        HandleDownloadSuccessResponse(again);
        return;
    }
    if (!SharedLevelDownload::InternetReachable()) {
        PopupUtil::Show("error_nointernet", true, PopupUtil::Action{});
        return;
    }
    // Cleared after the checks above, so an attempt without internet still counts as a new code.
    // The old reply goes too, and a failed download leaves nothing to replay.
    isNewCode = false;
    latestContent.reset();
    downloadLevelRoutine = StartRoutine(DownloadRoutine());
}

eng::Routine DownloadLevelCreatorViewController::DownloadRoutine() {
    PopupUtil::Show("levelcreator_downloading", true, PopupUtil::Action{});
    // The popup stays for its three seconds before the request is even created, so the wait adds
    // to the download time.
    co_await eng::WaitRealSeconds{kDownloadingPopupSeconds};
    PopupUtil::Hide("levelcreator_downloading", true, PopupActionType::Close);
    auto record = std::make_shared<StringRequest>();
    record->data = RequestedCode();
    auto request = std::make_shared<WebRequest<UCLDownloadResponse>>(UCLDownloadResponse::kPath, HttpRequestMethod::GET,
                                                                      record, false, 0);
    while (!request->IsDone()) co_await eng::NextFrame{};
    auto response = request->GetResponse();
    // The handle is emptied before the reply is handled, so the finished download no longer blocks
    // the next request.
    downloadLevelRoutine = eng::RoutineHandle{};
    if (response && response->IsSuccess()) {
        latestContent = response->content;
        UCLDownloadResponse reply = response->content;
        HandleDownloadSuccessResponse(reply);
        co_return;
    }
    std::string error = response ? response->Error() : std::string("unknown_error");
    eng::Log::Error(kSrc, "download failed: " + error);
    PopupUtil::Show(SharedLevelCheck::DownloadErrorPopup(error), true, PopupUtil::Action{});
}

void DownloadLevelCreatorViewController::HandleDownloadSuccessResponse(const UCLDownloadResponse& response) {
    DownloadOutcome outcome =
        SharedLevelDownload::Apply(response, RequestedCode(), NavigateToType::LevelCreator_Download, this);
    // A refused reply is never replayed.
    if (outcome != DownloadOutcome::Continued) latestContent.reset();
}

void DownloadLevelCreatorViewController::ViewDidDisappear(bool animated) {
    LevelCreatorViewController::ViewDidDisappear(animated);
    // Empties the field without raising its events. The entered code stays, and pressing the
    // button on an empty field uses it again.
    if (eng::InputField* field = inputField.Get()) field->SetTextWithoutNotify("");
}

ENG_REFLECT {
    using D = DownloadLevelCreatorViewController;
    eng::Reflect<D>("DownloadLevelCreatorViewController")
        .Base<LevelCreatorViewController>()
        .Field("inputField", &D::inputField)
        .Method("Download_EnterCodeValueSubmitted", &D::Download_EnterCodeValueSubmitted)
        .Method("Download_RequestDownloadLevel", &D::Download_RequestDownloadLevel);
}
