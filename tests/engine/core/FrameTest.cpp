/*
 * Checks what one engine frame does and in which order: starting components, fixed steps, updates,
 * late updates, and destruction at the end. Small components log or count their own calls, and the
 * tests run frames of a chosen length and compare the record with the expected order or number.
 * Game time is the link between the parts: the time scale and the clamp on long frames decide how
 * much of it passes, and that decides how many fixed steps run and when a delayed destroy is due.
 * Further tests cover events whose handlers change the event while it is raised, and engine
 * systems added or removed between and during phases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

std::vector<std::string> g_order;

// Logs its lifecycle calls in g_order and counts its fixed steps and updates. The counters run
// with log off too, so tests over many frames can count without filling the shared list.
class Counter : public Component {
public:
    explicit Counter(std::string tag = "c") : tag_(std::move(tag)) { SetFrameCallbacks(kUpdate | kFixedUpdate | kLateUpdate); }
    void Awake() override { g_order.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_order.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_order.push_back(tag_ + ".Start"); }
    void FixedUpdate() override {
        ++fixed;
        if (log) g_order.push_back(tag_ + ".FixedUpdate");
    }
    void Update() override {
        ++updates;
        if (log) g_order.push_back(tag_ + ".Update");
    }
    void LateUpdate() override {
        if (log) g_order.push_back(tag_ + ".LateUpdate");
    }
    void OnDisable() override { g_order.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_order.push_back(tag_ + ".OnDestroy"); }
    int fixed = 0;
    int updates = 0;
    bool log = true;

private:
    std::string tag_;
};

class Quiet : public Component {};  // no per-frame hooks

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { g_order.clear(); }
    Engine engine;
};

TEST_F(FrameTest, OneFrameRunsStartThenFixedUpdateUpdateLateUpdate) {
    engine.CreateObject("a")->AddComponent<Counter>("a");
    engine.RunFrames(1);
    // A frame of 1/60 s holds one step of 0.01 s, with about 0.0067 s left for the next frame, so
    // FixedUpdate appears once here.
    EXPECT_EQ(g_order, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                                 "a.Update", "a.LateUpdate"}));
}

TEST_F(FrameTest, ComponentsAddedDuringAFrameStartBeforeTheirFirstUpdate) {
    class Spawner : public Component {
    public:
        Spawner() { SetFrameCallbacks(kUpdate); }
        void Update() override {
            if (!spawned) spawned = gameObject()->AddComponent<Counter>("late");
        }
        Counter* spawned = nullptr;
    };
    auto* s = engine.CreateObject("s")->AddComponent<Spawner>();
    engine.RunFrames(1);
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_EQ(s->spawned->updates, 0);  // not in the frame it was added
    engine.RunFrames(1);
    EXPECT_EQ(s->spawned->updates, 1);
    auto start = std::find(g_order.begin(), g_order.end(), "late.Start");
    auto update = std::find(g_order.begin(), g_order.end(), "late.Update");
    EXPECT_LT(start, update);
}

TEST_F(FrameTest, FixedStepsPerFrameFollowFrameRateAndTimeScale) {
    struct Case {
        double fps;
        float scale;
        float fixedDelta;
        // Steps in one second of unscaled time: scale / fixedDelta, so 0.25 / 0.0025 = 100 and 1 /
        // 0.03 = 33.
        int expectedPerSecond;
    };
    const Case cases[] = {
        {60, 1.0f, 0.01f, 100}, {30, 1.0f, 0.01f, 100}, {144, 1.0f, 0.01f, 100}, {20, 1.0f, 0.01f, 100},
        {60, 0.5f, 0.01f, 50},  {60, 2.0f, 0.01f, 200}, {60, 0.0f, 0.01f, 0},    {60, 1.0f, 0.03f, 33},
        {60, 0.25f, 0.0025f, 100},
    };
    for (const auto& c : cases) {
        Engine e;
        auto* counter = e.CreateObject("c")->AddComponent<Counter>();
        counter->log = false;
        Time::SetTimeScale(c.scale);
        Time::SetFixedDeltaTime(c.fixedDelta);
        int frames = static_cast<int>(c.fps);
        for (int i = 0; i < frames; ++i) e.Frame(1.0 / c.fps);
        EXPECT_NEAR(counter->fixed, c.expectedPerSecond, 1) << c.fps << " fps, scale " << c.scale;
        // Updates count frames, not game time: even with scale 0 there is one per frame.
        EXPECT_EQ(counter->updates, frames);
    }
}

TEST_F(FrameTest, AtSixtyFramesASecondEachFrameRunsOneOrTwoSteps) {
    auto* c = engine.CreateObject("c")->AddComponent<Counter>();
    c->log = false;
    int before = 0;
    for (int i = 0; i < 120; ++i) {
        engine.Frame(1.0 / 60.0);
        // The time a frame leaves over carries into the next: 16.67 ms give one step and leave
        // 6.67 ms, then 23.33 ms give two and leave 3.33 ms, then 20 ms give two.
        int steps = c->fixed - before;
        before = c->fixed;
        EXPECT_TRUE(steps == 1 || steps == 2) << "frame " << i << ": " << steps;
    }
}

TEST_F(FrameTest, ALongFrameIsClampedAndPausedTimeRunsNoSteps) {
    auto* c = engine.CreateObject("c")->AddComponent<Counter>();
    c->log = false;
    engine.Frame(5.0);  // a hitch: game time advances by the maximum delta only
    EXPECT_NEAR(Time::time(), Time::maximumDeltaTime(), 1e-6);
    // The steps come from the clamped time, not from the 5 s passed in, which would be 500 steps
    // of 0.01 s.
    EXPECT_NEAR(c->fixed, static_cast<int>(Time::maximumDeltaTime() / 0.01f), 1);
    Time::SetTimeScale(0.0f);
    int before = c->fixed;
    engine.RunFrames(30);
    EXPECT_EQ(c->fixed, before);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
}

TEST_F(FrameTest, DestructionIsDeferredAndRefsReadNullAfterwards) {
    class Killer : public Component {
    public:
        Killer() { SetFrameCallbacks(kUpdate); }
        void Update() override {
            if (victim) {
                Engine::Get()->Destroy(victim);
                aliveAfterDestroy = static_cast<bool>(Ref<SceneObject>(victim));
                victim = nullptr;
            }
        }
        SceneObject* victim = nullptr;
        bool aliveAfterDestroy = false;
    };
    SceneObject* v = engine.CreateObject("victim");
    v->AddComponent<Counter>("v")->log = false;
    SceneObject* child = engine.CreateObject("kid", v->transform());
    // One reference each to the object, its child and its component: Destroy is called on the
    // object alone, and the other two must go with it.
    Ref<SceneObject> ref(v), childRef(child);
    Ref<Counter> compRef(v->GetComponent<Counter>());
    auto* k = engine.CreateObject("killer")->AddComponent<Killer>();
    k->victim = v;
    engine.RunFrames(1);
    EXPECT_TRUE(k->aliveAfterDestroy);  // still there for the rest of the frame
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_TRUE(ref == nullptr);
    auto disable = std::find(g_order.begin(), g_order.end(), "v.OnDisable");
    auto destroy = std::find(g_order.begin(), g_order.end(), "v.OnDestroy");
    EXPECT_LT(disable, destroy);
    // Needed beside the order check: a missing OnDestroy would make destroy equal end(), and
    // disable would still come before it.
    EXPECT_NE(destroy, g_order.end());
}

TEST_F(FrameTest, DelayedDestroyWaitsForGameTime) {
    SceneObject* o = engine.CreateObject("o");
    Ref<SceneObject> ref(o);
    engine.Destroy(o, 0.5f);
    engine.RunSeconds(0.4);
    EXPECT_TRUE(ref);
    engine.RunSeconds(0.2);
    EXPECT_FALSE(ref);
    // A component alone can go too, leaving its object.
    SceneObject* p = engine.CreateObject("p");
    Ref<Quiet> q(p->AddComponent<Quiet>());
    engine.Destroy(q.Get());
    engine.RunFrames(1);
    EXPECT_FALSE(q);
    EXPECT_EQ(p->components().size(), 1u);  // the transform
}

TEST_F(FrameTest, ParentDeactivationDisablesAndReactivationEnablesTheSubtree) {
    SceneObject* root = engine.CreateObject("root");
    SceneObject* mid = engine.CreateObject("mid", root->transform());
    SceneObject* leaf = engine.CreateObject("leaf", mid->transform());
    leaf->AddComponent<Counter>("leaf")->log = false;
    mid->SetActive(false);  // the leaf's own flag stays on
    // Drops the entries from adding the leaf and from switching mid off, so that what follows
    // shows the calls of the later changes alone.
    g_order.clear();
    root->SetActive(false);
    EXPECT_TRUE(g_order.empty());  // already disabled through mid
    mid->SetActive(true);
    EXPECT_TRUE(g_order.empty());  // root is still off
    root->SetActive(true);
    // One OnEnable and no second Awake: the leaf was awake before, and its Start waits for the
    // frame run below.
    EXPECT_EQ(g_order, std::vector<std::string>{"leaf.OnEnable"});
    EXPECT_TRUE(leaf->activeInHierarchy());
    engine.RunFrames(1);
    EXPECT_EQ(leaf->GetComponent<Counter>()->updates, 1);
}

TEST_F(FrameTest, FindObjectsOfTypeSeesLoadedScenesAndSkipsInactiveUnlessAsked) {
    SceneObject* a = engine.CreateObject("a");
    a->AddComponent<Quiet>();
    SceneObject* b = engine.CreateObject("b");
    b->AddComponent<Quiet>();
    engine.DontDestroyOnLoad(b);
    SceneObject* c = engine.CreateObject("c", a->transform());
    c->AddComponent<Quiet>();
    c->SetActive(false);
    // The default leaves out c, which is inactive; b counts although DontDestroyOnLoad was called
    // on it.
    EXPECT_EQ(engine.FindObjectsOfType<Quiet>().size(), 2u);
    EXPECT_EQ(engine.FindObjectsOfType<Quiet>(true).size(), 3u);
    EXPECT_NE(engine.FindObjectOfType<Quiet>(), nullptr);
    EXPECT_EQ(engine.Find("a/c"), nullptr);  // inactive
}

TEST(EventTest, HandlersMayChangeTheListWhileItIsRaised) {
    Event<int> ev;
    std::vector<std::string> calls;
    // The handlers capture these by reference, since the ids are known only after Subscribe
    // returns.
    Event<int>::Id second = 0, third = 0;
    ev.Subscribe([&](int) {
        calls.push_back("first");
        ev.Unsubscribe(second);                                           // removed before its turn: skipped
        ev.Subscribe([&](int) { calls.push_back("added"); });             // waits for the next raise
    });
    second = ev.Subscribe([&](int) { calls.push_back("second"); });
    third = ev.Subscribe([&](int) {
        calls.push_back("third");
        ev.Unsubscribe(third);  // itself: fine
    });
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    // The first handler subscribes another "added" on each raise: the one from the first raise
    // runs now and the new one waits again, so "added" appears once. Repeating Unsubscribe with
    // the id of the handler already removed changes nothing.
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
    int owner = 0;
    ev.Clear();
    // The address of owner is the key for removal; the int's value plays no part.
    ev.Subscribe([&](int) { calls.push_back("owned"); }, &owner);
    ev.UnsubscribeOwner(&owner);
    EXPECT_TRUE(ev.Empty());
    // A handler that clears the whole event while raised.
    ev.Subscribe([&](int) { ev.Clear(); });
    ev.Subscribe([&](int) { calls.push_back("never"); });
    calls.clear();
    // Clearing removes the handler that is running and the one whose turn is still to come, so
    // nothing is recorded.
    ev.Invoke(3);
    EXPECT_TRUE(calls.empty());
}

}  // namespace

namespace {
struct ClockSystem : EngineSystem {};
struct SoundSystem : EngineSystem {};
// Is a ClockSystem by inheritance, so it can answer a lookup for that type, and its lower order
// puts it ahead of the plain clock.
struct EarlyClockSystem : ClockSystem {
    int Order() const override { return -10; }
};
}  // namespace

TEST(SystemLookupTest, ALookupFollowsEveryChangeOfTheSystemsAndEachEngineHasItsOwn) {
    ClockSystem clock;
    EarlyClockSystem early;
    SoundSystem audio;
    {
        // The systems are declared outside this block and outlive the engine, which ends with
        // clock and audio still added.
        Engine engine;
        // A lookup that found nothing must not stick: the same question is asked again once a
        // system has been added.
        EXPECT_EQ(engine.GetSystem<ClockSystem>(), nullptr);
        engine.AddSystem(&clock);
        EXPECT_EQ(engine.GetSystem<ClockSystem>(), &clock);
        EXPECT_EQ(engine.GetSystem<SoundSystem>(), nullptr);
        engine.AddSystem(&audio);
        EXPECT_EQ(engine.GetSystem<SoundSystem>(), &audio);
        // Systems are kept in order: the first in order that is a clock answers.
        engine.AddSystem(&early);
        EXPECT_EQ(engine.GetSystem<ClockSystem>(), &early);
        engine.RemoveSystem(&early);
        EXPECT_EQ(engine.GetSystem<ClockSystem>(), &clock);
        engine.RemoveSystem(&clock);
        EXPECT_EQ(engine.GetSystem<ClockSystem>(), nullptr);
        engine.AddSystem(&clock);
    }
    // A new engine (perhaps at the same address) starts with none of them.
    Engine engine;
    EXPECT_EQ(engine.GetSystem<ClockSystem>(), nullptr);
    EXPECT_EQ(engine.GetSystem<SoundSystem>(), nullptr);
}

namespace {
// Records its phases; may add or remove systems from inside its frame start.
struct PhaseSystem : EngineSystem {
    PhaseSystem(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void OnFrameStart() override {
        log.push_back(name + " start");
        if (onStart) onStart();
    }
    void OnBeforeUpdate() override { log.push_back(name + " before"); }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> onStart;
};
}  // namespace

TEST(SystemLookupTest, ASystemAddedOrRemovedInAPhaseChangesTheNextPhaseNotTheOneBeingWalked) {
    std::vector<std::string> log;
    Engine engine;
    PhaseSystem a("a", log), b("b", log), c("c", log), d("d", log);
    engine.AddSystem(&a);
    engine.AddSystem(&b);
    // Several changes in one phase, each replacing the list the phase walks.
    a.onStart = [&] {
        // b still gets its start in this frame although it is removed before its turn, and c has
        // to wait for the before-update phase. d comes and goes within one phase and so is not
        // called at all.
        engine.RemoveSystem(&b);
        engine.AddSystem(&c);
        engine.AddSystem(&d);
        engine.RemoveSystem(&d);
    };
    engine.Frame(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "b start", "a before", "c before"}));
    log.clear();
    a.onStart = nullptr;
    engine.Frame(0.01);
    EXPECT_EQ(log, (std::vector<std::string>{"a start", "c start", "a before", "c before"}));
}
