#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Log.h"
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

int Animator::StringToHash(std::string_view name) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name) {
        crc ^= ch;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash; }

Animator::Animator() = default;

Animator::~Animator() { AnimSystem::Unregister(this); }

void Animator::Awake() {
    AnimSystem::Ensure();
    if (!controller_ && !controllerPath.empty())
        SetController(AnimatorController::LoadFile(std::string(SP_RESOURCES_DIR) + "/" + controllerPath + ".json"));
}

void Animator::OnEnable() { AnimSystem::Register(this); }

void Animator::OnDisable() { AnimSystem::Unregister(this); }

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    layers_.clear();
    params_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) {
        Param param{p.type, p.name, p.defaultFloat, p.defaultInt, p.defaultBool};
        params_[StringToHash(p.name)] = param;
    }
    for (size_t l = 0; l < controller_->layers.size(); ++l) {
        const auto& layer = controller_->layers[l];
        LayerState s;
        s.weight = l == 0 ? 1.0f : layer.defaultWeight;
        layers_.push_back(s);
        int idx = layer.defaultState.empty() ? (layer.states.empty() ? -1 : 0)
                                             : StateIndex(static_cast<int>(l), layer.defaultState);
        if (idx >= 0) Enter(static_cast<int>(l), idx, 0.0f);
    }
}

int Animator::StateIndex(int layer, std::string_view name) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return -1;
    const auto& states = controller_->layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::StateIndexByHash(int layer, int hash) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return -1;
    const auto& l = controller_->layers[static_cast<size_t>(layer)];
    for (size_t i = 0; i < l.states.size(); ++i) {
        if (StringToHash(l.states[i].name) == hash || StringToHash(l.name + "." + l.states[i].name) == hash)
            return static_cast<int>(i);
    }
    return -1;
}

void Animator::Enter(int layer, int state, float normalizedTime) {
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    const AnimatorState& st = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    if (normalizedTime == kKeepTime) {
        if (ls.state != state) ls.time = 0.0f;
    } else {
        ls.time = normalizedTime * st.length();
    }
    ls.state = state;
    if (st.clip && gameObject()) {
        float len = st.length();
        float t = st.loop && len > 0.0f ? std::fmod(ls.time, len) : std::min(ls.time, len);
        st.clip->SampleAnimation(*gameObject(), t);
    }
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // "Layer.State" names a state by its full path.
    int hash = StringToHash(stateName);
    return Play(hash, layer, normalizedTime);
}

bool Animator::Play(int hash, int layer, float normalizedTime) {
    for (int l = 0; l < layerCount(); ++l) {
        if (layer >= 0 && l != layer) continue;
        int idx = StateIndexByHash(l, hash);
        if (idx >= 0) {
            Enter(l, idx, normalizedTime);
            return true;
        }
    }
    Log::Warn("Animator", "Play: no such state on " + (gameObject() ? gameObject()->name() : std::string("?")));
    return false;
}

bool Animator::CrossFade(std::string_view stateName, float, int layer, float normalizedTime) {
    return Play(stateName, layer, normalizedTime);
}

bool Animator::HasState(int layer, int stateHash) const { return StateIndexByHash(layer, stateHash) >= 0; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= layerCount()) return info;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    if (ls.state < 0) return info;
    const auto& l = controller_->layers[static_cast<size_t>(layer)];
    const AnimatorState& st = l.states[static_cast<size_t>(ls.state)];
    info.fullPathHash = StringToHash(l.name + "." + st.name);
    info.shortNameHash = StringToHash(st.name);
    info.tagHash = StringToHash(st.tag);
    info.length = st.length();
    info.normalizedTime = info.length > 0.0f ? ls.time / info.length : 0.0f;
    info.speed = st.speed;
    info.speedMultiplier = speed;
    info.loop = st.loop;
    return info;
}

int Animator::GetLayerIndex(std::string_view name) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string Animator::GetLayerName(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return {};
    return controller_->layers[static_cast<size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The base layer always has full weight.
    if (layer > 0 && layer < layerCount()) layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

Animator::Param* Animator::FindParam(int id, AnimatorControllerParameterType type, std::string_view nameForLog) {
    auto it = params_.find(id);
    if (it != params_.end() && it->second.type == type) return &it->second;
    std::string label = nameForLog.empty() ? std::to_string(id) : std::string(nameForLog);
    if (std::find(warned_.begin(), warned_.end(), label) == warned_.end()) {
        warned_.push_back(label);
        Log::Warnf("Animator", "Parameter '{}' does not exist.", label);
    }
    return nullptr;
}

const Animator::Param* Animator::FindParam(int id) const {
    auto it = params_.find(id);
    return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetFloat(int id, float v, std::string_view n) {
    if (Param* p = FindParam(id, AnimatorControllerParameterType::Float, n)) p->f = v;
}
float Animator::GetFloat(int id) const {
    const Param* p = FindParam(id);
    return p ? p->f : 0.0f;
}
void Animator::SetBool(int id, bool v, std::string_view n) {
    if (Param* p = FindParam(id, AnimatorControllerParameterType::Bool, n)) p->b = v;
}
bool Animator::GetBool(int id) const {
    const Param* p = FindParam(id);
    return p && p->b;
}
void Animator::SetInteger(int id, int v, std::string_view n) {
    if (Param* p = FindParam(id, AnimatorControllerParameterType::Int, n)) p->i = v;
}
int Animator::GetInteger(int id) const {
    const Param* p = FindParam(id);
    return p ? p->i : 0;
}
void Animator::SetTrigger(int id, std::string_view n) {
    if (Param* p = FindParam(id, AnimatorControllerParameterType::Trigger, n)) p->b = true;
}
void Animator::ResetTrigger(int id) {
    auto it = params_.find(id);
    if (it != params_.end() && it->second.type == AnimatorControllerParameterType::Trigger) it->second.b = false;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Param* p = FindParam(StringToHash(c.parameter));
        if (!p) return false;
        float v = p->type == AnimatorControllerParameterType::Float ? p->f
                  : p->type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i)
                                                                    : (p->b ? 1.0f : 0.0f);
        switch (c.mode) {
            case AnimatorConditionMode::If: if (!p->b) return false; break;
            case AnimatorConditionMode::IfNot: if (p->b) return false; break;
            case AnimatorConditionMode::Greater: if (!(v > c.threshold)) return false; break;
            case AnimatorConditionMode::Less: if (!(v < c.threshold)) return false; break;
            case AnimatorConditionMode::Equals: if (v != c.threshold) return false; break;
            case AnimatorConditionMode::NotEqual: if (v == c.threshold) return false; break;
        }
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        auto it = params_.find(StringToHash(c.parameter));
        if (it != params_.end() && it->second.type == AnimatorControllerParameterType::Trigger) it->second.b = false;
    }
}

void Animator::Tick(float dt) {
    if (!gameObject()) return;
    for (int l = 0; controller_ && l < layerCount(); ++l) {
        LayerState& ls = layers_[static_cast<size_t>(l)];
        const auto& layer = controller_->layers[static_cast<size_t>(l)];
        if (ls.state < 0) continue;
        const AnimatorState* st = &layer.states[static_cast<size_t>(ls.state)];
        ls.time += dt * speed * st->speed;
        // One transition per layer per tick, any-state transitions first.
        const AnimatorTransition* chosen = nullptr;
        for (int pass = 0; pass < 2 && !chosen; ++pass) {
            for (const AnimatorTransition& t : layer.transitions) {
                bool fromAny = t.from.empty();
                if (pass == 0 ? !fromAny : (fromAny || t.from != st->name)) continue;
                // An any-state transition does not re-enter its own target.
                if (fromAny && t.to == st->name) continue;
                if (t.conditions.empty() && !t.hasExitTime) continue;
                if (t.hasExitTime) {
                    float len = st->length();
                    if (len <= 0.0f || ls.time / len < t.exitTime) continue;
                }
                if (!ConditionsHold(t)) continue;
                chosen = &t;
                break;
            }
        }
        if (chosen) {
            int to = StateIndex(l, chosen->to);
            ConsumeTriggers(*chosen);
            if (to >= 0) {
                ls.time = 0.0f;
                ls.state = to;
                st = &layer.states[static_cast<size_t>(to)];
            }
        }
        if (ls.weight <= 0.0f || !st->clip) continue;
        float len = st->length();
        float t = ls.time;
        if (len > 0.0f) t = st->loop ? std::fmod(std::max(t, 0.0f), len) : Mathf::Clamp(t, 0.0f, len);
        st->clip->SampleAnimation(*gameObject(), t);
    }
    RunIK();
}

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
    std::vector<AnimatorIKReceiver*> receivers;
    for (auto& c : gameObject()->components())
        if (auto* r = dynamic_cast<AnimatorIKReceiver*>(c.get()); r && c->enabled()) receivers.push_back(r);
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
