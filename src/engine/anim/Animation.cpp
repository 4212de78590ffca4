#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/anim/AnimSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace eng {

Animation::Animation() = default;

Animation::~Animation() { AnimSystem::Unregister(this); }

void Animation::Awake() {
    AnimSystem::Ensure();
    if (!clip && !clipPath.empty()) clip = AnimationClip::LoadFile(std::string(SP_RESOURCES_DIR) + "/" + clipPath + ".json");
}

void Animation::OnEnable() { AnimSystem::Register(this); }

void Animation::OnDisable() { AnimSystem::Unregister(this); }

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
    if (!c) return;
    AnimationState& s = states_[name];
    s.name = std::move(name);
    s.clip = std::move(c);
}

void Animation::RemoveClip(const std::string& name) { states_.erase(name); }

AnimationState* Animation::operator[](const std::string& name) {
    EnsureDefault();
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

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

WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (s.clip && s.clip->wrapMode != WrapMode::Default) return s.clip->wrapMode;
    return wrapMode == WrapMode::Default ? WrapMode::Once : wrapMode;
}

bool Animation::Play() {
    AnimationState* s = EnsureDefault();
    return s && Play(s->name);
}

bool Animation::Play(const std::string& name) {
    EnsureDefault();
    auto it = states_.find(name);
    if (it == states_.end()) return false;
    for (auto& [n, s] : states_)
        if (n != name) s.enabled = false;
    AnimationState& s = it->second;
    // A state that ran to its end starts over.
    if (!s.enabled || s.time >= s.length() || s.time < 0.0f) s.time = s.speed < 0.0f ? s.length() : 0.0f;
    s.enabled = true;
    if (gameObject()) s.clip->SampleAnimation(*gameObject(), s.time);
    return true;
}

void Animation::Stop() {
    for (auto& [n, s] : states_) {
        s.enabled = false;
        s.time = 0.0f;
    }
}

void Animation::Stop(const std::string& name) {
    auto it = states_.find(name);
    if (it == states_.end()) return;
    it->second.enabled = false;
    it->second.time = 0.0f;
}

bool Animation::isPlaying() const {
    for (auto& [n, s] : states_)
        if (s.enabled) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    auto it = states_.find(name);
    return it != states_.end() && it->second.enabled;
}

void Animation::Sample() {
    for (auto& [n, s] : states_)
        if (s.enabled && gameObject()) s.clip->SampleAnimation(*gameObject(), s.time);
}

void Animation::FireEvents(const AnimationClip& c, float from, float to, float loopLength) {
    if (c.events.empty() || from == to) return;
    float lo = std::min(from, to), hi = std::max(from, to);
    for (const AnimationEvent& e : c.events) {
        bool hit = false;
        if (loopLength > 0.0f) {
            // Every pass of the event's time inside (lo, hi], once per loop crossed.
            float first = e.time + std::ceil((lo - e.time) / loopLength) * loopLength;
            if (first == lo) first += loopLength;
            for (float t = first; t <= hi && !hit; t += loopLength) hit = true;
        } else {
            hit = e.time > lo && e.time <= hi;
        }
        if (hit) gameObject()->SendMessage(e.functionName, e.stringParameter);
    }
}

void Animation::Advance(float dt) {
    for (auto& [n, s] : states_) {
        if (!s.enabled || !s.clip) continue;
        float prev = s.time;
        s.time += dt * s.speed;
        float len = s.length();
        WrapMode w = EffectiveWrap(s);
        float sampleAt = s.time;
        bool finished = false;
        if (w == WrapMode::Loop && len > 0.0f) {
            sampleAt = std::fmod(s.time, len);
            if (sampleAt < 0.0f) sampleAt += len;
        } else if (w == WrapMode::PingPong && len > 0.0f) {
            float r = std::fmod(s.time, 2.0f * len);
            if (r < 0.0f) r += 2.0f * len;
            sampleAt = r <= len ? r : 2.0f * len - r;
        } else if (w == WrapMode::ClampForever) {
            sampleAt = Mathf::Clamp(s.time, 0.0f, len);
        } else if (s.time >= len || s.time < 0.0f) {
            // Once: the last pose is written, then the state stops and rewinds.
            sampleAt = Mathf::Clamp(s.time, 0.0f, len);
            finished = true;
        }
        if (gameObject()) {
            s.clip->SampleAnimation(*gameObject(), sampleAt);
            FireEvents(*s.clip, prev, s.time, w == WrapMode::Loop ? len : 0.0f);
        }
        if (finished) {
            s.enabled = false;
            s.time = 0.0f;
        }
    }
}

void Animation::Start() {
    if (playAutomatically && clip) Play();
}

}  // namespace eng
