#pragma once
// A ride: its stat levels (read from the player's selected ride), the camera that follows it in a
// race, and the collider size class the rider's colliders take when it is mounted.

#include <map>

#include "engine/core/Component.h"

namespace eng {
class Camera;
}

enum class RideColliderType { Default = 0, NORMAL = 1, LARGE = 2, XLARGE = 3 };

struct RideColliderSettings {
    float sphereOffset = 0.0f, sphereRadius = 0.0f, capsuleRadius = 0.0f, capsuleHeight = 0.0f;
    // The presets by type; Default has none (the rider template's colliders stay).
    static const std::map<RideColliderType, RideColliderSettings>& ColliderSetting_Presets();
};

class Ride : public eng::Component {
public:
    eng::Ref<eng::Camera> FollowingCamera;
    bool IsBouncing = false;
    RideColliderType colliderType = RideColliderType::Default;
    int Speed = 1, Acceleration = 1, Strength = 1;

    // The stat levels of the player's selected ride; kept when the sheet has no matching rows.
    void UpdateStats();
    void Start() override { UpdateStats(); }
};
