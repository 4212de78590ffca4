/*
 * Drives a real Engine frame by frame and checks when a component's callbacks run. Probe writes
 * its lifecycle callbacks into g_calls and counts its frame callbacks, so a test can check order
 * and frequency apart. The tests add a Probe to an object, run frames, then change its activity,
 * destroy it or change the time scale, and compare. g_calls is shared by the tests and emptied in
 * SetUp, while the engine is a fixture member and so is new for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

std::vector<std::string> g_calls;

class Probe : public Component {
public:
    explicit Probe(std::string tag = "p") : tag_(std::move(tag)) { SetFrameCallbacks(kUpdate | kLateUpdate | kFixedUpdate); }
    void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag_ + ".Start"); }
    // The frame callbacks count instead of logging, so g_calls.back() still names the latest
    // lifecycle call after frames have run.
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }
    int updates = 0, lateUpdates = 0, fixedUpdates = 0;

private:
    std::string tag_;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Engine engine;
};

TEST_F(CoreTest, LifecycleOrderAndStartBeforeFirstUpdate) {
    SceneObject* o = engine.CreateObject("a");
    Probe* p = o->AddComponent<Probe>("a");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    engine.RunFrames(1);
    EXPECT_EQ(g_calls.back(), "a.Start");
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->lateUpdates, 1);
    o->SetActive(false);
    EXPECT_EQ(g_calls.back(), "a.OnDisable");
    engine.RunFrames(1);
    EXPECT_EQ(p->updates, 1);
    o->SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(p->updates, 2);
    // Start ran once only.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Start"), 1);
}

TEST_F(CoreTest, ParentDeactivationDisablesChildrenAndDestroyIsDeferred) {
    SceneObject* parent = engine.CreateObject("parent");
    SceneObject* child = engine.CreateObject("child", parent->transform());
    child->AddComponent<Probe>("c");
    // The Ref turns false once the child is gone, so the last checks need not touch the raw
    // pointer.
    Ref<SceneObject> ref(child);
    parent->SetActive(false);
    EXPECT_EQ(g_calls.back(), "c.OnDisable");
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    engine.Destroy(parent);
    EXPECT_TRUE(ref);  // still alive until the end of the frame
    engine.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_calls.back(), "c.OnDestroy");
}

Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

TEST_F(CoreTest, RoutineRunsAtOnceAndDiesWithOwner) {
    SceneObject* o = engine.CreateObject("r");
    Probe* p = o->AddComponent<Probe>();
    int n = 0;
    // The first step runs inside StartRoutine, then one more per frame: 1 + 3 = 4. Deactivating
    // the owner ends the loop there.
    p->StartRoutine(CountFrames(&n));
    EXPECT_EQ(n, 1);
    engine.RunFrames(3);
    EXPECT_EQ(n, 4);
    o->SetActive(false);
    engine.RunFrames(3);
    EXPECT_EQ(n, 4);
}

TEST_F(CoreTest, FixedStepsFollowScaledTime) {
    SceneObject* o = engine.CreateObject("f");
    Probe* p = o->AddComponent<Probe>();
    engine.RunFrames(1);  // Start
    int before = p->fixedUpdates;
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);
    // Ten frames of 0.02 s make 0.2 s, so 20 steps mean a fixed step of 0.01 s, two per frame.
    EXPECT_EQ(p->fixedUpdates - before, 20);
    Time::SetTimeScale(0.0f);
    before = p->fixedUpdates;
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);
    EXPECT_EQ(p->fixedUpdates - before, 0);
}

}  // namespace
