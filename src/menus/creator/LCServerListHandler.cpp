/*
 * Shows levels fetched from the server and downloads the one the player picks. Enabling the
 * handler reuses the rows it already has until their cooldown ends, and otherwise LoadRoutine
 * requests the first page and reloads the list. A cell passes its level code to
 * OnPlayTrackClicked, which starts one download at a time and gives a successful reply to
 * SharedLevelDownload::Apply. Loading and downloading share the spinner, and a load that fails for
 * want of a connection brings up the offline effect instead.
 */
#include "menus/creator/LCServerListHandler.h"

#include "app/PopupUtil.h"
#include "app/WebRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/creator/LevelCreatorViewController.h"
#include "menus/creator/SharedLevelDownload.h"
#include "tracks/creator/SharedLevelCheck.h"
#include "ui_framework/MGEffectsGroup.h"

namespace {
constexpr const char* kSrc = "LevelCreatorList";
}

void LCServerListCell::SetData(LCServerListHandler* handler, const LevelCreatorCellData& row) {
    owner = handler;
    cachedData = row;
    // Rows are level codes ("UCL_" + 8 characters): the list left out any other.
    std::string code = row.code.value_or("");
    // Strips the prefix, so "UCL_AB12CD34" reads "AB12CD34"; text of four characters or fewer is
    // shown whole, which also covers a missing code.
    if (eng::Text* t = textLevelName.Get()) t->SetText(code.size() > 4 ? code.substr(4) : code);
    if (eng::Text* t = textRatingsValue.Get()) t->SetText(std::to_string(row.rating));
    // A rating of zero counts as liked; the dislike icon needs a value below zero.
    if (eng::Image* i = imageRatingsIcon.Get()) i->SetSprite(row.rating < 0 ? iconDislike : iconLike);
}

void LCServerListCell::OnPlayButtonClicked() {
    // A row without a code has nothing to download, so the click is ignored.
    if (owner && cachedData.code) owner->OnPlayTrackClicked(*cachedData.code);
}

void LCServerListHandler::OnEnable() {
    // Cleared on each enable, so a flag left set by an earlier showing cannot block further
    // downloads.
    isDownloadingTrack = false;
    if (eng::VirtualList* l = list.Get()) l->SetDataSource(this);
    // Fetches when there are no rows or the cooldown time has passed; otherwise the rows from the
    // last load stay.
    if (cellData.empty() || serverRetrieveTimeCooldown < eng::DateTime::Now()) StartRoutine(LoadRoutine());
}

void LCServerListHandler::SetSpinner(bool shown) {
    if (eng::SceneObject* s = loadingSpinner.Get()) s->SetActive(shown);
}

eng::Routine LCServerListHandler::LoadRoutine() {
    std::string error;
    if (!SharedLevelDownload::InternetReachable()) {
        error = "no_internet";
    } else {
        SetSpinner(true);
        auto record = std::make_shared<ListLevelRequest>();
        record->Page = 0;
        record->ListType = listType_;
        record->AppVersion = eng::Application::version();
        auto request = std::make_shared<WebRequest<UCLViewsResponse>>(ListLevelRequest::kPath, HttpRequestMethod::POST,
                                                                      record, false, 0);
        while (!request->IsDone()) co_await eng::NextFrame{};
        SetSpinner(false);
        auto response = request->GetResponse();
        if (response && response->IsSuccess()) {
            // The cooldown starts on success alone, so after a failure the next enable tries
            // again. A successful reply that yields no rows is also fetched again, because empty
            // rows skip the cooldown.
            serverRetrieveTimeCooldown = eng::DateTime::Now().AddSeconds(C_ServerCooldownInSeconds);
            cellData = SharedLevelCheck::ListRows(response->content.views);
            if (eng::VirtualList* l = list.Get()) l->ReloadData(0.0f);
            co_return;
        }
        error = response ? response->Error() : std::string("unknown_error");
    }
    // Reached both without internet and after a failed request. Rows from an earlier load are left
    // in place.
    eng::Log::Error(kSrc, "Failed to load new cells: " + error);
    // Other errors are just logged, with no popup or effect.
    if (SharedLevelCheck::IsNoConnection(error)) StartRoutine(OfflineViewRoutine());
}

eng::Routine LCServerListHandler::OfflineViewRoutine() {
    MGGUI::MGEffectsGroup* in = noInternetInEffect.Get();
    if (!in) co_return;
    in->gameObject()->SetActive(true);
    // The object is activated a frame before its effect plays. The reference is then looked up
    // again, since the object may have gone during the wait.
    co_await eng::NextFrame{};
    if (MGGUI::MGEffectsGroup* again = noInternetInEffect.Get()) again->PlayForward();
}

void LCServerListHandler::OnViewWillDisappear() {
    MGGUI::MGEffectsGroup* out = noInternetOutEffect.Get();
    // The closing effect plays only if its object is active in the scene at that moment.
    if (out && out->gameObject()->activeInHierarchy()) out->PlayForward();
}

void LCServerListHandler::OnPlayTrackClicked(const std::string& code) {
    if (isDownloadingTrack) return;
    // Set before the routine starts, so a second click is dropped while the first download is
    // pending. The routine clears it on the offline exit and once the request is done.
    isDownloadingTrack = true;
    StartRoutine(DownloadRoutine(code));
}

// The code is taken by value because the routine outlives the call that started it, and the cell's
// string may be replaced by another row while the request runs.
eng::Routine LCServerListHandler::DownloadRoutine(std::string code) {
    if (!SharedLevelDownload::InternetReachable()) {
        PopupUtil::Show("error_nointernet", true, PopupUtil::Action{});
        isDownloadingTrack = false;
        co_return;
    }
    co_await eng::NextFrame{};
    SetSpinner(true);
    PopupUtil::Show("levelcreator_downloading", true, PopupUtil::Action{});
    auto record = std::make_shared<StringRequest>();
    record->data = code;
    auto request = std::make_shared<WebRequest<UCLDownloadResponse>>(UCLDownloadResponse::kPath, HttpRequestMethod::GET,
                                                                      record, false, 0);
    while (!request->IsDone()) co_await eng::NextFrame{};
    // The flag, spinner and popup are all reset before the reply is examined, so success and
    // failure alike leave the list ready for another click.
    isDownloadingTrack = false;
    SetSpinner(false);
    PopupUtil::Hide("levelcreator_downloading", true, PopupActionType::Close);
    auto response = request->GetResponse();
    // A missing response counts as a failure. The detail goes to the log while the player gets one
    // general message.
    if (!response || !response->IsSuccess()) {
        eng::Log::Error(kSrc, "download failed: " + (response ? response->Error() : std::string("unknown_error")));
        PopupUtil::Show("error_generic", true, PopupUtil::Action{});
        co_return;
    }
    // Passes on the code requested by this routine, not one read back from a cell, so the reply is
    // matched with what was asked for.
    SharedLevelDownload::Apply(response->content, code, source_, levelCreatorViewController.Get());
}

int LCServerListHandler::GetNumberOfCells(eng::VirtualList&) { return static_cast<int>(cellData.size()); }

float LCServerListHandler::GetCellViewSize(eng::VirtualList&, int) { return cellViewSize; }

eng::VirtualListCell* LCServerListHandler::GetCellView(eng::VirtualList& l, int dataIndex, int) {
    // The index is checked before a cell is taken from the list, so a stale index uses up no cell.
    if (dataIndex < 0 || dataIndex >= static_cast<int>(cellData.size())) return nullptr;
    auto* cell = dynamic_cast<LCServerListCell*>(l.GetCellView(cellTemplate));
    if (!cell) return nullptr;
    cell->SetData(this, cellData[dataIndex]);
    return cell;
}

// The new and top-rated variants register only their base, and so add no fields or methods of
// their own here.
ENG_REFLECT {
    using C = LCServerListCell;
    eng::Reflect<C>("LCServerListCell")
        .Base<eng::VirtualListCell>()
        .Field("textLevelName", &C::textLevelName)
        .Field("textRatingsValue", &C::textRatingsValue)
        .Field("imageRatingsIcon", &C::imageRatingsIcon)
        .Field("iconLike", &C::iconLike)
        .Field("iconDislike", &C::iconDislike)
        .Method("OnPlayButtonClicked", &C::OnPlayButtonClicked);
    eng::Reflect<LCNewTableViewCell>("LCNewTableViewCell").Base<C>();
    eng::Reflect<LCTopRatedTableViewCell>("LCTopRatedTableViewCell").Base<C>();
    using H = LCServerListHandler;
    eng::Reflect<H>("LCServerListHandler")
        .Field("levelCreatorViewController", &H::levelCreatorViewController)
        .Field("cellTemplate", &H::cellTemplate)
        .Field("list", &H::list)
        .Field("cellViewSize", &H::cellViewSize)
        .Field("noInternetInEffect", &H::noInternetInEffect)
        .Field("noInternetOutEffect", &H::noInternetOutEffect)
        .Field("loadingSpinner", &H::loadingSpinner)
        .Method("OnPlayTrackClicked", &H::OnPlayTrackClicked);
    eng::Reflect<LCNewTableViewHandler>("LCNewTableViewHandler").Base<H>();
    eng::Reflect<LCTopRatedTableViewHandler>("LCTopRatedTableViewHandler").Base<H>();
}
