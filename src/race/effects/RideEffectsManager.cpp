/*
 * Holds back a ride's water effects by time and drives its looping wake sound. Each ripple, hover
 * or wake call returns early until its own time-out has passed, then sets the next one and emits.
 * Wakes also feed wakeVolume, which Update lets die away and turns into the volume and pitch of
 * the loop, so the sound follows the wakes without being told when they end. The time-outs run on
 * game time, not real time.
 */
#include "race/effects/RideEffectsManager.h"

#include <cmath>

#include "engine/anim/TrailRenderer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/data/Random.h"
#include "engine/mesh/Material.h"
#include "race/PreviewModeHandler.h"
#include "race/effects/SplashBehaviour.h"

namespace {
constexpr const char* kWakeSound = "sfx_player_ridewakemovement";
}

void RideEffectsManager::Awake() {
    hoverParams = eng::EmitParams{};
    rippleParams = eng::EmitParams{};
    wakeParams = eng::EmitParams{};
}

void RideEffectsManager::EmitRipple(const eng::Vector3&, const eng::Quaternion& rotation, float avgTimeOut) {
    float now = eng::Time::time();
    if (now < rippleTimeOut) return;
    // The random gap lies between 0 and twice the average: for 0.1 s the next ripple is due within
    // 0.2 s.
    rippleTimeOut = now + eng::Random::value() * avgTimeOut * 2.0f;
    // A uniformly random roll about the ripple's own z axis.
    float a = eng::Random::value() * 2.0f * eng::Mathf::PI;
    // The squares of sine and cosine add up to 1, so the quaternion has unit length without
    // normalizing.
    eng::Quaternion roll(std::sin(a), 0.0f, 0.0f, std::cos(a));
    rippleParams.rotation3D = eng::Quat::EulerAngles(rotation * roll);
    if (eng::ParticleSystem* p = RippleSystem.Get()) p->Emit(rippleParams, 1);
}

void RideEffectsManager::EmitHover(const eng::Vector3&, const eng::Vector3& rotation, float avgTimeOut) {
    float now = eng::Time::time();
    if (now < hoverTimeOut) return;
    hoverTimeOut = now + eng::Random::value() * avgTimeOut * 2.0f;
    hoverParams.rotation3D = rotation;
    for (auto& ref : hoverSystems)
        if (eng::ParticleSystem* p = ref.Get()) p->Emit(hoverParams, 1);
}

void RideEffectsManager::EmitWake(const eng::Vector3& position, const eng::Vector3&, float magnitude, float avgTimeOut) {
    float now = eng::Time::time();
    if (now < wakeTimeOut) return;
    // Wakes keep a fixed gap, unlike the random ones of ripples and hover.
    wakeTimeOut = now + avgTimeOut;
    // The root tames strong wakes: magnitude 10 gives 2, which the random factor below spreads
    // from 0.5 to 2.5.
    float size = std::sqrt(0.4f * magnitude);
    // Reached only by calls that are due, so a shorter time-out makes the sound louder as well as
    // the wake denser.
    wakeVolume += magnitude;
    if (!UseCustomWakeMeshEmitter) wakeParams.position = position;
    wakeParams.startSize = size * eng::Random::Range(0.25f, 1.25f);
    if (eng::ParticleSystem* p = WakeSystem.Get()) p->Emit(wakeParams, 1);
}

void RideEffectsManager::EmitSplash(const eng::Vector3&, const eng::Quaternion&, float magnitude, bool deep) {
    // From ten enabled splashes on, further impacts stay silent.
    if (SplashBehaviour::count > 9) return;
    auto sound = eng::AudioSystem::Ensure().PlaySfx("sfx_player_ridesplashimpact");
    if (!sound) return;
    // Rises from 0 towards 2 and flattens out: magnitude 10 gives about 1.26.
    sound->SetVolume((1.0f - std::exp(-0.1f * magnitude)) * 2.0f);
    if (deep) sound->SetPitch(0.75f);
}

void RideEffectsManager::EmitDiveBubbles() {
    if (eng::ParticleSystem* p = DiveBubbleSystem.Get()) p->Play();
}

void RideEffectsManager::StopDiveBubbles() {
    if (eng::ParticleSystem* p = DiveBubbleSystem.Get()) p->Stop();
}

void RideEffectsManager::SetTrail(bool isEnabled) {
    if (eng::TrailRenderer* t = TurboTrailSystem.Get()) {
        // Cleared on every switch, so a trail turned on again does not show points left from its
        // last use.
        t->Clear();
        t->SetEnabled(isEnabled);
    }
    if (eng::ParticleSystem* p = TurboSparkleSystem.Get()) {
        if (isEnabled)
            p->Play();
        else
            p->Stop();
    }
}

void RideEffectsManager::UpdateTrail(const eng::Vector3& velocity) {
    eng::TrailRenderer* t = TurboTrailSystem.Get();
    if (!t || !t->sharedMaterial()) return;
    // The shared material: every trail using it fades alike.
    eng::Material& m = *t->sharedMaterial();
    eng::Color c = m.GetColor("_TintColor");
    // Invisible up to speed 10, then rising to a ceiling of 0.5 at speed 20; speed 15 gives 0.25.
    c.a = eng::Mathf::Clamp01(eng::Vec::Magnitude(velocity) * 0.1f - 1.0f) * 0.5f;
    m.SetColor("_TintColor", c);
}

void RideEffectsManager::OnEnable() {
    // A ride that is enabled again may stand somewhere else; old points would draw a streak across
    // to it.
    for (auto& ref : rideTrailRenderers)
        if (eng::TrailRenderer* t = ref.Get()) t->Clear();
}

void RideEffectsManager::OnDisable() {
    if (eng::AudioSystem* audio = eng::AudioSystem::Get()) audio->StopSfx(kWakeSound);
    // Dropping the handle makes Update start a new loop once the component is enabled again.
    wakeAudio.reset();
}

void RideEffectsManager::Update() {
    if (PreviewModeHandler::IsShowingPreviewScreen) return;
    // Covers the first frame as well as a loop that has stopped for whatever reason.
    if (!wakeAudio || !wakeAudio->isPlaying()) {
        wakeAudio = eng::AudioSystem::Ensure().PlaySfxOn(kWakeSound, transform(), 1.0f, 1.0f, 0.0f, true);
        if (wakeAudio) wakeAudio->SetVolume(0.0f);
    }
    if (!wakeAudio) return;
    // Exponential in the frame time, so the fade is the same at any frame rate: the value halves
    // about every 0.17 s.
    wakeVolume *= std::exp(-4.0f * eng::Time::deltaTime());
    // Keeps the volume below 1 however many wakes add up: 500 gives about 0.63 and a pitch of
    // 1.13.
    float volume = 1.0f - std::exp(-0.002f * wakeVolume);
    wakeAudio->SetVolume(volume);
    wakeAudio->SetPitch(volume + 0.5f);
}

ENG_REFLECT {
    eng::Reflect<RideEffectsManager>("RideEffectsManager")
        .Field("hoverSystems", &RideEffectsManager::hoverSystems)
        .Field("RippleSystem", &RideEffectsManager::RippleSystem)
        .Field("WakeSystem", &RideEffectsManager::WakeSystem)
        .Field("DiveBubbleSystem", &RideEffectsManager::DiveBubbleSystem)
        .Field("UseCustomWakeMeshEmitter", &RideEffectsManager::UseCustomWakeMeshEmitter)
        .Field("TurboTrailSystem", &RideEffectsManager::TurboTrailSystem)
        .Field("TurboSparkleSystem", &RideEffectsManager::TurboSparkleSystem)
        .Field("rideTrailRenderers", &RideEffectsManager::rideTrailRenderers);
}
