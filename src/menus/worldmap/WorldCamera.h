#pragma once
// The world map's camera rig: a target kept inside a box, followed through two chained smoothing
// filters so a new target glides and a drag moves at once.

#include "app/SingleSceneSingleton.h"
#include "engine/core/Math.h"

class WorldCamera : public SingleSceneSingleton<WorldCamera> {
public:
    eng::Vector3 BoundsLower{0.0f};
    eng::Vector3 BoundsUpper{0.0f};
    // Seconds for the gap to the target to halve.
    float Smoothing = 0.25f;
    eng::Vector3 targetPosition{0.0f};
    eng::Vector3 targetPositionSmooth{0.0f};

    WorldCamera() { SetFrameCallbacks(eng::kUpdate); }

    void SetTarget(const eng::Vector3& pos, bool instant);
    void MoveTarget(const eng::Vector3& delta, bool instant);
    // One easing step over dt real seconds.
    void Ease(float dt);

    void Awake() override;
    void Update() override;
};
