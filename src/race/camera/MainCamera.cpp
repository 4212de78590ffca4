/*
 * Directs the race view by blending towards other cameras, and the game speed by time curves.
 * SetCamera and WarpTime only queue entries; LateUpdate applies them, blends in the order they
 * were added and warps multiplied together. Blends run on scaled time and warps on unscaled time.
 * Reset empties the queues and restores the time scale.
 */
#include "race/camera/MainCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationCurveJson.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/data/Random.h"
#include "engine/render/Camera.h"
#include "race/GameController.h"
#include "race/LevelManager.h"

MainCamera::Blender::Blender(eng::Camera* camera, float fadeDuration, FadeCurve curve)
    : Camera(camera), FadeDuration(fadeDuration), FadeStartTime(eng::Time::time()), Curve(curve) {}

// Each curve maps 0 to 0 and 1 to exactly 1. At t = 0.25, EaseIn gives 0.0625, EaseOut 0.4375 and
// Smooth 0.1.
float MainCamera::Blender::ApplyCurve(float t, FadeCurve curve) {
    switch (curve) {
        case FadeCurve::Linear: return t;
        case FadeCurve::EaseIn: return t * t;
        case FadeCurve::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
        case FadeCurve::Smooth: return t * t / (t * t + (1.0f - t) * (1.0f - t));
    }
    return t;
}

bool MainCamera::Blender::Blend(eng::Camera* directorCamera, eng::Transform* blend) const {
    eng::Camera* target = Camera.Get();
    if (!target || !directorCamera || !blend) return false;
    float a = 1.0f;
    if (FadeDuration > 0.0f)
        a = ApplyCurve(eng::Mathf::Clamp01((eng::Time::time() - FadeStartTime) / FadeDuration), Curve);
    eng::Transform* t = target->transform();
    blend->SetPosition(eng::Vec::Lerp(blend->position(), t->position(), a));
    blend->SetRotation(eng::Quat::Slerp(blend->rotation(), t->rotation(), a));
    directorCamera->SetFieldOfView(eng::Mathf::Lerp(directorCamera->fieldOfView(), target->fieldOfView(), a));
    // The exact comparison works because the clamped time reaches exactly 1.
    return a == 1.0f;
}

MainCamera::Shaker::Shaker(eng::Vector3 amplitude, eng::Vector3 frequency, float attack, float falloff)
    : Amplitude(amplitude), Frequency(frequency), Attack(attack), Falloff(falloff), StartTime(eng::Time::time()),
      Offset(eng::Random::Range(0.0f, 100.0f)) {}

eng::Quaternion MainCamera::Shaker::Evaluate() {
    float now = eng::Time::time();
    float t = now - StartTime;
    // Halves every 1 / Falloff seconds: a Falloff of 2 leaves a quarter after one second.
    eng::Vector3 a = Amplitude * std::exp2(-Falloff * t);
    // Tested before the attack factor, which is 0 at the start and would end the shake at once.
    if (eng::Vec::Magnitude(a) < threshold) IsDone = true;
    a = a * (1.0f - std::exp2(-Attack * t));
    float n[3];
    // The second coordinate gives each axis its own row of noise.
    for (int k = 0; k < 3; ++k) n[k] = eng::PerlinNoise(Offset + now * Frequency[k], static_cast<float>(k));
    return eng::Quat::Euler((n[0] - 0.5f) * a.x, (n[1] - 0.5f) * a.y, (n[2] - 0.5f) * a.z);
}

// Unscaled time keeps a warp from slowing its own progress. Clamping holds the last key's value
// past the end.
MainCamera::TimeWarp::TimeWarp(eng::AnimationCurve curve) : Curve(std::move(curve)), StartTime(eng::Time::unscaledTime()) {
    Curve.preWrapMode = Curve.postWrapMode = eng::WrapMode::Clamp;
}

float MainCamera::TimeWarp::Evaluate() {
    float e = eng::Time::unscaledTime() - StartTime;
    if (e > Curve.lastTime()) IsDone = true;
    return Curve.Evaluate(e);
}

void MainCamera::Awake() {
    if (!Camera) Camera = GetComponent<eng::Camera>();
}

void MainCamera::Start() {
    if (LevelManager::Exists()) LevelManager::Instance()->MainCamera = this;
}

void MainCamera::SetCamera(eng::Camera* target, float fade, FadeCurve curve) { blenders.emplace_back(target, fade, curve); }

void MainCamera::WarpTime(const eng::AnimationCurve* timeCurve) {
    if (!timeCurve) {
        eng::Log::Warn("MainCamera", "timeCurve == null");
        return;
    }
    // A curve with fewer than two keys is ignored.
    if (timeCurve->length() < 2) return;
    timeWarps.emplace_back(*timeCurve);
}

void MainCamera::Reset() {
    GameController::ResetTimeScale();
    blenders.clear();
    shakers.clear();
    timeWarps.clear();
}

void MainCamera::LateUpdate() {
    size_t n = blenders.size(), last = 0;
    // Finds the newest finished blend. It overwrites whatever older ones did, so those are
    // dropped: if 0 and 2 have finished, 0 and 1 go. The finished blend itself stays, which keeps
    // the camera on its target.
    for (size_t i = 0; i < n; ++i)
        if (blenders[i].Blend(Camera.Get(), blendTransform.Get())) last = i;
    if (last >= 1) blenders.erase(blenders.begin(), blenders.begin() + static_cast<std::ptrdiff_t>(last));
    if (eng::Transform* s = shakeTransform.Get()) s->SetLocalRotation(eng::Quat::Identity());
    if (timeWarps.empty()) return;
    float scale = 1.0f;
    // Runs backwards so that erasing does not disturb the indexes still to visit. An ending warp
    // still contributes its last value, which stays as the time scale once no warps remain.
    for (size_t i = timeWarps.size(); i-- > 0;) {
        float v = timeWarps[i].Evaluate();
        if (timeWarps[i].IsDone) timeWarps.erase(timeWarps.begin() + static_cast<std::ptrdiff_t>(i));
        scale *= v;
    }
    // The warps have already been evaluated, so they run on during a pause without overwriting its
    // time scale.
    if (GameController::IsPaused()) return;
    eng::Time::SetTimeScale(scale);
    // The physics step shrinks with the time scale: 0.5 gives 0.005, while 0.05 is held at the
    // floor of 0.001.
    eng::Time::SetFixedDeltaTime(std::max(0.01f * scale, 0.001f));
}

ENG_REFLECT {
    eng::Reflect<MainCamera>("MainCamera")
        .Field("blendTransform", &MainCamera::blendTransform)
        .Field("shakeTransform", &MainCamera::shakeTransform)
        .Field("failTimeWarp", &MainCamera::failTimeWarp)
        .Field("Camera", &MainCamera::Camera);
}
