/*
 * Runs the level leaderboard screen: it chooses between the rankings and the Facebook prompt,
 * requests the scores of the selected level and copies them into the visible rows. Appearing
 * subscribes to the score group buttons and refreshes the screen; disappearing ends the
 * subscription. Answers from the leaderboard and the login arrive later through callbacks, which
 * test their reference to the screen before using it. The stored login token, not the login's own
 * result, decides what is shown.
 */
#include "online/RankingsDisplayViewController.h"

#include "data/DataLinks.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "online/LeaderboardController.h"
#include "online/OnlinePopups.h"
#include "online/SocialNetworkWrapper.h"
#include "online/VisualRankingGroup.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/VLEvents.h"
#include "ui_framework/MGControls.h"
#include "ui_framework/MGNavigationController.h"

namespace {
// A missing player counts as not logged in.
bool HasToken() {
    PlayerData* p = GameController::PlayerData();
    return p && !p->LoginToken.empty();
}
GameMode Mode() {
    GameController* flow = GameController::Exists() ? GameController::Instance() : nullptr;
    // Without a GameController the screen behaves as in the normal mode, so a list is requested.
    return flow ? flow->GameMode : GameMode::Normal;
}
}  // namespace

RankingsDisplayViewController::RankingsDisplayViewController()
    : friendRankings(kRowCount), worldRankings(kRowCount) {}

void RankingsDisplayViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // The subscription_ test keeps a second appearance without a disappearance between from adding
    // another handler, which would run each selection twice.
    if (buttonGroupScoreSelection && !subscription_) {
        eng::Ref<RankingsDisplayViewController> self(this);
        subscription_ = buttonGroupScoreSelection->OnOptionSelected.Subscribe([self](int index) {
            if (self) self->OnScoreGroupSelectionChanged(index);
        });
    }
    UpdateValues();
}

void RankingsDisplayViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Normal Level Leaderboard");
}

void RankingsDisplayViewController::ViewWillDisappear(bool animated) {
    // Unsubscribe needs the stored value, so it must run before the reset. The reset in turn lets
    // the next appearance subscribe again.
    if (buttonGroupScoreSelection && subscription_) buttonGroupScoreSelection->OnOptionSelected.Unsubscribe(*subscription_);
    subscription_.reset();
    MGViewController::ViewWillDisappear(animated);
}

void RankingsDisplayViewController::UpdateValues() {
    // The daily challenge shows its rankings without a login; other modes need the token. The two
    // containers get opposite states, so the prompt stands in exactly when the rankings are
    // hidden.
    bool shown = Mode() == GameMode::DailyChallenge || HasToken();
    if (objectRankingsContainer) objectRankingsContainer->SetActive(shown);
    if (objectFacebookInFrontOfRankingsContainer) objectFacebookInFrontOfRankingsContainer->SetActive(!shown);
    if (Mode() == GameMode::Normal) RequestList();
}

void RankingsDisplayViewController::RequestList() {
    PlayerData* p = GameController::PlayerData();
    LeaderboardController* leaderboards = LeaderboardController::Instance();
    if (!p || !leaderboards) return;
    eng::Ref<RankingsDisplayViewController> self(this);
    // The range 0 to 5 plus the own row means that a successful answer holds at least six rows,
    // padded by the controller where needed.
    leaderboards->RetrieveScores(p->selectedLevelIndex, 0, 5, true, [self](const auto& rankings) {
        if (self) self->OnLeaderboardRetrieved(rankings);
    });
}

void RankingsDisplayViewController::OnConnectWithFacebookButtonClick() {
    bool online = DataLinks::Get().internetReachable && DataLinks::Get().internetReachable();
    // The wrapper is asked for only when online, so being offline and having no wrapper end in the
    // same popup.
    SocialNetworkWrapper* wrapper = online ? SocialNetworkWrapper::Instance() : nullptr;
    if (!wrapper) {
        OnlinePopups::Show("error_nointernet");
        return;
    }
    eng::Ref<RankingsDisplayViewController> self(this);
    wrapper->LoginToNetwork(MGSocialNetwork::Facebook, [self](bool success, const std::string& error) {
        if (self) self->FacebookLoginResponse(success, error);
    });
}

// Both arguments are ignored. After a failed login the token is still missing, so UpdateValues
// simply leaves the prompt in place outside the daily challenge.
void RankingsDisplayViewController::FacebookLoginResponse(bool, const std::string&) {
    UpdateValues();
    if (HasToken()) RequestList();
}

void RankingsDisplayViewController::OnLeaderboardRetrieved(const std::optional<std::vector<ScoreRankResponse>>& rankings) {
    // Worked out anew because the token or the mode may have changed while the request was under
    // way.
    bool shown = Mode() == GameMode::DailyChallenge || HasToken();
    if (objectRankingsContainer) objectRankingsContainer->SetActive(shown);
    // A failed or empty answer leaves the earlier worldRankings and the visible rows as they were.
    if (rankings && !rankings->empty()) {
        worldRankings = *rankings;
        // New data is drawn through the selection handler with index 0, so the rows are filled in
        // one place only.
        OnScoreGroupSelectionChanged(0);
    }
}

void RankingsDisplayViewController::OnScoreGroupSelectionChanged(int selectedIndex) {
    if (!rankingGroup) return;
    auto& rows = rankingGroup->ranksInGroup;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Indexes 0 and 1 both draw from worldRankings; any other index fills the rows with
        // placeholders.
        if (selectedIndex == 0 || selectedIndex == 1) {
            // Stops at the end of the data to stay within worldRankings. With six entries and
            // eight rows, the last two keep their former content.
            if (i >= worldRankings.size()) break;
            rows[i].SetRanking(worldRankings[i]);
        } else {
            rows[i].SetRanking(std::to_string(i), "", 0.0f, false);
        }
    }
}

void RankingsDisplayViewController::OnClosebuttonClicked() {
    MGGUI::MGNavigationController* nav = NavigationController();
    // The close is dropped during a transition or when another screen is on top, since the pop
    // would then hit a stack that is still changing or remove the wrong screen.
    if (!nav || nav->IsInTransition() || nav->TopViewController() != this) return;
    Back();
}

void RankingsDisplayViewController::Back() {
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopNavigationController(true);
}

// The names are plain strings, so renaming a member in the class does not rename it here.
ENG_REFLECT {
    using R = RankingsDisplayViewController;
    eng::Reflect<R>("RankingsDisplayViewController")
        .Base<MGGUI::MGViewController>()
        .Field("rankingGroup", &R::rankingGroup)
        .Field("buttonGroupScoreSelection", &R::buttonGroupScoreSelection)
        .Field("objectRankingsContainer", &R::objectRankingsContainer)
        .Field("objectFacebookInFrontOfRankingsContainer", &R::objectFacebookInFrontOfRankingsContainer)
        .Method("OnConnectWithFacebookButtonClick", &R::OnConnectWithFacebookButtonClick)
        .Method("OnClosebuttonClicked", &R::OnClosebuttonClicked);
}
