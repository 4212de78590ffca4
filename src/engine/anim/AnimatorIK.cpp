// The humanoid rig of an animator: bones by name, IK goals and the two-bone solver.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {
const char* const kBoneNames[] = {"Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
                                  "LeftFoot", "RightFoot", "Spine", "Chest", "Neck", "Head", "LeftShoulder",
                                  "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
                                  "RightLowerArm", "LeftHand", "RightHand"};

struct Limb {
    HumanBodyBones upper, mid, end;
};
constexpr Limb kLimbs[4] = {
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand},
};

Transform* FindDeep(Transform* t, std::string_view name) {
    for (Transform* c : t->children()) {
        if (c->gameObject()->name() == name) return c;
        if (Transform* f = FindDeep(c, name)) return f;
    }
    return nullptr;
}

float SafeAcos(float x) { return std::acos(Mathf::Clamp(x, -1.0f, 1.0f)); }
}  // namespace

void Animator::BindBonesByName() {
    bonesBound_ = true;
    if (!gameObject()) return;
    for (size_t i = 0; i < bones_.size(); ++i)
        if (!bones_[i]) bones_[i] = FindDeep(transform(), kBoneNames[i]);
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    auto i = static_cast<size_t>(bone);
    if (i >= bones_.size()) return nullptr;
    if (!bonesBound_) const_cast<Animator*>(this)->BindBonesByName();
    return bones_[i].Get();
}

void Animator::SetBoneTransform(HumanBodyBones bone, Transform* t) {
    auto i = static_cast<size_t>(bone);
    if (i < bones_.size()) bones_[i] = t;
}

Vector3 Animator::bodyPosition() const {
    Transform* h = GetBoneTransform(HumanBodyBones::Hips);
    return h ? h->position() : (transform() ? transform()->position() : Vector3(0.0f));
}
Quaternion Animator::bodyRotation() const {
    Transform* h = GetBoneTransform(HumanBodyBones::Hips);
    return h ? h->rotation() : (transform() ? transform()->rotation() : Quat::Identity());
}
void Animator::SetBodyPosition(const Vector3& p) {
    if (Transform* h = GetBoneTransform(HumanBodyBones::Hips)) h->SetPosition(p);
}
void Animator::SetBodyRotation(const Quaternion& r) {
    if (Transform* h = GetBoneTransform(HumanBodyBones::Hips)) h->SetRotation(r);
}
void Animator::SetIKPosition(AvatarIKGoal g, const Vector3& p) { goals_[static_cast<size_t>(g)].position = p; }
void Animator::SetIKRotation(AvatarIKGoal g, const Quaternion& r) { goals_[static_cast<size_t>(g)].rotation = r; }
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
    goals_[static_cast<size_t>(g)].positionWeight = Mathf::Clamp01(w);
}
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
    goals_[static_cast<size_t>(g)].rotationWeight = Mathf::Clamp01(w);
}
Vector3 Animator::GetIKPosition(AvatarIKGoal g) const { return goals_[static_cast<size_t>(g)].position; }
Quaternion Animator::GetIKRotation(AvatarIKGoal g) const { return goals_[static_cast<size_t>(g)].rotation; }
float Animator::GetIKPositionWeight(AvatarIKGoal g) const { return goals_[static_cast<size_t>(g)].positionWeight; }
float Animator::GetIKRotationWeight(AvatarIKGoal g) const { return goals_[static_cast<size_t>(g)].rotationWeight; }
void Animator::SetLookAtPosition(const Vector3& p) { lookAt_ = p; }
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float, float) {
    lookWeight_ = Mathf::Clamp01(weight);
    lookBody_ = Mathf::Clamp01(bodyWeight);
    lookHead_ = Mathf::Clamp01(headWeight);
}

void Animator::RunIK() {
    // The list keeps its room between frames; a handler that steps this animator again gets its own.
    std::vector<AnimatorIKReceiver*> receivers;
    receivers.swap(receivers_);
    receivers.clear();
    // Which components are receivers is worked out again only when the component list changed (an
    // instance id tells a new component at a dead one's address).
    const auto& components = gameObject()->components();
    bool same = components.size() == scanned_.size();
    for (size_t i = 0; same && i < components.size(); ++i)
        same = scanned_[i].component == components[i].get() && scanned_[i].id == components[i]->GetInstanceID();
    if (!same) {
        scanned_.clear();
        for (auto& c : components)
            scanned_.push_back({c.get(), c->GetInstanceID(), dynamic_cast<AnimatorIKReceiver*>(c.get())});
    }
    for (const Scanned& s : scanned_)
        if (s.receiver && s.component->enabled()) receivers.push_back(s.receiver);
    struct GiveBack {
        std::vector<AnimatorIKReceiver*>& list;
        std::vector<AnimatorIKReceiver*>& spare;
        ~GiveBack() {
            if (list.capacity() > spare.capacity()) list.swap(spare);
        }
    } giveBack{receivers, receivers_};
    if (receivers.empty() && onAnimatorIK.Empty()) return;
    for (int l = 0; l < std::max(1, layerCount()); ++l) {
        bool pass = l == 0 || (controller_ && controller_->layers[static_cast<size_t>(l)].ikPass);
        if (!pass) continue;
        for (auto* r : receivers) r->OnAnimatorIK(l);
        onAnimatorIK.Invoke(l);
    }
    if (!isHuman()) return;
    for (size_t g = 0; g < 4; ++g) {
        const Goal& goal = goals_[g];
        Transform* upper = GetBoneTransform(kLimbs[g].upper);
        Transform* mid = GetBoneTransform(kLimbs[g].mid);
        Transform* end = GetBoneTransform(kLimbs[g].end);
        if (!upper || !mid || !end) continue;
        // Knees bend forward, elbows backward.
        Vector3 hint = bodyRotation() * (g < 2 ? Vec::Forward() : Vec::Back());
        if (goal.positionWeight > 0.0f) SolveTwoBone(upper, mid, end, goal.position, hint, goal.positionWeight);
        if (goal.rotationWeight > 0.0f)
            end->SetRotation(Quat::Slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
    if (lookWeight_ > 0.0f) {
        auto turn = [&](Transform* bone, float w) {
            if (!bone || w <= 0.0f) return;
            Vector3 to = Vec::Normalize(lookAt_ - bone->position());
            if (Vec::SqrMagnitude(to) == 0.0f) return;
            Quaternion full = Quat::FromToRotation(bone->forward(), to) * bone->rotation();
            bone->SetRotation(Quat::Slerp(bone->rotation(), full, w));
        };
        turn(GetBoneTransform(HumanBodyBones::Spine), lookWeight_ * lookBody_);
        turn(GetBoneTransform(HumanBodyBones::Head), lookWeight_ * lookHead_);
    }
}

void Animator::SolveTwoBone(Transform* upper, Transform* mid, Transform* end, const Vector3& target,
                            const Vector3& hint, float weight) {
    Vector3 a = upper->position(), b = mid->position(), c = end->position();
    Vector3 t = Vec::LerpUnclamped(c, target, Mathf::Clamp01(weight));
    float lab = Vec::Distance(a, b), lcb = Vec::Distance(b, c);
    if (lab <= 1e-6f || lcb <= 1e-6f) return;
    const float eps = 1e-4f;
    float lat = Mathf::Clamp(Vec::Distance(a, t), eps, lab + lcb - eps);

    // Bend in the plane of the current limb; a straight limb bends towards the hint.
    Vector3 axis = Vec::Cross(c - a, b - a);
    if (Vec::SqrMagnitude(axis) < 1e-10f) axis = Vec::Cross(c - a, hint);
    if (Vec::SqrMagnitude(axis) < 1e-10f) axis = Vec::Cross(c - a, Vec::Up());
    axis = Vec::Normalize(axis);

    float babc0 = SafeAcos(Vec::Dot(Vec::Normalize(a - b), Vec::Normalize(c - b)));
    float babc1 = SafeAcos((lat * lat - lab * lab - lcb * lcb) / (-2.0f * lab * lcb));

    // Open or close the middle joint to the interior angle the triangle needs; which turn
    // direction opens it depends on the side the limb bends to, so check and flip if needed.
    Quaternion midBefore = mid->rotation();
    float delta = (babc1 - babc0) * Mathf::Rad2Deg;
    mid->SetRotation(Quat::AngleAxis(delta, axis) * midBefore);
    auto interior = [&] {
        return SafeAcos(Vec::Dot(Vec::Normalize(upper->position() - mid->position()),
                                 Vec::Normalize(end->position() - mid->position())));
    };
    if (std::fabs(interior() - babc1) > 1e-3f) mid->SetRotation(Quat::AngleAxis(-delta, axis) * midBefore);

    // Then swing the whole limb so that it points at the target.
    c = end->position();
    a = upper->position();
    Vector3 from = Vec::Normalize(c - a), to = Vec::Normalize(t - a);
    if (Vec::SqrMagnitude(from) > 0.0f && Vec::SqrMagnitude(to) > 0.0f)
        upper->SetRotation(Quat::FromToRotation(from, to) * upper->rotation());
}

}  // namespace eng
