#pragma once
// A ride: its stat levels, the camera that follows it in a race, its water effects, whether it bobs,
// and the collider size class the rider's colliders take when it is mounted.

#include <map>
#include <string>

#include "engine/core/Component.h"

class RideEffectsManager;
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
    eng::Ref<RideEffectsManager> EffectsManager;
    bool IsBouncing = false;
    RideColliderType colliderType = RideColliderType::Default;
    int Speed = 1, Acceleration = 1, Strength = 1;
    // The ride's own identifier ("RI_Tube"): the stats of a ride that is not the player's.
    std::string Identifier;

    // The player's selected ride's stat levels; kept when the sheet has no matching rows.
    void UpdateStats();
    // Another rider's (a ghost's): the stats of the given levels of stats one to three.
    void ApplyStatLevels(int levelOne, int levelTwo, int levelThree);
    void Start() override;
};
