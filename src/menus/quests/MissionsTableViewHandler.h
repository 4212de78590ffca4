#pragma once
// The missions list's data source: the data sheet's achievements in sheet order, one row each.

#include <string>
#include <vector>

#include "data/DataCatalogueModels.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/VirtualList.h"

class MissionsTableViewHandler : public eng::Component, public eng::IVirtualListDataSource {
public:
    std::string missionCellTemplate;
    eng::Ref<eng::VirtualList> list;
    float cellViewSize = 100.0f;
    std::vector<DataAchievement> missionsData;

    // A frame later: the rows from the sheet, the list reloaded and at row 0.
    eng::Routine ReloadDataRoutine();

    int GetNumberOfCells(eng::VirtualList& list) override;
    float GetCellViewSize(eng::VirtualList& list, int dataIndex) override;
    eng::VirtualListCell* GetCellView(eng::VirtualList& list, int dataIndex, int cellIndex) override;

    void OnDestroy() override;
};
