// A steady animator frame (layers, a cross-fade, bones) and a particle step allocate nothing once
// their buffers have grown: the race steps several of each every frame.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

// The replaced operators below pair malloc with free, which GCC cannot see through its inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Both are constant-initialised, so the replaced operator new can read them even when a static
// initialiser allocates before main.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Stands in for the program's ordinary global new, so allocations in the engine and the containers
// are counted too, not just those written here. The default array form forwards to this one.
// Direct calls to malloc go by uncounted. A request for 0 bytes asks for 1, since malloc(0) may
// return null, which would be thrown as bad_alloc.
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace eng {
namespace {

// Returns how many times operator new ran while fn did. The caller's lambda is turned into a
// std::function before the flag goes up, so the wrapper's own allocation never counts. The flag
// covers the whole process, so work on another thread during fn would be counted as well.
long AllocationsIn(const std::function<void()>& fn) {
    g_allocations = 0;
    g_counting = true;
    fn();
    g_counting = false;
    return g_allocations.load();
}

// Three nested bones and the position curves give each layer something to blend. The clips differ
// only in the end values: Bones(0.3, 1.0) takes x rotation to 0.3 and the hips to 1.0 after one
// second.
std::shared_ptr<AnimationClip> Bones(float bend, float x) {
    auto clip = std::make_shared<AnimationClip>();
    for (const char* path : {"Hips", "Hips/Spine", "Hips/Spine/Head"}) {
        clip->SetCurve(path, "Transform", "localRotation.x", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, bend));
        clip->SetCurve(path, "Transform", "localRotation.w", AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    }
    clip->SetCurve("Hips", "Transform", "localPosition.x", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, x));
    clip->SetCurve("", "Transform", "localEulerAngles.y", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 30.0f));
    return clip;
}

TEST(AnimatorFrameAllocTest, LayersBlendsAndBonesAllocateNothingOnceWarm) {
    Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Sit", Bones(0.3f, 1.0f));
    controller->AddState("Lean", Bones(-0.2f, 2.0f));
    // The reference is used up before the next AddLayer call, so nothing here depends on it
    // surviving a growing list of layers.
    AnimatorControllerLayer& upper = controller->AddLayer("Upper");
    upper.defaultWeight = 0.5f;
    AnimatorState wave;
    wave.name = "Wave";
    wave.clip = Bones(0.5f, 0.0f);
    upper.states.push_back(wave);
    AnimatorControllerLayer& add = controller->AddLayer("Add");
    add.blendingMode = AnimatorLayerBlendingMode::Additive;
    add.defaultWeight = 0.5f;
    AnimatorState nod;
    nod.name = "Nod";
    nod.clip = Bones(0.1f, 0.5f);
    add.states.push_back(nod);

    SceneObject* rider = engine.CreateObject("Rider");
    Transform* hips = engine.CreateObject("Hips", rider->transform())->transform();
    Transform* spine = engine.CreateObject("Spine", hips)->transform();
    engine.CreateObject("Head", spine);
    auto* animator = rider->AddComponent<Animator>();
    animator->SetController(controller);

    const float dt = 1.0f / 60.0f;
    // Warm-up outside the count: bindings and buffers may allocate in these frames.
    for (int i = 0; i < 5; ++i) animator->Update(dt);
    EXPECT_EQ(AllocationsIn([&] {
                  for (int i = 0; i < 10; ++i) animator->Update(dt);
              }),
              0);
    // A cross-fade, interrupted by another: the first frame of each may grow a buffer, the rest not.
    animator->CrossFadeInFixedTime("Lean", 1.0f, 0);
    animator->Update(dt);
    EXPECT_EQ(AllocationsIn([&] {
                  for (int i = 0; i < 10; ++i) animator->Update(dt);
              }),
              0);
    // Taken 11 frames (about 0.18 s) into a one-second fade, so the next fade really interrupts
    // this one. The comparison at the end shows the hips kept moving; an animator that did nothing
    // would also allocate nothing.
    Quaternion during = hips->localRotation();
    animator->CrossFadeInFixedTime("Sit", 1.0f, 0);
    animator->Update(dt);
    EXPECT_EQ(AllocationsIn([&] {
                  for (int i = 0; i < 10; ++i) animator->Update(dt);
              }),
              0);
    EXPECT_NE(hips->localRotation(), during);
}

TEST(ParticleFrameAllocTest, AStepAllocatesNothingAndAnIdleSystemStaysIdle) {
    Engine engine;
    SceneObject* o = engine.CreateObject("Fountain");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->main.startLifetime = MinMax(0.2f, 0.6f);
    ps->main.gravityModifier = 1.0f;
    ps->emission.rateOverTime = 200.0f;
    ps->Play();
    // One second outlasts the longest lifetime of 0.6 s, so births and deaths have levelled out:
    // 200 a second living 0.2 to 0.6 s keeps about 40 to 120 alive. The counted steps then both
    // add and remove particles.
    for (int i = 0; i < 60; ++i) ps->Step(1.0f / 60.0f);
    ASSERT_GT(ps->particleCount(), 0);
    EXPECT_EQ(AllocationsIn([&] {
                  for (int i = 0; i < 30; ++i) ps->Step(1.0f / 60.0f);
              }),
              0);
    // Stopped: the last particles die out, then the system stops and steps on without change.
    ps->Stop();
    // Again longer than the 0.6 s a particle can live, so even one born just before Stop is gone.
    for (int i = 0; i < 60; ++i) ps->Step(1.0f / 60.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive(false));
    EXPECT_EQ(AllocationsIn([&] { ps->Step(1.0f / 60.0f); }), 0);
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
}  // namespace eng
