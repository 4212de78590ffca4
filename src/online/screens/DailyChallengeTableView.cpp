/*
 * Shows the ranking of the daily challenge as reusable rows. ReloadData asks the controller for
 * scores; the answer is converted row by row into cellData, the list is reloaded, and GetCellView
 * then fills a cell for each index the list asks for. Each cell keeps its own copy of the row and
 * a raw pointer to its handler, through which a click on the ghost button travels back to the
 * screen. Since cells are reused for other rows, what one row sets on a cell has to be undone or
 * overwritten by the next.
 */
#include <cmath>

#include "app/UIExtensions.h"
#include "app/VLResources.h"
#include "data/DataCharacterModel.h"
#include "data/DataDailyChallengeModels.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "online/DailyChallengeController.h"
#include "online/screens/DailyChallengeTableViewCell.h"
#include "online/screens/DailyChallengeTableViewHandler.h"
#include "race/GameController.h"

// Going through a whole number keeps decimals out of the text: 101.5 gives "102m" and 103.5 gives
// "104m".
std::string DistanceText(float metres) {
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(metres)))) + "m";
}

// Used for the list's rows and for the pinned own row alike, so both show the same values. A new
// server field reaches the cells only if it is copied here.
DailyChallengeCellData CellDataFromRow(const DailyChallengeScoreRankResponse& row) {
    DailyChallengeCellData d;
    d.UserId = row.UserId;
    d.Rank = row.Rank;
    d.PreviousRank = row.PreviousRank;
    d.Name = row.Name;
    d.Score = row.DistanceScore;
    d.IsUser = row.IsUser;
    d.IsFacebookUser = row.IsFacebookUser;
    d.CharacterIdentifier = row.CharacterId;
    d.RideIdentifier = row.RideId;
    d.PlayerLevel = row.PlayerLevel;
    d.HasGhostData = row.HasGhostData;
    d.StatBalance = row.StatBalance;
    d.StatBoost = row.StatBoost;
    d.StatSpecial = row.StatSpecial;
    d.StatAcceleration = row.StatAcceleration;
    d.StatSpeed = row.StatSpeed;
    d.StatStrength = row.StatStrength;
    d.AnteAmount = row.AnteAmount;
    return d;
}

// ---------------------------------------------------------------- row
void DailyChallengeTableViewCell::SetData(int i, const DailyChallengeCellData& data, DailyChallengeTableViewHandler* o) {
    // Index and data must be stored before UpdateValues, which reads both. The data is a copy, so
    // a later refresh or click still works after the handler has cleared its cellData.
    index = i;
    cachedData = data;
    owner = o;
    UpdateValues();
}

void DailyChallengeTableViewCell::UpdateValues() {
    // A refresh may come before the first SetData; there is nothing to show then and the cell is
    // left as it is.
    if (!cachedData) return;
    const DailyChallengeCellData& d = *cachedData;
    auto sheet = GameController::DataSheet();
    if (eng::SceneObject* o = raceGhostButtonParentObj.Get()) o->SetActive(d.HasGhostData);
    if (eng::SceneObject* o = playerLevelParentObj.Get()) {
        // Level 0 counts as no level: the badge is hidden and its sprite and text are not touched.
        o->SetActive(d.PlayerLevel != 0);
        if (d.PlayerLevel != 0) {
            // The badge follows the league that this row's player has reached by level, not the
            // league whose ranking is on show. Without league data it falls back to bronze.
            DailyChallengeLeague league = sheet && sheet->DailyChallengeLeagues
                                              ? sheet->DailyChallengeLeagues->GetLeagueUnlockedForLevel(d.PlayerLevel)
                                              : DailyChallengeLeague::Bronze;
            if (eng::Image* img = levelBackgroundImage.Get())
                img->SetSprite(league == DailyChallengeLeague::Silver ? levelBackgroundSilverSprite
                               : league == DailyChallengeLeague::Gold ? levelBackgroundGoldSprite
                                                                      : levelBackgroundBronzeSprite);
            if (eng::Text* t = playerlevel.Get()) t->SetText(std::to_string(d.PlayerLevel));
        }
    }
    if (eng::Text* t = playername.Get(); t && !d.Name.empty()) t->SetText(d.Name);
    if (eng::Text* t = distance.Get()) t->SetText(DistanceText(d.Score));
    if (eng::Text* t = rank.Get()) t->SetText(std::to_string(d.Rank));
    // A smaller rank is better, so a negative change is a climb: from rank 8 to rank 5 gives -3,
    // shown as "3" with positiveRankSprite.
    int change = d.Rank - d.PreviousRank;
    if (eng::Text* t = deltaRankText.Get()) {
        t->gameObject()->SetActive(change != 0);
        // The sign is dropped because the image beside the number already tells the direction.
        if (change != 0) t->SetText(std::to_string(change < 0 ? -change : change));
    }
    if (eng::Image* img = updownRankImage.Get())
        img->SetSprite(change == 0 ? normalRankSprite : change < 0 ? positiveRankSprite : negativeRankSprite);
    if (eng::Image* bg = backgroundImage.Get()) {
        // The tint is reset first, as the podium branch below sets only a sprite and would
        // otherwise keep the colour of the row this cell showed before.
        bg->SetColor(eng::Color(1.0f));
        std::shared_ptr<eng::Sprite> podium = d.Rank == 1   ? backgroundGoldSprite
                                              : d.Rank == 2 ? backgroundSilverSprite
                                              : d.Rank == 3 ? backgroundBronzeSprite
                                                            : nullptr;
        // Tested before the podium, so the player's own row keeps its own colour even at rank 1, 2
        // or 3.
        if (d.IsUser) {
            bg->SetSprite(nullptr);
            bg->SetColor(playerBackgroundColor);
        } else if (podium) {
            bg->SetSprite(podium);
        } else {
            // Clears a podium sprite left from an earlier use of the cell, so that the plain
            // stripe colour shows.
            bg->SetSprite(nullptr);
            // The index counts from zero, so index 1, the second row on screen, gets
            // evenBackgroundColor.
            bg->SetColor(index % 2 != 0 ? evenBackgroundColor : oddBackgroundColor);
        }
    }
    if (eng::Image* img = characterImage.Get(); img && sheet && sheet->Characters && !d.CharacterIdentifier.empty()) {
        if (const DataCharacter* c = sheet->Characters->GetCharacterByIdentifier(d.CharacterIdentifier)) {
            auto sprite = VLResources::Load<eng::Sprite>(ResourceType::IP_SPECIFIC, c->GetSmallImagePath().value_or(""));
            if (sprite) {
                // Done only once the sprite has loaded, so that material and picture change
                // together and never belong to two different characters.
                UIExtensions::UpdateMaterialOnImage(img, c->materialOverride);
                img->SetSprite(sprite);
            }
        }
    }
    if (eng::Image* img = rideImage.Get(); img && sheet && sheet->Rides) {
        if (const DataRide* r = sheet->Rides->GetRideByIdentifier(d.RideIdentifier)) {
            // A ride with a character icon override has its separate ride picture hidden.
            if (!r->characterIconOverride.empty()) {
                img->gameObject()->SetActive(false);
            } else if (auto sprite = VLResources::Load<eng::Sprite>(ResourceType::IP_SPECIFIC,
                                                                     r->GetSmallImagePath().value_or(""))) {
                UIExtensions::UpdateMaterialOnImage(img, r->materialOverride);
                img->SetSprite(sprite);
                // Needed because the same cell may have hidden the picture for an earlier row's
                // ride.
                img->gameObject()->SetActive(true);
            }
        }
    }
}

void DailyChallengeTableViewCell::OnClickedDownloadGhostDataButton() {
    // Both are unset until the first SetData, and a click before that is ignored.
    if (owner && cachedData) owner->OnClickedDownloadGhostDataButton(*cachedData);
}

// ---------------------------------------------------------------- list
void DailyChallengeTableViewHandler::OnEnable() {
    if (eng::VirtualList* l = list.Get()) l->SetDataSource(this);
}

void DailyChallengeTableViewHandler::SetLoading(bool loading) {
    if (eng::SceneObject* o = blackOverlayObject.Get()) o->SetActive(loading);
    if (eng::Text* t = loadingDataText.Get()) t->gameObject()->SetActive(loading);
}

void DailyChallengeTableViewHandler::ReloadData(std::function<void()> callback) {
    // One callback is held at a time: a second reload before the answer replaces the first one's
    // callback.
    OnReceivedLeaderboardDataCallback = std::move(callback);
    cellData.clear();
    SetLoading(true);
    DailyChallengeController* dc = DailyChallengeController::Instance();
    if (!dc) return;
    // The answer arrives later, perhaps after this component is gone, so the lambda holds a Ref
    // and tests it instead of capturing this.
    eng::Ref<DailyChallengeTableViewHandler> self(this);
    dc->GetScores([self](std::optional<DailyChallengeScoreRanksResponse> response) {
        if (self) self->OnReceivedLeaderboardData(response);
    });
}

void DailyChallengeTableViewHandler::OnReceivedLeaderboardData(const std::optional<DailyChallengeScoreRanksResponse>& response) {
    cellData.clear();
    if (!response) {
        SetLoading(false);
        return;
    }
    int playerIndex = -1;
    for (const DailyChallengeScoreRankResponse& row : response->scores) {
        cellData.push_back(CellDataFromRow(row));
        // The row has just been appended, so its index is the new size less one.
        if (row.IsUser) playerIndex = static_cast<int>(cellData.size()) - 1;
    }
    if (DailyChallengeTableViewCell* pinned = playerCell.Get()) {
        // The pinned row appears only if the server sent the player's own score and no returned
        // row is the player's; otherwise the player would be listed twice.
        bool show = response->ownScore && response->ownScore->IsUser && playerIndex < 0;
        pinned->gameObject()->SetActive(show);
        // The index -1 marks the pinned row, which has no place in cellData.
        if (show) pinned->SetData(-1, CellDataFromRow(*response->ownScore), this);
    }
    eng::VirtualList* l = list.Get();
    if (l) {
        if (l->dataSource() != this) l->SetDataSource(this);
        l->ReloadData(0.0f);
    }
    SetLoading(false);
    // Moved out and cleared before the call, so that a callback which starts another ReloadData
    // can store its own callback without having it wiped afterwards.
    std::function<void()> callback = std::move(OnReceivedLeaderboardDataCallback);
    OnReceivedLeaderboardDataCallback = nullptr;
    if (callback) callback();
    // Must follow the list's reload, since the index refers to the new rows.
    if (l && playerIndex >= 0) l->JumpToDataIndex(playerIndex, 0.5f, 0.5f);
}

void DailyChallengeTableViewHandler::OnClickedDownloadGhostDataButton(const DailyChallengeCellData& data) {
    if (OnClickedDownloadGhostButton) OnClickedDownloadGhostButton(data);
}

int DailyChallengeTableViewHandler::GetNumberOfCells(eng::VirtualList&) { return static_cast<int>(cellData.size()); }

float DailyChallengeTableViewHandler::GetCellViewSize(eng::VirtualList&, int) { return cellViewSize; }

eng::VirtualListCell* DailyChallengeTableViewHandler::GetCellView(eng::VirtualList& l, int dataIndex, int) {
    auto* cell = dynamic_cast<DailyChallengeTableViewCell*>(l.GetCellView(cellTemplate));
    // The bounds check keeps an index outside the current rows from reading past cellData; the
    // cell is then returned unfilled.
    if (cell && dataIndex >= 0 && dataIndex < static_cast<int>(cellData.size())) cell->SetData(dataIndex, cellData[dataIndex], this);
    return cell;
}

// Registers the fields set up from outside. Working state such as cachedData, owner and index is
// left out, because SetData fills it.
ENG_REFLECT {
    using C = DailyChallengeTableViewCell;
    eng::Reflect<C>("DailyChallengeTableViewCell")
        .Field("cellIdentifier", &C::cellIdentifier)
        .Field("backgroundGoldSprite", &C::backgroundGoldSprite)
        .Field("backgroundSilverSprite", &C::backgroundSilverSprite)
        .Field("backgroundBronzeSprite", &C::backgroundBronzeSprite)
        .Field("levelBackgroundGoldSprite", &C::levelBackgroundGoldSprite)
        .Field("levelBackgroundSilverSprite", &C::levelBackgroundSilverSprite)
        .Field("levelBackgroundBronzeSprite", &C::levelBackgroundBronzeSprite)
        .Field("backgroundImage", &C::backgroundImage)
        .Field("evenBackgroundColor", &C::evenBackgroundColor)
        .Field("oddBackgroundColor", &C::oddBackgroundColor)
        .Field("playerBackgroundColor", &C::playerBackgroundColor)
        .Field("playerLevelParentObj", &C::playerLevelParentObj)
        .Field("raceGhostButtonParentObj", &C::raceGhostButtonParentObj)
        .Field("characterImage", &C::characterImage)
        .Field("rideImage", &C::rideImage)
        .Field("levelBackgroundImage", &C::levelBackgroundImage)
        .Field("playerlevel", &C::playerlevel)
        .Field("playername", &C::playername)
        .Field("distance", &C::distance)
        .Field("rank", &C::rank)
        .Field("deltaRankText", &C::deltaRankText)
        .Field("updownRankImage", &C::updownRankImage)
        .Field("normalRankSprite", &C::normalRankSprite)
        .Field("positiveRankSprite", &C::positiveRankSprite)
        .Field("negativeRankSprite", &C::negativeRankSprite)
        .Method("OnClickedDownloadGhostDataButton", &C::OnClickedDownloadGhostDataButton);
    using H = DailyChallengeTableViewHandler;
    eng::Reflect<H>("DailyChallengeTableViewHandler")
        .Field("playerCell", &H::playerCell)
        .Field("loadingDataText", &H::loadingDataText)
        .Field("blackOverlayObject", &H::blackOverlayObject)
        .Field("cellTemplate", &H::cellTemplate)
        .Field("list", &H::list)
        .Field("cellViewSize", &H::cellViewSize);
}
