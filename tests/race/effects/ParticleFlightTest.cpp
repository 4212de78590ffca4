// Particle flights to a target and the interface elements that follow world objects on screen.

#include "race/CamFxFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneFile.h"
#include "race/camera/GUICamera.h"
#include "race/camera/GUIObjectFollower.h"
#include "race/effects/ParticleToTarget.h"
#include "race/effects/ParticleToTargetEmitter.h"
#include "race/effects/UIParticleMoveToPlayer.h"
#include "engine/core/Resources.h"

namespace {

// Follows ParticleToTargetEmitter through a flight: SetTarget takes the destination and callback,
// Play emits the first burst at once, and later frames emit the rest, move each particle along the
// curve and report arrivals. The expected numbers rest on frames of 0.1 s and a default flight of
// one second. ParticleToTarget and UIParticleMoveToPlayer are then tested as the receiving end and
// the scene's entry point. A second fixture covers interface elements placed on screen from world
// positions, and the camera that draws them.
class ParticleFlight : public CamFxFixture {
protected:
    // The object stays inactive while it is put together, so the emitter first becomes active with
    // its system, counts and curve in place. This also creates the target, so a test has to call
    // it before using that field.
    ParticleToTargetEmitter* Emitter(int total, int perFrame, eng::AnimationCurve curve) {
        eng::SceneObject* o = engine->CreateObject("Emitter");
        o->SetActive(false);
        auto* ps = o->AddComponent<eng::ParticleSystem>();
        // With the system's own emission, shape and start speed all off, particles appear and move
        // only through the emitter under test.
        ps->emission.enabled = false;
        ps->shape.enabled = false;
        ps->main.startSpeed = 0.0f;
        // Far longer than any test runs, so particles do not expire in mid-flight; the test about
        // flights ending shortens it.
        ps->main.startLifetime = 100.0f;
        ps->main.useUnscaledTime = true;
        // World space lets particle positions be compared directly with the target's position.
        ps->main.simulationSpace = eng::ParticleSystemSimulationSpace::World;
        auto* e = o->AddComponent<ParticleToTargetEmitter>();
        e->pSystem = ps;
        e->totalEmitCount = total;
        e->emitPerFrame = perFrame;
        e->curve = std::move(curve);
        o->SetActive(true);
        target = engine->CreateObject("Target")->transform();
        target->SetPosition({10, 0, 0});
        engine->RunFrames(1);  // off the clock's zero, which reads as "not flying yet"
        return e;
    }
    eng::Transform* target = nullptr;
};

TEST_F(ParticleFlight, TenParticlesThreeAFrameLeaveInBurstsOfThreeThreeThreeAndOne) {
    ParticleToTargetEmitter* e = Emitter(10, 3, eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    e->SetTarget(target, nullptr);
    // Before Play the full count is still pending and every particle already has its timing entry.
    EXPECT_EQ(e->emitCountLeft, 10);
    EXPECT_EQ(e->particleTimings.size(), 10u);
    std::vector<int> counts;
    e->Play();
    // Taken before any frame runs: Play itself emits the first burst, so the list starts at 3 and
    // not at 0. The fourth burst has only 10 - 9 = 1 particle left to emit.
    counts.push_back(e->pSystem->particleCount());
    for (int i = 0; i < 4; ++i) {
        engine->RunFrames(1);
        counts.push_back(e->pSystem->particleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{3, 6, 9, 10, 10}));
    EXPECT_EQ(e->emitCountLeft, 0);
}

TEST_F(ParticleFlight, ParticlesFlyAlongTheCurveAndTheCallbackRunsOnceForTheBurst) {
    // Two particles at two a frame leave together, so they also arrive together and must share one
    // callback.
    ParticleToTargetEmitter* e = Emitter(2, 2, eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    int calls = 0;
    e->SetTarget(target, [&] { ++calls; });
    e->Play();
    engine->RunFrames(5);  // half way on real time
    std::vector<eng::Particle> live;
    e->pSystem->GetParticles(live);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_NEAR(live[0].position.x, 5.0f, 0.01f);
    // Eleven frames make 1.1 s, just past the end of the one second flight.
    engine->RunFrames(6);
    EXPECT_EQ(calls, 1) << "both arrived in the same frame";
    e->pSystem->GetParticles(live);
    // The arrived particle is still alive and rests on the target.
    EXPECT_NEAR(live[1].position.x, 10.0f, 1e-4f);
    EXPECT_TRUE(e->particleTimings[0].IsFinished && e->particleTimings[1].IsFinished);
}

TEST_F(ParticleFlight, EachParticleWaitsItsDrawnTimeBeforeItFlies) {
    ParticleToTargetEmitter* e = Emitter(1, 1, eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    e->timeUntilParticleMoveMin = e->timeUntilParticleMoveMax = 0.5f;
    // The waits are drawn here, so it has to run after the limits are changed; equal limits make
    // the draw certain.
    e->Initialize();
    EXPECT_FLOAT_EQ(e->particleTimings[0].randomizedWaitToStartMove, 0.5f);
    e->SetTarget(target, nullptr);
    engine->RunFrames(1);
    e->Play();
    // Four frames are 0.4 s, short of the 0.5 s wait; two more make 0.6 s, past it. A startTime of
    // zero means the particle has not set off.
    engine->RunFrames(4);
    EXPECT_EQ(e->particleTimings[0].startTime, 0.0f) << "still waiting";
    engine->RunFrames(2);
    EXPECT_GT(e->particleTimings[0].startTime, 0.0f);
}

TEST_F(ParticleFlight, AFlightOfNoDurationArrivesAtOnce) {
    ParticleToTargetEmitter* e = Emitter(1, 1, eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    e->travelDuration = 0.0f;
    int calls = 0;
    e->SetTarget(target, [&] { ++calls; });
    e->Play();
    // No frame has run since Play, so the particle was emitted, moved and reported within that
    // call.
    EXPECT_EQ(calls, 1);
    std::vector<eng::Particle> live;
    e->pSystem->GetParticles(live);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].position, eng::Vector3(10, 0, 0));
}

TEST_F(ParticleFlight, ACurveThatNeverReachesOneKeepsTheFlightGoingAndNeverCallsBack) {
    // Arrival is judged by the curve's value, not by elapsed time: held at 0.5, the particle is
    // still under way after 3 s, three times the flight's length.
    ParticleToTargetEmitter* e = Emitter(1, 1, eng::AnimationCurve::Constant(0.0f, 1.0f, 0.5f));
    int calls = 0;
    e->SetTarget(target, [&] { ++calls; });
    eng::RoutineHandle flight = e->Play();
    engine->RunFrames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(flight.IsRunning());
    EXPECT_FALSE(e->particleTimings[0].IsFinished);
}

TEST_F(ParticleFlight, TheFlightEndsOnceItsParticlesAreGone) {
    ParticleToTargetEmitter* e = Emitter(1, 1, eng::AnimationCurve::Linear(0.0f, 0.0f, 0.2f, 1.0f));
    // Set before Play so the emitted particle gets it. The curve reaches 1 at 0.2, so the particle
    // arrives first and dies at 0.5 s, well within the ten frames.
    e->pSystem->main.startLifetime = 0.5f;
    e->SetTarget(target, nullptr);
    eng::RoutineHandle flight = e->Play();
    engine->RunFrames(10);
    EXPECT_EQ(e->pSystem->particleCount(), 0);
    EXPECT_FALSE(flight.IsRunning());
}

TEST_F(ParticleFlight, ATargetPlaysItsEffectOnceForArrivalsWithinItsCooldown) {
    auto* t = engine->CreateObject("Counter")->AddComponent<ParticleToTarget>();
    EXPECT_EQ(t->GetTargetTransform(), t->transform());
    t->OnParticleReachedTarget();
    EXPECT_FLOAT_EQ(t->activeEffectCooldown, 0.075f);
    engine->RunFrames(1);  // 0.1 s later the cooldown is over
    // At most zero, not exactly zero: 0.075 less a 0.1 s frame may run below it.
    EXPECT_LE(t->activeEffectCooldown, 0.0f);
    t->OnParticleReachedTarget();
    const float afterSecond = t->activeEffectCooldown;
    t->OnParticleReachedTarget();  // at once after: ignored
    EXPECT_FLOAT_EQ(t->activeEffectCooldown, afterSecond);
}

TEST_F(ParticleFlight, TheSceneEntryPointSendsTheGoldFlightTemplateFromOnePlaceToAnother) {
    auto* mover = engine->CreateObject("Flights")->AddComponent<UIParticleMoveToPlayer>();
    ASSERT_EQ(UIParticleMoveToPlayer::Instance(), mover);
    auto flight = eng::Resources::Load<eng::TemplateAsset>("Templates/Effects/GoldFlight");
    ASSERT_TRUE(flight);
    eng::Transform* from = engine->CreateObject("Chest")->transform();
    from->SetPosition({100, 100, 0});
    auto* counter = engine->CreateObject("Counter")->AddComponent<ParticleToTarget>();
    counter->transform()->SetPosition({1200, 680, 0});
    ParticleToTargetEmitter* e = mover->PlayParticleFromTo(*flight, from, counter);
    ASSERT_TRUE(e);
    // The flight is made a child of the entry point but starts at the position of the place it was
    // sent from.
    EXPECT_EQ(e->transform()->parent(), mover->transform());
    EXPECT_EQ(e->transform()->position(), eng::Vector3(100, 100, 0));
    engine->RunFrames(15);
    // The callback is emptied once used, so the counter hears of the flight once however many
    // coins follow.
    EXPECT_FALSE(e->onSingleParticleReachedTarget) << "the first arrival took the counter's callback";
    EXPECT_TRUE(e->particleTimings[0].IsFinished);
}

// Places points through the static GUIObjectFollower::Place, using a camera at the origin that
// looks along positive z. The screen is 1280 by 720, so its centre is 640, 360.
class ObjectFollower : public CamFxFixture {
protected:
    void SetUp() override {
        CamFxFixture::SetUp();
        camera = engine->CreateObject("Camera")->AddComponent<eng::Camera>();
        camera->SetFieldOfView(60.0f);
    }
    GUIObjectFollower::Direction Clamp(eng::Vector3 world, eng::Vector3* screen = nullptr, float size = 40.0f) {
        auto d = GUIObjectFollower::Direction::None;
        eng::Vector3 s = GUIObjectFollower::Place(*camera, world, true, size, size, d);
        if (screen) *screen = s;
        return d;
    }
    eng::Camera* camera = nullptr;
};

TEST_F(ObjectFollower, APointBehindAndLeftOfTheCameraIsHeldAtTheLeftEdgeNotMirrored) {
    eng::Vector3 s;
    // A plain projection would mirror this point: -5 / -10 is positive, which lands on the right
    // half of the screen.
    EXPECT_EQ(Clamp({-5, 0, -10}, &s), GUIObjectFollower::Direction::Left);
    // Half of the 40 pixel element, so its outer side just touches the screen's edge.
    EXPECT_FLOAT_EQ(s.x, 20.0f);
    EXPECT_EQ(Clamp({5, 0, -10}), GUIObjectFollower::Direction::Right);
    EXPECT_EQ(Clamp({0, 0, -10}, &s), GUIObjectFollower::Direction::None) << "straight behind is the centre";
    EXPECT_NEAR(s.x, 640.0f, 0.01f);
    EXPECT_NEAR(s.y, 360.0f, 0.01f);
}

TEST_F(ObjectFollower, TheCornersAndEdgesTakeTheirOwnDirections) {
    using D = GUIObjectFollower::Direction;
    // At depth 10 a 60 degree view reaches about 5.8 up and 10.3 sideways, so an offset of 50 is
    // well outside on its axis.
    struct Case {
        eng::Vector3 world;
        D direction;
    } cases[] = {{{-50, -50, 10}, D::BottomLeft}, {{-50, 50, 10}, D::UpperLeft}, {{50, -50, 10}, D::BottomRight},
                 {{50, 50, 10}, D::UpperRight},   {{0, 50, 10}, D::Up},          {{0, -50, 10}, D::Down},
                 {{0, 0, 10}, D::None}};
    for (const Case& c : cases) EXPECT_EQ(Clamp(c.world), c.direction) << c.world.x << "," << c.world.y;
}

TEST_F(ObjectFollower, AnElementExactlyAtTheEdgeIsNotClampedButOnePixelFurtherIs) {
    // Find the world point that lands on x = 20 (half of a 40 pixel element) at depth 10.
    eng::Vector3 edge = camera->ScreenToWorldPoint({20.0f, 360.0f, 10.0f});
    eng::Vector3 s;
    EXPECT_EQ(Clamp(edge, &s), GUIObjectFollower::Direction::None);
    // One pixel past the limit of 20, which itself still counts as inside.
    eng::Vector3 beyond = camera->ScreenToWorldPoint({19.0f, 360.0f, 10.0f});
    EXPECT_EQ(Clamp(beyond), GUIObjectFollower::Direction::Left);
}

TEST_F(ObjectFollower, WithoutARaceDirectorTheElementStaysPut) {
    eng::SceneObject* o = engine->CreateObject("Marker");
    o->transform()->SetPosition({1, 2, 0});
    auto* f = o->AddComponent<GUIObjectFollower>();
    f->Target = camera->transform();
    engine->RunFrames(2);
    EXPECT_EQ(o->transform()->position(), eng::Vector3(1, 2, 0));
}

TEST_F(ObjectFollower, TheInterfaceCameraMatchesTheMainCameraAndIgnoresAnEmptyRectangle) {
    camera->gameObject()->SetTag("MainCamera");
    eng::SceneObject* o = engine->CreateObject("UICamera");
    o->transform()->SetPosition({0, 0, -5});
    auto* ui = o->AddComponent<eng::Camera>();
    ui->SetOrthographic(true);
    auto* g = o->AddComponent<GUICamera>();
    g->camera = ui;
    g->cachedMaincamera = camera;
    engine->RunFrames(1);
    // The orthographic size is half the height, 720 / 2 = 360. With the camera centred at 640,
    // 360, one world unit matches one pixel, and its own depth of -5 is kept.
    EXPECT_FLOAT_EQ(ui->orthographicSize(), 360.0f);
    EXPECT_EQ(o->transform()->position(), eng::Vector3(640, 360, -5));
    camera->SetRect(eng::Rect(0.0f, 0.0f, 0.0f, 0.0f));
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(ui->orthographicSize(), 360.0f) << "kept the last good rectangle";
    // While this shared flag is set, a frame leaves the main camera switched off.
    LoadSceneLoader::IsLoading = true;
    engine->RunFrames(1);
    EXPECT_FALSE(camera->enabled());
}

}  // namespace
