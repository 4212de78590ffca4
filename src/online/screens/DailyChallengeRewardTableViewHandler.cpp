/*
 * Builds the prize rows for a scrolling list out of the data sheet. ReloadData filters the reward
 * table down to the controller's current league, drops that league's first three rows and copies
 * the rest into cellData, which the list then reads through the data source methods. League and
 * selected gender are read only during a reload, so a change to either shows after the next
 * ReloadData.
 */
#include "online/screens/DailyChallengeRewardTableViewHandler.h"

#include "data/DataDailyChallengeModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "online/DailyChallengeController.h"
#include "online/screens/DailyChallengeRewardTableViewCell.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"

void DailyChallengeRewardTableViewHandler::OnEnable() {
    if (eng::VirtualList* l = list.Get()) l->SetDataSource(this);
}

void DailyChallengeRewardTableViewHandler::ReloadData() {
    cellData.clear();
    ::PlayerData* p = GameController::PlayerData();
    // Without a player this is false, so the female rewards are used.
    bool male = p && p->CharacterSkinSelections.GetSelectedGender() == Sex::Male;
    auto sheet = GameController::DataSheet();
    const std::vector<DataDailyChallengeReward>* rows =
        sheet && sheet->DailyChallengeRewards ? &sheet->DailyChallengeRewards->collection : nullptr;
    size_t tableRows = rows ? rows->size() : 0;
    // Counted at every reload: a count kept from an older sheet would skip rows of a longer one and
    // read past the end of a shorter one.
    numberOfCells = static_cast<int32_t>(tableRows);
    size_t walked = tableRows;
    std::string league = DataDailyChallengeLeaguesModel::GetLeagueString(DailyChallengeController::League);
    int leagueRows = 0;
    for (size_t i = 0; i < walked; ++i) {
        const DataDailyChallengeReward& row = (*rows)[i];
        if (row.league != league) continue;
        // Only rows of this league are counted, so table order decides: if the league fills rows 4
        // to 9, rows 4, 5 and 6 are skipped and 7, 8 and 9 are kept.
        if (leagueRows++ < 3) continue;
        DailyChallengeRewardCellData d;
        d.MinimumRank = row.minimumRank;
        d.MaximumRank = row.maximumRank;
        d.DiamondAmount = row.RewardObject.diamondAmount;
        d.GoldAmount = row.RewardObject.goldAmount;
        d.XPAmount = row.RewardObject.xpAmount;
        d.Other = male ? row.maleRewards : row.femaleRewards;
        cellData.push_back(std::move(d));
    }
    if (eng::VirtualList* l = list.Get()) {
        // The source is set before the reload, so that the list asks this handler for the new
        // rows.
        if (l->dataSource() != this) l->SetDataSource(this);
        l->ReloadData(0.0f);
    }
}

int DailyChallengeRewardTableViewHandler::GetNumberOfCells(eng::VirtualList&) {
    return static_cast<int>(cellData.size());
}

float DailyChallengeRewardTableViewHandler::GetCellViewSize(eng::VirtualList&, int) { return cellViewSize; }

eng::VirtualListCell* DailyChallengeRewardTableViewHandler::GetCellView(eng::VirtualList& l, int dataIndex, int) {
    // The cast gives null when the template's cell is of another type, and that null is handed on
    // to the list.
    auto* cell = dynamic_cast<DailyChallengeRewardTableViewCell*>(l.GetCellView(cellTemplate));
    if (cell && dataIndex >= 0 && dataIndex < static_cast<int>(cellData.size())) cell->SetData(dataIndex, cellData[dataIndex]);
    return cell;
}

ENG_REFLECT {
    using H = DailyChallengeRewardTableViewHandler;
    eng::Reflect<H>("DailyChallengeRewardTableViewHandler")
        .Field("cellTemplate", &H::cellTemplate)
        .Field("list", &H::list)
        .Field("cellViewSize", &H::cellViewSize);
}
