#pragma once
// The level's rankings after a race: the top rows of the level just played, or the Facebook connect
// panel for a player who is not logged in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/ScoreRankResponse.h"
#include "ui_framework/MGViewController.h"

class VisualRankingGroup;
namespace MGGUI {
class MGRadioButtonGroup;
}

class RankingsDisplayViewController : public MGGUI::MGViewController {
public:
    static constexpr int kRowCount = 5;

    RankingsDisplayViewController();

    std::vector<ScoreRankResponse> friendRankings;
    std::vector<ScoreRankResponse> worldRankings;
    eng::Ref<VisualRankingGroup> rankingGroup;
    eng::Ref<MGGUI::MGRadioButtonGroup> buttonGroupScoreSelection;
    eng::Ref<eng::SceneObject> objectRankingsContainer;
    eng::Ref<eng::SceneObject> objectFacebookInFrontOfRankingsContainer;

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;

    void OnConnectWithFacebookButtonClick();
    void FacebookLoginResponse(bool success, const std::string& errorMessage);
    void OnLeaderboardRetrieved(const std::optional<std::vector<ScoreRankResponse>>& rankings);
    void OnScoreGroupSelectionChanged(int selectedIndex);
    void OnClosebuttonClicked();

private:
    void UpdateValues();
    void RequestList();
    std::optional<uint64_t> subscription_;
};
