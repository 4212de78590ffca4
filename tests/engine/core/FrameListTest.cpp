// The engine's per-frame lists call each component's own hooks: the override of its concrete type,
// on the right object, in enable order, only once started, never after it left; and a component's
// transform follows its object's when the transform is swapped for another kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace eng;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    explicit Recorder(std::string n = "") : tag(std::move(n)) { SetFrameCallbacks(kUpdate | kLateUpdate | kFixedUpdate); }
    void Update() override { g_calls.push_back(tag + ".update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".late"); }
    void FixedUpdate() override { g_calls.push_back(tag + ".fixed"); }
    std::string tag;
};

// Overrides only one hook further down: the others stay the parent's.
class LateOnly : public Recorder {
public:
    using Recorder::Recorder;
    void LateUpdate() override { g_calls.push_back(tag + ".late2"); }
};

// Component is not the first base, so a call must land on the object moved by the other base's size.
struct Padding {
    virtual ~Padding() = default;
    virtual void Pad() {}
    double pad[5] = {1, 2, 3, 4, 5};
};
class SecondBase : public Padding, public Component {
public:
    SecondBase() { SetFrameCallbacks(kUpdate); }
    void Update() override { g_calls.push_back(name() + ".second " + std::to_string(static_cast<int>(pad[4]))); }
};

// Asks for a hook it does not override: the base's does nothing, and nothing is recorded.
class NoOverride : public Component {
public:
    NoOverride() { SetFrameCallbacks(kUpdate); }
};

// Turns another recorder off, or on, from inside its own update.
class Toggler : public Component {
public:
    Toggler() { SetFrameCallbacks(kUpdate); }
    void Update() override {
        g_calls.push_back("toggler");
        if (off) off->SetEnabled(false);
        if (on) on->SetEnabled(true);
        if (spawnOn) spawned = spawnOn->AddComponent<Recorder>("spawned");
        spawnOn = nullptr;
    }
    Component* off = nullptr;
    Component* on = nullptr;
    SceneObject* spawnOn = nullptr;
    Recorder* spawned = nullptr;
};

class FrameListTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    // One frame of 1/60 s, without its fixed steps' calls unless asked.
    std::vector<std::string> Frame(bool keepFixed = false) {
        g_calls.clear();
        engine.Frame(1.0 / 60.0);
        std::vector<std::string> out;
        for (auto& c : g_calls)
            if (keepFixed || c.find(".fixed") == std::string::npos) out.push_back(c);
        return out;
    }
    Engine engine;
};

TEST_F(FrameListTest, EachComponentGetsItsOwnOverrideOnItself) {
    SceneObject* o = engine.CreateObject("obj");
    o->AddComponent<Recorder>("a");
    o->AddComponent<LateOnly>("b");
    o->AddComponent<NoOverride>();
    o->AddComponent<SecondBase>();
    using V = std::vector<std::string>;
    EXPECT_EQ(Frame(), (V{"a.update", "b.update", "obj.second 5", "a.late", "b.late2"}));
    // Fixed steps: at 100 a second, a 1/60 s frame runs one or two, each calling both recorders.
    for (int i = 0; i < 6; ++i) {
        int fixedA = 0, fixedB = 0;
        for (auto& c : Frame(true)) {
            fixedA += c == "a.fixed";
            fixedB += c == "b.fixed";
        }
        EXPECT_GE(fixedA, 1);
        EXPECT_LE(fixedA, 2);
        EXPECT_EQ(fixedB, fixedA);
    }
}

TEST_F(FrameListTest, TheListsFollowStartsDisablesAndReEnablesInEnableOrder) {
    SceneObject* o = engine.CreateObject("obj");
    auto* toggler = o->AddComponent<Toggler>();
    auto* a = o->AddComponent<Recorder>("a");
    auto* b = o->AddComponent<Recorder>("b");
    auto* c = o->AddComponent<Recorder>("c");
    using V = std::vector<std::string>;
    EXPECT_EQ(Frame(), (V{"toggler", "a.update", "b.update", "c.update", "a.late", "b.late", "c.late"}));

    // Turned off ahead of its turn in the same walk: not called, in this phase or the next.
    toggler->off = b;
    EXPECT_EQ(Frame(), (V{"toggler", "a.update", "c.update", "a.late", "c.late"}));
    toggler->off = nullptr;

    // Back on: already started, so it is called at once, from the back of the lists.
    toggler->on = b;
    EXPECT_EQ(Frame(), (V{"toggler", "a.update", "c.update", "a.late", "c.late", "b.late"}));
    toggler->on = nullptr;
    EXPECT_EQ(Frame(), (V{"toggler", "a.update", "c.update", "b.update", "a.late", "c.late", "b.late"}));

    // Added during the walk: not started yet, so neither this update nor this late update; it
    // starts before the next frame's first update.
    toggler->spawnOn = o;
    EXPECT_EQ(Frame(), (V{"toggler", "a.update", "c.update", "b.update", "a.late", "c.late", "b.late"}));
    ASSERT_NE(toggler->spawned, nullptr);
    EXPECT_EQ(Frame(), (V{"toggler", "a.update", "c.update", "b.update", "spawned.update", "a.late", "c.late",
                          "b.late", "spawned.late"}));

    // Many leave and come back between frames (holes closed, places renumbered): the order is the
    // order they came back in, and a destroyed one is never called again.
    for (int round = 0; round < 40; ++round) {
        a->SetEnabled(false);
        c->SetEnabled(false);
        c->SetEnabled(true);
        a->SetEnabled(true);
    }
    engine.Destroy(b);
    EXPECT_EQ(Frame(), (V{"toggler", "b.update", "spawned.update", "c.update", "a.update", "b.late",
                          "spawned.late", "c.late", "a.late"}));
    EXPECT_EQ(Frame(), (V{"toggler", "spawned.update", "c.update", "a.update", "spawned.late", "c.late", "a.late"}));

    // A disabled component that never started is not called once enabled until it has started.
    SceneObject* late = engine.CreateObject("late");
    auto* d = late->AddComponent<Recorder>("d");
    d->SetEnabled(false);
    EXPECT_EQ(Frame(), (V{"toggler", "spawned.update", "c.update", "a.update", "spawned.late", "c.late", "a.late"}));
    toggler->on = d;
    EXPECT_EQ(Frame(), (V{"toggler", "spawned.update", "c.update", "a.update", "spawned.late", "c.late", "a.late"}));
    toggler->on = nullptr;
    EXPECT_EQ(Frame(), (V{"toggler", "spawned.update", "c.update", "a.update", "d.update", "spawned.late", "c.late",
                          "a.late", "d.late"}));
}

// A recorder whose update can sleep, and one that wakes another from inside its own update.
class Sleeper : public Recorder {
public:
    using Recorder::Recorder;
    void Sleep(bool asleep) { SetUpdateAsleep(asleep); }
};
class Waker : public Component {
public:
    Waker() { SetFrameCallbacks(kUpdate); }
    void Update() override {
        if (target) target->Sleep(false);
        target = nullptr;
    }
    Sleeper* target = nullptr;
};

TEST_F(FrameListTest, ASleepingUpdateKeepsItsPlaceAndWakesWhereTheWalkIs) {
    SceneObject* o = engine.CreateObject("obj");
    auto* before = o->AddComponent<Waker>();
    auto* a = o->AddComponent<Sleeper>("a");
    o->AddComponent<Recorder>("b");
    auto* after = o->AddComponent<Waker>();
    using V = std::vector<std::string>;
    EXPECT_EQ(Frame(), (V{"a.update", "b.update", "a.late", "b.late"}));
    // Only the update sleeps.
    a->Sleep(true);
    EXPECT_EQ(Frame(), (V{"b.update", "a.late", "b.late"}));
    // Woken ahead of its place in the walk: called in this one, where it always was.
    before->target = a;
    EXPECT_EQ(Frame(), (V{"a.update", "b.update", "a.late", "b.late"}));
    // Woken once the walk has passed it: from the next frame on.
    a->Sleep(true);
    after->target = a;
    EXPECT_EQ(Frame(), (V{"b.update", "a.late", "b.late"}));
    EXPECT_EQ(Frame(), (V{"a.update", "b.update", "a.late", "b.late"}));
    // Asleep it stays through a disable and enable (back at the end of the lists), and before a
    // start.
    a->Sleep(true);
    a->SetEnabled(false);
    a->SetEnabled(true);
    auto* c = o->AddComponent<Sleeper>("c");
    c->Sleep(true);
    EXPECT_EQ(Frame(), (V{"b.update", "b.late", "a.late", "c.late"}));
    a->Sleep(false);
    c->Sleep(false);
    EXPECT_EQ(Frame(), (V{"b.update", "a.update", "c.update", "b.late", "a.late", "c.late"}));
}

// Swaps its object's transform for a derived kind as it joins, as a UI component does.
class SwapsOnAttach : public Component {
public:
    void OnAttached() override { gameObject()->ReplaceTransform<Transform>(); }
};

TEST_F(FrameListTest, AComponentsTransformFollowsASwap) {
    SceneObject* o = engine.CreateObject("obj");
    auto* before = o->AddComponent<Recorder>("a");
    EXPECT_EQ(before->transform(), o->transform());
    Transform* first = o->transform();
    auto* swapper = o->AddComponent<SwapsOnAttach>();
    EXPECT_NE(o->transform(), first);
    for (auto& c : o->components()) EXPECT_EQ(c->transform(), o->transform()) << c->TypeName();
    EXPECT_EQ(swapper->transform(), o->transform());
    auto* after = o->AddComponent<Recorder>("b");
    EXPECT_EQ(after->transform(), o->transform());
    // A component never attached has no transform.
    Recorder loose;
    EXPECT_EQ(loose.transform(), nullptr);
}

}  // namespace
