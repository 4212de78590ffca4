/*
 * Frame-rate tolerant spring motion, plus a tween for audio volume. The spring functions cut a
 * frame into one-millisecond steps, so that long and short frames follow nearly the same curve.
 * SpringPosition uses them to pull a transform to its target each Update, then snaps, notifies and
 * disables itself; Begin sets it going again. TweenVolume looks up the audio source of its driven
 * object on each read and write.
 */
#include "ui_framework/TweenMath.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace MGGUI {

// Set only while a finished spring runs its callbacks, so that they can tell which spring called
// them; null otherwise.
SpringPosition* SpringPosition::current = nullptr;

int TweenMath::Steps(float deltaTime) {
    // Caps a long frame at one second: 0.016 s gives 16 steps, 2.5 s gives 1000. A frame under
    // half a millisecond rounds to 0 steps and moves nothing.
    const float d = deltaTime < 1.0f ? deltaTime : 1.0f;
    return static_cast<int>(std::nearbyint(d * 1000.0f));
}

float TweenMath::SpringLerp(float strength, float deltaTime) {
    // Returns the fraction of the way covered. Each step closes strength / 1000 of the remaining
    // gap, so strength 10 over 16 ms gives 1 - 0.99^16, about 0.15.
    const int ms = Steps(deltaTime);
    float v = 0.0f;
    for (int i = 0; i < ms; ++i) v = eng::Mathf::Lerp(v, 1.0f, strength * 0.001f);
    return v;
}

float TweenMath::SpringLerp(float from, float to, float strength, float deltaTime) {
    const int ms = Steps(deltaTime);
    for (int i = 0; i < ms; ++i) from = eng::Mathf::Lerp(from, to, strength * 0.001f);
    return from;
}

eng::Vector2 TweenMath::SpringLerp(eng::Vector2 from, eng::Vector2 to, float strength, float deltaTime) {
    // The steps are folded into one fraction first, so that all components share a single run of
    // the loop. The Vector3 and Quaternion overloads do the same.
    return eng::Vec::Lerp(from, to, SpringLerp(strength, deltaTime));
}

eng::Vector3 TweenMath::SpringLerp(eng::Vector3 from, eng::Vector3 to, float strength, float deltaTime) {
    return eng::Vec::Lerp(from, to, SpringLerp(strength, deltaTime));
}

eng::Quaternion TweenMath::SpringLerp(eng::Quaternion from, eng::Quaternion to, float strength, float deltaTime) {
    return eng::Quat::Slerp(from, to, SpringLerp(strength, deltaTime));
}

// Returns the distance moved during the frame and leaves the slowed velocity in its argument. The
// velocity shrinks by the factor k per millisecond, and the distance is the integral of that
// decay. With strength 100 over 10 ms, k is 0.9: a velocity of 10 drops to about 3.49 and the
// result is about 3.71.
template <typename V>
static V Dampen(V& velocity, float strength, float deltaTime) {
    const int ms = TweenMath::Steps(deltaTime);
    const float k = 1.0f - strength * 0.001f;
    // No strength divides 0 by ln 1: take the limit (ms steps of undamped motion). A strength of
    // 1000 or more stops the motion at once instead of taking the log of a non-positive number.
    if (k >= 1.0f) return velocity * (static_cast<float>(ms) * 0.06f);
    if (k <= 0.0f) {
        velocity = velocity * 0.0f;
        return velocity;
    }
    const float total = std::pow(k, static_cast<float>(ms));
    const V moved = velocity * ((total - 1.0f) / std::log(k));
    velocity = velocity * total;
    return moved * 0.06f;
}

eng::Vector2 TweenMath::SpringDampen(eng::Vector2& v, float s, float dt) { return Dampen(v, s, dt); }
eng::Vector3 TweenMath::SpringDampen(eng::Vector3& v, float s, float dt) { return Dampen(v, s, dt); }

SpringPosition* SpringPosition::Begin(eng::SceneObject* go, eng::Vector3 pos, float s) {
    if (!go) return nullptr;
    // An existing spring is reused, so repeated calls do not pile up components. Its previous
    // onFinished is dropped, so a caller must set its own after this returns.
    auto* sp = go->GetComponent<SpringPosition>();
    if (!sp) sp = go->AddComponent<SpringPosition>();
    sp->target = pos;
    sp->strength = s;
    sp->onFinished = nullptr;
    if (!sp->enabled()) {
        // Zero makes Update measure the threshold again from the new starting distance.
        sp->mThreshold = 0.0f;
        sp->SetEnabled(true);
    }
    return sp;
}

void SpringPosition::Start() { mTrans = transform(); }

void SpringPosition::Update() {
    if (!mTrans) mTrans = transform();
    const float dt = ignoreTimeScale ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
    eng::Vector3 pos = worldSpace ? mTrans->position() : mTrans->localPosition();
    // The stopping threshold is a squared distance relative to the starting one. From 10 units
    // away in local space it is 100 * 0.00001 = 0.001, so the spring stops within about 0.03
    // units.
    if (mThreshold == 0.0f) mThreshold = eng::Vec::SqrMagnitude(pos - target) * (worldSpace ? 0.001f : 0.00001f);
    pos = TweenMath::SpringLerp(pos, target, strength, dt);
    if (worldSpace)
        mTrans->SetPosition(pos);
    else
        mTrans->SetLocalPosition(pos);
    // The comparison includes equality, so a spring that already sits on its target, where both
    // sides are zero, still finishes.
    if (mThreshold >= eng::Vec::SqrMagnitude(pos - target)) {
        // Snaps over the remaining gap before the callbacks run, so they see the final position.
        if (worldSpace)
            mTrans->SetPosition(target);
        else
            mTrans->SetLocalPosition(target);
        current = this;
        if (onFinished) onFinished();
        // Each component of the receiver that has a method of this name gets the call.
        if (eventReceiver && !callWhenFinished.empty())
            for (auto& c : eventReceiver->components())
                if (eng::Reflection::HasMethod(*c, callWhenFinished)) eng::Reflection::Invoke(*c, callWhenFinished);
        current = nullptr;
        SetEnabled(false);
    }
}

float TweenVolume::volume() {
    UITweener::Cache();
    eng::SceneObject* go = DrivenObject();
    auto* s = go ? go->GetComponent<eng::AudioSource>() : nullptr;
    // A missing audio source reads as silence.
    return s ? s->volume : 0.0f;
}

void TweenVolume::SetVolume(float v) {
    UITweener::Cache();
    eng::SceneObject* go = DrivenObject();
    if (auto* s = go ? go->GetComponent<eng::AudioSource>() : nullptr) {
        s->volume = v;
        // Switches the source off when it is practically silent: 0.005 disables it, 0.02 enables
        // it.
        s->SetEnabled(s->volume > 0.01f);
    }
}

void TweenVolume::OnUpdate(float factor, bool) { SetVolume(eng::Mathf::Lerp(from, to, factor)); }

TweenVolume* TweenVolume::Begin(eng::SceneObject* go, float duration, float v) {
    return UITweener::BeginFromCurrent<TweenVolume>(go, duration, v);
}

// The threshold and the onFinished callback are runtime state and are not registered.
ENG_REFLECT {
    eng::Reflect<SpringPosition>("SpringPosition")
        .Field("target", &SpringPosition::target)
        .Field("strength", &SpringPosition::strength)
        .Field("worldSpace", &SpringPosition::worldSpace)
        .Field("ignoreTimeScale", &SpringPosition::ignoreTimeScale)
        .Field("eventReceiver", &SpringPosition::eventReceiver)
        .Field("callWhenFinished", &SpringPosition::callWhenFinished);
    eng::Reflect<TweenVolume>("TweenVolume").Base<UITweener>().Field("from", &TweenVolume::from).Field("to", &TweenVolume::to);
}

}  // namespace MGGUI
