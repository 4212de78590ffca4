// The ride's water effects: the emission time-outs, the wake's size and sound strength, the turbo
// trail's fade, the self-running splash and the sunburst fan.

#include "race/CamFxFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneFile.h"
#include "engine/data/Random.h"
#include "engine/mesh/Material.h"
#include "engine/ui/VertexHelper.h"
#include "race/effects/RideEffectsManager.h"
#include "race/effects/SplashBehaviour.h"
#include "race/effects/Sunburst.h"

namespace {

class RideEffects : public CamFxFixture {
protected:
    // A system that only emits when told to, with particles that outlive the test.
    eng::ParticleSystem* System(const char* name) {
        auto* ps = engine->CreateObject(name)->AddComponent<eng::ParticleSystem>();
        // With emission off, a particle can only come from an explicit emit. The lifetime of 100 s
        // outlasts the longest run here, 20 s, so particleCount is the number emitted so far.
        ps->emission.enabled = false;
        ps->main.startLifetime = 100.0f;
        ps->main.maxParticles = 10000;
        return ps;
    }
    RideEffectsManager* Effects() {
        auto* fx = engine->CreateObject("Ride")->AddComponent<RideEffectsManager>();
        fx->RippleSystem = System("Ripple");
        fx->WakeSystem = System("Wake");
        fx->hoverSystems = {System("HoverA"), nullptr, System("HoverB")};
        return fx;
    }
};

TEST_F(RideEffects, TwoWakesInOneStepEmitWhenTheFirstTimeOutIsZeroButAThirdDoesNot) {
    RideEffectsManager* fx = Effects();
    engine->RunFrames(1);
    // The first wake passes a time-out of 0 and so leaves the way open for the second in the same
    // step; the second passes 0.01, which shuts out the third. A refused wake adds no strength
    // either: two accepted at 10 make 20, not 30.
    fx->EmitWake({1, 0, 2}, {0, 1, 0}, 10.0f, 0.0f);
    fx->EmitWake({1, 0, 2}, {0, 1, 0}, 10.0f, 0.01f);
    fx->EmitWake({1, 0, 2}, {0, 1, 0}, 10.0f, 0.01f);
    EXPECT_EQ(fx->WakeSystem->particleCount(), 2);
    EXPECT_FLOAT_EQ(fx->wakeVolume, 20.0f);
    std::vector<eng::Particle> live;
    fx->WakeSystem->GetParticles(live);
    // Size grows with the square root of the strength: sqrt(0.4 x 10) = 2, so the random sizes
    // must lie between 0.5 and 2.5.
    const float size = std::sqrt(0.4f * 10.0f);
    for (const eng::Particle& p : live) {
        EXPECT_EQ(p.position, eng::Vector3(1, 0, 2)) << "placed at the contact";
        EXPECT_GE(p.startSize, size * 0.25f);
        EXPECT_LE(p.startSize, size * 1.25f);
    }
}

TEST_F(RideEffects, ACustomWakeEmitterKeepsItsOwnPosition) {
    RideEffectsManager* fx = Effects();
    fx->UseCustomWakeMeshEmitter = true;
    fx->WakeSystem->shape.enabled = false;
    engine->RunFrames(1);
    fx->EmitWake({50, 0, 0}, {0, 1, 0}, 1.0f, 0.0f);
    std::vector<eng::Particle> live;
    fx->WakeSystem->GetParticles(live);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live[0].position.x, 50.0f);
}

TEST_F(RideEffects, RipplesEveryStepComeAboutOncePerAverageTimeOut) {
    // The old engine has to go before the new one is built; a plain assignment would construct the
    // second while the first still lives.
    engine.reset();
    eng::Time::Reset();
    eng::EngineConfig config;
    config.virtualDelta = 0.01f;
    engine = std::make_unique<eng::Engine>(config);
    RideEffectsManager* fx = Effects();
    eng::Random::InitState(7);
    int emitted = 0;
    for (int i = 0; i < 2000; ++i) {  // 20 s of 0.01 s steps
        engine->RunFrames(1);
        int before = fx->RippleSystem->particleCount();
        fx->EmitRipple({0, 0, 0}, eng::Quat::Identity(), 0.1f);
        emitted += fx->RippleSystem->particleCount() - before;
        // A time-out is drawn around the average passed in and ends at most twice that average
        // ahead, here 2 x 0.1 = 0.2 s. Over 20 s that makes about 200 ripples; the tolerance below
        // accepts 170 to 230.
        EXPECT_LE(fx->rippleTimeOut - eng::Time::time(), 0.2f + 1e-4f);
    }
    EXPECT_NEAR(emitted / 20.0, 10.0, 1.5) << "about ten a second";
}

TEST_F(RideEffects, AHoverEmitsOneParticleFromEverySetSystemWithTheRotation) {
    RideEffectsManager* fx = Effects();
    engine->RunFrames(1);
    fx->EmitHover({0, 0, 0}, {10, 20, 30}, 0.5f);
    fx->EmitHover({0, 0, 0}, {10, 20, 30}, 0.5f);
    for (auto& ref : fx->hoverSystems) {
        if (!ref) continue;
        std::vector<eng::Particle> live;
        ref->GetParticles(live);
        ASSERT_LE(live.size(), 2u);
        ASSERT_GE(live.size(), 1u);
        EXPECT_EQ(live[0].rotation3D, eng::Vector3(10, 20, 30));
    }
}

TEST_F(RideEffects, TheTurboTrailFadesInBetweenTenAndTwentyUnitsASecond) {
    RideEffectsManager* fx = Effects();
    auto* trail = engine->CreateObject("Trail")->AddComponent<eng::TrailRenderer>();
    auto material = std::make_shared<eng::Material>();
    material->SetColor("_TintColor", eng::Color(0.2f, 0.4f, 0.6f, 1.0f));
    trail->SetSharedMaterial(material);
    fx->TurboTrailSystem = trail;
    struct Case {
        float speed, alpha;
    } cases[] = {{5.0f, 0.0f}, {10.0f, 0.0f}, {15.0f, 0.25f}, {20.0f, 0.5f}, {40.0f, 0.5f}};
    // The downward velocity shows that the length of the vector counts, not its direction. Alpha
    // climbs evenly from 0 at 10 to 0.5 at 20 and holds there: at 15 it is 0.5 x (15 - 10) / 10 =
    // 0.25. Red must come through unchanged.
    for (const Case& c : cases) {
        fx->UpdateTrail({0.0f, -c.speed, 0.0f});
        eng::Color tint = material->GetColor("_TintColor");
        EXPECT_NEAR(tint.a, c.alpha, 1e-5f) << c.speed;
        EXPECT_FLOAT_EQ(tint.r, 0.2f);
    }
}

TEST_F(RideEffects, TheTrailSwitchPlaysAndStopsTheSparkles) {
    RideEffectsManager* fx = Effects();
    auto* trail = engine->CreateObject("Trail")->AddComponent<eng::TrailRenderer>();
    eng::ParticleSystem* sparkles = System("Sparkles");
    fx->TurboTrailSystem = trail;
    fx->TurboSparkleSystem = sparkles;
    engine->RunFrames(1);
    fx->SetTrail(true);
    EXPECT_TRUE(trail->enabled());
    EXPECT_TRUE(sparkles->isPlaying());
    fx->SetTrail(false);
    EXPECT_FALSE(trail->enabled());
    EXPECT_FALSE(sparkles->isEmitting());
}

TEST_F(RideEffects, ImpactSoundsFallSilentWhileTenSplashesAreAlive) {
    RideEffectsManager* fx = Effects();
    eng::AudioSystem& audio = eng::AudioSystem::Ensure();
    engine->RunFrames(1);
    const int before = audio.playingCount();
    // The static count is set by hand in place of ten live splashes. Ten is silent and nine adds
    // one sound, which fixes the limit between them.
    SplashBehaviour::count = 10;
    fx->EmitSplash({0, 0, 0}, eng::Quat::Identity(), 5.0f, false);
    EXPECT_EQ(audio.playingCount(), before);
    SplashBehaviour::count = 9;
    fx->EmitSplash({0, 0, 0}, eng::Quat::Identity(), 5.0f, true);
    EXPECT_EQ(audio.playingCount(), before + 1);
}

TEST_F(RideEffects, TheWakeSoundSwellsWithTheWakesAndWaitsWhileThePreviewShows) {
    PreviewModeHandler::IsShowingPreviewScreen = true;
    RideEffectsManager* fx = Effects();
    engine->RunFrames(2);
    EXPECT_FALSE(fx->wakeAudio);
    PreviewModeHandler::IsShowingPreviewScreen = false;
    engine->RunFrames(1);
    ASSERT_TRUE(fx->wakeAudio);
    EXPECT_FLOAT_EQ(fx->wakeAudio->volume(), 0.0f);
    EXPECT_FLOAT_EQ(fx->wakeAudio->pitch(), 0.5f);
    fx->EmitWake({0, 0, 0}, {0, 1, 0}, 1000.0f, 0.0f);
    engine->RunFrames(1);
    // The strength decays for one frame before it becomes a volume, hence the inner exp. The outer
    // one bends a strength of any size into 0 to 1: an undecayed 1000 would give 1 - exp(-2) =
    // 0.86.
    const float volume = 1.0f - std::exp(-0.002f * 1000.0f * std::exp(-4.0f * kFrame));
    EXPECT_NEAR(fx->wakeAudio->volume(), volume, 1e-4f);
    EXPECT_NEAR(fx->wakeAudio->pitch(), volume + 0.5f, 1e-4f);
}

class Splash : public RideEffects {
protected:
    SplashBehaviour* Make(float magnitude, bool deep) {
        // The splash counts itself as soon as it is added but emits in its first frame, so the
        // fields must be set before a frame runs. Both systems sit on objects of their own and
        // outlive a splash that removes itself.
        auto* s = engine->CreateObject("Splash")->AddComponent<SplashBehaviour>();
        s->SurfaceSplash = System("Surface");
        s->DeepSplash = System("Deep");
        s->Magnitude = magnitude;
        s->Deep = deep;
        return s;
    }
};

TEST_F(Splash, MagnitudeFourThrowsThirtyOneSurfaceParticles) {
    SplashBehaviour* s = Make(4.0f, false);
    eng::ParticleSystem* surface = s->SurfaceSplash.Get();
    engine->RunFrames(1);
    // Magnitude 4 gives a power of 1 - exp(-1) = 0.632. The count of 31 fits 50 x 0.632 = 31.6 cut
    // to a whole number; the upward speeds span 3 to 7 times the power, about 1.9 to 4.4.
    EXPECT_NEAR(s->power, 1.0f - std::exp(-1.0f), 1e-6f);
    EXPECT_EQ(surface->particleCount(), 31);
    std::vector<eng::Particle> live;
    surface->GetParticles(live);
    for (const eng::Particle& p : live) {
        EXPECT_GE(p.velocity.y, s->power * 3.0f - 1e-5f);
        EXPECT_LE(p.velocity.y, s->power * 7.0f + 1e-5f);
        EXPECT_GE(p.startLifetime, s->power - 1e-5f);
    }
}

TEST_F(Splash, TheDeepPartFollowsAfterHalfThePowerInSeconds) {
    SplashBehaviour* s = Make(4.0f, true);
    eng::ParticleSystem* deep = s->DeepSplash.Get();
    engine->RunFrames(1);
    EXPECT_EQ(deep->particleCount(), 0);
    engine->RunFrames(4);  // 0.4 s > 0.316 s
    EXPECT_EQ(deep->particleCount(), 31);
}

TEST_F(Splash, MagnitudeZeroEmitsNothingAndIsGoneAfterThreeSeconds) {
    SplashBehaviour* s = Make(0.0f, false);
    // A Ref turns false when its object is destroyed, which a raw pointer could not tell. At 0.1 s
    // a frame the splash is still there after 26 frames, 2.6 s, and gone after 36, 3.6 s.
    eng::Ref<eng::SceneObject> object(s->gameObject());
    eng::ParticleSystem* surface = s->SurfaceSplash.Get();
    EXPECT_EQ(SplashBehaviour::count, 1);
    engine->RunFrames(1);
    EXPECT_EQ(surface->particleCount(), 0);
    engine->RunFrames(25);
    EXPECT_TRUE(object);
    engine->RunFrames(10);
    EXPECT_FALSE(object);
    EXPECT_EQ(SplashBehaviour::count, 0);
}

TEST_F(Splash, TheShippedSplashTemplatesThrowTheirSpray) {
    eng::SceneObject* small = eng::Templates::Instantiate("Templates/Effects/Splash");
    eng::SceneObject* big = eng::Templates::Instantiate("Templates/Effects/SplashBig");
    ASSERT_TRUE(small && big);
    auto count = [](eng::SceneObject* o, const char* child) {
        return o->transform()->Find(child)->gameObject()->GetComponent<eng::ParticleSystem>()->particleCount();
    };
    engine->RunFrames(1);
    EXPECT_EQ(count(small, "Surface"), 31) << "magnitude 4";
    EXPECT_EQ(count(big, "Deep"), 0);
    engine->RunFrames(5);
    // Magnitude 10 fits a power of 1 - exp(-10 / 4) = 0.918: the deep part is due after 0.459 s,
    // within these five frames, and 50 x 0.918 = 45.9 is cut to 45.
    EXPECT_EQ(count(big, "Deep"), 45) << "magnitude 10, half its power in seconds later";
}

class OpenSunburst : public Sunburst {
public:
    void Fill(eng::VertexHelper& vh) { OnPopulateMesh(vh); }
};

TEST_F(RideEffects, ASunburstOfSixteenHasEighteenVerticesAndSixteenTriangles) {
    auto* sun = engine->CreateObject("Sun")->AddComponent<OpenSunburst>();
    eng::VertexHelper vh;
    sun->Fill(vh);
    // A fan of 16 triangles has 16 + 2 vertices when the last rim point is a vertex of its own and
    // not the first one again.
    EXPECT_EQ(vh.currentVertCount(), 18);
    EXPECT_EQ(vh.currentIndexCount(), 16 * 3);
}

}  // namespace
