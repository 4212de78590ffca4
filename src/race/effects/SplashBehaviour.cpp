/*
 * Runs one splash from start to removal in a single routine. Magnitude is squeezed into a power
 * below 1, which then scales the particle count, sizes, speeds and the delay of the deep burst.
 * Magnitude and Deep must therefore be set before the routine reads them.
 */
#include "race/effects/SplashBehaviour.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/data/Random.h"

void SplashBehaviour::Awake() {
    SurfaceSplashParams = eng::EmitParams{};
    DeepSplashParams = eng::EmitParams{};
}

void SplashBehaviour::Start() { StartRoutine(SplashRoutine()); }

eng::Routine SplashBehaviour::SplashRoutine() {
    // Magnitude 4 gives a power of about 0.63 and, cut to a whole number, 31 particles. Below a
    // power of 0.02 there are none.
    power = 1.0f - std::exp(-0.25f * Magnitude);
    eng::Vector3 velocity = eng::Vec::Up() * power;
    const int n = static_cast<int>(power * 50.0f);
    for (int i = 0; i < n; ++i) {
        // Drawn anew for each particle, which is why they are emitted one at a time.
        SurfaceSplashParams.startLifetime = power * eng::Random::Range(1.0f, 1.5f);
        SurfaceSplashParams.startSize = power * eng::Random::Range(1.0f, 1.5f);
        SurfaceSplashParams.velocity = velocity * eng::Random::Range(3.0f, 7.0f);
        if (eng::ParticleSystem* p = SurfaceSplash.Get()) p->Emit(SurfaceSplashParams, 1);
    }
    if (Deep) {
        // The stronger the splash, the later the deep burst, but always within half a second.
        co_await eng::WaitSeconds{power * 0.5f};
        for (int i = 0; i < n; ++i) {
            DeepSplashParams.velocity = velocity * eng::Random::Range(2.0f, 10.0f);
            if (eng::ParticleSystem* p = DeepSplash.Get()) p->Emit(DeepSplashParams, 1);
        }
    }
    // Surface particles live less than 1.5 s, so they are gone before the object is removed.
    co_await eng::WaitSeconds{3.0f};
    eng::Engine::Get()->Destroy(gameObject());
}

ENG_REFLECT {
    eng::Reflect<SplashBehaviour>("SplashBehaviour")
        .Field("SurfaceSplash", &SplashBehaviour::SurfaceSplash)
        .Field("DeepSplash", &SplashBehaviour::DeepSplash)
        .Field("Magnitude", &SplashBehaviour::Magnitude)
        .Field("Deep", &SplashBehaviour::Deep);
}
