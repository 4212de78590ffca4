#pragma once
// The daily challenge's ghosts as the race director sees them: the recorder on the rider object and
// the ghost rider spawned from the race scene's ghost template. Ghost recording and playback live
// with the daily challenge, which implements these; a template without them spawns no ghost.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Ride;
namespace eng {
class Camera;
}

using GhostBytes = std::vector<unsigned char>;

class IGhostRecorder {
public:
    virtual ~IGhostRecorder() = default;
    virtual void StartRecording() = 0;
    virtual void StopRecording() = 0;
    virtual void ClearRecording() = 0;
    virtual GhostBytes GetRecordingBytes() const = 0;
};

class IGhostPlayer {
public:
    virtual ~IGhostPlayer() = default;
    // Ready to race: its models are assembled, or it has none to assemble (an unreadable recording
    // or one naming no models counts as a ghost without a recording, never as one still loading).
    virtual bool IsFullyInitialized() const = 0;
    // The recording to replay; none in a campaign level, where the ghost finds the level's own.
    virtual void LoadRecording(const std::optional<GhostBytes>& recording) = 0;
    virtual void PlayRecording() = 0;
    virtual void ResetGhost() = 0;
    virtual float FurthestDistance() const = 0;
    // The ghost ride's following camera, for an observed race.
    virtual eng::Camera* FollowingCamera() const = 0;
    // The ghost's ride, whose strength the obstacles compare while the ghost is watched.
    virtual ::Ride* RideInstance() const { return nullptr; }
    // Run when the replay reaches its end.
    std::function<void()> OnDidFinishGhost;
};
