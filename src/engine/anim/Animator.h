#pragma once
// Plays an AnimatorController on an object tree: states per layer, parameters, triggers and humanoid IK.

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationPose.h"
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

// The blend between two states of a layer.
struct AnimatorTransitionInfo {
    // Progress of the blend, 0 to 1.
    float normalizedTime = 0.0f;
    // Seconds the blend lasts.
    float duration = 0.0f;
    bool anyState = false;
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
    // Blends from the layer's current pose to the state over a duration given as a share of the current
    // state's length (CrossFade) or in seconds (CrossFadeInFixedTime). The state starts at the given time
    // offset (kKeepTime: 0, or no change when it is already the current state); the blend itself may start
    // part-way. A duration of 0 is Play. A cross-fade during a blend starts from the pose shown so far.
    bool CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime, float normalizedTransitionTime = 0.0f);
    bool CrossFade(int stateNameHash, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime, float normalizedTransitionTime = 0.0f);
    bool CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0.0f, float normalizedTransitionTime = 0.0f);
    bool CrossFadeInFixedTime(int stateNameHash, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0.0f, float normalizedTransitionTime = 0.0f);
    bool HasState(int layer, int stateHash) const;

    // During a blend the current state is the one blended from; the next one is blended to.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // All zero outside a blend.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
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
    // Steps the animator by hand (0 writes the pose of the states as they are, e.g. right after Play).
    using Component::Update;
    void Update(float deltaTime) { Tick(deltaTime); }
    // Takes the values of every property the controller's clips animate as the rest pose again; a
    // property that no playing state animates returns to its rest value. On a humanoid rig every bone's
    // rotation and the hips' position are among them, so that each IK pass starts from the animation.
    void Rebind();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Moves the chain upper -> mid -> end so that the end reaches `target` (or as near as the limb allows),
    // bending in the plane of the current pose (or towards `hint` when straight).
    static void SolveTwoBone(Transform* upper, Transform* mid, Transform* end, const Vector3& target,
                             const Vector3& hint, float weight);

    // The four limbs' solve is owed until anything reads or sets a limb bone or works out a pose
    // below one, or the next pose overwrites them (on by default; off solves at once).
    void SetOweIK(bool owe);
    bool ikOwed() const { return ikOwed_; }
    // Delivers every animator's owed solve.
    static void SettleAllOwedIK();

private:
    struct Param {
        AnimatorControllerParameterType type;
        std::string name;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Playback {
        int state = -1;
        float time = 0.0f;  // seconds in the state
    };
    struct LayerState {
        Playback current;
        Playback next;  // state -1: not blending
        float transitionTime = 0.0f, transitionDuration = 0.0f;  // seconds
        bool transitionFromAny = false;
        // An interrupted blend: the pose it had reached stands in for the current state's clip.
        bool frozenSource = false;
        AnimationPose frozen;
        float weight = 1.0f;
        bool blending() const { return next.state >= 0; }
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
    bool FindState(int hash, int layer, int& outLayer, int& outState, const char* caller) const;
    const AnimatorState& StateAt(int layer, int state) const;
    float TimeFor(const AnimatorState& st, float normalizedTime, int currentState, int state, float currentTime) const;
    void Enter(int layer, int state, float normalizedTime);
    void BeginTransition(int layer, int state, float seconds, float targetTime, float startFraction, bool fromAny);
    void StepLayer(int layer, float dt);
    const AnimatorTransition* ChooseTransition(int layer, float prevTime) const;
    // With `reference`, the clips' first frame, which additive layers take as their zero.
    void SampleState(int layer, const Playback& pb, bool reference, AnimationPose& out);
    void LayerPose(int layer, bool reference, AnimationPose& out);
    Vector4 RestValue(const PoseChannel& c) const;
    static Vector4 DefaultRest(PoseChannel::Kind kind);
    // Takes the channel's value now as its rest value unless one is held for this very target;
    // returns the rest value as RestValue would then.
    Vector4 Capture(const PoseChannel& c);
    // Capture for every channel of a pose.
    void CaptureAll(const AnimationPose& pose);
    // Where the last CaptureAll found or put each of its pose's channels in rest_ (empty when one was
    // left out), so that the same channels again are checked in place.
    std::vector<size_t> capturedAt_;
    // Blends the layers and writes the result.
    void Evaluate();
    AnimatorStateInfo InfoFor(int layer, const Playback& pb) const;
    void RunIK();
    // The limbs' solve as inputs taken now, to be run when looked at; false: solve now.
    bool OweLimbs();
    void SettleIK();
    // Before a pose is applied: an owed solve whose every written rotation the pose sets again is
    // dropped, anything else is delivered.
    void SettleOrDropIK();
    void BindBonesByName();

    std::shared_ptr<AnimatorController> controller_;
    std::vector<LayerState> layers_;
    std::unordered_map<int, Param> params_;
    struct Rest {
        PoseChannel channel;
        Ref<Transform> owner;  // a channel whose transform died or was replaced is captured afresh
        Vector4 value;
    };
    // In channel order.
    std::vector<Rest> rest_;
    // Where c is or would go in rest_ (std::lower_bound's answer).
    size_t RestIndex(const PoseChannel& c) const;
    mutable size_t restHint_ = 0;
    std::vector<Rest>::iterator FindRest(const PoseChannel& c);
    std::vector<Rest>::const_iterator FindRest(const PoseChannel& c) const;
    // Poses reused from frame to frame, so that a frame allocates nothing once they have grown.
    AnimationPose from_, to_, layer_, reference_, result_, final_;
    std::vector<AnimatorIKReceiver*> receivers_;
    struct Scanned {
        Component* component;
        int id;
        AnimatorIKReceiver* receiver;  // null: not one
    };
    std::vector<Scanned> scanned_;
    std::array<Ref<Transform>, static_cast<size_t>(HumanBodyBones::LastBone)> bones_{};
    bool bonesBound_ = false;
    std::array<Goal, 4> goals_{};
    Vector3 lookAt_{0.0f};
    float lookWeight_ = 0.0f, lookBody_ = 0.0f, lookHead_ = 1.0f;
    mutable std::vector<std::string> warned_;
    // A limb's owed solve: its bones, their local poses and the parent's world pose when it was owed.
    struct OwedLimb {
        Ref<Transform> bones[3];
        Vector3 positions[3], scales[3];
        Quaternion rotations[3];
        Matrix4x4 parentWorld{1.0f};
        Quaternion parentRotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The hips' turn, which gives the bend hint; turned into it only if the solve runs.
        Quaternion body{1.0f, 0.0f, 0.0f, 0.0f};
        Goal goal;
    };
    std::array<OwedLimb, 4> owedLimbs_{};
    // Where each written bone's rotation sat in the last pose that dropped the solve.
    std::array<std::uint32_t, 12> owedPoseAt_{};
    uint8_t owedMask_ = 0;
    bool ikOwed_ = false;
    bool oweIK_ = true;
};

}  // namespace eng
