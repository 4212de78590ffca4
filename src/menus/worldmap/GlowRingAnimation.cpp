/*
 * Drives a ring mesh with one number, animation, that runs between 0 (hidden) and 1 (full size)
 * over game time. SetVisible starts a routine that feeds interpolated values to SetAnimation,
 * which turns each into renderer state and scale.
 */
#include "menus/worldmap/GlowRingAnimation.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/mesh/MeshRenderer.h"

void GlowRingAnimation::Awake() {
    if (!ringRenderer) ringRenderer = GetComponent<eng::MeshRenderer>();
    // Hidden until a refresh shows it.
    SetAnimation(animation);
}

void GlowRingAnimation::SetVisible(bool value) {
    // Asking again for the current state must not restart a run in progress.
    if (visible == value) return;
    visible = value;
    if (gameObject()->activeInHierarchy()) {
        StopRoutine(running);
        // The run starts from the present animation value, so a reversal midway continues from the
        // size on screen.
        running = StartRoutine(AnimateRoutine(animation, value ? 1.0f : 0.0f, value ? RevealSpeed : HideSpeed));
    }
    if (eng::ParticleSystem* p = particles.Get()) {
        if (value)
            p->Play();
        else
            p->Stop();
    }
}

void GlowRingAnimation::SetAnimation(float value) {
    animation = value;
    eng::MeshRenderer* ring = ringRenderer.Get();
    if (!ring) return;
    ring->SetEnabled(value != 0.0f);
    // Zero must leave here, because the height below divides by a.
    if (value == 0.0f) return;
    // Ease-out: value 0.5 gives a = 0.75, so the ring is 0.75 wide and 1.33 high.
    float a = 1.0f - (1.0f - value) * (1.0f - value);
    transform()->SetLocalScale(eng::Vector3(a, 1.0f / a, a));
}

eng::Routine GlowRingAnimation::AnimateRoutine(float from, float to, float duration) {
    float start = eng::Time::time();
    for (;;) {
        float t = duration <= 0.0f ? 1.0f : eng::Mathf::Min((eng::Time::time() - start) / duration, 1.0f);
        SetAnimation(eng::Mathf::LerpUnclamped(from, to, t));
        if (t >= 1.0f) break;
        co_await eng::NextFrame{};
    }
    co_await eng::NextFrame{};
}

ENG_REFLECT {
    using G = GlowRingAnimation;
    eng::Reflect<G>("GlowRingAnimation")
        .Field("particles", &G::particles)
        .Field("ringRenderer", &G::ringRenderer)
        .Field("RevealSpeed", &G::RevealSpeed)
        .Field("HideSpeed", &G::HideSpeed);
}
