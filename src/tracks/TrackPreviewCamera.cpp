/*
 * Waits frame by frame until the track manager exists and reports its tracks loaded, then places
 * the camera once. Both offsets are added to the same start position in world axes, without
 * turning them by any start rotation.
 */
#include "tracks/TrackPreviewCamera.h"

#include "engine/core/Reflection.h"
#include "tracks/TrackManager.h"

void TrackPreviewCamera::Start() { StartRoutine(WaitForTrack()); }

eng::Routine TrackPreviewCamera::WaitForTrack() {
    while (!TrackManager::Exists() || !TrackManager::Instance()->AllTracksLoaded()) co_await eng::NextFrame{};
    eng::Vector3 start = TrackManager::Instance()->GetStartingPosition(std::nullopt);
    transform()->SetPosition(start + offset);
    transform()->LookAt(start + lookOffset);
}

ENG_REFLECT {
    eng::Reflect<TrackPreviewCamera>("TrackPreviewCamera")
        .Field("offset", &TrackPreviewCamera::offset)
        .Field("lookOffset", &TrackPreviewCamera::lookOffset);
}
