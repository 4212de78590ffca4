#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"

namespace eng {
namespace {

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A system looked at after every frame beside one left alone: a look at the second must find
// exactly what the first has.
struct Pair {
    Engine engine;
    ParticleSystem* watched = nullptr;
    ParticleSystem* alone = nullptr;
    Pair() {
        for (ParticleSystem** ps : {&watched, &alone}) {
            SceneObject* o = engine.CreateObject("Wake");
            o->transform()->SetPosition({1.0f, 0.5f, -3.0f});
            auto* p = o->AddComponent<ParticleSystem>();
            p->main.simulationSpace = ParticleSystemSimulationSpace::World;
            p->main.startLifetime = MinMax(0.3f, 0.9f);
            p->main.startSpeed = MinMax(1.0f, 2.5f);
            p->main.startSize = MinMax(0.2f, 0.6f);
            p->main.startRotation = MinMax(0.0f, 90.0f);
            p->main.gravityModifier = 0.5f;
            p->main.maxParticles = 300;
            p->emission.rateOverTime = 0.0f;
            p->shape.shapeType = ParticleSystemShapeType::Box;
            p->shape.scale = {0.4f, 0.2f, 0.3f};
            *ps = p;
        }
    }
    void Both(const std::function<void(ParticleSystem&)>& change) {
        change(*watched);
        change(*alone);
    }
    void Frame() {
        engine.RunFrames(1);
        std::vector<Particle> look;
        watched->GetParticles(look);
    }
    void ExpectSame(const std::string& when) {
        SCOPED_TRACE(when);
        std::vector<Particle> a, b;
        ASSERT_EQ(watched->GetParticles(a), alone->GetParticles(b));
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(Bits(a[i].position[k]), Bits(b[i].position[k]));
                ASSERT_EQ(Bits(a[i].velocity[k]), Bits(b[i].velocity[k]));
                ASSERT_EQ(Bits(a[i].rotation3D[k]), Bits(b[i].rotation3D[k]));
            }
            ASSERT_EQ(Bits(a[i].remainingLifetime), Bits(b[i].remainingLifetime));
            ASSERT_EQ(Bits(a[i].startSize), Bits(b[i].startSize));
            for (int k = 0; k < 4; ++k) ASSERT_EQ(Bits(a[i].startColor[k]), Bits(b[i].startColor[k]));
            ASSERT_EQ(a[i].randomSeed, b[i].randomSeed);
        }
        EXPECT_EQ(Bits(watched->time()), Bits(alone->time()));
        EXPECT_EQ(watched->isPlaying(), alone->isPlaying());
        EXPECT_EQ(watched->isPaused(), alone->isPaused());
    }
};

// Far past the bound, over a whole race's worth of frames: the oldest work runs many times over
// and what has run is dropped from the lists again and again, with stops, plays and new poses in
// the line.
TEST(ParticleOwedLineTest, ALineFarPastItsBoundRunsInOrder) {
    Pair pair;
    // Near its particle limit, so that every emit run in the wrong place or order leaves its mark
    // on the random draws long after its particles are gone.
    pair.Both([](ParticleSystem& p) {
        p.main.maxParticles = 40;
        p.Play();
    });
    EmitParams at;
    at.position = Vector3(0.0f, 1.0f, 0.0f);
    at.startLifetime = 1.5f;
    at.applyShapeToPosition = true;
    for (int f = 1; f <= 20000; ++f) {
        pair.Both([&](ParticleSystem& p) {
            if (f % 3 == 0) p.transform()->SetRotation(Quat::Euler({0.0f, 0.25f * f, 0.0f}));
            p.Emit(at, 1);
            if (f % 2 == 0) p.Emit(1);
            if (f % 500 == 0) p.Stop();
            if (f % 500 == 60) p.Play();
        });
        pair.Frame();
        ASSERT_LE(pair.alone->owedSteps(), 16384u);
        if (f == 12000) pair.ExpectSame("a look in the middle");
    }
    EXPECT_GT(pair.alone->owedSteps(), 1000u);
    pair.ExpectSame("the end");
    // A pause after a long line, then more work.
    pair.Both([](ParticleSystem& p) { p.Pause(); });
    for (int f = 0; f < 10; ++f) pair.Frame();
    pair.Both([](ParticleSystem& p) {
        p.Play();
        p.Emit(5);
    });
    for (int f = 0; f < 30; ++f) pair.Frame();
    pair.ExpectSame("played again");
}

// Each setting a step or an emit reads, changed while work is owed: the work owed before runs with
// the old value and the work after with the new one.
TEST(ParticleOwedLineTest, EverySettingReadIsNoticedWhenItChanges) {
    const std::vector<std::pair<const char*, std::function<void(ParticleSystem&)>>> changes = {
        {"duration", [](ParticleSystem& p) { p.main.duration = 0.25f; }},
        {"loop", [](ParticleSystem& p) { p.main.loop = false; }},
        {"startDelay", [](ParticleSystem& p) { p.main.startDelay = 0.5f; }},
        {"startLifetime.min", [](ParticleSystem& p) { p.main.startLifetime.min = 0.35f; }},
        {"startLifetime.max", [](ParticleSystem& p) { p.main.startLifetime.max = 0.8f; }},
        {"startSpeed.min", [](ParticleSystem& p) { p.main.startSpeed.min = 1.5f; }},
        {"startSpeed.max", [](ParticleSystem& p) { p.main.startSpeed.max = 3.5f; }},
        {"startSize", [](ParticleSystem& p) { p.main.startSize = MinMax(0.1f, 0.15f); }},
        {"startRotation", [](ParticleSystem& p) { p.main.startRotation = MinMax(10.0f, 20.0f); }},
        {"startColor.a", [](ParticleSystem& p) { p.main.startColor.a = 0.5f; }},
        {"startColor.r", [](ParticleSystem& p) { p.main.startColor.r = 0.25f; }},
        {"gravityModifier", [](ParticleSystem& p) { p.main.gravityModifier = 2.0f; }},
        {"simulationSpace", [](ParticleSystem& p) { p.main.simulationSpace = ParticleSystemSimulationSpace::Local; }},
        {"maxParticles", [](ParticleSystem& p) { p.main.maxParticles = 7; }},
        {"shape.enabled", [](ParticleSystem& p) { p.shape.enabled = false; }},
        {"shape.shapeType", [](ParticleSystem& p) { p.shape.shapeType = ParticleSystemShapeType::Sphere; }},
        {"shape.radius", [](ParticleSystem& p) {
             p.shape.shapeType = ParticleSystemShapeType::Circle;
             p.shape.radius = 3.0f;
         }},
        {"shape.angle", [](ParticleSystem& p) {
             p.shape.shapeType = ParticleSystemShapeType::Cone;
             p.shape.angle = 60.0f;
         }},
        {"shape.scale.x", [](ParticleSystem& p) { p.shape.scale.x = 2.0f; }},
        {"shape.scale.z", [](ParticleSystem& p) { p.shape.scale.z = 2.0f; }},
        {"emission.rateOverTime", [](ParticleSystem& p) { p.emission.rateOverTime = 30.0f; }},
        {"emission.bursts", [](ParticleSystem& p) { p.emission.bursts.push_back({0.1f, 4}); }},
        {"trails.enabled", [](ParticleSystem& p) { p.trails.enabled = true; }},
        // Read as each frame is taken, not as it runs.
        {"simulationSpeed", [](ParticleSystem& p) { p.main.simulationSpeed = 0.5f; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Pair pair;
        pair.Both([](ParticleSystem& p) {
            p.main.duration = 1.0f;
            p.Play();
        });
        for (int f = 1; f <= 90; ++f) {
            pair.Both([&](ParticleSystem& p) {
                p.Emit(2);
                if (f == 40) change(p);
            });
            pair.Frame();
        }
        pair.ExpectSame("after the change");
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace eng
