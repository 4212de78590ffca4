#pragma once
// The level creator's Download tab: fetches a shared level by the 8-character code the player
// types, keeps the last reply for the same code, maps the server's errors to their popups.

#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "menus/creator/LevelCreatorViewController.h"
#include "tracks/creator/SharedLevelRecords.h"

namespace eng {
class InputField;
}

class DownloadLevelCreatorViewController : public LevelCreatorViewController {
public:
    static constexpr float kDownloadingPopupSeconds = 3.0f;

    eng::Ref<eng::InputField> inputField;
    eng::RoutineHandle downloadLevelRoutine;
    std::string enteredCode;
    bool isNewCode = false;
    std::optional<UCLDownloadResponse> latestContent;

    DownloadLevelCreatorViewController() { levelCreatorType = LevelCreatorType::Download; }

    void Download_EnterCodeValueSubmitted(const std::string& text);
    void Download_RequestDownloadLevel();
    void HandleDownloadSuccessResponse(const UCLDownloadResponse& response);

    void OnEnable() override;
    void OnDisable() override;
    void ViewDidDisappear(bool animated) override;

private:
    eng::Routine DownloadRoutine();
    std::string RequestedCode() const { return "UCL_" + enteredCode; }
    eng::Event<const std::string&>::Id submitSubscription_ = 0;
    bool subscribed_ = false;
};
