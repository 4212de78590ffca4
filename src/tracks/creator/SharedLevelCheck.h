#pragma once
// What the level creator takes from the server only after checking it: list rows whose id is a
// level code, and downloaded levels the editor could have made (the track parser's limits, at most
// 100 pieces, each piece a template the game has).

#include <string>
#include <string_view>
#include <vector>

#include "tracks/creator/LevelCreatorCellData.h"
#include "tracks/creator/SharedLevelRecords.h"

class SharedLevelCheck {
public:
    static constexpr size_t kMaxPieces = 100;
    static constexpr const char* kDownloadedTrackName = "ucl_downloaded";

    // One row per view in the server's order; a view whose UclId is no level code is left out, logged.
    static std::vector<LevelCreatorCellData> ListRows(const std::vector<UCLViewResponse>& views);
    // Whether a downloaded track text may be stored and raced; the reason is logged when not.
    static bool IsPlayableLevel(const std::string& trackJson);
    // Whether a piece source names a track piece template of the game.
    static bool IsKnownPiece(const std::string& source);

    // The list errors that mean no connection, which show the offline view.
    static bool IsNoConnection(std::string_view error);
    // The Download tab's popup for a download error.
    static const char* DownloadErrorPopup(std::string_view error);
};
