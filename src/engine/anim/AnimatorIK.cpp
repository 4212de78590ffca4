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

namespace {
// The chain as live transforms.
struct LiveChain {
    Transform* t[3];
    Vector3 position(int i) const { return t[i]->position(); }
    Quaternion rotation(int i) const { return t[i]->rotation(); }
    void SetRotation(int i, const Quaternion& r) { t[i]->SetRotation(r); }
};

// The chain as numbers: each world pose worked out from the parent's world pose and the locals the
// way a transform works it out, so every read gives the live chain's bits.
struct HeldChain {
    const Matrix4x4* parentWorld;
    Quaternion parentRotation;
    Vector3 positions[3], scales[3];
    Quaternion rotations[3];
    Matrix4x4 world(int i) const {
        Matrix4x4 m;
        Transform::ComposeChild(*parentWorld, positions[0], rotations[0], scales[0], m);
        for (int k = 1; k <= i; ++k) {
            Matrix4x4 next;
            Transform::ComposeChild(m, positions[k], rotations[k], scales[k], next);
            m = next;
        }
        return m;
    }
    Vector3 position(int i) const { return Vector3(world(i)[3]); }
    Quaternion rotation(int i) const {
        Quaternion r = parentRotation * rotations[0];
        for (int k = 1; k <= i; ++k) r = r * rotations[k];
        return r;
    }
    void SetRotation(int i, const Quaternion& r) {
        Quaternion parent = i == 0 ? parentRotation : rotation(i - 1);
        rotations[i] = Quat::Normalize(Quat::Inverse(parent) * r);
    }
};

template <typename Chain>
void SolveChain(Chain& ch, const Vector3& target, const Vector3& hint, float weight) {
    Vector3 a = ch.position(0), b = ch.position(1), c = ch.position(2);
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
    Quaternion midBefore = ch.rotation(1);
    float delta = (babc1 - babc0) * Mathf::Rad2Deg;
    ch.SetRotation(1, Quat::AngleAxis(delta, axis) * midBefore);
    auto interior = [&] {
        return SafeAcos(Vec::Dot(Vec::Normalize(ch.position(0) - ch.position(1)),
                                 Vec::Normalize(ch.position(2) - ch.position(1))));
    };
    if (std::fabs(interior() - babc1) > 1e-3f) ch.SetRotation(1, Quat::AngleAxis(-delta, axis) * midBefore);

    // Then swing the whole limb so that it points at the target.
    c = ch.position(2);
    a = ch.position(0);
    Vector3 from = Vec::Normalize(c - a), to = Vec::Normalize(t - a);
    if (Vec::SqrMagnitude(from) > 0.0f && Vec::SqrMagnitude(to) > 0.0f)
        ch.SetRotation(0, Quat::FromToRotation(from, to) * ch.rotation(0));
}

template <typename Chain>
void SolveLimb(Chain& ch, const Vector3& target, const Quaternion& rotation, float positionWeight,
               float rotationWeight, const Vector3& hint) {
    if (positionWeight > 0.0f) SolveChain(ch, target, hint, positionWeight);
    if (rotationWeight > 0.0f) ch.SetRotation(2, Quat::Slerp(ch.rotation(2), rotation, rotationWeight));
}

// Animators with an owed solve.
std::vector<Animator*>& OwingAnimators() {
    static std::vector<Animator*> list;
    return list;
}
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
    // A turn of the spine or head moves the arms: then everything is solved at once.
    if (lookWeight_ <= 0.0f && OweLimbs()) return;
    for (size_t g = 0; g < 4; ++g) {
        const Goal& goal = goals_[g];
        Transform* upper = GetBoneTransform(kLimbs[g].upper);
        Transform* mid = GetBoneTransform(kLimbs[g].mid);
        Transform* end = GetBoneTransform(kLimbs[g].end);
        if (!upper || !mid || !end) continue;
        // Knees bend forward, elbows backward.
        Vector3 hint = bodyRotation() * (g < 2 ? Vec::Forward() : Vec::Back());
        LiveChain ch{{upper, mid, end}};
        SolveLimb(ch, goal.position, goal.rotation, goal.positionWeight, goal.rotationWeight, hint);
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
    LiveChain ch{{upper, mid, end}};
    SolveChain(ch, target, hint, weight);
}

void Animator::SetOweIK(bool owe) {
    if (!owe) SettleIK();
    oweIK_ = owe;
}

void Animator::SettleAllOwedIK() {
    auto& list = OwingAnimators();
    while (!list.empty()) list.back()->SettleIK();
}

bool Animator::OweLimbs() {
    if (!oweIK_) return false;
    SettleIK();
    uint8_t mask = 0;
    // The hips' turn, read once: nothing between the limbs moves it.
    bool haveBody = false;
    Quaternion body;
    for (size_t g = 0; g < 4; ++g) {
        const Goal& goal = goals_[g];
        Transform* upper = GetBoneTransform(kLimbs[g].upper);
        Transform* mid = GetBoneTransform(kLimbs[g].mid);
        Transform* end = GetBoneTransform(kLimbs[g].end);
        if (!upper || !mid || !end) continue;
        if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) continue;
        // The held chain covers a plain chain under a parent only.
        Transform* parent = upper->parent();
        if (!parent || mid->parent() != upper || end->parent() != mid) return false;
        OwedLimb& o = owedLimbs_[g];
        Transform* chain[3] = {upper, mid, end};
        for (int i = 0; i < 3; ++i) {
            if (o.bones[i].Get() != chain[i]) o.bones[i] = chain[i];
            o.positions[i] = chain[i]->localPosition();
            o.rotations[i] = chain[i]->localRotation();
            o.scales[i] = chain[i]->localScale();
        }
        o.parentWorld = parent->localToWorldMatrix();
        o.parentRotation = parent->rotation();
        if (!haveBody) body = bodyRotation(), haveBody = true;
        o.body = body;
        o.goal = goal;
        mask = static_cast<uint8_t>(mask | (1u << g));
    }
    // Limbs solved at once in turn see the ones before; held apart, no limb may sit above another's.
    // Each held limb is a plain chain, so a limb bone of h at or above g's upper bone puts h's upper
    // bone there too: looking for the upper bones alone finds the same.
    Transform* uppers[4] = {};
    for (size_t g = 0; g < 4; ++g)
        if (mask & (1u << g)) uppers[g] = owedLimbs_[g].bones[0].Get();
    // An upper bone is at or above another's only as that one itself or one of its ancestors: one
    // walk up from each, each step held against all four.
    for (size_t g = 0; g < 4; ++g) {
        if (!uppers[g]) continue;
        for (size_t h = g + 1; h < 4; ++h)
            if (uppers[h] == uppers[g]) return false;
        for (const Transform* p = uppers[g]->parent(); p; p = p->parent())
            if (p == uppers[0] || p == uppers[1] || p == uppers[2] || p == uppers[3]) return false;
    }
    if (!mask) return true;
    owedMask_ = mask;
    ikOwed_ = true;
    OwingAnimators().push_back(this);
    Transform::SetOwedHook(&Animator::SettleAllOwedIK);
    // Told as the solve would tell them, in its order; a handler that reads one gets the solve at once.
    for (size_t g = 0; g < 4; ++g) {
        if (!(mask & (1u << g))) continue;
        const OwedLimb& o = owedLimbs_[g];
        if (o.goal.positionWeight > 0.0f) {
            if (Transform* t = o.bones[1].Get()) t->MarkOwed(ikOwed_);
            if (Transform* t = o.bones[0].Get()) t->MarkOwed(ikOwed_);
        }
        if (o.goal.rotationWeight > 0.0f)
            if (Transform* t = o.bones[2].Get()) t->MarkOwed(ikOwed_);
    }
    return true;
}

void Animator::SettleIK() {
    if (!ikOwed_) return;
    ikOwed_ = false;
    auto& list = OwingAnimators();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    for (size_t g = 0; g < 4; ++g) {
        if (!(owedMask_ & (1u << g))) continue;
        const OwedLimb& o = owedLimbs_[g];
        HeldChain ch{&o.parentWorld, o.parentRotation, {}, {}, {}};
        for (int i = 0; i < 3; ++i) {
            ch.positions[i] = o.positions[i];
            ch.scales[i] = o.scales[i];
            ch.rotations[i] = o.rotations[i];
        }
        // The hint as RunIK works it out, from the hips' turn when the solve was owed.
        const Vector3 hint = o.body * (g < 2 ? Vec::Forward() : Vec::Back());
        SolveLimb(ch, o.goal.position, o.goal.rotation, o.goal.positionWeight, o.goal.rotationWeight, hint);
        bool written[3] = {o.goal.positionWeight > 0.0f, o.goal.positionWeight > 0.0f, o.goal.rotationWeight > 0.0f};
        for (int i = 0; i < 3; ++i)
            if (Transform* t = o.bones[i].Get(); t && written[i]) t->SetOwedRotation(ch.rotations[i]);
    }
    owedMask_ = 0;
}

void Animator::SettleOrDropIK() {
    if (!ikOwed_) return;
    // Each rotation the solve writes must be set again by the pose, whole: one walk through the pose
    // finds them all.
    Transform* written[12] = {};
    const Vector4* values[12] = {};
    for (size_t g = 0; g < 4; ++g) {
        if (!(owedMask_ & (1u << g))) continue;
        const OwedLimb& o = owedLimbs_[g];
        for (int i = 0; i < 3; ++i)
            if (i < 2 ? o.goal.positionWeight > 0.0f : o.goal.rotationWeight > 0.0f) written[g * 3 + i] = o.bones[i].Get();
    }
    // A pose lists each channel once, and the bones mostly sit where they sat in the last pose.
    const auto& pose = final_.values;
    int wanted = 0;
    for (int k = 0; k < 12; ++k) {
        if (!written[k]) continue;
        const size_t at = owedPoseAt_[static_cast<size_t>(k)];
        if (at < pose.size() && pose[at].channel.target == written[k] && pose[at].channel.kind == PoseChannel::Rotation)
            values[k] = &pose[at].value;
        else
            ++wanted;
    }
    for (size_t n = 0; wanted && n < pose.size(); ++n) {
        const auto& e = pose[n];
        if (e.channel.kind != PoseChannel::Rotation) continue;
        for (int k = 0; k < 12; ++k)
            if (written[k] == e.channel.target && !values[k]) {
                values[k] = &e.value;
                owedPoseAt_[static_cast<size_t>(k)] = static_cast<std::uint32_t>(n);
                --wanted;
            }
    }
    if (wanted) return SettleIK();
    ikOwed_ = false;
    auto& list = OwingAnimators();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The solved rotation is never the pose's to the bit in practice, so the pose sets each one as it
    // would over the solve: the bone holds the pose's rotation turned over (other bits, same turn)
    // until the pose sets it. The value with every sign flipped will do: it differs in bits from the
    // normalised rotation the pose sets in at least one axis whatever the value (a NaN keeps its sign).
    for (int k = 0; k < 12; ++k) {
        if (!written[k]) continue;
        const Vector4& v = *values[k];
        written[k]->SetOwedRotation(Quaternion(-v.w, -v.x, -v.y, -v.z));
    }
    owedMask_ = 0;
}

}  // namespace eng
