#pragma once
// The selection list's data source: which rows it holds (characters, rides, then pack cells), the
// cell template and size of each, the selected mark, and what a tap does.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataEnums.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/VirtualList.h"

namespace MGGUI {
class MGEffectsGroup;
}
class DataSelectable;
class SelectionViewController;

class SelectableTableViewHandler : public eng::Component, public eng::IVirtualListDataSource {
public:
    static constexpr float kJumpTweenSeconds = 0.5f;

    eng::Ref<MGGUI::MGEffectsGroup> transitionInEffect, transitionOutEffect;
    eng::Ref<SelectionViewController> selectionViewController;
    std::string characterCellTemplate, rideCellTemplate, packCellTemplate;
    eng::Ref<eng::VirtualList> list;
    float characterCellViewSize = 100.0f, rideCellViewSize = 100.0f, packCellViewSize = 100.0f;
    std::vector<const DataSelectable*> selectables;
    std::string playerSelectedCellIdentifier;
    bool isShowingView = false;
    std::vector<PackType> characterFilter{PackType::Character, PackType::CharacterRide};
    std::vector<PackType> rideFilter{PackType::Ride, PackType::CharacterRide};
    std::vector<PackType> allFilter{PackType::Character, PackType::Ride, PackType::CharacterRide};

    void ReloadTable(std::function<void()> onTableReloaded);
    void UpdateSelectedIcon();
    void SetScrolling(bool enabled);
    void PlayOutEffect();
    void PlayShowEffect();
    void OnCellClicked(const DataSelectable* selectable);
    void JumpToCell(const std::string& identifier, bool instant);
    bool IsSelected(const std::string& identifier) const;
    bool IsUnlocked(const std::string& identifier) const;
    int GetCellIndexByIdentifier(const std::string& identifier) const;

    int GetNumberOfCells(eng::VirtualList& list) override;
    float GetCellViewSize(eng::VirtualList& list, int dataIndex) override;
    eng::VirtualListCell* GetCellView(eng::VirtualList& list, int dataIndex, int cellIndex) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void AddPackCells(const std::vector<PackType>& filter);
    eng::Routine ReloadDelayed(std::function<void()> onTableReloaded);

    // Pack placeholders by pack id, kept for the list's lifetime so a cell never points at a freed row.
    std::map<int, std::unique_ptr<DataSelectable>> packRows_;
    eng::RoutineHandle reloadRoutine_;
};
