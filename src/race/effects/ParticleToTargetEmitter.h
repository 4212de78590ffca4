#pragma once
// Sends a burst of particles from where the emitter stands to a target: each particle waits a
// little, then flies along a timing curve (or keeps closing in on a moving target). All on real
// time, so flights run on while the game is paused.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class ParticleToTargetEmitter : public eng::Component {
public:
    // One per particle slot, matched to the live particles by their index.
    struct ParticleTiming {
        bool InUse = false;
        bool IsFinished = false;
        eng::Vector3 initialPosition{0.0f};
        float startTime = 0.0f;  // 0 while not flying yet
        float timeToStartMoving = 0.0f;
        float randomizedWaitToStartMove = 0.0f;

        ParticleTiming(float waitMin, float waitMax);
        void StartUse(float curTime);
        void StartMove(float curTime, const eng::Vector3& position);
        void Finish() { IsFinished = true; }
    };

    eng::Ref<eng::ParticleSystem> pSystem;
    int32_t totalEmitCount = 1;
    int32_t emitPerFrame = 1;
    float travelDuration = 1.0f;
    bool updateTargetPositionEveryFrame = false;
    eng::AnimationCurve curve = eng::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float timeUntilParticleMoveMin = 0.0f, timeUntilParticleMoveMax = 0.0f;

    eng::Ref<eng::Transform> target;
    std::function<void()> onSingleParticleReachedTarget;
    std::vector<eng::Particle> particleCache;
    std::vector<ParticleTiming> particleTimings;
    int32_t emitCountLeft = 0;

    void Initialize();
    void SetTarget(eng::Transform* newTarget, std::function<void()> onReached);
    eng::RoutineHandle Play();

    void Awake() override { Initialize(); }

private:
    eng::Routine Flight();
    // The target in the particles' own space.
    eng::Vector3 TargetPosition() const;
};
