#pragma once
// The seated character: its stats (from the player's selected character), the shield it shows, the
// camera the race cuts to when its head is hit, and the switch between seated and fallen off.
// The head sweep, the inverse kinematics and the ragdoll come with the character body.

#include <memory>

#include "engine/core/Component.h"

class IPlayer;
class RideIKController;
struct CharacterScriptable;
namespace eng {
class Camera;
class SkinnedMeshRenderer;
}  // namespace eng

class Character : public eng::Component {
public:
    IPlayer* Player = nullptr;
    eng::Ref<eng::Component> RideIK;
    eng::Ref<eng::SkinnedMeshRenderer> Skin;
    eng::Ref<eng::SceneObject> ShieldObject;
    eng::Ref<eng::Camera> FollowingCamera;
    int Balance = 1;
    int Boost = 1;
    int MaxBoostChain = 1;
    bool IsAlive = false;
    std::shared_ptr<CharacterScriptable> CharData;
    bool IsInvincible = false;

    void Init(std::shared_ptr<CharacterScriptable> characterData);
    void UpdateStats();
    void InitIK() {}
    // Ends the race as a head hit while it is playing; ignored when invincible, riderless, already
    // fallen off or while the race is paused.
    void OnHitHead();
    void SetAlive(bool alive);

    void Awake() override { UpdateStats(); }
    // Until the character body brings its head, a character comes alive when it starts.
    void Start() override { IsAlive = true; }
};
