#pragma once
// One scenery tile of a background, spanning from Start to End, repeated along x.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class BackgroundSegment : public eng::Component {
public:
    eng::Ref<eng::Transform> Start;
    eng::Ref<eng::Transform> End;
    eng::Ref<eng::Transform> TrackSpaceOrigin;

    float GroundCoord() const;
    // Puts copy i of n on the tile, among those k = -i (mod n), whose centre is nearest the camera.
    void SetPosition(const eng::Vector3& cameraPosition, int tileCount, int index);
    void SetPosition(int k);
    // The tile number copy i takes for a camera position (what SetPosition places).
    int TileFor(const eng::Vector3& cameraPosition, int tileCount, int index) const;
};
