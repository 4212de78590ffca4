// Trigger volumes and their actions: the ready, running and cooling-down cycle, always-on and
// always-ready actions, the interval, each action kind, the force area's pushes and who it pushes,
// and the reset passed on by ResettableTrigger.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/VeloraHash.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "race/camera/PointOfInterest.h"
#include "race/props/ResettableTrigger.h"
#include "race/props/Trigger.h"
#include "race/props/TriggerableAnimation.h"
#include "race/props/TriggerableAnimator.h"
#include "race/props/TriggerableAudio.h"
#include "race/props/TriggerableForceArea.h"
#include "race/props/TriggerableParticleSystem.h"
#include "race/props/TriggerableSplashSpawner.h"
#include "tracks/Piece.h"

namespace {

// Notes the game time of every start, stop and reset.
class Probe : public Triggerable {
public:
    // Game times in call order, so the size counts the calls and the differences between entries
    // give durations and offsets.
    std::vector<float> starts, stops;
    int resets = 0;
    void OnStart() override { starts.push_back(eng::Time::time()); }
    void OnStop() override { stops.push_back(eng::Time::time()); }
    void OnReset() override { ++resets; }
};

// Gives each test its own engine, while the game clock is reached through static calls and would
// otherwise carry over. gtest calls TearDown before it destroys the fixture, so the clock is reset
// while the engine still exists.
class TriggerTest : public ::testing::Test {
protected:
    void TearDown() override { eng::Time::Reset(); }
    // Each action gets an object of its own, so destroying `p->gameObject()` at the end of a case
    // takes nothing else with it. The engine owns the result.
    template <class T>
    T* Make(const char* name = "Action") {
        return engine.CreateObject(name)->AddComponent<T>();
    }
    // Runs until the game clock reaches t.
    void RunTo(float t) {
        while (eng::Time::time() < t - 1e-4f) engine.RunFrames(1);
    }
    eng::Engine engine;
};

// Enters a second time in each phase of the cycle: 1 s falls in the run (0 to 2), 4 s in the
// cooldown (2 to 5), and 6 s after both, so only the last case gives two starts.
TEST_F(TriggerTest, AnActionRunsItsDurationCoolsDownAndIsReadyAgain) {
    struct Case {
        float secondEntry;
        size_t starts;
    };
    // Duration 2, cooldown 3: ready again 5 s after the first entry.
    for (Case c : {Case{1.0f, 1}, Case{4.0f, 1}, Case{6.0f, 2}}) {
        auto* p = Make<Probe>();
        p->Duration = 2.0f;
        p->Cooldown = 3.0f;
        engine.RunFrames(1);
        // No frame runs between this reading and Trigger, so t0 is also the start time, and the
        // first stop less t0 is the run's length.
        float t0 = eng::Time::time();
        EXPECT_TRUE(p->IsReady());
        p->Trigger();
        // Checked without running a frame: Trigger changes the state before it returns.
        EXPECT_TRUE(p->IsTriggered());
        EXPECT_FALSE(p->IsReady());
        RunTo(t0 + c.secondEntry);
        p->Trigger();
        // Ends at 7 s in every case. A second run begun at 6 s would last until 8 s, so its stop
        // isn't recorded yet, and only the first stop is compared.
        RunTo(t0 + 7.0f);
        EXPECT_EQ(p->starts.size(), c.starts) << "second entry after " << c.secondEntry << " s";
        ASSERT_FALSE(p->stops.empty());
        EXPECT_NEAR(p->stops[0] - t0, 2.0f, 0.02f);
        engine.Destroy(p->gameObject());
    }
}

// Each run keeps its own end: starts at 0 and 0.5 s with a duration of 1 s stop at 1 and 1.5 s.
// The stops therefore lie as far apart as the starts, which a second Trigger that merely prolonged
// the first run would not give.
TEST_F(TriggerTest, AnAlwaysReadyActionRunsOverlappingRuns) {
    auto* p = Make<Probe>();
    p->AlwaysReady = true;
    p->Duration = 1.0f;
    engine.RunFrames(1);
    p->Trigger();
    RunTo(eng::Time::time() + 0.5f);
    p->Trigger();
    // Counted from the clock as it stands now, so this waits until about 2.5 s after the first
    // start, well past the second stop at 1.5 s.
    RunTo(eng::Time::time() + 2.0f);
    ASSERT_EQ(p->starts.size(), 2u);
    ASSERT_EQ(p->stops.size(), 2u);
    EXPECT_NEAR(p->starts[1] - p->starts[0], 0.5f, 0.02f);
    EXPECT_NEAR(p->stops[1] - p->stops[0], 0.5f, 0.02f);
}

// The first frame starts the action with no Trigger call, and the later Trigger must add no start.
// Running 2 s, four times the duration of 0.5, leaves ample time for a stop that must not come.
TEST_F(TriggerTest, AnAlwaysOnActionRunsFromTheStartAndNeverStopsOrRestarts) {
    auto* p = Make<Probe>();
    p->AlwaysOn = true;
    p->Duration = 0.5f;
    engine.RunFrames(1);
    EXPECT_TRUE(p->IsTriggered());
    EXPECT_FALSE(p->IsReady());
    p->Trigger();
    engine.RunSeconds(2.0);
    EXPECT_EQ(p->starts.size(), 1u);
    EXPECT_TRUE(p->stops.empty());
}

TEST_F(TriggerTest, AnIntervalTriggersTheActionByItselfAndAResetLeavesTheCycleAlone) {
    auto* p = Make<Probe>();
    p->Interval = 1.0f;
    // Shorter than the interval, so each run is over before the next start is due. Starts fall
    // near 1, 2 and 3 s, and running to 3.1 s leaves the third some slack.
    p->Duration = 0.25f;
    auto* reset = p->gameObject()->AddComponent<ResettableTrigger>();
    reset->trigger = p;
    engine.RunFrames(1);
    float t0 = eng::Time::time();
    RunTo(t0 + 3.1f);
    ASSERT_EQ(p->starts.size(), 3u);
    EXPECT_NEAR(p->starts[0] - t0, 1.0f, 0.02f);
    // Called directly, with no frame before the checks: the reset must reach the action's OnReset
    // at once, and exactly once.
    reset->ResetComponent();
    EXPECT_EQ(p->resets, 1);
    EXPECT_EQ(p->starts.size(), 3u) << "a reset starts or stops nothing";
}

TEST_F(TriggerTest, ATriggerVolumeStartsEveryTargetOnAnyEntry) {
    auto* a = Make<Probe>("A");
    auto* b = Make<Probe>("B");
    eng::SceneObject* volume = engine.CreateObject("Volume");
    auto* box = volume->AddComponent<eng::BoxCollider>();
    // A trigger collider reports the overlap without holding the ball up, so the ball falls on
    // through.
    box->SetIsTrigger(true);
    box->SetSize(eng::Vector3(2.0f));
    auto* trigger = volume->AddComponent<Trigger>();
    // The empty slot sits between the two targets on purpose: b starts only if the walk skips a
    // null entry and carries on.
    trigger->Targets = {a, nullptr, b};
    // A falling ball through the volume: the physics reports the entry.
    eng::SceneObject* ball = engine.CreateObject("Ball");
    ball->transform()->SetPosition(eng::Vector3(0.0f, 3.0f, 0.0f));
    ball->AddComponent<eng::SphereCollider>()->SetRadius(0.3f);
    ball->AddComponent<eng::Rigidbody>();
    engine.RunSeconds(1.5);
    EXPECT_EQ(a->starts.size(), 1u);
    EXPECT_EQ(b->starts.size(), 1u);
}

// The force area's pushes: a body of mass 1 without gravity, its sphere inside the area.
class ForceAreaTest : public TriggerTest {
protected:
    // Adds no collider to the area, so the tests call OnTriggerEnter themselves or fill `affected`
    // by hand. AlwaysReady lets a test trigger again while an earlier run of 1 s is still going.
    void SetUp() override {
        area = Make<TriggerableForceArea>("Area");
        area->AlwaysReady = true;
        area->Duration = 1.0f;
        ball = engine.CreateObject("Ball");
        sphere = ball->AddComponent<eng::SphereCollider>();
        sphere->SetRadius(0.5f);
        body = ball->AddComponent<eng::Rigidbody>();
        body->SetUseGravity(false);
        engine.RunFrames(1);
    }
    // These point at objects the engine owns. Once a test destroys `ball`, `sphere` and `body`
    // must not be used again.
    TriggerableForceArea* area = nullptr;
    eng::SceneObject* ball = nullptr;
    eng::SphereCollider* sphere = nullptr;
    eng::Rigidbody* body = nullptr;
};

TEST_F(ForceAreaTest, OnlyUntaggedSpheresArePushedAndTheyAreFollowedInAndOut) {
    // The area's animator goes to "Splash" on its "Animation" trigger.
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddParameter("Animation", eng::AnimatorControllerParameterType::Trigger);
    controller->AddState("Idle");
    controller->AddState("Splash");
    controller->AddTransition("Idle", "Splash").conditions.push_back({eng::AnimatorConditionMode::If, "Animation", 0.0f});
    auto* animator = area->gameObject()->AddComponent<eng::Animator>();
    animator->SetController(controller);
    area->Animator = animator;
    // On the same untagged object as the counted sphere, so only the collider's shape can be why
    // it is turned away. The shield below is a sphere, which leaves its tag as the only reason.
    auto* box = ball->AddComponent<eng::BoxCollider>();
    eng::SceneObject* tagged = engine.CreateObject("Shield");
    tagged->SetTag(VeloraHash::TAG_IGNORE_FORCES);
    auto* shield = tagged->AddComponent<eng::SphereCollider>();
    area->OnTriggerEnter(box);
    area->OnTriggerEnter(shield);
    EXPECT_TRUE(area->affected.empty());
    // The animator takes up a set trigger when it updates. Without this frame it would still show
    // Idle even if one of the two refused colliders had set it off.
    engine.RunFrames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "only a counted sphere sets it off";
    area->OnTriggerEnter(sphere);
    ASSERT_EQ(area->affected.size(), 1u);
    engine.RunFrames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Splash"));
    area->OnTriggerExit(sphere);
    EXPECT_TRUE(area->affected.empty());
}

TEST_F(ForceAreaTest, TheStartImpulseFollowsTheAreaOrItsBody) {
    // With a mass of 1 the expected velocity equals the impulse. For local X that is 2 x 2 = 4,
    // the impulse times the scale.
    struct Case {
        TriggerableForceArea::ForceVectorType type;
        bool ownBody;
        eng::Vector3 expected;
    };
    const Case cases[] = {
        // Local X, the area scaled 2 along X and turned 90 degrees about Y: -Z, twice as strong.
        {TriggerableForceArea::ForceVectorType::LocalXAxis, false, {0.0f, 0.0f, -4.0f}},
        // The area's body moves at (3, 0, 0): 3 x 2 along X.
        {TriggerableForceArea::ForceVectorType::RelativeVelocity, true, {6.0f, 0.0f, 0.0f}},
        // Without a body of its own a relative area pushes nothing.
        {TriggerableForceArea::ForceVectorType::RelativeVelocity, false, {0.0f, 0.0f, 0.0f}},
    };
    area->transform()->SetLocalScale(eng::Vector3(2.0f, 1.0f, 1.0f));
    area->transform()->SetRotation(eng::Quat::Euler(0.0f, 90.0f, 0.0f));
    eng::SceneObject* mover = engine.CreateObject("Mover");
    mover->transform()->SetPosition(eng::Vector3(0.0f, 50.0f, 0.0f));
    auto* moverBody = mover->AddComponent<eng::Rigidbody>();
    moverBody->SetUseGravity(false);
    engine.RunFrames(1);
    for (const Case& c : cases) {
        // Both bodies start each case afresh. Otherwise the -4 along Z from the first case would
        // still be in the ball's velocity in the second.
        body->SetVelocity(eng::Vector3(0.0f));
        body->SetAngularVelocity(eng::Vector3(0.0f));
        moverBody->SetVelocity(eng::Vector3(3.0f, 0.0f, 0.0f));
        area->ForceVector = c.type;
        area->Rigidbody = c.ownBody ? moverBody : nullptr;
        area->AffectCenterOfMass = true;
        area->Impulse = eng::Vector3(2.0f, 0.0f, 0.0f);
        area->affected = {sphere};
        // Comes one frame after the previous case's Trigger, while that run of 1 s still lasts, so
        // it relies on AlwaysReady from SetUp.
        area->Trigger();
        engine.RunFrames(1);
        eng::Vector3 v = body->velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
    }
}

TEST_F(ForceAreaTest, APushAtTheSpheresCentreSpinsTheBodyAndOneAtTheCentreOfMassDoesNot) {
    // The sphere sits one unit to the side of the body's centre of mass.
    sphere->SetCenter(eng::Vector3(0.0f, 0.0f, 1.0f));
    // Pinned by hand: a centre of mass worked out from the colliders would move with the sphere
    // and leave no lever arm. With an arm of (0, 0, 1), a push of (1, 0, 0) at the sphere turns
    // the body about Y.
    body->SetCenterOfMass(eng::Vector3(0.0f));
    area->Impulse = eng::Vector3(1.0f, 0.0f, 0.0f);
    for (bool atCentre : {true, false}) {
        body->SetVelocity(eng::Vector3(0.0f));
        body->SetAngularVelocity(eng::Vector3(0.0f));
        area->AffectCenterOfMass = atCentre;
        area->affected = {sphere};
        // Called directly rather than through Trigger, so only the start's impulse is tested,
        // without opening a timed run.
        area->OnStart();
        engine.RunFrames(1);
        float spin = eng::Vec::Magnitude(body->angularVelocity());
        if (atCentre) EXPECT_NEAR(spin, 0.0f, 1e-4f);
        else EXPECT_GT(spin, 0.1f);
        // Where the push lands changes the spin alone; the linear velocity is 1 / mass 1 = 1
        // either way.
        EXPECT_NEAR(body->velocity().x, 1.0f, 1e-3f);
    }
}

TEST_F(ForceAreaTest, WhileRunningTheForceAndTheDragActAndDestroyedSpheresAreDropped) {
    area->AffectCenterOfMass = true;
    area->Drag = eng::Vector3(0.0f, 0.0f, 0.0f);
    area->Force = eng::Vector3(0.0f, 10.0f, 0.0f);
    area->Duration = 0.5f;
    area->affected = {sphere};
    area->Trigger();
    // Runs twice the duration, so the check also shows that the force ends with the run: 10 x 0.5
    // = 5, where a force that went on would give about 10. With gravity off, nothing changes the
    // speed afterwards.
    engine.RunSeconds(1.0);
    EXPECT_NEAR(body->velocity().y, 5.0f, 0.15f) << "10 units of force for half a second";
    // Drag only, against the body's own motion.
    area->Force = eng::Vector3(0.0f);
    area->Drag = eng::Vector3(1.0f, 1.0f, 1.0f);
    area->Trigger();
    // Halfway through the run of 0.5 s. The speed must have dropped below 5 x 0.85 = 4.25 yet
    // still point up, since drag slows the body but doesn't turn it back.
    engine.RunSeconds(0.25);
    EXPECT_LT(body->velocity().y, 5.0f * 0.85f);
    EXPECT_GT(body->velocity().y, 0.0f);
    // A destroyed sphere leaves the list on the next walk, without a crash.
    engine.RunSeconds(1.0);
    area->affected = {eng::Ref<eng::Collider>(sphere)};
    engine.Destroy(ball);
    engine.RunFrames(1);
    // The drag run ended during the one-second wait, so this Trigger is what walks the list. The
    // check follows without a frame, so the dead entry must go within the call.
    area->Trigger();
    EXPECT_TRUE(area->affected.empty());
}

TEST_F(TriggerTest, TheSplashSpawnerThrowsItsSplashAlongItsOwnXAxis) {
    // The splash: a small ball with a body.
    nlohmann::json j = {{"name", "Drop"},
                        {"components", {{{"type", "SphereCollider"}, {"radius", 0.2}},
                                        {{"type", "Rigidbody"}, {"useGravity", false}}}}};
    auto* spawner = Make<TriggerableSplashSpawner>("Spawner");
    spawner->Splash = eng::SceneFile::ParseTemplate(j, "Drop");
    spawner->Force = 3.0f;
    spawner->transform()->SetPosition(eng::Vector3(1.0f, 2.0f, 3.0f));
    spawner->transform()->SetRotation(eng::Quat::Euler(0.0f, 0.0f, 90.0f));
    spawner->transform()->SetLocalScale(eng::Vector3(2.0f));
    engine.RunFrames(1);
    spawner->Trigger();
    // Finds the copy by the name the template gives it. No frame runs after Trigger, so the drop
    // must exist, stand at the spawner and have its full speed as soon as the call returns.
    eng::SceneObject* drop = engine.Find("Drop");
    ASSERT_TRUE(drop);
    EXPECT_NEAR(eng::Vec::Distance(drop->transform()->position(), eng::Vector3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-4f);
    auto* body = drop->GetComponent<eng::Rigidbody>();
    ASSERT_TRUE(body);
    // Local X turned 90 degrees about Z is world up; the scale of 2 doubles it.
    EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3f);
    EXPECT_NEAR(body->velocity().y, 6.0f, 1e-3f);
}

TEST_F(TriggerTest, TheAnimatorActionFreezesBetweenRunsAndAResetRestsOnTheFirstPose) {
    auto clip = std::make_shared<eng::AnimationClip>();
    // Rises from 0 to 4 over 2 s, so the height tells how far the clip has played: 2 units per
    // second of clip.
    clip->SetCurve("", "Transform", "localPosition.y", eng::AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f));
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddState("Tip", clip);
    for (bool alwaysOn : {false, true}) {
        eng::SceneObject* bucket = engine.CreateObject("Bucket");
        auto* animator = bucket->AddComponent<eng::Animator>();
        animator->SetController(controller);
        // Set before the first frame, when the action notes the speed it will later restore. A
        // value other than 1 shows that the noted speed comes back, not a fixed one.
        animator->speed = 1.5f;
        auto* action = bucket->AddComponent<TriggerableAnimator>();
        action->animator = animator;
        action->AlwaysOn = alwaysOn;
        engine.RunFrames(1);
        EXPECT_FLOAT_EQ(action->originalSpeed, 1.5f);
        // The clip's own 2 s, not shortened by the speed of 1.5.
        EXPECT_FLOAT_EQ(action->Duration, 2.0f) << "a duration of 0 takes the state's length";
        EXPECT_EQ(action->animatorStateNameHash, animator->GetCurrentAnimatorStateInfo(0).fullPathHash);
        if (alwaysOn) {
            EXPECT_FLOAT_EQ(animator->speed, 1.5f) << "always on: plays from the start";
            engine.Destroy(bucket);
            continue;
        }
        EXPECT_FLOAT_EQ(animator->speed, 0.0f) << "frozen until triggered";
        action->Trigger();
        EXPECT_FLOAT_EQ(animator->speed, 1.5f);
        // At speed 1.5 half a second plays 0.75 s of clip, a height of about 1.5. The run of 2 s
        // is still going when the reset comes.
        engine.RunSeconds(0.5);
        EXPECT_GT(bucket->transform()->localPosition().y, 0.5f);
        action->OnReset();
        // The animator writes the pose to the transform when it updates, so the height is only
        // back at 0 after a frame, even with the speed at 0.
        engine.RunFrames(1);
        EXPECT_FLOAT_EQ(animator->speed, 0.0f);
        EXPECT_NEAR(bucket->transform()->localPosition().y, 0.0f, 1e-4f) << "rests on the state's first pose";
        engine.Destroy(bucket);
    }
}

TEST_F(TriggerTest, AnimationParticlesAndSoundPlayWhileTheActionRuns) {
    eng::SceneObject* o = engine.CreateObject("Fountain");
    auto* animation = o->AddComponent<eng::Animation>();
    auto clip = std::make_shared<eng::AnimationClip>();
    // Five seconds long, so an animation that has stopped after 0.4 s was stopped by its action
    // and didn't simply run out.
    clip->SetCurve("", "Transform", "localPosition.y", eng::AnimationCurve::Linear(0.0f, 0.0f, 5.0f, 5.0f));
    animation->clip = clip;
    animation->playAutomatically = false;
    auto* particles = o->AddComponent<eng::ParticleSystem>();
    auto* a = o->AddComponent<TriggerableAnimation>();
    a->Animation = animation;
    auto* p = o->AddComponent<TriggerableParticleSystem>();
    p->ParticleSystem = particles;
    auto* s = o->AddComponent<TriggerableAudio>();
    s->Audio = "sfx_player_ridewakemovement";  // a second long
    for (Triggerable* t : std::initializer_list<Triggerable*>{a, p, s}) t->Duration = 0.3f;
    engine.RunFrames(1);
    // Clears whatever the system may have begun by itself in the first frame, so that playing
    // after Trigger is the action's doing.
    particles->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);
    auto& audio = eng::AudioSystem::Ensure();
    // Sounds are counted against this number instead of 0, as the audio system is shared and may
    // already be playing others.
    int before = audio.playingCount();
    for (Triggerable* t : std::initializer_list<Triggerable*>{a, p, s}) t->Trigger();
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_EQ(audio.playingCount(), before + 1);
    engine.RunSeconds(0.4);
    EXPECT_FALSE(animation->isPlaying());
    // Asks about emission, not playing: particles already in the air may outlive the stop.
    EXPECT_FALSE(particles->isEmitting());
    EXPECT_EQ(audio.playingCount(), before);
}

// The track's props and items as shipped: every reference of their actions resolves, and what a
// retry must put back is on the piece's reset list.
TEST_F(TriggerTest, ThePropAndItemTemplatesWireTheirActionsAndResets) {
    struct Case {
        const char* name;
        size_t resettable;
    };
    const Case cases[] = {{"WaterWheel", 0}, {"Fountain", 0},  {"SwingBucket", 1},   {"WaterJet", 0},
                          {"JumpCamera", 1}, {"ViewCamera", 1}, {"Coin", 1},         {"CoinStack", 1},
                          {"GoldBag", 1},    {"Diamond", 1},    {"des_beachball", 1}, {"des_barrel", 1}};
    for (const Case& c : cases) {
        // Opened before the template is loaded, so errors from building it count as well as those
        // of its first frame. Each template gets a fresh capture.
        eng::LogCapture log;
        eng::SceneObject* o = eng::Templates::Instantiate(std::string("IPSpecific/Track Data/Pieces/") + c.name);
        ASSERT_TRUE(o) << c.name;
        engine.RunFrames(1);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u) << c.name;
        auto* piece = o->GetComponent<Piece>();
        ASSERT_TRUE(piece) << c.name;
        ASSERT_EQ(piece->ResettableComponents.size(), c.resettable) << c.name;
        // The count above would also match a list holding unresolved references, so each entry is
        // looked up too.
        for (const auto& r : piece->ResettableComponents) EXPECT_TRUE(r.Get()) << c.name;
        // `true` takes in inactive children. A kind of part that a template lacks gives an empty
        // list, and its loop passes without checking anything.
        for (Trigger* t : o->GetComponentsInChildren<Trigger>(true)) {
            EXPECT_FALSE(t->Targets.empty()) << c.name;
            for (const auto& target : t->Targets) EXPECT_TRUE(target.Get()) << c.name;
        }
        for (auto* a : o->GetComponentsInChildren<TriggerableParticleSystem>(true)) EXPECT_TRUE(a->ParticleSystem.Get()) << c.name;
        for (auto* a : o->GetComponentsInChildren<TriggerableAnimation>(true)) EXPECT_TRUE(a->Animation.Get()) << c.name;
        for (auto* a : o->GetComponentsInChildren<TriggerableAnimator>(true)) {
            ASSERT_TRUE(a->animator.Get()) << c.name;
            // Read after the frame above, because an action with a duration of 0 takes its state's
            // length during its first frame.
            EXPECT_GT(a->Duration, 0.0f) << c.name << ": the state's length";
        }
        for (auto* a : o->GetComponentsInChildren<TriggerableSplashSpawner>(true)) EXPECT_TRUE(a->Splash) << c.name;
        for (auto* a : o->GetComponentsInChildren<TriggerableForceArea>(true)) EXPECT_TRUE(a->ParticleSystem.Get()) << c.name;
        for (auto* p : o->GetComponentsInChildren<PointOfInterest>(true)) EXPECT_TRUE(p->POICamera.Get()) << c.name;
        engine.Destroy(o);
        // Lets the destruction finish before the next template is built.
        engine.RunFrames(1);
    }
}

// The shipped water jet, laid on a slope: a sphere inside its spray is pushed along the slope.
TEST_F(TriggerTest, TheWaterJetPushesARiderAlongItsSlope) {
    eng::SceneObject* jet = eng::Templates::Instantiate("IPSpecific/Track Data/Pieces/WaterJet");
    ASSERT_TRUE(jet);
    jet->transform()->SetRotation(eng::Quat::Euler(0.0f, 0.0f, -20.0f));
    eng::SceneObject* ball = engine.CreateObject("Rider");
    // Placed in the jet's local space, so the sphere stays at the same spot in the spray whatever
    // the slope. No Trigger is called: the jet has to find the sphere and push it by itself.
    ball->transform()->SetPosition(jet->transform()->TransformPoint(eng::Vector3(0.6f, 0.5f, 0.0f)));
    ball->AddComponent<eng::SphereCollider>()->SetRadius(0.2f);
    auto* body = ball->AddComponent<eng::Rigidbody>();
    body->SetUseGravity(false);
    engine.RunSeconds(0.5);
    eng::Vector3 along = jet->transform()->TransformDirection(eng::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(eng::Vec::Dot(body->velocity(), along), 2.5f, 0.2f) << "5 units of force for half a second";
    // Takes away the part along the slope; what is left is sideways drift, which must be nil.
    EXPECT_NEAR(eng::Vec::Magnitude(body->velocity() - along * eng::Vec::Dot(body->velocity(), along)), 0.0f, 1e-3f);
}

}  // namespace
