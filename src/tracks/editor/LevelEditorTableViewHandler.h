#pragma once
// The palette's data source: the pieces the data sheet offers in the editor, one cell each.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/VirtualList.h"
#include "tracks/TrackPieceViewData.h"

class LevelEditorViewController;

class LevelEditorTableViewHandler : public eng::Component, public eng::IVirtualListDataSource {
public:
    // Where the palette's own drawings of the pieces lie, by piece name; a piece without one shows
    // its template's icon.
    static constexpr const char* paletteIconsPath = "GUI/LevelEditor/Pieces/";

    float cellViewSize = 240.0f;
    eng::Ref<eng::VirtualList> list;
    eng::Ref<LevelEditorViewController> viewController;
    std::string cellTemplate;
    std::vector<TrackPieceViewData> cellData;

    void OnEnable() override;
    // Fills cellData from the piece templates and the sheet, and reloads the list.
    void LoadPalette();

    int GetNumberOfCells(eng::VirtualList& list) override;
    float GetCellViewSize(eng::VirtualList& list, int dataIndex) override;
    eng::VirtualListCell* GetCellView(eng::VirtualList& list, int dataIndex, int cellIndex) override;

private:
    eng::Routine LoadRoutine();
    eng::RoutineHandle loading_;
};
