#pragma once
// Puts its camera beside a level's start once the scene's tracks are built (the track preview scene).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class TrackPreviewCamera : public eng::Component {
public:
    // Where the camera stands and where it looks, relative to the start pose.
    eng::Vector3 offset{14.0f, 7.0f, -24.0f};
    eng::Vector3 lookOffset{14.0f, 0.0f, 0.0f};

    void Start() override;

private:
    eng::Routine WaitForTrack();
};
