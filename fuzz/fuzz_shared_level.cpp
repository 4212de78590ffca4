// Fuzzes what the level creator takes from the server and the player: a "ucl/download" reply, a
// "ucl/list" reply and a typed code. Nothing crashes; a level is only accepted within the track
// parser's limits, at most 100 pieces, each a piece the game has; a list row or name only as a code.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzQuiet.h"
#include "app/WebRequest.h"
#include "engine/core/Engine.h"
#include "tracks/LevelUpload.h"
#include "tracks/Track.h"
#include "tracks/creator/SharedLevelCheck.h"
#include "tracks/creator/SharedLevelRecords.h"

namespace {

void CheckDownload(std::string_view text) {
    WebResponse<UCLDownloadResponse> reply = ParseResponse<UCLDownloadResponse>(200, text);
    if (!reply.IsSuccess()) return;
    if (reply.content.uclViewData) (void)LevelUpload::IsLevelCode(reply.content.uclViewData->UclId);
    if (!SharedLevelCheck::IsPlayableLevel(reply.content.data)) return;
    auto track = Track::InternalLoadTrack(reply.content.data);
    if (!track || track->Blocks.size() > SharedLevelCheck::kMaxPieces) __builtin_trap();
    for (const PieceData& b : track->Blocks)
        if (!Track::IsPlainPieceName(b.Source) || !SharedLevelCheck::IsKnownPiece(b.Source)) __builtin_trap();
}

void CheckList(std::string_view text) {
    WebResponse<UCLViewsResponse> reply = ParseResponse<UCLViewsResponse>(200, text);
    if (!reply.IsSuccess()) return;
    for (const LevelCreatorCellData& row : SharedLevelCheck::ListRows(reply.content.views))
        if (!row.code || !LevelUpload::IsLevelCode(*row.code)) __builtin_trap();
}

void CheckTypedCode(const std::string& typed) {
    std::string code = "UCL_" + typed;
    if (!LevelUpload::IsLevelCode(code)) return;
    if (code.size() != 12 || code.find("..") != std::string::npos || code.find('/') != std::string::npos ||
        code.find('\\') != std::string::npos)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The piece templates are looked up through the engine's resources.
    static std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: CheckDownload(text); break;
        case 1: CheckList(text); break;
        default: CheckTypedCode(text); break;
    }
    return 0;
}
