#pragma once
// The prize list's data source: the current league's rank ranges below the three in the header.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/VirtualList.h"
#include "online/screens/DailyChallengeRewardCellData.h"

class DailyChallengeRewardTableViewHandler : public eng::Component, public eng::IVirtualListDataSource {
public:
    std::string cellTemplate;
    eng::Ref<eng::VirtualList> list;
    float cellViewSize = 100.0f;
    int32_t numberOfCells = -1;  // rows of the reward table at the last reload
    std::vector<DailyChallengeRewardCellData> cellData;

    void ReloadData();

    int GetNumberOfCells(eng::VirtualList& list) override;
    float GetCellViewSize(eng::VirtualList& list, int dataIndex) override;
    eng::VirtualListCell* GetCellView(eng::VirtualList& list, int dataIndex, int cellIndex) override;

    void OnEnable() override;
};
