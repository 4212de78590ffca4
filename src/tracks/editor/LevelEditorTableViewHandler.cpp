/*
 * Builds the palette's entries and serves them to the virtual list as its data source. OnEnable
 * registers with the track manager and the list, then starts a routine that calls LoadPalette a
 * frame later. LoadPalette joins the piece templates with the data sheet's rows by name and
 * reloads the list, which then asks for the count, size and cells. Until that has run once,
 * cellData is empty and the list is told there are no cells.
 */
#include "tracks/editor/LevelEditorTableViewHandler.h"

#include "app/VLResources.h"
#include "data/DataCatalogueModels.h"
#include "data/DataManager.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Sprite.h"
#include "tracks/TrackManager.h"
#include "tracks/editor/LevelEditorTableViewCell.h"
#include "tracks/editor/LevelEditorViewController.h"

void LevelEditorTableViewHandler::OnEnable() {
    if (TrackManager::Exists()) TrackManager::Instance()->LevelEditorTableViewHandler = eng::Ref<eng::Component>(this);
    if (eng::VirtualList* l = list.Get()) l->SetDataSource(this);
    loading_ = StartRoutine(LoadRoutine());
}

eng::Routine LevelEditorTableViewHandler::LoadRoutine() {
    // LoadPalette skips all templates if there is no TrackManager, so the wait gives one that
    // starts in this same frame time to register.
    co_await eng::NextFrame{};
    LoadPalette();
}

void LevelEditorTableViewHandler::LoadPalette() {
    auto templates = VLResources::LoadAll<eng::TemplateAsset>(ResourceType::IP_SPECIFIC, "Track Data/Pieces");
    auto sheet = DataManager::DataSheet();
    const DataTrackPieceModel* table = sheet ? sheet->TrackPieces.get() : nullptr;
    TrackManager* manager = TrackManager::Exists() ? TrackManager::Instance() : nullptr;
    cellData.clear();
    for (const auto& asset : templates) {
        // Without the sheet's table or a manager the loop adds nothing, and the list is still
        // reloaded, as an empty palette.
        if (!asset || !table || !manager) continue;
        const std::string& name = asset->root.name;
        if (!table->IsVisibleToUser(name)) continue;
        const DataTrackPiece* row = table->GetById(name);
        if (!row) continue;
        Piece* piece = manager->LoadPieceTemplateNow(name);
        // A template that comes back under another name is dropped, so an entry cannot pair one
        // piece with another piece's row and icon.
        if (!piece || piece->gameObject()->name() != name) continue;
        TrackPieceViewData entry(piece, row->amount);
        std::string icon = std::string(paletteIconsPath) + name;
        if (eng::Resources::Exists(icon, {".png"})) entry.icon = eng::Resources::Load<eng::Sprite>(icon);
        cellData.push_back(std::move(entry));
    }
    eng::Log::Infof("LevelEditorTableViewHandler", "the palette offers {} pieces", cellData.size());
    if (eng::VirtualList* l = list.Get()) l->ReloadData();
}

int LevelEditorTableViewHandler::GetNumberOfCells(eng::VirtualList&) { return static_cast<int>(cellData.size()); }

float LevelEditorTableViewHandler::GetCellViewSize(eng::VirtualList&, int) { return cellViewSize; }

eng::VirtualListCell* LevelEditorTableViewHandler::GetCellView(eng::VirtualList& l, int dataIndex, int) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(cellData.size())) return nullptr;
    // The cast gives null when the cell made from cellTemplate is of another type.
    auto* cell = dynamic_cast<LevelEditorTableViewCell*>(l.GetCellView(cellTemplate));
    if (!cell) return nullptr;
    cell->UpdateCellVisuals(&cellData[static_cast<size_t>(dataIndex)]);
    // The cell reaches the palette's scroll view and the delete button through this reference;
    // without it, its scroll drags would do nothing.
    cell->ViewController = viewController;
    return cell;
}

ENG_REFLECT {
    using H = LevelEditorTableViewHandler;
    eng::Reflect<H>("LevelEditorTableViewHandler")
        .Field("cellViewSize", &H::cellViewSize)
        .Field("list", &H::list)
        .Field("viewController", &H::viewController)
        .Field("cellTemplate", &H::cellTemplate);
}
