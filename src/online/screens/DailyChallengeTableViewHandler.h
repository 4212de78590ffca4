/*
 * Declares the component that fetches the ranking and feeds it to a virtual list. ReloadData
 * starts the request, OnReceivedLeaderboardData turns the answer into cellData, and the list pulls
 * rows from there through the data source methods. Clicks on a row come back through
 * OnClickedDownloadGhostDataButton and are passed to a hook that the owning screen fills.
 */
#pragma once
// The daily challenge's ranking list: the league's rows from the server, with a pinned row for the
// player when the player is ranked outside the rows returned.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/VirtualList.h"
#include "online/screens/DailyChallengeCellData.h"

namespace eng {
class Text;
}
struct DailyChallengeScoreRankResponse;
struct DailyChallengeScoreRanksResponse;
class DailyChallengeTableViewCell;

DailyChallengeCellData CellDataFromRow(const DailyChallengeScoreRankResponse& row);

class DailyChallengeTableViewHandler : public eng::Component, public eng::IVirtualListDataSource {
public:
    eng::Ref<DailyChallengeTableViewCell> playerCell;
    eng::Ref<eng::Text> loadingDataText;
    eng::Ref<eng::SceneObject> blackOverlayObject;
    std::string cellTemplate;
    eng::Ref<eng::VirtualList> list;
    float cellViewSize = 100.0f;
    // Emptied at the start of a reload; the list's data indexes point into it.
    std::vector<DailyChallengeCellData> cellData;
    // Runs once: it is taken out and cleared when a response arrives.
    std::function<void()> OnReceivedLeaderboardDataCallback;
    // While this is empty, clicks on the ghost button do nothing.
    std::function<void(const DailyChallengeCellData&)> OnClickedDownloadGhostButton;

    void ReloadData(std::function<void()> onReceivedLeaderboardDataCallback);
    void OnReceivedLeaderboardData(const std::optional<DailyChallengeScoreRanksResponse>& response);
    void OnClickedDownloadGhostDataButton(const DailyChallengeCellData& data);

    int GetNumberOfCells(eng::VirtualList& list) override;
    float GetCellViewSize(eng::VirtualList& list, int dataIndex) override;
    eng::VirtualListCell* GetCellView(eng::VirtualList& list, int dataIndex, int cellIndex) override;

    void OnEnable() override;

private:
    void SetLoading(bool loading);
};
