#pragma once
// The seated character: its stats, the pose it takes on its ride with its body and hands and feet
// placed on the ride in every animation IK pass (with the rider's spring lag added), the shield it
// shows, the camera the race cuts to when its head is hit, and the switch between the seated,
// animated character and the ragdoll that falls off.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "race/rider/IPlayer.h"

class RideIKController;
struct CharacterScriptable;
namespace eng {
class Camera;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace eng

class Character : public eng::Component, public eng::AnimatorIKReceiver {
public:
    RiderRef Player;
    eng::Ref<RideIKController> RideIK;
    eng::Ref<eng::SkinnedMeshRenderer> Skin;
    eng::Ref<eng::SceneObject> ShieldObject;
    eng::Ref<eng::Camera> FollowingCamera;
    eng::Ref<eng::Animator> animator;
    std::vector<eng::Ref<eng::Rigidbody>> Limbs;
    // Left foot, right foot, left hand, right hand; an empty entry leaves that goal to the animation.
    std::vector<eng::Ref<eng::Transform>> IKAnchors;
    int Balance = 1;
    int Boost = 1;
    int MaxBoostChain = 1;
    bool IsAlive = false;
    std::shared_ptr<CharacterScriptable> CharData;
    bool IsInvincible = false;
    bool IsIKInitializing = true;
    bool IsReadyForIKSampling = false;
    std::array<eng::Vector3, 4> IKPositions{};
    std::array<eng::Quaternion, 4> IKRotations{};
    eng::Vector3 OriginalPosition{0.0f};
    eng::Quaternion OriginalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The character's own identifier ("CH_Mia"): the stats of a rider that is not the player's.
    std::string Identifier;

    void Init(std::shared_ptr<CharacterScriptable> characterData);
    // The player's selected character's stat levels.
    void UpdateStats();
    // Another rider's (a ghost's): the stats of the given levels of stat one and two.
    void ApplyStatLevels(int levelOne, int levelTwo);
    void InitIK();
    void SetIK(bool on);
    // Ends the race as a head hit while it is playing; ignored when invincible, riderless, already
    // fallen off or while the race is paused (its countdown).
    void OnHitHead();
    void SetAlive(bool alive);

    void Awake() override;
    void Start() override;
    void OnEnable() override { InitIK(); }
    void OnAnimatorIK(int layerIndex) override;
};
