/*
 * Filters what the server sends before the level creator uses it, and sorts its error texts into
 * views and popups. List rows are judged one at a time, so a bad one is dropped and the rest stay,
 * whereas a downloaded level is refused whole at its first failed test.
 */
#include "tracks/creator/SharedLevelCheck.h"

#include <typeindex>

#include "app/VLResources.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "tracks/LevelUpload.h"
#include "tracks/Track.h"
#include "tracks/TrackManager.h"

namespace {
constexpr const char* kSrc = "SharedLevel";

bool TemplateExists(const std::string& path) {
    // Null when no extensions are registered for templates; then no piece counts as known.
    const auto* ext = eng::Resources::ExtensionsOf(std::type_index(typeid(eng::TemplateAsset)));
    return ext && eng::Resources::Exists(VLResources::Prefixed(ResourceType::IP_SPECIFIC, path), *ext);
}
}  // namespace

std::vector<LevelCreatorCellData> SharedLevelCheck::ListRows(const std::vector<UCLViewResponse>& views) {
    std::vector<LevelCreatorCellData> rows;
    for (const UCLViewResponse& v : views) {
        if (!LevelUpload::IsLevelCode(v.UclId)) {
            eng::Log::Warnf(kSrc, "list row \"{}\" is no level code and is left out", v.UclId.substr(0, 40));
            continue;
        }
        LevelCreatorCellData row;
        // Counts kept rows, not views: if the second of three views is dropped, the third gets
        // index 1.
        row.index = static_cast<int>(rows.size());
        row.code = v.UclId;
        row.isShared = true;
        row.rating = v.RatingScore;
        row.timestampUTC = v.TimeStampUTC;
        row.creatorId = v.CreatorId;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool SharedLevelCheck::IsKnownPiece(const std::string& source) {
    // Has to come before the lookups, which join the source to a folder path as it stands.
    if (!Track::IsPlainPieceName(source)) return false;
    return TemplateExists(std::string(TrackManager::piecesPath) + source) ||
           TemplateExists(std::string(TrackManager::oldPiecesPath) + source);
}

bool SharedLevelCheck::IsPlayableLevel(const std::string& trackJson) {
    std::optional<Track> track = Track::InternalLoadTrack(trackJson);
    if (!track) {
        eng::Log::Error(kSrc, "downloaded level is no readable track");
        return false;
    }
    // Exactly 100 pieces still pass. The count is tested before the loop, so an oversized level
    // costs no template lookups.
    if (track->Blocks.size() > kMaxPieces) {
        eng::Log::Errorf(kSrc, "downloaded level has {} pieces, more than {}", track->Blocks.size(), kMaxPieces);
        return false;
    }
    for (const PieceData& block : track->Blocks) {
        if (!IsKnownPiece(block.Source)) {
            eng::Log::Errorf(kSrc, "downloaded level names the unknown piece \"{}\"", block.Source.substr(0, 40));
            return false;
        }
    }
    return true;
}

bool SharedLevelCheck::IsNoConnection(std::string_view error) {
    return error == "no_internet" || error == "The request timed out" || error == "timeout";
}

// Texts not matched here, the connection errors among them, fall to the generic popup.
const char* SharedLevelCheck::DownloadErrorPopup(std::string_view error) {
    if (error == "invalid_key") return "levelcreator_invalidkey";
    if (error == "key_not_found" || error == "empty_data") return "levelcreator_levelnotfound";
    return "error_generic";
}
