#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/Billboards.h"

namespace eng {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        obj = engine.CreateObject("Splash");
        obj->transform()->SetPosition({10.0f, 0.0f, 0.0f});
        ps = obj->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->emission.rateOverTime = 0.0f;
    }
    Engine engine;
    SceneObject* obj = nullptr;
    ParticleSystem* ps = nullptr;
};

TEST_F(ParticleSystemTest, EmitWithOverridesUsesThemAndKeepsTheRest) {
    ps->main.startSize = 2.0f;
    ps->main.startLifetime = 3.0f;
    EmitParams params;
    params.position = Vector3(1.0f, 2.0f, 3.0f);
    params.velocity = Vector3(0.0f, 6.0f, 0.0f);
    params.startLifetime = 0.5f;
    params.rotation3D = Vector3(0.0f, 0.0f, 45.0f);
    params.startColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    ps->Emit(params, 3);
    // The same params again: overrides persist across calls until reset.
    params.ResetStartLifetime();
    ps->Emit(params, 1);
    std::vector<Particle> live;
    ASSERT_EQ(ps->GetParticles(live), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(live[i].position, Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(live[i].velocity, Vector3(0.0f, 6.0f, 0.0f));
        EXPECT_EQ(live[i].startLifetime, 0.5f);
        EXPECT_EQ(live[i].rotation(), 45.0f);
        EXPECT_EQ(live[i].startColor, Color(1.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(live[i].startSize, 2.0f);  // not overridden: the module's value
    }
    EXPECT_EQ(live[3].startLifetime, 3.0f);
    EXPECT_EQ(live[3].position, Vector3(1.0f, 2.0f, 3.0f));
    // Emit works on a stopped system and the particles live out their lifetime.
    EXPECT_TRUE(ps->isStopped());
    engine.RunFrames(31);
    EXPECT_EQ(ps->particleCount(), 1);
    EXPECT_TRUE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheSystemAndGravityPulls) {
    ps->main.gravityModifier = 1.0f;
    EmitParams params;
    params.position = Vector3(0.0f);
    params.velocity = Vector3(0.0f);
    ps->Emit(params, 1);
    engine.RunFrames(60);
    std::vector<Particle> live;
    ps->GetParticles(live);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NEAR(live[0].velocity.y, -9.81f, 1e-3f);
    std::vector<Billboard> quads;
    ps->CollectBillboards(quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].position.x, 10.0f, 1e-4f);  // local space: drawn at the system
    EXPECT_LT(quads[0].position.y, -4.0f);
}

TEST_F(ParticleSystemTest, SetParticlesReplacesAndDropsDeadOnes) {
    std::vector<Particle> in(5);
    for (int i = 0; i < 5; ++i) in[i].position = Vector3(static_cast<float>(i));
    in[2].remainingLifetime = 0.0f;
    ps->SetParticles(in, 4);
    std::vector<Particle> out(10);
    EXPECT_EQ(ps->GetParticles(out), 3);
    EXPECT_EQ(out[2].position, Vector3(3.0f));
}

TEST_F(ParticleSystemTest, RateAndBurstsOverADurationThenOneShotStops) {
    ps->main.duration = 1.0f;
    ps->main.loop = false;
    ps->main.startLifetime = 0.25f;
    ps->emission.rateOverTime = 30.0f;
    ps->emission.bursts.push_back({0.5f, 7});
    int most = 0;
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    for (int f = 0; f < 60; ++f) {
        engine.RunFrames(1);
        most = std::max(most, ps->particleCount());
    }
    EXPECT_GE(most, 7);
    EXPECT_FALSE(ps->isEmitting());
    engine.RunFrames(20);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildrenOnlyWhenAsked) {
    SceneObject* child = engine.CreateObject("Drops", obj->transform());
    auto* childPs = child->AddComponent<ParticleSystem>();
    childPs->main.playOnAwake = false;
    ps->Play(false);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(childPs->isPlaying());
    ps->Play();
    EXPECT_TRUE(childPs->isPlaying());
    childPs->Emit(5);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    EXPECT_TRUE(childPs->isStopped());
    EXPECT_EQ(childPs->particleCount(), 5);  // stop emitting keeps live particles
    EXPECT_TRUE(ps->IsAlive(true));
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(childPs->particleCount(), 0);
}

TEST_F(ParticleSystemTest, TrailsRecordAndClear) {
    ps->trails.enabled = true;
    ps->trails.minVertexDistance = 0.01f;
    EmitParams params;
    params.position = Vector3(0.0f);
    params.velocity = Vector3(3.0f, 0.0f, 0.0f);
    ps->Emit(params, 1);
    engine.RunFrames(10);
    ASSERT_EQ(ps->trailPoints().size(), 1u);
    EXPECT_GE(ps->trailPoints()[0].size(), 5u);
    ps->ClearTrails();
    EXPECT_TRUE(ps->trailPoints()[0].empty());
}

TEST_F(ParticleSystemTest, DeadParticlesLeaveTheLivingInOrderWithTheirOwnTrails) {
    ps->trails.enabled = true;
    ps->trails.minVertexDistance = 0.01f;
    ps->trails.lifetime = 10.0f;
    // Short-lived ones between long-lived ones, dying in the same frame.
    const float lifetimes[] = {1.0f, 0.1f, 1.0f, 0.1f, 0.1f, 1.0f};
    EmitParams params;
    for (int i = 0; i < 6; ++i) {
        params.position = Vector3(0.0f, static_cast<float>(i), 0.0f);
        params.velocity = Vector3(static_cast<float>(i + 1), 0.0f, 0.0f);
        params.startLifetime = lifetimes[i];
        ps->Emit(params, 1);
    }
    engine.RunFrames(12);
    std::vector<Particle> live;
    ASSERT_EQ(ps->GetParticles(live), 3);
    const auto& trails = ps->trailPoints();
    ASSERT_EQ(trails.size(), 3u);
    const int kept[] = {0, 2, 5};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kept[k]);
        EXPECT_EQ(live[k].position.y, static_cast<float>(kept[k]));
        EXPECT_EQ(live[k].velocity.x, static_cast<float>(kept[k] + 1));
        ASSERT_FALSE(trails[k].empty());
        // Trails are in world space: the system stands at x = 10.
        EXPECT_EQ(trails[k].back().y, static_cast<float>(kept[k]));
        EXPECT_NEAR(trails[k].back().x, 10.0f + live[k].position.x, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, TrailsTurnedOnLaterFollowEveryLiveParticle) {
    // Two die young while trails are off, the others stay in order; then each gets its own trail.
    const float lifetimes[] = {0.05f, 1.0f, 0.05f, 1.0f, 1.0f};
    EmitParams params;
    for (int i = 0; i < 5; ++i) {
        params.position = Vector3(0.0f, static_cast<float>(i), 0.0f);
        params.velocity = Vector3(1.0f, 0.0f, 0.0f);
        params.startLifetime = lifetimes[i];
        ps->Emit(params, 1);
    }
    engine.RunFrames(6);
    std::vector<Particle> live;
    ASSERT_EQ(ps->GetParticles(live), 3);
    const float kept[] = {1.0f, 3.0f, 4.0f};
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(live[k].position.y, kept[k]);
    ps->trails.enabled = true;
    ps->trails.minVertexDistance = 0.001f;
    ps->Emit(params, 1);
    engine.RunFrames(3);
    const auto& trails = ps->trailPoints();
    ASSERT_EQ(trails.size(), 4u);
    live.clear();
    ASSERT_EQ(ps->GetParticles(live), 4);
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(trails[k].size(), 3u);
        EXPECT_EQ(trails[k].back().y, live[k].position.y);
    }
}

// Particles are moved only when someone looks; one looked at every step and a twin looked at
// now and then (or not for longer than the waiting steps are kept) hold the same bits.
TEST(ParticleMotionTest, ParticlesLookedAtSeldomMatchOnesLookedAtEveryStep) {
    // Lifetimes mixed (the dead are scattered) or all alike (the oldest always die first).
    for (MinMax lifetime : {MinMax(0.3f, 12.0f), MinMax(1.5f)}) {
        SCOPED_TRACE(lifetime.min);
        Engine engine;
        auto make = [&](const char* name) {
            SceneObject* o = engine.CreateObject(name);
            auto* ps = o->AddComponent<ParticleSystem>();
            ps->main.playOnAwake = false;
            ps->main.startLifetime = lifetime;
            ps->main.startSpeed = MinMax(1.0f, 4.0f);
            ps->main.gravityModifier = 0.7f;
            ps->emission.rateOverTime = 40.0f;
            ps->emission.bursts.push_back({0.5f, 30});
            ps->Play();
            return ps;
        };
        ParticleSystem* every = make("Every");
        ParticleSystem* seldom = make("Seldom");
        std::vector<Particle> a, b;
        auto same = [&](int step) {
            SCOPED_TRACE(step);
            a.clear();
            b.clear();
            ASSERT_EQ(every->GetParticles(a), seldom->GetParticles(b));
            for (size_t i = 0; i < a.size(); ++i) {
                ASSERT_EQ(a[i].position, b[i].position) << i;
                ASSERT_EQ(a[i].velocity, b[i].velocity) << i;
                ASSERT_EQ(a[i].rotation3D, b[i].rotation3D) << i;
                ASSERT_EQ(a[i].remainingLifetime, b[i].remainingLifetime) << i;
                ASSERT_GT(a[i].remainingLifetime, 0.0f) << i;
                // Alike lifetimes: the oldest first, as they were emitted.
                if (lifetime.min == lifetime.max && i > 0) {
                    ASSERT_GE(a[i].remainingLifetime, a[i - 1].remainingLifetime) << i;
                }
            }
        };
        for (int step = 1; step <= 1700; ++step) {
            // Local space, turning: each step's gravity comes in another direction.
            Quaternion turn = Quat::Euler(Vector3(0.0f, 0.0f, static_cast<float>(step)));
            every->transform()->SetRotation(turn);
            seldom->transform()->SetRotation(turn);
            float dt = step % 7 == 0 ? 1.0f / 30.0f : 1.0f / 60.0f;
            every->Step(dt);
            seldom->Step(dt);
            a.clear();
            every->GetParticles(a);
            // From 1000 on the twin is not looked at for longer than the waiting steps are kept.
            if ((step % 37 == 0 && step < 1000) || step == 1650) same(step);
            if (step == 600) {
                // Handed back changed (as a flight to a target does): both go on from the new values.
                for (Particle& p : a) p.velocity.y += 1.0f;
                every->SetParticles(a);
                seldom->SetParticles(a);
            }
            if (step == 800) {
                every->main.simulationSpace = ParticleSystemSimulationSpace::World;
                seldom->main.simulationSpace = ParticleSystemSimulationSpace::World;
            }
            if (step == 900) {
                every->trails.enabled = seldom->trails.enabled = true;
            }
            if (step == 1000) every->trails.enabled = seldom->trails.enabled = false;
        }
        same(1700);
        EXPECT_GT(every->particleCount(), 0);
    }
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ps->main.maxParticles = 4;
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 4);
}


// Lifetimes are counted down four at a time: each particle still loses exactly dt a step, in float,
// and leaves on the step its lifetime reaches zero, whatever lane or tail it sits in (NaN never does).
TEST_F(ParticleSystemTest, LifetimesCountDownAsEachParticleOnItsOwnWould) {
    const float lifetimes[] = {0.05f, 1.0f, NAN, 1.0f / 30.0f, 1.0f / 60.0f, 2.5f, 0.1f, 1e-8f, 0.5f, 0.0167f, 3.0f,
                               0.2f, 0.0f, 0.31f, -1.0f, 0.07f, 0.09f};
    std::vector<Particle> in;
    for (float life : lifetimes) {
        Particle p;
        p.position = Vector3(life);
        p.remainingLifetime = life;
        in.push_back(p);
    }
    ps->SetParticles(in);
    std::vector<float> model;
    for (float life : lifetimes)
        if (!(life <= 0.0f)) model.push_back(life);
    const float dt = 1.0f / 60.0f;
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE(step);
        ps->Step(dt);
        std::vector<float> next;
        for (float r : model)
            if (!(r - dt <= 0.0f)) next.push_back(r - dt);
        model = next;
        std::vector<Particle> out;
        ASSERT_EQ(ps->GetParticles(out), static_cast<int>(model.size()));
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(out[i].remainingLifetime), std::bit_cast<uint32_t>(model[i])) << i;
    }
    EXPECT_EQ(model.size(), 1u);  // the NaN one
}

}  // namespace
}  // namespace eng
