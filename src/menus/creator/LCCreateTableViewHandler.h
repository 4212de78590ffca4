#pragma once
// The Create tab's list: the player's own levels in ten slots, each cell opening the editor on a new
// level, editing an unpublished one or racing a shared one, and deleting a level's file.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/VirtualList.h"
#include "tracks/creator/LevelCreatorCellData.h"

namespace eng {
class Text;
}
class LevelCreatorViewController;
class LCCreateTableViewHandler;
enum class LevelSelectionType;

class LCCreateTableViewCell : public eng::VirtualListCell {
public:
    eng::Ref<eng::SceneObject> newCellContainer, existingCellContainer;
    eng::Ref<eng::Text> textLevelName;
    eng::Ref<eng::SceneObject> iconShared, iconNotShared;
    eng::Ref<eng::Text> textPlay;
    LCCreateTableViewHandler* owner = nullptr;
    LevelCreatorCellData cachedData;
    bool isSharedLevel = false;

    void SetData(LCCreateTableViewHandler* handler, const LevelCreatorCellData& row);
    void OnCreateButtonClicked();
    void OnDeleteButtonClicked();
};

class LCCreateTableViewHandler : public eng::Component, public eng::IVirtualListDataSource {
public:
    eng::Ref<LevelCreatorViewController> levelCreatorViewController;
    std::string cellTemplate;
    eng::Ref<eng::VirtualList> list;
    float cellViewSize = 100.0f;
    std::vector<LevelCreatorCellData> cellData;
    std::vector<std::string> rawFileNames;

    void ContinueToWorldSelect();
    void ContinueToRideSelect(LevelSelectionType type);
    void DeleteCell(const std::string& fileName);
    // Rebuilds the rows from the local track files and reloads the list at its start.
    void BuildList();

    int GetNumberOfCells(eng::VirtualList& list) override;
    float GetCellViewSize(eng::VirtualList& list, int dataIndex) override;
    eng::VirtualListCell* GetCellView(eng::VirtualList& list, int dataIndex, int cellIndex) override;

    void OnEnable() override;

private:
    eng::Routine BuildAfterAFrame();
};
