/*
 * Takes a downloaded level from the server's reply to the ride selection. The checks come first,
 * then the level is written to disk, and only after that is the profile changed, so a refusal at
 * any step leaves the profile's choice as it was. At the end the download event is sent and the
 * calling screen, if there is one, moves on.
 */
#include "menus/creator/SharedLevelDownload.h"

#include "app/IOUtil.h"
#include "app/PopupUtil.h"
#include "app/VersionComparer.h"
#include "data/DataLinks.h"
#include "engine/core/Log.h"
#include "engine/data/Application.h"
#include "menus/creator/LevelCreatorViewController.h"
#include "menus/selection/SelectionTypes.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/NubraEvents.h"
#include "tracks/LevelUpload.h"
#include "tracks/Track.h"
#include "tracks/creator/SharedLevelCheck.h"

namespace {
constexpr const char* kSrc = "SharedLevel";

// The shared way out for refusals: the log gets the exact reason, the player a general error
// popup.
DownloadOutcome Refuse(const std::string& why) {
    eng::Log::Error(kSrc, why);
    PopupUtil::Show("error_generic", true, PopupUtil::Action{});
    return DownloadOutcome::Refused;
}
}  // namespace

// The check is a replaceable function; when none is set, the answer is offline.
bool SharedLevelDownload::InternetReachable() {
    return DataLinks::Get().internetReachable && DataLinks::Get().internetReachable();
}

DownloadOutcome SharedLevelDownload::Apply(const UCLDownloadResponse& reply, const std::string& requestedCode,
                                           NavigateToType source, LevelCreatorViewController* screen) {
    if (reply.uclViewData &&
        VersionComparer::CompareVersions(eng::Application::version(), reply.uclViewData->AppVersion) < 0) {
        PopupUtil::Show("PopupUCLAppUpdate", true, PopupUtil::Action{});
        return DownloadOutcome::NeedsAppUpdate;
    }
    // The name becomes the race's track name and the rating's key: only a level code is taken.
    const std::string& name = reply.uclViewData ? reply.uclViewData->UclId : requestedCode;
    if (!LevelUpload::IsLevelCode(name)) return Refuse("downloaded level's id is no level code");
    if (!SharedLevelCheck::IsPlayableLevel(reply.data)) return Refuse("downloaded level is refused");
    ::PlayerData* p = GameController::PlayerData();
    if (!p) return Refuse("downloaded level has no profile to go to");
    // Each download goes to the same file and replaces the last one. Writing it before the profile
    // changes means a failed write cannot leave the profile naming a level that was not stored.
    if (!IOUtil::SaveText(reply.data, std::string(SharedLevelCheck::kDownloadedTrackName) + Track::fileExtension,
                          Track::fileSubPath))
        return Refuse("downloaded level could not be stored");
    p->selectedLocalTrackName = name;
    if (reply.uclViewData) {
        p->selectedLocalTrackRating = reply.uclViewData->RatingScore;
        p->selectedLocalTrackCreatorId = reply.uclViewData->CreatorId;
    }
    p->userCreatedSource = source;
    NubraEvents::TrackUCLDownloadEvent();
    // Comes after the track name is stored, because ContinueToRideSelect derives the world from
    // it. Without a screen the level is still taken and the result is the same.
    if (screen) screen->ContinueToRideSelect(LevelSelectionType::UserCreated);
    return DownloadOutcome::Continued;
}
