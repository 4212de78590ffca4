/*
 * Supplies the mission list with its rows. ReloadDataRoutine copies the achievements, registers
 * this object as data source and reloads, after which the list calls back for the count, the sizes
 * and the cells. Those callbacks read missionsData, so it must be filled before the reload.
 */
#include "menus/quests/MissionsTableViewHandler.h"

#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "menus/quests/MissionsTableViewCell.h"
#include "profile/ProfileLinks.h"

eng::Routine MissionsTableViewHandler::ReloadDataRoutine() {
    co_await eng::NextFrame{};
    auto sheet = ProfileLinks::Sheet();
    // A missing sheet or achievement table gives an empty list, not a failure.
    missionsData = sheet && sheet->Achievements ? sheet->Achievements->data : std::vector<DataAchievement>{};
    if (eng::VirtualList* l = list.Get()) {
        l->SetDataSource(this);
        l->ReloadData(0.0f);
        l->JumpToDataIndex(0, 0.0f, 0.0f, true, 0.0f);
    }
}

int MissionsTableViewHandler::GetNumberOfCells(eng::VirtualList&) { return static_cast<int>(missionsData.size()); }

float MissionsTableViewHandler::GetCellViewSize(eng::VirtualList&, int) { return cellViewSize; }

eng::VirtualListCell* MissionsTableViewHandler::GetCellView(eng::VirtualList& l, int dataIndex, int) {
    // The cast also yields null when the list returns no cell, so one check covers a missing
    // template and one of the wrong type.
    auto* cell = dynamic_cast<MissionsTableViewCell*>(l.GetCellView(missionCellTemplate));
    if (!cell) {
        eng::Log::Error("MissionsTableViewHandler", "The mission cell template " + missionCellTemplate +
                                                        " gives no mission cell");
        return nullptr;
    }
    // The index is not checked here: it must be below the count given by GetNumberOfCells.
    cell->SetData(missionsData[static_cast<size_t>(dataIndex)], dataIndex);
    return cell;
}

void MissionsTableViewHandler::OnDestroy() {
    // The list must not keep a pointer to a destroyed source. A source set by someone else in the
    // meantime is left in place.
    if (eng::VirtualList* l = list.Get(); l && l->dataSource() == this) l->SetDataSource(nullptr);
}

ENG_REFLECT {
    using H = MissionsTableViewHandler;
    eng::Reflect<H>("MissionsTableViewHandler")
        .Field("missionCellTemplate", &H::missionCellTemplate)
        .Field("list", &H::list)
        .Field("cellViewSize", &H::cellViewSize);
}
