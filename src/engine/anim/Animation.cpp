/*
 * Plays named clips on one object and blends the enabled ones into a single pose. Play, CrossFade,
 * Blend and Stop edit the entries of states_; Advance then steps fades and times, maps each time
 * into its clip with SampleTime and passes the list to WritePose. WritePose samples the clips,
 * mixes them channel by channel and applies the result. Applying a pose or firing events can run
 * handlers that call back in here, so scratch vectors are swapped out of their members while in
 * use, and finished states are looked up again by name.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimationPose.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

Animation::Animation() = default;

// The system was handed a raw pointer, so it is taken back here too, in case OnDisable did not run
// first.
Animation::~Animation() { AnimSystem::Unregister(this); }

void Animation::Awake() {
    AnimSystem::Ensure();
    // A clip set beforehand wins over clipPath. A failed load leaves clip null, and then Play()
    // without a name returns false.
    if (!clip && !clipPath.empty()) clip = AnimationClip::LoadFile(std::string(SP_RESOURCES_DIR) + "/" + clipPath + ".json");
}

void Animation::OnEnable() { AnimSystem::Register(this); }

void Animation::OnDisable() { AnimSystem::Unregister(this); }

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
    if (!c) return;
    // The map copies name as its key, so name may be moved from afterwards. An entry already there
    // gets the new clip but keeps its time, weight, layer and enabled flag.
    AnimationState& s = states_[name];
    s.name = std::move(name);
    s.clip = std::move(c);
}

// Pointers got from operator[] for this name dangle afterwards; those to other states stay valid.
// If the default clip is removed while clip is still set, the next EnsureDefault adds it back.
void Animation::RemoveClip(const std::string& name) { states_.erase(name); }

AnimationState* Animation::operator[](const std::string& name) {
    EnsureDefault();
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

// Enters clip into states_ on first need, so lookups by name find it without an AddClip call. An
// entry already under that name is returned as it is.
AnimationState* Animation::EnsureDefault() {
    if (!clip) return nullptr;
    std::string n = clip->name.empty() ? "default" : clip->name;
    auto it = states_.find(n);
    if (it == states_.end()) {
        AddClip(clip, n);
        it = states_.find(n);
    }
    return &it->second;
}

// The state's own mode wins, then the clip's, then the component's. The result is never Default,
// which lets SampleTime treat its last case as Once.
WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (s.clip && s.clip->wrapMode != WrapMode::Default) return s.clip->wrapMode;
    return wrapMode == WrapMode::Default ? WrapMode::Once : wrapMode;
}

void Animation::StartFade(AnimationState& s, float target, float fadeLength, bool stopWhenFaded) {
    // A NaN target counts as 0, as it would otherwise spread into the blended values.
    s.fadeTarget = std::isnan(target) ? 0.0f : Mathf::Clamp01(target);
    s.stopWhenFaded = stopWhenFaded;
    // Written as a negation so that NaN takes this branch along with zero and negative lengths:
    // the weight jumps at once.
    if (!(fadeLength > 0.0f)) {
        s.weight = s.fadeTarget;
        s.fading = false;
        if (stopWhenFaded && s.weight <= 0.0f) {
            s.enabled = false;
            s.time = 0.0f;
        }
        return;
    }
    // The whole change takes fadeLength, however far the weight has to go.
    s.fading = true;
    // From weight 0.25 to 1 in 0.5 seconds the rate is 0.75 / 0.5 = 1.5 per second.
    s.fadeRate = std::fabs(s.fadeTarget - s.weight) / fadeLength;
}

// With fadeOut the others stay enabled until Advance has brought them to 0. A direct stop leaves
// the weight alone, since Play, CrossFade and Blend set it anew when they enable a state.
void Animation::StopOthers(const AnimationState& keep, PlayMode mode, bool fadeOut, float fadeLength) {
    for (auto& [n, s] : states_) {
        if (&s == &keep || !s.enabled) continue;
        if (mode == PlayMode::StopSameLayer && s.layer != keep.layer) continue;
        if (fadeOut) {
            StartFade(s, 0.0f, fadeLength, true);
        } else {
            s.enabled = false;
            s.fading = false;
            s.time = 0.0f;
        }
    }
}

bool Animation::Play(PlayMode mode) {
    AnimationState* s = EnsureDefault();
    return s && Play(s->name, mode);
}

bool Animation::Play(const std::string& name, PlayMode mode) {
    EnsureDefault();
    auto it = states_.find(name);
    if (it == states_.end()) return false;
    AnimationState& s = it->second;
    // The others must stop before Sample below, or they would still be mixed into the pose.
    StopOthers(s, mode, false, 0.0f);
    // A state that ran to its end starts over.
    if (!s.enabled || s.time >= s.length() || s.time < 0.0f) s.time = s.speed < 0.0f ? s.length() : 0.0f;
    s.enabled = true;
    s.weight = 1.0f;
    s.fading = false;
    // Shows the new pose within this call instead of at the next Advance.
    Sample();
    return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength, PlayMode mode) {
    if (!(fadeLength > 0.0f)) return Play(name, mode);
    EnsureDefault();
    auto it = states_.find(name);
    if (it == states_.end()) return false;
    AnimationState& s = it->second;
    if (!s.enabled || s.time >= s.length() || s.time < 0.0f) {
        s.time = s.speed < 0.0f ? s.length() : 0.0f;
        // Only a state that was off starts from nothing. One still enabled fades on from its
        // present weight, so its share of the pose does not jump.
        if (!s.enabled) s.weight = 0.0f;
    }
    s.enabled = true;
    StartFade(s, 1.0f, fadeLength, false);
    StopOthers(s, mode, true, fadeLength);
    return true;
}

bool Animation::Blend(const std::string& name, float targetWeight, float fadeLength) {
    EnsureDefault();
    auto it = states_.find(name);
    if (it == states_.end()) return false;
    AnimationState& s = it->second;
    if (!s.enabled) {
        s.time = s.speed < 0.0f ? s.length() : 0.0f;
        s.weight = 0.0f;
        s.enabled = true;
    }
    // A target of 0 leaves the state enabled and advancing with no share of the pose, because
    // stopWhenFaded is false.
    StartFade(s, targetWeight, fadeLength, false);
    if (!s.fading) Sample();
    return true;
}

// Writes no pose, so the object stays as the last one left it.
void Animation::Stop() {
    for (auto& [n, s] : states_) {
        s.enabled = false;
        s.fading = false;
        s.time = 0.0f;
    }
}

void Animation::Stop(const std::string& name) {
    auto it = states_.find(name);
    if (it == states_.end()) return;
    it->second.enabled = false;
    it->second.fading = false;
    it->second.time = 0.0f;
}

void Animation::Rewind() {
    for (auto& [n, s] : states_) s.time = 0.0f;
}

void Animation::Rewind(const std::string& name) {
    auto it = states_.find(name);
    if (it != states_.end()) it->second.time = 0.0f;
}

// Weight is not looked at. SampleTime reports only Once states as finished, so a looping or
// ClampForever state counts as playing until something stops it.
bool Animation::isPlaying() const {
    for (auto& [n, s] : states_)
        if (s.enabled) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    auto it = states_.find(name);
    return it != states_.end() && it->second.enabled;
}

// Gives the time inside the clip and leaves s.time unwrapped, since Advance passes the raw step on
// to FireEvents.
float Animation::SampleTime(const AnimationState& s, bool& finished) const {
    finished = false;
    float len = s.length();
    switch (EffectiveWrap(s)) {
        case WrapMode::Loop: {
            if (len <= 0.0f) return 0.0f;
            // fmod keeps the sign of the time: with length 2, -0.5 gives -0.5 and becomes 1.5. The
            // check above keeps a zero length out of it.
            float r = std::fmod(s.time, len);
            return r < 0.0f ? r + len : r;
        }
        case WrapMode::PingPong: {
            if (len <= 0.0f) return 0.0f;
            // One cycle is there and back. With length 2, time 3 is on the way back and gives 4 -
            // 3 = 1.
            float r = std::fmod(s.time, 2.0f * len);
            if (r < 0.0f) r += 2.0f * len;
            return r <= len ? r : 2.0f * len - r;
        }
        case WrapMode::ClampForever: return Mathf::Clamp(s.time, 0.0f, len);
        default:
            // Once: the last pose is written, then the state stops and rewinds.
            finished = s.time >= len || s.time < 0.0f;
            return Mathf::Clamp(s.time, 0.0f, len);
    }
}

void Animation::Sample() {
    std::vector<std::pair<const AnimationState*, float>> times;
    times.swap(times_);
    times.clear();
    for (auto& [n, s] : states_) {
        bool finished = false;
        // The finished flag is dropped here: sampling never stops a state.
        if (s.enabled && s.clip) times.emplace_back(&s, SampleTime(s, finished));
    }
    WritePose(times);
    if (times.capacity() > times_.capacity()) times.swap(times_);
}

void Animation::WritePose(const std::vector<std::pair<const AnimationState*, float>>& sampleTimes) {
    if (!gameObject() || sampleTimes.empty()) return;
    // Fills in the rotation when a clip's curves do not give all of it.
    auto current = [](Transform* t) { return t->localRotation(); };
    // A handler reached from a write below may sample this animation again: it gets fresh lists.
    std::vector<Source> sources;
    sources.swap(sources_);
    // Only ever grown, to keep the pose buffers. Entries past sampleTimes.size() may be left over
    // from an earlier call, so the code below counts with n.
    if (sources.size() < sampleTimes.size()) sources.resize(sampleTimes.size());
    for (size_t i = 0; i < sampleTimes.size(); ++i) {
        const AnimationState& s = *sampleTimes[i].first;
        Source& src = sources[i];
        src.pose.clear();
        src.weight = s.weight;
        src.layer = s.layer;
        s.clip->Sample(*gameObject(), sampleTimes[i].second, src.pose, current);
    }
    const size_t n = sampleTimes.size();
    if (n == 1) {
        // One state (most props): its pose lists each channel once, in order, so the blend below
        // comes down to the same sums for each entry, with no channel list or lookups.
        const Source& src = sources[0];
        AnimationPose out;
        out.values.swap(out_.values);
        out.clear();
        // In this argument order std::max also turns a NaN weight into 0.
        const float w = std::max(0.0f, src.weight);
        if (w > 0.0f) {
            const float layerSum = 0.0f + w;
            // A lone state's weight cancels out unless it is 0: at 0.25, eff and total are both
            // 0.25 and the sum divides back to the full value. At 0 nothing is written.
            const float take = std::min(1.0f, std::min(layerSum, 1.0f));
            const float eff = w * take / layerSum;
            const float total = 0.0f + take;
            out.values.reserve(src.pose.values.size());
            for (const auto& e : src.pose.values) {
                Vector4 sum{0.0f};
                sum += e.value * eff;
                out.values.push_back({e.channel, sum / total});
            }
        }
        out.Apply();
        // A nested call may have put back a list of its own; the larger one is kept.
        if (sources.size() > sources_.size()) sources.swap(sources_);
        if (out.values.capacity() > out_.values.capacity()) out.values.swap(out_.values);
        return;
    }
    // Higher layers first, in name order within a layer.
    std::stable_sort(sources.begin(), sources.begin() + static_cast<std::ptrdiff_t>(n),
                     [](const Source& a, const Source& b) { return a.layer > b.layer; });
    std::vector<PoseChannel> channels;
    channels.swap(channels_);
    channels.clear();
    for (size_t i = 0; i < n; ++i)
        for (const auto& e : sources[i].pose.values) channels.push_back(e.channel);
    // Sorting brings equal channels together for unique, and makes the entries pushed below come
    // out in channel order.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());

    AnimationPose out;
    out.values.swap(out_.values);
    out.clear();
    for (const PoseChannel& c : channels) {
        float remaining = 1.0f, total = 0.0f;
        Vector4 sum{0.0f};
        const Vector4* firstRot = nullptr;
        for (size_t i = 0; i < n && remaining > 0.0f;) {
            // One layer: its states share what the layers above left, scaled down when they ask for more.
            size_t end = i;
            float layerSum = 0.0f;
            while (end < n && sources[end].layer == sources[i].layer) {
                // Only states that have this channel count, so a layer without it leaves the whole
                // share to those below.
                if (sources[end].pose.Find(c)) layerSum += std::max(0.0f, sources[end].weight);
                ++end;
            }
            if (layerSum > 0.0f) {
                // Two states of weight 1 in the top layer sum to 2, take 1 and get 0.5 each,
                // leaving nothing for lower layers. A top layer of 0.25 leaves 0.75.
                float take = std::min(remaining, std::min(layerSum, 1.0f));
                for (size_t k = i; k < end; ++k) {
                    const Vector4* v = sources[k].pose.Find(c);
                    float w = std::max(0.0f, sources[k].weight);
                    if (!v || w <= 0.0f) continue;
                    float eff = w * take / layerSum;
                    Vector4 value = *v;
                    // A quaternion and its negative are the same rotation but would cancel in a
                    // sum, so each is turned to the side of the first one used.
                    if (c.kind == PoseChannel::Rotation) {
                        if (!firstRot) firstRot = v;
                        else if (glm::dot(*firstRot, value) < 0.0f) value = -value;
                    }
                    sum += value * eff;
                }
                remaining -= take;
                total += take;
            }
            i = end;
        }
        // Nothing with weight plays this property: it keeps what it has.
        if (total <= 0.0f) continue;
        // Weights of 0.2 and 0.3 on two layers total 0.5, so the division makes them 40% and 60%
        // of the value.
        out.values.push_back({c, sum / total});
    }
    out.Apply();
    if (sources.size() > sources_.size()) sources.swap(sources_);
    if (channels.capacity() > channels_.capacity()) channels.swap(channels_);
    if (out.values.capacity() > out_.values.capacity()) out.values.swap(out_.values);
}

void Animation::Advance(float dt) {
    // Most props' animations wait for a trigger: with nothing playing there is nothing to step,
    // sample or send (a state that is not enabled neither fades nor plays).
    if (std::none_of(states_.begin(), states_.end(), [](const auto& e) { return e.second.enabled; })) return;
    // Fades first, so that a state faded out this step no longer shows.
    for (auto& [n, s] : states_) {
        if (!s.enabled || !s.fading) continue;
        // The absolute value lets fades move on towards their target when dt is negative.
        float step = s.fadeRate * std::fabs(dt);
        // Landing on the target when it is within one step prevents overshoot: at 0.9 with a step
        // of 0.2 the weight becomes exactly 1.
        if (std::fabs(s.fadeTarget - s.weight) <= step) {
            s.weight = s.fadeTarget;
            s.fading = false;
            if (s.stopWhenFaded && s.weight <= 0.0f) {
                s.enabled = false;
                s.time = 0.0f;
            }
        } else {
            s.weight += s.fadeTarget > s.weight ? step : -step;
        }
    }
    // Copies of the name and a shared clip pointer, since the state itself may be gone once the
    // pose has been applied.
    struct Step {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float from, to, loop;
        bool finished;
    };
    std::vector<Step> steps;
    std::vector<std::pair<const AnimationState*, float>> times;
    times.swap(times_);
    times.clear();
    for (auto& [n, s] : states_) {
        if (!s.enabled || !s.clip) continue;
        float prev = s.time;
        s.time += dt * s.speed;
        bool finished = false;
        times.emplace_back(&s, SampleTime(s, finished));
        WrapMode w = EffectiveWrap(s);
        // A loop length of 0 tells FireEvents to compare event times with the raw step and not
        // repeat them.
        steps.push_back({n, s.clip, prev, s.time, w == WrapMode::Loop ? s.length() : 0.0f, finished});
    }
    WritePose(times);
    if (times.capacity() > times_.capacity()) times.swap(times_);
    // States stop after their last pose is written but before events go out, so a handler that
    // plays the clip again is not undone here.
    for (const Step& st : steps) {
        if (st.finished) {
            auto it = states_.find(st.name);
            if (it != states_.end()) {
                it->second.enabled = false;
                it->second.fading = false;
                it->second.time = 0.0f;
            }
        }
    }
    // Handlers may add or remove clips; the steps hold what they need.
    for (const Step& st : steps)
        if (gameObject()) st.clip->FireEvents(*gameObject(), st.from, st.to, st.loop);
}

void Animation::Start() {
    if (playAutomatically && clip) Play();
}

}  // namespace eng
