#pragma once
// Plays an AnimatorController on an object tree: states per layer, parameters, triggers and humanoid IK.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace eng {

class Transform;

// Numbers as the platform gives them.
enum class HumanBodyBones {
    Hips = 0, LeftUpperLeg = 1, RightUpperLeg = 2, LeftLowerLeg = 3, RightLowerLeg = 4, LeftFoot = 5,
    RightFoot = 6, Spine = 7, Chest = 8, Neck = 9, Head = 10, LeftShoulder = 11, RightShoulder = 12,
    LeftUpperArm = 13, RightUpperArm = 14, LeftLowerArm = 15, RightLowerArm = 16, LeftHand = 17, RightHand = 18,
    LastBone = 19
};
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    int tagHash = 0;
    // Seconds in the state over its length; the integer part counts loops.
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    bool loop = false;
    int nameHash() const { return fullPathHash; }
    bool IsName(std::string_view name) const;
    bool IsTag(std::string_view tag) const;
};

// A component on the animator's object that wants the IK pass.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    // The platform's name hash (CRC-32 of the UTF-8 text).
    static int StringToHash(std::string_view name);

    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }

    // Resource path of a controller file ("Animators/Rider" -> resources/Animators/Rider.json), loaded on wake.
    std::string controllerPath;
    float speed = 1.0f;
    bool applyRootMotion = false;  // root motion is never applied; kept for scenes that set it
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Jumps to a state now; layer -1 searches every layer. A negative-infinity time keeps the time
    // of a state that is already playing and starts others from 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    bool Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    bool Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
    // No blending here: a cross-fade switches at once.
    bool CrossFade(std::string_view stateName, float duration, int layer = -1, float normalizedTime = kKeepTime);
    bool HasState(int layer, int stateHash) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Parameters by name or hash. Unknown names are logged once and ignored.
    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v, name); }
    void SetFloat(int id, float v, std::string_view nameForLog = {});
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v, name); }
    void SetBool(int id, bool v, std::string_view nameForLog = {});
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v, name); }
    void SetInteger(int id, int v, std::string_view nameForLog = {});
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void SetTrigger(int id, std::string_view nameForLog = {});
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    int parameterCount() const { return static_cast<int>(params_.size()); }

    // Humanoid rig: bones found by name ("Hips", "LeftUpperArm", ...) under this object, or set here.
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    void SetBoneTransform(HumanBodyBones bone, Transform* t);
    bool isHuman() const { return GetBoneTransform(HumanBodyBones::Hips) != nullptr; }

    // IK, valid inside OnAnimatorIK: the body is the hips' world pose.
    Vector3 bodyPosition() const;
    Quaternion bodyRotation() const;
    void SetBodyPosition(const Vector3& p);
    void SetBodyRotation(const Quaternion& r);
    void SetIKPosition(AvatarIKGoal goal, const Vector3& p);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& r);
    void SetIKPositionWeight(AvatarIKGoal goal, float w);
    void SetIKRotationWeight(AvatarIKGoal goal, float w);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetLookAtPosition(const Vector3& p);
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                         float clampWeight = 0.5f);
    // Raised in the IK pass of each layer with ikPass (layer 0 always when someone listens).
    Event<int> onAnimatorIK;

    // Advances states, follows transitions, writes the pose and runs IK (the anim system calls it).
    void Tick(float dt);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Moves the chain upper -> mid -> end so that the end reaches `target` (or as near as the limb allows),
    // bending in the plane of the current pose (or towards `hint` when straight).
    static void SolveTwoBone(Transform* upper, Transform* mid, Transform* end, const Vector3& target,
                             const Vector3& hint, float weight);

private:
    struct Param {
        AnimatorControllerParameterType type;
        std::string name;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1;
        float time = 0.0f;  // seconds in the current state
        float weight = 1.0f;
    };
    struct Goal {
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };

    Param* FindParam(int id, AnimatorControllerParameterType type, std::string_view nameForLog);
    const Param* FindParam(int id) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    int StateIndex(int layer, std::string_view name) const;
    int StateIndexByHash(int layer, int hash) const;
    void Enter(int layer, int state, float normalizedTime);
    void RunIK();
    void BindBonesByName();

    std::shared_ptr<AnimatorController> controller_;
    std::vector<LayerState> layers_;
    std::unordered_map<int, Param> params_;
    std::array<Ref<Transform>, static_cast<size_t>(HumanBodyBones::LastBone)> bones_{};
    bool bonesBound_ = false;
    std::array<Goal, 4> goals_{};
    Vector3 lookAt_{0.0f};
    float lookWeight_ = 0.0f, lookBody_ = 0.0f, lookHead_ = 1.0f;
    mutable std::vector<std::string> warned_;
};

}  // namespace eng
