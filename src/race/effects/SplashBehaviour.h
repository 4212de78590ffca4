#pragma once
// A self-running splash: when its object starts it throws surface spray (and, when deep, a second
// burst from below) sized by its magnitude, then removes its object. Enabled splashes are counted,
// so the ride's impact sounds fall silent while many are alive.

#include <cstdint>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"

class SplashBehaviour : public eng::Component {
public:
    eng::Ref<eng::ParticleSystem> SurfaceSplash;
    eng::Ref<eng::ParticleSystem> DeepSplash;
    float Magnitude = 0.0f;
    bool Deep = false;
    eng::EmitParams SurfaceSplashParams, DeepSplashParams;
    float power = 0.0f;
    static inline int32_t count = 0;

    void Awake() override;
    void Start() override;
    void OnEnable() override { ++count; }
    void OnDisable() override { --count; }

private:
    eng::Routine SplashRoutine();
};
