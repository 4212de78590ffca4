/*
 * Checks that particle steps put off until someone reads a system give the same particles, bit for
 * bit, as steps run frame by frame. Twins sets up two systems alike in one engine; Frame advances
 * both but reads one, and ExpectSame reads both and compares them. Two tests put the pair through
 * scripted changes, made before a frame so that both systems meet them at the same moment. The
 * rest count what waits with owedSteps(), which must be asked before GetParticles, isPlaying or
 * CollectBillboards, since those run the waiting steps.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Billboards.h"

namespace eng {
namespace {

// Compared as bits because float equality takes 0.0 and -0.0 as equal and a NaN as different from
// itself.
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Two systems alike: one looked at after every frame, so that it steps as it goes; the other left
// alone between looks, so that its steps are owed. Whatever happens to both in between, a look at
// the second must find exactly what the first has.
struct Twins {
    Engine engine;
    ParticleSystem* watched = nullptr;
    ParticleSystem* alone = nullptr;
    explicit Twins(ParticleSystemSimulationSpace space) {
        // Loops over the addresses of the two members, so one body configures both systems and
        // neither can get a setting the other lacks.
        for (ParticleSystem** ps : {&watched, &alone}) {
            SceneObject* o = engine.CreateObject("Fountain");
            o->transform()->SetPosition({3.0f, 1.0f, -2.0f});
            o->transform()->SetRotation(Quat::Euler({-80.0f, 10.0f, 0.0f}));
            auto* p = o->AddComponent<ParticleSystem>();
            p->main.simulationSpace = space;
            // Ranges instead of constants make particles depend on random draws, so a step run out
            // of its place shows up as a difference.
            p->main.startLifetime = MinMax(0.4f, 1.1f);
            p->main.startSpeed = MinMax(3.0f, 4.0f);
            p->main.startRotation = MinMax(0.0f, 360.0f);
            p->main.gravityModifier = 1.0f;
            // At 60 a second and at most 1.1 s of life about 66 particles are alive, and about 165
            // at the 150 a second one case sets, so the cap stays out of the way until a case
            // lowers it.
            p->main.maxParticles = 240;
            p->emission.rateOverTime = 60.0f;
            p->shape.radius = 0.08f;
            p->shape.angle = 14.0f;
            *ps = p;
        }
    }
    // The change should only write to the system: asking it something like isPlaying() would
    // settle what the second twin owes and leave nothing to test.
    void Both(const std::function<void(ParticleSystem&)>& change) {
        change(*watched);
        change(*alone);
    }
    // GetParticles is what brings the watched twin up to date each frame. The other is not touched
    // here, so its steps pile up until ExpectSame.
    void Frame() {
        engine.RunFrames(1);
        std::vector<Particle> look;
        watched->GetParticles(look);
        EXPECT_EQ(watched->owedSteps(), 0u);
    }
    // Settles the second twin as well, so the frames after a call start a new line of owed steps.
    // A failed ASSERT leaves only this function, which is why the callers ask HasFailure()
    // themselves.
    void ExpectSame(const std::string& when) {
        SCOPED_TRACE(when);
        std::vector<Particle> a, b;
        // The counts must agree before the loop below uses the size of one list to index the
        // other.
        ASSERT_EQ(watched->GetParticles(a), alone->GetParticles(b));
        EXPECT_EQ(alone->owedSteps(), 0u);
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(Bits(a[i].position[k]), Bits(b[i].position[k]));
                ASSERT_EQ(Bits(a[i].velocity[k]), Bits(b[i].velocity[k]));
                ASSERT_EQ(Bits(a[i].rotation3D[k]), Bits(b[i].rotation3D[k]));
            }
            ASSERT_EQ(Bits(a[i].remainingLifetime), Bits(b[i].remainingLifetime));
            ASSERT_EQ(Bits(a[i].startSize), Bits(b[i].startSize));
            ASSERT_EQ(a[i].randomSeed, b[i].randomSeed);
        }
        EXPECT_EQ(Bits(watched->time()), Bits(alone->time()));
        EXPECT_EQ(watched->isPlaying(), alone->isPlaying());
        EXPECT_EQ(watched->isStopped(), alone->isStopped());
    }
};

struct Case {
    const char* name;
    ParticleSystemSimulationSpace space;
    // Done to both twins before the given frame.
    std::function<void(Twins&, int frame)> between;
};

// Looks come at frames 47, 94, 141 and 188 and after the last one, so changes land in the middle
// of a line. The change at frame 70, for example, has 22 owed steps before it (48 to 69) and 25
// from it to the look at 94.
TEST(ParticleOwedStepsTest, AStepRunLateIsTheStepRunOnTime) {
    using Space = ParticleSystemSimulationSpace;
    const std::vector<Case> cases = {
        {"left alone", Space::World, [](Twins&, int) {}},
        {"carried along", Space::World,
         [](Twins& t, int f) {
             // World-space particles start where the system stands, so an owed step must use the
             // position of its own frame: 0.3 at frame 3, 3.0 at frame 30. Capturing f by
             // reference is fine because Both calls the change at once.
             if (f % 3 == 0) t.Both([&](ParticleSystem& p) { p.transform()->SetPosition({0.1f * f, 1.0f, 0.0f}); });
         }},
        {"turning in its own space", Space::Local,
         [](Twins& t, int f) {
             // Gravity keeps its direction in the world, so in the system's own space it turns by
             // 2 degrees a frame and each owed step needs its own rotation.
             t.Both([&](ParticleSystem& p) { p.transform()->SetRotation(Quat::Euler({0.0f, 0.0f, 2.0f * f})); });
         }},
        {"settings changed", Space::World,
         [](Twins& t, int f) {
             if (f == 40) t.Both([](ParticleSystem& p) { p.emission.rateOverTime = 150.0f; });
             if (f == 70) t.Both([](ParticleSystem& p) { p.main.startSpeed = MinMax(6.0f, 8.0f); });
             if (f == 90) t.Both([](ParticleSystem& p) { p.emission.bursts.push_back({0.5f, 25}); });
             if (f == 120) t.Both([](ParticleSystem& p) { p.main.maxParticles = 30; });
             if (f == 150) t.Both([](ParticleSystem& p) { p.main.loop = false; });
         }},
        {"time running at other speeds", Space::World,
         [](Twins& t, int f) {
             // The scale acts on the one engine both twins live in, so it is not set through Both.
             // Frames 60 to 74 run at scale 0 and must change nothing in either twin.
             if (f == 30) Time::SetTimeScale(0.25f);
             if (f == 60) Time::SetTimeScale(0.0f);
             if (f == 75) Time::SetTimeScale(1.5f);
             if (f == 110) Time::SetTimeScale(1.0f);
         }},
        {"paused, stopped, played, emitted by hand", Space::World,
         [](Twins& t, int f) {
             if (f == 50) t.Both([](ParticleSystem& p) { p.Pause(); });
             if (f == 60) t.Both([](ParticleSystem& p) { p.Play(); });
             // From here to the Play at 160 are 70 frames, longer than the longest life of 1.1 s
             // (66 frames), so the particles from before the stop die out while only the five
             // emitted by hand are added.
             if (f == 90) t.Both([](ParticleSystem& p) { p.Stop(); });
             if (f == 100) t.Both([](ParticleSystem& p) { p.Emit(5); });
             if (f == 160) t.Both([](ParticleSystem& p) { p.Play(); });
         }},
        {"switched off and on", Space::World,
         [](Twins& t, int f) {
             if (f == 80) t.Both([](ParticleSystem& p) { p.gameObject()->SetActive(false); });
             if (f == 85) t.Both([](ParticleSystem& p) { p.gameObject()->SetActive(true); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Twins twins(c.space);
        twins.Both([](ParticleSystem& p) { p.Play(); });
        for (int f = 1; f <= 200; ++f) {
            c.between(twins, f);
            twins.Frame();
            if (f % 47 == 0) twins.ExpectSame("frame " + std::to_string(f));
        }
        // Put back before the early return below, so a failing case does not leave the changed
        // scale to later tests.
        Time::SetTimeScale(1.0f);
        twins.ExpectSame("the end");
        // The random sequence went on alike: what comes next is alike too.
        twins.Both([](ParticleSystem& p) { p.Emit(3); });
        twins.ExpectSame("after more");
        if (HasFailure()) return;
    }
}

// Emits, plays and stops made while steps are owed are owed too, and run in their place among them.
TEST(ParticleOwedStepsTest, EmitsPlaysAndStopsWaitInLine) {
    using Space = ParticleSystemSimulationSpace;
    // Same shape as Case: the change is made to both twins just before frame f runs.
    struct Line {
        const char* name;
        Space space;
        std::function<void(Twins&, int frame)> between;
    };
    // Position, velocity and size are given, while the lifetime is left to the system's own range.
    // The lambdas below hold this by reference, so it has to outlive the table.
    EmitParams wake;
    wake.position = Vector3(1.0f, 0.5f, 2.0f);
    wake.velocity = Vector3(0.0f, 1.0f, -0.5f);
    wake.startSize = 0.7f;
    wake.applyShapeToPosition = true;
    const std::vector<Line> lines = {
        {"emits with and without overrides", Space::World,
         [&](Twins& t, int f) {
             // Emits 2 at frame 4, 3 at frame 8 and 1 at frame 12. At frame 28 the plain emit
             // below joins in, so two kinds wait in the same frame and their order counts.
             if (f % 4 == 0) t.Both([&](ParticleSystem& p) { p.Emit(wake, 1 + f % 3); });
             if (f % 7 == 0) t.Both([](ParticleSystem& p) { p.Emit(2); });
         }},
        {"emits while carried and turned", Space::World,
         [&](Twins& t, int f) {
             if (f % 5 == 0) t.Both([&](ParticleSystem& p) { p.transform()->SetPosition({0.05f * f, 1.0f, 0.0f}); });
             if (f % 9 == 0) t.Both([&](ParticleSystem& p) { p.transform()->SetRotation(Quat::Euler({0.0f, 3.0f * f, 0.0f})); });
             // Comes after the moves of the same frame, so at frame 45 the emit must see both the
             // new position and the new rotation.
             t.Both([](ParticleSystem& p) { p.Emit(1); });
         }},
        {"emits in its own space with settings changed", Space::Local,
         [&](Twins& t, int f) {
             if (f % 3 == 0) t.Both([&](ParticleSystem& p) { p.Emit(wake, 1); });
             // Frame 60 emits first and then changes the speed; the four of frame 61 take theirs
             // from the new range. Both frames lie between the looks at 53 and 106, so they wait
             // in one line.
             if (f == 60) t.Both([](ParticleSystem& p) { p.main.startSpeed = MinMax(1.0f, 2.0f); });
             if (f == 61) t.Both([](ParticleSystem& p) { p.Emit(4); });
         }},
        {"emits past the particle limit", Space::World,
         [&](Twins& t, int f) {
             if (f == 1) t.Both([](ParticleSystem& p) { p.main.maxParticles = 20; });
             // Four emits of 6 ask for 24 by frame 8, so the limit of 20 is soon reached and how
             // many fit depends on who has died by that very step.
             if (f % 2 == 0) t.Both([&](ParticleSystem& p) { p.Emit(wake, 6); });
         }},
        {"stopped and played as triggers do", Space::World,
         [](Twins& t, int f) {
             if (f % 40 == 10) t.Both([](ParticleSystem& p) { p.Stop(); });
             if (f % 40 == 30) t.Both([](ParticleSystem& p) { p.Play(); });
             // A second Play one frame after the first reaches a system already playing.
             if (f % 40 == 31) t.Both([](ParticleSystem& p) { p.Play(); });
             if (f == 100) t.Both([](ParticleSystem& p) { p.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear); });
             if (f == 101) t.Both([](ParticleSystem& p) { p.Emit(3); });
             if (f == 102) t.Both([](ParticleSystem& p) { p.Play(); });
         }},
        {"a one-shot played again", Space::World,
         [](Twins& t, int f) {
             if (f == 1) t.Both([](ParticleSystem& p) {
                 p.main.loop = false;
                 p.main.duration = 0.5f;
                 p.main.startDelay = 0.1f;
                 p.emission.bursts.push_back({0.2f, 12});
             });
             // The duration of 0.5 s is 30 frames, so emission is over before the first replay at
             // frame 50.
             if (f % 50 == 0) t.Both([](ParticleSystem& p) { p.Play(); });
             if (f == 120) t.Both([](ParticleSystem& p) { p.main.startDelay = 0.3f; });
         }},
        {"paused, then played and emitted", Space::World,
         [](Twins& t, int f) {
             // All five calls come before the first look at 53, so the pause, the emit during it
             // and the quick play, stop and play wait together.
             if (f == 20) t.Both([](ParticleSystem& p) { p.Pause(); });
             if (f == 30) t.Both([](ParticleSystem& p) { p.Emit(2); });
             if (f == 40) t.Both([](ParticleSystem& p) { p.Play(); });
             if (f == 41) t.Both([](ParticleSystem& p) { p.Stop(); });
             if (f == 42) t.Both([](ParticleSystem& p) { p.Play(); });
         }},
    };
    for (const Line& c : lines) {
        SCOPED_TRACE(c.name);
        Twins twins(c.space);
        twins.Both([](ParticleSystem& p) { p.Play(); });
        for (int f = 1; f <= 200; ++f) {
            c.between(twins, f);
            twins.Frame();
            if (f % 53 == 0) twins.ExpectSame("frame " + std::to_string(f));
        }
        twins.ExpectSame("the end");
        twins.Both([](ParticleSystem& p) { p.Emit(3); });
        twins.ExpectSame("after more");
        if (HasFailure()) return;
    }
}

// More owed than is kept: the oldest run a few at a time, on the poses they were owed with.
TEST(ParticleOwedStepsTest, ALongLineRunsItsOldestInTurn) {
    Twins twins(ParticleSystemSimulationSpace::World);
    // Emitted by hand only, as a wake is: its steps read no pose, so a turn owes a pose, not a catch-up.
    twins.Both([](ParticleSystem& p) {
        p.emission.rateOverTime = 0.0f;
        p.Play();
    });
    EmitParams at;
    at.position = Vector3(0.0f, 2.0f, 0.0f);
    for (int f = 1; f <= 6000; ++f) {
        twins.Both([&](ParticleSystem& p) {
            // Half a degree a frame, so neighbouring steps never share a pose and one run on the
            // wrong pose would not match.
            p.transform()->SetRotation(Quat::Euler({0.0f, 0.5f * f, 0.0f}));
            p.Emit(at, 1);
            if (f % 300 == 0) p.Stop();
            if (f % 300 == 40) p.Play();
        });
        twins.Frame();
        ASSERT_LE(twins.alone->owedSteps(), 16384u);
    }
    // Shows that the line was not settled whole near the end, so the comparison below really has a
    // long one to run.
    EXPECT_GT(twins.alone->owedSteps(), 1000u);
    twins.ExpectSame("the end");
}

TEST(ParticleOwedStepsTest, OwedEmitsAndTriggersRunNothingUntilLookedAt) {
    Twins twins(ParticleSystemSimulationSpace::World);
    ParticleSystem& p = *twins.alone;
    p.Play();
    twins.engine.RunFrames(10);
    for (int k = 0; k < 30; ++k) {
        p.Emit(2);
        if (k == 10) p.Stop();
        if (k == 20) p.Play();
        twins.engine.RunFrames(1);
    }
    // The 10 frames before the loop and the 30 in it. The emits, the stop and the play wait too
    // but are not counted, and frames spent stopped are.
    EXPECT_EQ(p.owedSteps(), 40u);
    // A question answered at once settles everything first.
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.owedSteps(), 0u);
    // A system going with its object drops its owed emits with its steps.
    p.Emit(5);
    twins.engine.RunFrames(5);
    p.Emit(5);
    EXPECT_GT(p.owedSteps(), 0u);
    // The reference p must not be used after this.
    twins.engine.DestroyImmediate(p.gameObject());
}

TEST(ParticleOwedStepsTest, NobodyLookingRunsNothingAndADrawLooks) {
    Twins twins(ParticleSystemSimulationSpace::World);
    twins.alone->Play();
    twins.engine.RunFrames(30);
    // One frame time throughout: one run of owed steps, nothing emitted yet.
    EXPECT_EQ(twins.alone->owedSteps(), 30u);
    std::vector<Billboard> quads;
    twins.alone->CollectBillboards(quads);
    EXPECT_EQ(twins.alone->owedSteps(), 0u);
    EXPECT_FALSE(quads.empty());
    // One quad for each live particle, counted after the owed steps have run.
    EXPECT_EQ(static_cast<int>(quads.size()), twins.alone->particleCount());
    // Many frame times in a row: what is owed stays bounded.
    for (int f = 0; f < 17000; ++f) {
        Time::SetTimeScale(0.5f + 0.00002f * static_cast<float>(f));
        twins.engine.RunFrames(1);
    }
    Time::SetTimeScale(1.0f);
    EXPECT_LE(twins.alone->owedSteps(), 16385u);
    // A system going with its object is not worth catching up.
    twins.engine.RunFrames(10);
    EXPECT_GT(twins.alone->owedSteps(), 0u);
    twins.engine.DestroyImmediate(twins.alone->gameObject());
}

}  // namespace
}  // namespace eng
