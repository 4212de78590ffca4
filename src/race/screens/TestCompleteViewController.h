#pragma once
// The end of a level-editor test run: share (upload) the level, run the test again, go back to
// editing or leave for the level creator. A shared level's file takes its code as name and the
// share earns the sheet's reward.

#include <functional>
#include <memory>
#include <string>

#include "tracks/LevelUpload.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
}

class TestCompleteViewController : public MGGUI::MGViewController {
public:
    eng::Ref<eng::Text> xpValueTextGraphic;
    eng::Ref<eng::SceneObject> sharingSpinner;
    int uploadTimeoutSeconds = LevelUpload::kDefaultTimeoutSeconds;

    bool isShowing = false;
    bool isSharingLevel = false;

    void OnShareButtonClick();
    void OnShareLevel();
    void OnRetryButtonClick();
    void OnEditButtonClick();
    void OnMenuButtonClick();
    void ShareLevel(std::function<void(const std::string&)> callback);
    void OnLevelShared(const std::string& result);
    void OnShareRewardShown();
    // The upload under way, if any (tests).
    const LevelUpload* CurrentUpload() const { return upload.get(); }

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;

private:
    eng::Routine ShareLevelRoutine(std::string json, std::function<void(const std::string&)> callback);
    // Retry, Edit and Menu end a running upload: its answer changes nothing any more.
    void CancelUpload();
    void SetSpinner(bool shown);
    void PopSelf();
    std::shared_ptr<LevelUpload> upload;
    eng::RoutineHandle uploadRoutine;
};
