/*
 * Plays a controller's states on an object tree, layer by layer, and writes the blended result
 * once per evaluation. Tick advances the state times and picks transitions, then Evaluate samples
 * and mixes the layers, then clip events fire and IK runs. Play and the cross-fades change a
 * layer's state and evaluate at once. The sorted list rest_ ties it together: it holds the value a
 * channel had before it was animated, fills gaps in blends, and decides which channels are
 * written. A rest value must therefore be read before the first write to its channel.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {
// Playback times run on unwrapped and are brought into the clip here, for sampling. With a length
// of 2, a looping time of 5 becomes 1 and -0.5 becomes 1.5, since fmod keeps the sign; without a
// loop they clamp to 2 and 0.
float WrapTime(const AnimatorState& st, float t) {
    float len = st.length();
    if (len <= 0.0f) return 0.0f;
    if (!st.loop) return Mathf::Clamp(t, 0.0f, len);
    float r = std::fmod(t, len);
    return r < 0.0f ? r + len : r;
}

Quaternion AsQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
}  // namespace

// The standard CRC-32, worked bit by bit. The name is read as unsigned bytes so that characters
// above 127 are not sign-extended into the upper bits.
int Animator::StringToHash(std::string_view name) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : name) {
        crc ^= ch;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // Half of the possible results have the top bit set and turn negative as an int, so a negative
    // hash is an ordinary value and cannot serve as a mark for "none".
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

int AnimatorCondition::parameterHash() const {
    // The hash is kept together with the name it was made from, so changing parameter later is
    // noticed at the next call. hashed_ tells a hash not yet made from one that is still current.
    if (!hashed_ || hashedName_ != parameter) {
        hashedName_ = parameter;
        hash_ = Animator::StringToHash(parameter);
        hashed_ = true;
    }
    return hash_;
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    return h == fullPathHash || h == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash; }

Animator::Animator() = default;

Animator::~Animator() {
    // IK is settled while the animator is still whole. Unregistering here as well as in OnDisable
    // keeps a destroyed animator out of the system's list.
    SettleIK();
    AnimSystem::Unregister(this);
}

void Animator::Awake() {
    AnimSystem::Ensure();
    // A controller set from code before Awake wins over the path.
    if (!controller_ && !controllerPath.empty())
        SetController(AnimatorController::LoadFile(std::string(SP_RESOURCES_DIR) + "/" + controllerPath + ".json"));
}

void Animator::OnEnable() { AnimSystem::Register(this); }

void Animator::OnDisable() { AnimSystem::Unregister(this); }

// Starts afresh with another controller: playback, parameter values and rest values of the old one
// are dropped. A null controller leaves the animator without layers.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    layers_.clear();
    params_.clear();
    rest_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) {
        Param param{p.type, p.name, p.defaultFloat, p.defaultInt, p.defaultBool};
        // Parameters are found by the hash of their name; of two with the same hash the later one
        // stands.
        params_[StringToHash(p.name)] = param;
    }
    // The rest pose is read before any state writes to the tree.
    layers_.resize(controller_->layers.size());
    Rebind();
    for (size_t l = 0; l < controller_->layers.size(); ++l) {
        const auto& layer = controller_->layers[l];
        layers_[l].weight = l == 0 ? 1.0f : Mathf::Clamp01(layer.defaultWeight);
        // Without a named default the first state plays. A layer with no states, or a default name
        // that matches none, gets -1 and contributes nothing to the pose.
        int idx = layer.defaultState.empty() ? (layer.states.empty() ? -1 : 0)
                                             : StateIndex(static_cast<int>(l), layer.defaultState);
        layers_[l].current = {idx, 0.0f};
    }
    Evaluate();
}

// Rebuilds the rest list from what the tree holds at this moment. Called while an animated pose is
// showing, it takes that pose as the rest, so put the tree in its rest pose first.
void Animator::Rebind() {
    rest_.clear();
    if (!controller_ || !gameObject()) return;
    AnimationPose p;
    for (const auto& layer : controller_->layers) {
        for (const auto& st : layer.states) {
            if (!st.clip) continue;
            p.clear();
            // The clip is sampled only to learn which channels it touches; the values stored below
            // come from the tree, not from the clip.
            st.clip->Sample(*gameObject(), 0.0f, p, [](Transform* t) { return t->localRotation(); });
            for (const auto& [c, v] : p.values) {
                auto now = AnimationPose::Read(c);
                // A property the object lacks gets no rest entry, and so Evaluate does not write
                // it.
                if (!now) continue;
                auto it = FindRest(c);
                if (it != rest_.end() && it->channel == c) *it = {c, Ref<Transform>(c.target), *now};
                else rest_.insert(it, {c, Ref<Transform>(c.target), *now});
            }
        }
    }
    bonesBound_ = false;
    if (!isHuman()) return;
    // Adds a rest value for a channel that no clip brought in, leaving those already there.
    // Evaluate writes all of rest_, so such a bone goes back to its rest value at each evaluation.
    auto keep = [this](Transform* t, PoseChannel::Kind k) {
        PoseChannel c = PoseChannel::Of(t, k);
        auto it = FindRest(c);
        if (it == rest_.end() || !(it->channel == c)) rest_.insert(it, {c, Ref<Transform>(t), *AnimationPose::Read(c)});
    };
    for (size_t b = 0; b < bones_.size(); ++b)
        if (Transform* t = bones_[b].Get()) keep(t, PoseChannel::Rotation);
    Transform* hips = bones_[static_cast<size_t>(HumanBodyBones::Hips)].Get();
    for (int k = PoseChannel::PositionX; k <= PoseChannel::PositionZ; ++k) keep(hips, static_cast<PoseChannel::Kind>(k));
}

// --- states -----------------------------------------------------------------------------------

int Animator::StateIndex(int layer, std::string_view name) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return -1;
    const auto& states = controller_->layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Accepts the hash of the state's own name or of "Layer.State"; the first match in the list wins.
// The names are hashed anew at each call, so the cost grows with the number of states.
int Animator::StateIndexByHash(int layer, int hash) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return -1;
    const auto& l = controller_->layers[static_cast<size_t>(layer)];
    for (size_t i = 0; i < l.states.size(); ++i) {
        if (StringToHash(l.states[i].name) == hash || StringToHash(l.name + "." + l.states[i].name) == hash)
            return static_cast<int>(i);
    }
    return -1;
}

// Does no range check: the layer must exist and the state must not be -1, so callers test for an
// empty playback first.
const AnimatorState& Animator::StateAt(int layer, int state) const {
    return controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

bool Animator::FindState(int hash, int layer, int& outLayer, int& outState, const char* caller) const {
    for (int l = 0; l < layerCount(); ++l) {
        // A negative layer searches them all from the bottom up. The outputs are left untouched
        // when nothing is found.
        if (layer >= 0 && l != layer) continue;
        int idx = StateIndexByHash(l, hash);
        if (idx >= 0) {
            outLayer = l;
            outState = idx;
            return true;
        }
    }
    Log::Warnf("Animator", "{}: no such state on {}", caller, gameObject() ? gameObject()->name() : std::string("?"));
    return false;
}

float Animator::TimeFor(const AnimatorState& st, float normalizedTime, int currentState, int state,
                        float currentTime) const {
    // Keeping the time applies only to re-entering the state already playing; another state starts
    // at 0. Otherwise the fraction becomes seconds: 0.5 of a 2 second state is 1.
    if (normalizedTime == kKeepTime) return currentState == state ? currentTime : 0.0f;
    return normalizedTime * st.length();
}

void Animator::Enter(int layer, int state, float normalizedTime) {
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    // Worked out before current is replaced, as it needs the old state and its time.
    float t = TimeFor(StateAt(layer, state), normalizedTime, ls.current.state, state, ls.current.time);
    ls.current = {state, t};
    ls.next = {};
    ls.frozenSource = false;
    ls.frozen.clear();
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // "Layer.State" names a state by its full path.
    return Play(StringToHash(stateName), layer, normalizedTime);
}

bool Animator::Play(int hash, int layer, float normalizedTime) {
    int l = 0, idx = 0;
    if (!FindState(hash, layer, l, idx, "Play")) return false;
    Enter(l, idx, normalizedTime);
    // Evaluated at once, so the tree already shows the new state when the call returns.
    Evaluate();
    return true;
}

void Animator::BeginTransition(int layer, int state, float seconds, float targetTime, float startFraction,
                               bool fromAny) {
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    // NaN would fail the >= 1 test below and end up in transitionTime.
    if (std::isnan(startFraction)) startFraction = 0.0f;
    // Written as a negation so that a NaN duration cuts too. With no time to blend, no state to
    // blend from or a blend already complete, the target simply becomes current; hence
    // transitionDuration is above zero whenever a layer is blending.
    if (!(seconds > 0.0f) || ls.current.state < 0 || startFraction >= 1.0f) {
        ls.current = {state, targetTime};
        ls.next = {};
        ls.frozenSource = false;
        ls.frozen.clear();
        return;
    }
    if (ls.blending()) {
        // Interrupted: blend on from what is shown now, so nothing jumps.
        AnimationPose shown;
        // Must run before current, next and the times change, since it reads them. It fills a
        // separate pose because LayerPose clears its output first and may itself read ls.frozen.
        LayerPose(layer, false, shown);
        ls.frozen = std::move(shown);
        ls.frozenSource = true;
        // The frozen pose now supplies the picture, while the former target takes over as the
        // current state and goes on counting time.
        ls.current = ls.next;
    }
    ls.next = {state, targetTime};
    ls.transitionDuration = seconds;
    // A start fraction of 0.25 in a 0.4 second blend begins 0.1 seconds in.
    ls.transitionTime = Mathf::Clamp01(startFraction) * seconds;
    ls.transitionFromAny = fromAny;
}

bool Animator::CrossFade(std::string_view stateName, float duration, int layer, float offset, float transitionTime) {
    return CrossFade(StringToHash(stateName), duration, layer, offset, transitionTime);
}

bool Animator::CrossFade(int hash, float duration, int layer, float offset, float transitionTime) {
    int l = 0, idx = 0;
    if (!FindState(hash, layer, l, idx, "CrossFade")) return false;
    LayerState& ls = layers_[static_cast<size_t>(l)];
    // Asking again for the state already shown or blended to changes nothing, so calling it every frame is safe.
    if (offset == kKeepTime && (ls.blending() ? ls.next.state == idx : ls.current.state == idx)) return true;
    // Duration is a fraction of the current state's length and offset one of the target's: 0.25
    // from a 2 second state blends for 0.5 seconds, and 0.5 into a 4 second state starts it at 2.
    // With no current state the duration is 0 and the change is a cut.
    float from = ls.current.state >= 0 ? StateAt(l, ls.current.state).length() : 0.0f;
    float target = offset == kKeepTime ? 0.0f : offset * StateAt(l, idx).length();
    BeginTransition(l, idx, duration * from, target, transitionTime, false);
    Evaluate();
    return true;
}

bool Animator::CrossFadeInFixedTime(std::string_view stateName, float duration, int layer, float offset,
                                    float transitionTime) {
    return CrossFadeInFixedTime(StringToHash(stateName), duration, layer, offset, transitionTime);
}

// As CrossFade, but duration and offset are already seconds and go through unscaled;
// transitionTime remains a fraction of the blend.
bool Animator::CrossFadeInFixedTime(int hash, float duration, int layer, float offset, float transitionTime) {
    int l = 0, idx = 0;
    if (!FindState(hash, layer, l, idx, "CrossFadeInFixedTime")) return false;
    LayerState& ls = layers_[static_cast<size_t>(l)];
    if (offset == kKeepTime && (ls.blending() ? ls.next.state == idx : ls.current.state == idx)) return true;
    BeginTransition(l, idx, duration, offset == kKeepTime ? 0.0f : offset, transitionTime, false);
    Evaluate();
    return true;
}

bool Animator::HasState(int layer, int stateHash) const { return StateIndexByHash(layer, stateHash) >= 0; }

AnimatorStateInfo Animator::InfoFor(int layer, const Playback& pb) const {
    AnimatorStateInfo info;
    if (pb.state < 0) return info;
    const auto& l = controller_->layers[static_cast<size_t>(layer)];
    const AnimatorState& st = l.states[static_cast<size_t>(pb.state)];
    info.fullPathHash = StringToHash(l.name + "." + st.name);
    info.shortNameHash = StringToHash(st.name);
    info.tagHash = StringToHash(st.tag);
    info.length = st.length();
    // Whole loops are counted in: 5 seconds into a 2 second state gives 2.5, that is, two loops
    // and a half.
    info.normalizedTime = info.length > 0.0f ? pb.time / info.length : 0.0f;
    info.speed = st.speed;
    info.speedMultiplier = speed;
    info.loop = st.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return {};
    return InfoFor(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return {};
    return InfoFor(layer, layers_[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].blending();
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (!IsInTransition(layer)) return info;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    info.duration = ls.transitionDuration;
    // BeginTransition does not start a blend with a zero duration, so the division holds.
    info.normalizedTime = Mathf::Clamp01(ls.transitionTime / ls.transitionDuration);
    info.anyState = ls.transitionFromAny;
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
    // The base layer always has full weight; NaN would poison every blended value.
    if (layer > 0 && layer < layerCount() && !std::isnan(weight))
        layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// --- parameters -------------------------------------------------------------------------------

Animator::Param* Animator::FindParam(int id, AnimatorControllerParameterType type, std::string_view nameForLog) {
    auto it = params_.find(id);
    // A parameter of another type counts as missing, so a setter cannot change the wrong field.
    if (it != params_.end() && it->second.type == type) return &it->second;
    std::string label = nameForLog.empty() ? std::to_string(id) : std::string(nameForLog);
    // A label is reported once, so a setter called every frame does not flood the log. The same
    // parameter addressed by name and by number has two labels.
    if (std::find(warned_.begin(), warned_.end(), label) == warned_.end()) {
        warned_.push_back(label);
        Log::Warnf("Animator", "Parameter '{}' does not exist.", label);
    }
    return nullptr;
}

// The reading side checks no type and logs nothing. A getter returns its own field, so GetFloat on
// an Int parameter does not convert the integer.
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
    // A trigger is a bool that stays set until a transition that lists it is taken or ResetTrigger
    // clears it.
    if (Param* p = FindParam(id, AnimatorControllerParameterType::Trigger, n)) p->b = true;
}
void Animator::ResetTrigger(int id) {
    auto it = params_.find(id);
    if (it != params_.end() && it->second.type == AnimatorControllerParameterType::Trigger) it->second.b = false;
}

// All conditions must hold; an empty list holds, and a parameter the controller does not have
// makes the transition fail.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Param* p = FindParam(c.parameterHash());
        if (!p) return false;
        // Gives the comparing modes one number to work on: integers are converted, and bools and
        // triggers count as 1 or 0. If and IfNot look at the bool field directly.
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

// Called for the transition that was chosen, so a trigger tested by one that did not go stays set.
// Plain bools are left alone.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        auto it = params_.find(c.parameterHash());
        if (it != params_.end() && it->second.type == AnimatorControllerParameterType::Trigger) it->second.b = false;
    }
}

// --- stepping ---------------------------------------------------------------------------------

const AnimatorTransition* Animator::ChooseTransition(int l, float prevTime) const {
    const LayerState& ls = layers_[static_cast<size_t>(l)];
    const auto& layer = controller_->layers[static_cast<size_t>(l)];
    const AnimatorState& st = StateAt(l, ls.current.state);
    float len = st.length();
    // Positions after and before this step, in clip lengths and with past loops counted in.
    float n = len > 0.0f ? ls.current.time / len : 0.0f, p = len > 0.0f ? prevTime / len : 0.0f;
    // Any-state transitions first.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : layer.transitions) {
            bool fromAny = t.from.empty();
            // The first pass takes transitions without a source state, the second those from the
            // current state. Within a pass the order of the list decides, as the first that fits
            // is returned.
            if (pass == 0 ? !fromAny : (fromAny || t.from != st.name)) continue;
            if (fromAny && t.to == st.name && !t.canTransitionToSelf) continue;
            // With neither a condition nor an exit time there is nothing to wait for, so such a
            // transition is ignored instead of firing at once.
            if (t.conditions.empty() && !t.hasExitTime) continue;
            if (t.hasExitTime) {
                if (len <= 0.0f) continue;
                // An exit time inside a loop is a moment that comes round every loop: the transition
                // may go only in the step that passes it. Past the end of a clip it stays open.
                if (st.loop && t.exitTime < 1.0f) {
                    // The floor rises when the step crosses the exit point. For 0.75, a step from
                    // 1.7 to 1.8 goes from floor(0.95) = 0 to floor(1.05) = 1 and passes; from 1.8
                    // to 1.9 both are 1 and it waits for the next loop. Playing backwards the
                    // floor cannot rise.
                    if (std::floor(n - t.exitTime) <= std::floor(p - t.exitTime)) continue;
                } else if (n < t.exitTime) {
                    continue;
                }
            }
            if (!ConditionsHold(t)) continue;
            return &t;
        }
    }
    return nullptr;
}

void Animator::StepLayer(int l, float dt) {
    LayerState& ls = layers_[static_cast<size_t>(l)];
    if (ls.current.state < 0) return;
    // Kept because an exit time needs both ends of the step.
    float prev = ls.current.time;
    ls.current.time += dt * speed * StateAt(l, ls.current.state).speed;
    if (ls.blending()) {
        ls.next.time += dt * speed * StateAt(l, ls.next.state).speed;
        // The blend moves forward even when speed is negative and the states play backwards. The
        // states' own speeds do not affect it.
        ls.transitionTime += dt * std::fabs(speed);
        if (ls.transitionTime >= ls.transitionDuration) {
            // The target carries on from the time it reached during the blend, so the change of
            // state does not show as a jump.
            ls.current = ls.next;
            ls.next = {};
            ls.frozenSource = false;
            ls.frozen.clear();
        }
        return;  // transitions wait for the blend to end
    }
    const AnimatorTransition* chosen = ChooseTransition(l, prev);
    if (!chosen) return;
    int to = StateIndex(l, chosen->to);
    ConsumeTriggers(*chosen);
    if (to < 0) return;
    // A duration that is not fixed is a fraction of the current state's length: 0.25 of 1.2
    // seconds blends for 0.3. The offset is a fraction of the target's length in both cases.
    float seconds = chosen->hasFixedDuration ? chosen->duration
                                             : chosen->duration * StateAt(l, ls.current.state).length();
    BeginTransition(l, to, seconds, chosen->offset * StateAt(l, to).length(), 0.0f, chosen->from.empty());
}

// Advances one frame. Events are collected while stepping but fired after Evaluate, so handlers
// find the tree in this frame's pose.
void Animator::Tick(float dt) {
    if (!gameObject()) return;
    struct Pending {
        std::shared_ptr<AnimationClip> clip;
        float from, to, loop;
    };
    std::vector<Pending> events;
    auto note = [&](int l, const Playback& before, const Playback& after) {
        // A playback whose state changed within the step has no single stretch of time to report,
        // so it sends no events.
        if (before.state < 0 || before.state != after.state) return;
        const AnimatorState& st = StateAt(l, before.state);
        // The times are passed on unwrapped, with the loop length beside them; 0 stands for a
        // state that does not loop.
        if (st.clip && !st.clip->events.empty())
            events.push_back({st.clip, before.time, after.time, st.loop ? st.length() : 0.0f});
    };
    for (int l = 0; controller_ && l < layerCount(); ++l) {
        LayerState& ls = layers_[static_cast<size_t>(l)];
        // Copies, since StepLayer overwrites both.
        Playback cur = ls.current, next = ls.next;
        // A layer at zero weight keeps stepping, so it is in the right place when its weight
        // rises, but its events stay silent.
        bool audible = l == 0 || ls.weight > 0.0f;
        bool wasBlending = ls.blending();
        StepLayer(l, dt);
        if (!audible) continue;
        // Both ends of a blend send their events; a finished blend's target is now the current state.
        bool finished = wasBlending && !ls.blending();
        if (!finished) note(l, cur, ls.current);
        // When the blend ended in this step, next has already moved to current, so the target's
        // stretch is measured there.
        if (wasBlending) note(l, next, finished ? ls.current : ls.next);
    }
    Evaluate();
    // Handlers may change this animator; the clips are kept alive by the list.
    for (const Pending& e : events)
        if (gameObject()) e.clip->FireEvents(*gameObject(), e.from, e.to, e.loop);
    RunIK();
}

// --- poses ------------------------------------------------------------------------------------

size_t Animator::RestIndex(const PoseChannel& c) const {
    // Lookups mostly come in channel order: a few steps on from the last answer find the next one.
    // Everything before the hint being less than c is all the search needs to start there.
    auto less = [](const Rest& r, const PoseChannel& k) { return r.channel < k; };
    // Returns the first place whose channel is not less than c, which may be the end; callers must
    // compare the channel before using the entry.
    const size_t n = rest_.size();
    size_t i = restHint_;
    // Inserts and removals can leave the hint stale, so it is used only when it lies within the
    // list and the entry before it sorts below c. Otherwise the whole list is searched.
    if (i <= n && (i == 0 || rest_[i - 1].channel < c)) {
        // At most eight steps forward, then a binary search of what remains.
        for (size_t end = std::min(n, i + 8); i < end; ++i)
            if (!(rest_[i].channel < c)) return restHint_ = i;
        if (i == n) return restHint_ = n;
        i = static_cast<size_t>(std::lower_bound(rest_.begin() + static_cast<std::ptrdiff_t>(i), rest_.end(), c, less) - rest_.begin());
    } else {
        i = static_cast<size_t>(std::lower_bound(rest_.begin(), rest_.end(), c, less) - rest_.begin());
    }
    return restHint_ = i;
}

std::vector<Animator::Rest>::iterator Animator::FindRest(const PoseChannel& c) {
    return rest_.begin() + static_cast<std::ptrdiff_t>(RestIndex(c));
}

std::vector<Animator::Rest>::const_iterator Animator::FindRest(const PoseChannel& c) const {
    return rest_.begin() + static_cast<std::ptrdiff_t>(RestIndex(c));
}

// Stands in where no rest value is known: no rotation, a scale of 1, and zero for positions and
// properties.
Vector4 Animator::DefaultRest(PoseChannel::Kind kind) {
    return kind == PoseChannel::Rotation ? Vector4(0.0f, 0.0f, 0.0f, 1.0f)
           : kind >= PoseChannel::ScaleX && kind <= PoseChannel::ScaleZ ? Vector4(1.0f, 0.0f, 0.0f, 0.0f)
                                                                       : Vector4(0.0f);
}

Vector4 Animator::RestValue(const PoseChannel& c) const {
    auto it = FindRest(c);
    if (it != rest_.end() && it->channel == c) return it->value;
    return DefaultRest(c.kind);
}

// Gives the stored rest value while its owner is still the channel's target, and reads the tree
// otherwise. The owner test matters because a new object can sit at a dead one's address and would
// pass as the same channel.
Vector4 Animator::Capture(const PoseChannel& c) {
    auto it = FindRest(c);
    bool found = it != rest_.end() && it->channel == c;
    if (found && it->owner.Get() == c.target) return it->value;
    auto v = AnimationPose::Read(c);
    // Nothing is stored when the channel cannot be read, so it is tried again next time.
    if (!v) return found ? it->value : DefaultRest(c.kind);
    if (found) *it = {c, Ref<Transform>(c.target), *v};
    else rest_.insert(it, {c, Ref<Transform>(c.target), *v});
    return *v;
}

void Animator::CaptureAll(const AnimationPose& pose) {
    if (pose.values.empty()) return;
    // Each channel held where the last walk left it, for the same target: the walk would take nothing.
    // (The list is in channel order with one entry a channel, so a channel has one place in it.)
    if (const size_t n = capturedAt_.size(); n == pose.values.size()) {
        const size_t* const at = capturedAt_.data();
        const AnimationPose::Entry* const entries = pose.values.data();
        const Rest* const rest = rest_.data();
        const size_t restCount = rest_.size();
        size_t k = 0;
        for (; k < n; ++k) {
            // Entry k of the pose was found at place at[k] of rest_. Inserts made for another pose
            // may have shifted it, hence the tests of range, channel and owner.
            const size_t i = at[k];
            const PoseChannel& c = entries[k].channel;
            if (i >= restCount || !(rest[i].channel == c) || rest[i].owner.Get() != c.target) break;
        }
        if (k == n) return;
    }
    capturedAt_.clear();
    bool all = true;
    // Both lists are in channel order: one walk, as Capture would do for each.
    size_t r = 0;
    for (const auto& e : pose.values) {
        const PoseChannel& c = e.channel;
        while (r < rest_.size() && rest_[r].channel < c) ++r;
        bool found = r < rest_.size() && rest_[r].channel == c;
        if (found && rest_[r].owner.Get() == c.target) {
            capturedAt_.push_back(r);
            continue;
        }
        auto v = AnimationPose::Read(c);
        if (!v) {
            // An unreadable channel has no place in rest_, which would put the remembered places
            // out of step with the pose. They are dropped at the end, and the next call walks
            // again.
            all = false;
            continue;
        }
        if (found) rest_[r] = {c, Ref<Transform>(c.target), *v};
        else rest_.insert(rest_.begin() + static_cast<std::ptrdiff_t>(r), {c, Ref<Transform>(c.target), *v});
        // Later channels sit after r, so an insert here leaves the places taken so far as they are.
        capturedAt_.push_back(r);
    }
    if (!all) capturedAt_.clear();
}

// A reference pose is the state at time 0, which an additive layer is measured against. The state
// must be a real one; without a clip the pose stays empty.
void Animator::SampleState(int l, const Playback& pb, bool reference, AnimationPose& out) {
    out.clear();
    const AnimatorState& st = StateAt(l, pb.state);
    if (!st.clip) return;
    // Sampling has just found these targets alive; one seen for the first time (or a new object at a
    // dead one's address) gives its rest value now.
    st.clip->Sample(*gameObject(), reference ? 0.0f : WrapTime(st, pb.time), out,
                    [this](Transform* t) { return AsQuat(Capture(PoseChannel::Of(t, PoseChannel::Rotation))); });
    // Evaluate has written nothing of this pose yet, so a channel seen for the first time still
    // holds its unanimated value.
    CaptureAll(out);
}

void Animator::LayerPose(int l, bool reference, AnimationPose& out) {
    out.clear();
    LayerState& ls = layers_[static_cast<size_t>(l)];
    if (ls.current.state < 0) return;
    // The reference leaves the frozen pose aside and samples the current state at time 0 instead.
    bool frozen = ls.frozenSource && !reference;
    if (!ls.blending()) {
        if (frozen) out.values = ls.frozen.values;
        else SampleState(l, ls.current, reference, out);
        return;
    }
    if (frozen) from_.values = ls.frozen.values;
    else SampleState(l, ls.current, reference, from_);
    SampleState(l, ls.next, reference, to_);
    // 0.1 seconds into a 0.4 second blend gives the target a weight of 0.25.
    float w = Mathf::Clamp01(ls.transitionTime / ls.transitionDuration);
    // A channel that one side does not animate blends with its rest value, so it fades in or out
    // instead of jumping. out must not be from_ or to_, as Lerp clears it first.
    AnimationPose::Lerp(from_, to_, w, [this](const PoseChannel& c) { return RestValue(c); }, out);
}

// Mixes the layers from the bottom up into result_, then brings that into line with rest_ to form
// final_, which has one entry for each living rest channel, and applies it.
void Animator::Evaluate() {
    if (!gameObject() || !controller_) return;
    auto rest = [this](const PoseChannel& c) { return RestValue(c); };
    AnimationPose& result = result_;
    result.clear();
    for (int l = 0; l < layerCount(); ++l) {
        float w = layers_[static_cast<size_t>(l)].weight;
        if (l > 0 && w <= 0.0f) continue;
        if (l == 0) {
            // The base layer has nothing below it, so its pose is the starting result and no
            // weight is applied.
            LayerPose(l, false, result);
            continue;
        }
        LayerPose(l, false, layer_);
        if (controller_->layers[static_cast<size_t>(l)].blendingMode == AnimatorLayerBlendingMode::Additive) {
            LayerPose(l, true, reference_);
            result.Add(layer_, reference_, w, rest);
        } else if (!layer_.empty()) {
            // (A layer that animates nothing leaves the result as it is.)
            result.Override(layer_, w, rest);
        }
    }
    // Whatever the controller animates but nothing plays now returns to its rest value; channels
    // whose object is gone (a stale interrupted pose may still name one) are dropped.
    // Both lists are in channel order: one walk through the two.
    const size_t count = rest_.size();
    // Mostly the last final pose lists the rest list's very channels, each still alive: only the
    // values are new. Anything else (a channel come or gone, an object ended) takes the full walk.
    bool same = final_.values.size() == count;
    if (same) {
        const AnimationPose::Entry* out = result.values.data();
        const AnimationPose::Entry* const end = out + result.values.size();
        AnimationPose::Entry* const f = final_.values.data();
        const Rest* const rest = rest_.data();
        for (size_t i = 0; i < count; ++i) {
            const Rest& r = rest[i];
            // Leaving midway does no harm to the values already replaced, because the full walk
            // below rebuilds final_ from the start.
            if (!(f[i].channel == r.channel) || r.owner.Get() != r.channel.target) [[unlikely]] {
                same = false;
                break;
            }
            if (out != end && out->channel == r.channel) [[likely]] {
                f[i].value = out->value;
                ++out;
                continue;
            }
            while (out != end && out->channel < r.channel) ++out;
            if (out != end && !(r.channel < out->channel)) {
                f[i].value = out->value;
                ++out;
            } else {
                // Nothing plays this channel now, so it goes back to rest.
                f[i].value = r.value;
            }
        }
    }
    if (same) {
        SettleOrDropIK();
        final_.Apply();
        return;
    }
    final_.clear();
    final_.values.reserve(rest_.size());
    const AnimationPose::Entry* out = result.values.data();
    const AnimationPose::Entry* const end = out + result.values.size();
    size_t kept = 0;
    // Builds final_ and closes the gaps in rest_ in one pass. If the second of three owners is
    // gone, the third moves to place 1 and kept ends at 2.
    for (size_t i = 0; i < count; ++i) {
        Rest& r = rest_[i];
        // Mostly the next entry of the result is this very channel.
        bool here = out != end && out->channel == r.channel;
        if (!here) {
            while (out != end && out->channel < r.channel) ++out;
            here = out != end && !(r.channel < out->channel);
        }
        if (r.owner.Get() != r.channel.target) [[unlikely]] {
            // The result's entry for a dead target is passed over too, or it would hold up the
            // matching of later channels.
            if (here) ++out;
            continue;
        }
        final_.values.push_back({r.channel, here ? out->value : r.value});
        if (here) ++out;
        // Until the first gap, kept equals i and the entry is already in place.
        if (kept != i) [[unlikely]] rest_[kept] = std::move(r);
        ++kept;
    }
    // Cuts off the moved-from tail. rest_ and final_ now list the same channels, which is what
    // lets the next call take the short way.
    if (kept != count) rest_.erase(rest_.begin() + static_cast<std::ptrdiff_t>(kept), rest_.end());
    SettleOrDropIK();
    final_.Apply();
}

}  // namespace eng
