/*
 * Runs the menu shown after a level test, from pausing the race to leaving the screen. A share
 * goes from the button through a warning popup and a connection check to a LevelUpload, which a
 * routine polls once per frame. Its result comes back to OnLevelShared, which renames the track
 * file, grants the reward and loads the main menu. The flag isShowing gates the button handlers,
 * while isSharingLevel and the held upload keep a second share from starting. Retry, Edit and Menu
 * cancel a running upload before they act.
 */
#include "race/screens/TestCompleteViewController.h"

#include "app/PopupUtil.h"
#include "data/DataLinks.h"
#include "data/DataReward.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "services/Nubra.h"
#include "services/NubraEvents.h"
#include "services/VLEvents.h"
#include "tracks/TrackManager.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "TestCompleteViewController";
constexpr const char* kShareReward = "level_share_reward";
// The limit itself still passes: 100 blocks can be shared, 101 are refused.
constexpr int kMaxBlocks = 100;

LevelManager* Level() { return LevelManager::Exists() ? LevelManager::Instance() : nullptr; }

// Null when the sheet, its reward table or the row is absent. The screen then keeps its label as
// it is and a share completes without a reward.
const DataRewards* ShareReward() {
    auto sheet = GameController::DataSheet();
    return sheet && sheet->Rewards ? sheet->Rewards->GetById(kShareReward) : nullptr;
}

// A hook that was never set counts as offline, so sharing stops at the popup instead of calling an
// empty function.
bool InternetReachable() {
    auto& reachable = DataLinks::Get().internetReachable;
    return reachable && reachable();
}

std::string CreatorId() { return Nubra::Instance().GetNubraUserId().value_or(""); }

}  // namespace

void TestCompleteViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    if (const DataRewards* reward = ShareReward())
        if (xpValueTextGraphic) xpValueTextGraphic->SetText(std::to_string(reward->rewardData.xpAmount));
    GameController::PauseGame();
    isShowing = true;
}

void TestCompleteViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Test Complete");
}

// Cleared as the screen starts to leave, so a tap during the closing animation does nothing.
void TestCompleteViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    isShowing = false;
}

void TestCompleteViewController::SetSpinner(bool shown) {
    if (eng::SceneObject* s = sharingSpinner.Get()) s->SetActive(shown);
}

void TestCompleteViewController::PopSelf() {
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void TestCompleteViewController::OnShareButtonClick() {
    if (!isShowing || isSharingLevel) return;
    // The popup can outlive this screen, so its callback holds a Ref and tests it before the call.
    eng::Ref<TestCompleteViewController> self(this);
    PopupUtil::Show(
        "share_warning", true,
        [self] {
            if (self) self->OnShareLevel();
        },
        [] {});
}

void TestCompleteViewController::OnShareLevel() {
    // Checked again because an upload may have begun between the popup's opening and its
    // confirmation.
    if (isSharingLevel) return;
    if (!InternetReachable()) {
        PopupUtil::Show("error_nointernet", true, PopupUtil::Action());
        return;
    }
    // Must be set before ShareLevel: a refused level calls back within that call, and
    // OnLevelShared clears the flag. Set afterwards, it would stay true and block Back and further
    // shares.
    isSharingLevel = true;
    SetSpinner(true);
    eng::Ref<TestCompleteViewController> self(this);
    ShareLevel([self](const std::string& result) {
        if (self) self->OnLevelShared(result);
    });
}

// Takes the level from track slot 0. An empty save or too many blocks never starts an upload but
// reports kUnknownError through the callback, so the caller has one path for all failures.
void TestCompleteViewController::ShareLevel(std::function<void(const std::string&)> callback) {
    TrackManager* tracks = TrackManager::Exists() ? TrackManager::Instance() : nullptr;
    int blocks = tracks ? tracks->GetTotalBlocksUsed() : 0;
    std::string json = tracks ? tracks->GetSavedTrackData(0).value_or("") : "";
    if (json.empty() || blocks > kMaxBlocks) {
        eng::Log::Warnf(kSrc, "Not sharing a level of {} blocks{}", blocks, json.empty() ? " without saved data" : "");
        if (callback) callback(LevelUpload::kUnknownError);
        return;
    }
    uploadRoutine = StartRoutine(ShareLevelRoutine(std::move(json), std::move(callback)));
}

eng::Routine TestCompleteViewController::ShareLevelRoutine(std::string json,
                                                           std::function<void(const std::string&)> callback) {
    // The routine keeps its own hold on the upload, so the object survives while CancelUpload
    // resets the member. Comparing the two afterwards tells whether this upload is still the
    // current one.
    auto running = std::make_shared<LevelUpload>(std::move(json), CreatorId(), uploadTimeoutSeconds);
    upload = running;
    while (!running->IsDone()) co_await eng::NextFrame{};
    // Cancelled meanwhile: the answer belongs to nobody.
    if (upload != running) co_return;
    // Both members are cleared before the callback, which may leave the screen; a CancelUpload
    // from then on finds no finished upload to abort.
    upload.reset();
    uploadRoutine = eng::RoutineHandle();
    std::string result = running->Result();
    if (callback) callback(result);
}

void TestCompleteViewController::CancelUpload() {
    // Without a share under way this returns early, so the buttons can call it unconditionally.
    if (!isSharingLevel && !upload) return;
    if (upload) upload->Abort();
    upload.reset();
    StopRoutine(uploadRoutine);
    uploadRoutine = eng::RoutineHandle();
    isSharingLevel = false;
    SetSpinner(false);
    eng::Log::Info(kSrc, "Level upload cancelled");
}

// The result is either a level code or an error text, and IsLevelCode tells them apart. The flag
// and spinner are reset first for both, so the player can try again after a failure.
void TestCompleteViewController::OnLevelShared(const std::string& result) {
    isSharingLevel = false;
    SetSpinner(false);
    if (!LevelUpload::IsLevelCode(result)) {
        eng::Log::Error(kSrc, "Sharing the level failed: " + result);
        PopupUtil::Show("error_generic", true, PopupUtil::Action());
        return;
    }
    std::string creator = CreatorId();
    NubraEvents::TrackUCLCreateEvent(result, creator);
    if (::PlayerData* p = GameController::PlayerData()) p->didShareAnyLevel = true;
    // The file in slot 0 takes the level code as its name. A failed rename is only logged, since
    // the level is already uploaded, and the reward still follows.
    if (TrackManager::Exists() && !TrackManager::Instance()->RenameTrackFile(0, result))
        eng::Log::Error(kSrc, "The shared level's file could not take the name " + result);
    eng::Ref<TestCompleteViewController> self(this);
    const DataRewards* reward = ShareReward();
    // With a reward, the screen is left only from the reward's callback; without one it is left at
    // once.
    if (reward) {
        RaceLinks::Get().economy.Reward(RewardSource::Other, reward->rewardData, "Level Test Complete", kShareReward,
                                        [self] {
                                            if (self) self->OnShareRewardShown();
                                        },
                                        0);
        return;
    }
    OnShareRewardShown();
}

void TestCompleteViewController::OnShareRewardShown() {
    // The token is set before the scene load so that it is already in place when the menu comes
    // up.
    if (::PlayerData* p = GameController::PlayerData()) p->navigateToToken = NavigateToType::LevelCreator_Create;
    if (GameController* gc = GameController::Instance()) gc->LoadMainMenuScene(false, true, false);
}

void TestCompleteViewController::OnMenuButtonClick() {
    if (!isShowing) return;
    CancelUpload();
    if (::PlayerData* p = GameController::PlayerData()) p->navigateToToken = NavigateToType::LevelCreator_Create;
    if (GameController* gc = GameController::Instance()) gc->LoadMainMenuScene(false, true, false);
}

void TestCompleteViewController::OnRetryButtonClick() {
    if (!isShowing) return;
    CancelUpload();
    if (LevelManager* level = Level()) {
        // The checkpoint is emptied before the reset, so the new test does not resume from one
        // reached in the last run.
        level->SetCheckPoint(std::nullopt, eng::Vector3(0.0f), eng::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        level->ResetGame(true, false, false);
    }
    PopSelf();
}

void TestCompleteViewController::OnEditButtonClick() {
    if (!isShowing) return;
    CancelUpload();
    PopSelf();
    if (LevelManager* level = Level()) level->GoToLevelEditor();
}

void TestCompleteViewController::Back() {
    // Unlike the buttons, Back does not cancel a running upload; it is ignored until the upload
    // ends.
    if (!isShowing || isSharingLevel) return;
    PopSelf();
}

ENG_REFLECT {
    using T = TestCompleteViewController;
    eng::Reflect<T>("TestCompleteViewController")
        .Base<MGGUI::MGViewController>()
        .Field("xpValueTextGraphic", &T::xpValueTextGraphic)
        .Field("sharingSpinner", &T::sharingSpinner)
        .Field("uploadTimeoutSeconds", &T::uploadTimeoutSeconds)
        .Method("OnShareButtonClick", &T::OnShareButtonClick)
        .Method("OnRetryButtonClick", &T::OnRetryButtonClick)
        .Method("OnEditButtonClick", &T::OnEditButtonClick)
        .Method("OnMenuButtonClick", &T::OnMenuButtonClick);
}
