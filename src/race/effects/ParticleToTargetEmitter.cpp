/*
 * Emits a burst over several frames and steers each particle by hand. Initialize sets the emission
 * budget and one timing slot per particle; Play then starts Flight, which each frame emits, reads
 * the live particles into the cache, moves them and writes them back. SetTarget belongs before
 * Play, because a fixed target is read just once, when Flight begins. Another burst needs
 * Initialize first: the budget is used up by then, and Flight would end at once.
 */
#include "race/effects/ParticleToTargetEmitter.h"

#include <algorithm>

#include "engine/anim/AnimationCurveJson.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Random.h"

// The wait is drawn when the slot is built, so it stays the same until Initialize builds new
// slots.
ParticleToTargetEmitter::ParticleTiming::ParticleTiming(float waitMin, float waitMax)
    : randomizedWaitToStartMove(waitMin == waitMax ? waitMin : eng::Random::Range(waitMin, waitMax)) {}

void ParticleToTargetEmitter::ParticleTiming::StartUse(float curTime) {
    InUse = true;
    timeToStartMoving = randomizedWaitToStartMove + curTime;
}

void ParticleToTargetEmitter::ParticleTiming::StartMove(float curTime, const eng::Vector3& position) {
    startTime = curTime;
    initialPosition = position;
}

void ParticleToTargetEmitter::Initialize() {
    emitCountLeft = totalEmitCount;
    // A negative count becomes 0 here; cast directly to size_t it would ask for an enormous cache.
    const size_t slots = static_cast<size_t>(std::max(0, totalEmitCount));
    particleCache.assign(slots, eng::Particle{});
    particleTimings.clear();
    particleTimings.reserve(slots);
    for (size_t i = 0; i < slots; ++i) particleTimings.emplace_back(timeUntilParticleMoveMin, timeUntilParticleMoveMax);
}

void ParticleToTargetEmitter::SetTarget(eng::Transform* newTarget, std::function<void()> onReached) {
    target = newTarget;
    onSingleParticleReachedTarget = std::move(onReached);
}

eng::RoutineHandle ParticleToTargetEmitter::Play() { return StartRoutine(Flight()); }

eng::Vector3 ParticleToTargetEmitter::TargetPosition() const {
    eng::Transform* t = target.Get();
    eng::ParticleSystem* ps = pSystem.Get();
    if (!t) return eng::Vector3(0.0f);
    // Particles simulated in local space hold positions relative to the system's transform, so the
    // world position of the target has to be converted before the two are blended.
    if (ps && ps->main.simulationSpace == eng::ParticleSystemSimulationSpace::Local)
        return ps->transform()->InverseTransformPoint(t->position());
    return t->position();
}

eng::Routine ParticleToTargetEmitter::Flight() {
    eng::ParticleSystem* ps = pSystem.Get();
    if (!ps) {
        eng::Log::Error("ParticleToTargetEmitter", "No particle system to fly; set pSystem on the emitter");
        co_return;
    }
    eng::Vector3 targetPosition = TargetPosition();
    if (emitCountLeft < 1) co_return;
    for (bool first = true;; first = false) {
        // The system may have been destroyed while the routine waited for the next frame, so the
        // reference is read again on each pass.
        ps = pSystem.Get();
        if (!ps) co_return;
        // An empty system alone does not end the flight, as particles may still be waiting to be
        // emitted.
        if (!first && ps->particleCount() == 0 && emitCountLeft < 1) co_return;
        if (emitCountLeft >= 1) {
            // The last portion may be smaller: 10 particles at 4 per frame go out as 4, 4 and 2.
            int32_t count = std::min(emitPerFrame, emitCountLeft);
            ps->Emit(count);
            emitCountLeft -= count;
        }
        // Bounded by the number of slots too, since one index serves both the particles and their
        // timings.
        const int n = std::min(ps->GetParticles(particleCache), static_cast<int>(particleTimings.size()));
        const float now = eng::Time::unscaledTime();
        if (updateTargetPositionEveryFrame) targetPosition = TargetPosition();
        for (int i = 0; i < n; ++i)
            if (!particleTimings[i].InUse) particleTimings[i].StartUse(now);
        for (int i = 0; i < n; ++i) {
            ParticleTiming& timing = particleTimings[i];
            eng::Particle& particle = particleCache[i];
            if (timing.IsFinished) continue;
            // A start time of 0 marks a particle still waiting. Its position is captured when it
            // sets off, so any drift during the wait is kept.
            if (timing.startTime == 0.0f) {
                if (now < timing.timeToStartMoving) continue;
                timing.StartMove(now, particle.position);
            }
            // A flight of no duration arrives at once instead of dividing by zero.
            const float t = travelDuration > 0.0f ? (now - timing.startTime) / travelDuration : curve.lastTime();
            const float p = curve.Evaluate(t);
            // Towards a moving target the particle closes part of the gap that remains, so the
            // step depends on the frame rate: at p = 0.5 it covers 15 percent per frame. Towards a
            // fixed target it lies on the line from its start, halfway along at p = 0.5.
            if (updateTargetPositionEveryFrame)
                particle.position = eng::Vec::LerpUnclamped(particle.position, targetPosition, p * 0.3f);
            else
                particle.position = eng::Vec::LerpUnclamped(timing.initialPosition, targetPosition, p);
            // Arrival is judged by the curve, not by distance, so a particle chasing a moving
            // target can finish short of it.
            if (p >= 1.0f) {
                timing.Finish();
                if (onSingleParticleReachedTarget) {
                    // Once per burst: the first arrival takes the callback.
                    auto callback = std::move(onSingleParticleReachedTarget);
                    // Cleared before the call, so a callback that sets a new target and callback
                    // does not have them wiped afterwards.
                    onSingleParticleReachedTarget = nullptr;
                    callback();
                }
            }
        }
        // The moves so far were made in the cache; this hands them to the system.
        ps->SetParticles(particleCache, n);
        co_await eng::NextFrame{};
    }
}

ENG_REFLECT {
    eng::Reflect<ParticleToTargetEmitter>("ParticleToTargetEmitter")
        .Field("pSystem", &ParticleToTargetEmitter::pSystem)
        .Field("totalEmitCount", &ParticleToTargetEmitter::totalEmitCount)
        .Field("emitPerFrame", &ParticleToTargetEmitter::emitPerFrame)
        .Field("travelDuration", &ParticleToTargetEmitter::travelDuration)
        .Field("updateTargetPositionEveryFrame", &ParticleToTargetEmitter::updateTargetPositionEveryFrame)
        .Field("curve", &ParticleToTargetEmitter::curve)
        .Field("timeUntilParticleMoveMin", &ParticleToTargetEmitter::timeUntilParticleMoveMin)
        .Field("timeUntilParticleMoveMax", &ParticleToTargetEmitter::timeUntilParticleMoveMax);
}
