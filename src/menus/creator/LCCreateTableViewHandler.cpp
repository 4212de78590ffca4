/*
 * Fills the list of the player's own levels and acts on clicks in its cells. Enabling the handler
 * waits a frame and then runs BuildList, which turns the local track files into rows and makes the
 * list reload, with this handler as its data source. Each cell keeps a copy of its row and a
 * pointer to the handler, through which its buttons continue to world or ride selection or delete
 * a file. Deleting rebuilds the rows, so the list follows the files on disk.
 */
#include "menus/creator/LCCreateTableViewHandler.h"

#include "app/IOUtil.h"
#include "data/MGLocalization.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "menus/creator/LevelCreatorViewController.h"
#include "menus/selection/SelectionTypes.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "tracks/Track.h"
#include "tracks/creator/SharedLevelCheck.h"

void LCCreateTableViewCell::SetData(LCCreateTableViewHandler* handler, const LevelCreatorCellData& row) {
    owner = handler;
    cachedData = row;
    const std::string code = row.code.value_or("");
    // A search limited to position 0 makes this a prefix test. The result is kept because the
    // click handler later chooses its route by it.
    isSharedLevel = code.rfind("UCL_", 0) == 0;
    bool empty = code.empty();
    // Both containers and both icons are set on every call, so a cell that showed another kind of
    // row before keeps nothing of it.
    if (eng::SceneObject* o = newCellContainer.Get()) o->SetActive(empty);
    if (eng::SceneObject* o = existingCellContainer.Get()) o->SetActive(!empty);
    std::string name, play;
    bool shared = false, notShared = false;
    if (isSharedLevel) {
        // Drops the four-character prefix: "UCL_AB12CD34" is shown as "AB12CD34".
        name = code.substr(4);
        shared = true;
        play = MGLocalization::GetTranslation("menu_levelcreator_play_btn");
    } else if (empty) {
        name = "NEW";
        play = MGLocalization::GetTranslation("menu_levelcreator_tabbar_create_btn");
    } else {
        // An unpublished level has no public code to show, so it gets the translated label and its
        // row index, such as the label followed by 3.
        name = MGLocalization::GetTranslation("menu_levelcreator_nonpublishedname_txt") + " " + std::to_string(row.index);
        notShared = true;
        play = MGLocalization::GetTranslation("menu_levelcreator_cell_editplay_button");
    }
    if (eng::Text* t = textLevelName.Get()) t->SetText(name);
    if (eng::Text* t = textPlay.Get()) t->SetText(play);
    if (eng::SceneObject* o = iconShared.Get()) o->SetActive(shared);
    if (eng::SceneObject* o = iconNotShared.Get()) o->SetActive(notShared);
}

void LCCreateTableViewCell::OnCreateButtonClicked() {
    // The owner is null until SetData has run.
    if (!owner) return;
    const std::string name = cachedData.fileName.value_or("");
    // The choice is stored in the player data before any screen is opened below. For an empty slot
    // the stored track name is the empty string.
    if (::PlayerData* p = GameController::PlayerData()) {
        p->selectedLocalTrackName = name;
        p->userCreatedSource = NavigateToType::LevelCreator_Create;
        p->selectedWorldIndex = Track::GetWorldIndexForLocalTrack(name);
    }
    const std::string code = cachedData.code.value_or("");
    // A shared level goes to ride selection for racing, an empty slot to world selection for a new
    // level, and the remaining case to ride selection for editing.
    if (isSharedLevel)
        owner->ContinueToRideSelect(LevelSelectionType::UserCreatedNoAd);
    else if (code.empty())
        owner->ContinueToWorldSelect();
    else
        owner->ContinueToRideSelect(LevelSelectionType::LevelEditorEdit);
}

void LCCreateTableViewCell::OnDeleteButtonClicked() {
    if (owner) owner->DeleteCell(cachedData.fileName.value_or(""));
}

void LCCreateTableViewHandler::ContinueToWorldSelect() {
    if (LevelCreatorViewController* s = levelCreatorViewController.Get()) s->ContinueToWorldSelect();
}

void LCCreateTableViewHandler::ContinueToRideSelect(LevelSelectionType type) {
    if (LevelCreatorViewController* s = levelCreatorViewController.Get()) s->ContinueToRideSelect(type);
}

void LCCreateTableViewHandler::DeleteCell(const std::string& fileName) {
    // An empty slot has no file; the downloaded level is not one of the player's own.
    if (!fileName.empty() && fileName != SharedLevelCheck::kDownloadedTrackName)
        IOUtil::DeleteFileAt(fileName + Track::fileExtension, Track::fileSubPath);
    // Runs even when no file was deleted, which brings the rows back in line with the folder.
    BuildList();
}

void LCCreateTableViewHandler::OnEnable() { StartRoutine(BuildAfterAFrame()); }

eng::Routine LCCreateTableViewHandler::BuildAfterAFrame() {
    co_await eng::NextFrame{};
    BuildList();
}

// The downloaded level's file is excluded from the listing, as it is not the player's own. Without
// a list the rows are still rebuilt, just not displayed.
void LCCreateTableViewHandler::BuildList() {
    eng::VirtualList* l = list.Get();
    if (l) l->SetDataSource(this);
    CreateListRows rows = CreateListRows::Build(
        IOUtil::GetFilesIn(Track::fileSubPath, std::string(Track::fileExtension), true,
                           {SharedLevelCheck::kDownloadedTrackName}));
    rawFileNames = std::move(rows.rawFileNames);
    cellData = std::move(rows.cellData);
    // Reloading comes after both vectors are replaced, because the list reads its count and cells
    // from cellData through this handler.
    if (l) l->ReloadData(0.0f);
}

int LCCreateTableViewHandler::GetNumberOfCells(eng::VirtualList&) { return static_cast<int>(cellData.size()); }

float LCCreateTableViewHandler::GetCellViewSize(eng::VirtualList&, int) { return cellViewSize; }

// Returns null for an index outside the rows, and also when the template yields no cell of the
// expected type.
eng::VirtualListCell* LCCreateTableViewHandler::GetCellView(eng::VirtualList& l, int dataIndex, int) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(cellData.size())) return nullptr;
    auto* cell = dynamic_cast<LCCreateTableViewCell*>(l.GetCellView(cellTemplate));
    if (!cell) return nullptr;
    cell->SetData(this, cellData[dataIndex]);
    return cell;
}

ENG_REFLECT {
    using C = LCCreateTableViewCell;
    eng::Reflect<C>("LCCreateTableViewCell")
        .Base<eng::VirtualListCell>()
        .Field("newCellContainer", &C::newCellContainer)
        .Field("existingCellContainer", &C::existingCellContainer)
        .Field("textLevelName", &C::textLevelName)
        .Field("iconShared", &C::iconShared)
        .Field("iconNotShared", &C::iconNotShared)
        .Field("textPlay", &C::textPlay)
        .Method("OnCreateButtonClicked", &C::OnCreateButtonClicked)
        .Method("OnDeleteButtonClicked", &C::OnDeleteButtonClicked);
    using H = LCCreateTableViewHandler;
    eng::Reflect<H>("LCCreateTableViewHandler")
        .Field("levelCreatorViewController", &H::levelCreatorViewController)
        .Field("cellTemplate", &H::cellTemplate)
        .Field("list", &H::list)
        .Field("cellViewSize", &H::cellViewSize);
}
