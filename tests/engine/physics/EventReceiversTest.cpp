// Who hears a collision or trigger: the components whose type overrides the hook, in object order,
// also when handlers change the listening objects during the send.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// Writes "label:kind" to a shared log; runs `onEnter` on its first enter.
class Listener : public Component {
public:
    std::string label;
    // May stay null: the listener then hears its events without recording them.
    std::vector<std::string>* log = nullptr;
    // Shared by collision and trigger enters: whichever comes first uses it up.
    std::function<void()> onEnter;

    void OnCollisionEnter(const Collision&) override {
        Note("enter");
        // The enter is noted before the handler runs, so it precedes anything the handler causes.
        // Moving the handler into a local lets it run from there and not from the member, whatever
        // it does to the listeners.
        if (auto fn = std::move(onEnter)) fn();
    }
    void OnCollisionStay(const Collision&) override { Note("stay"); }
    void OnCollisionExit(const Collision&) override { Note("exit"); }
    void OnTriggerEnter(Collider*) override {
        Note("tenter");
        if (auto fn = std::move(onEnter)) fn();
    }
    void OnTriggerExit(Collider*) override { Note("texit"); }

protected:
    void Note(const char* kind) {
        if (log) log->push_back(label + ":" + kind);
    }
};

// Overrides nothing itself: hears what its base hears.
class QuietListener : public Listener {};

// Its hook mask is 0, yet it can still be attached in a way that hides this; the tests below use
// it for both.
class NoHooks : public Component {};

class StayOnly : public Component {
public:
    void OnCollisionStay(const Collision&) override {}
};

// Hides its override from outside: counted as overriding all the same.
class PrivateEnter : public Component {
    void OnCollisionEnter(const Collision&) override {}
};

// Adds the one hook that `Listener` leaves out, so its mask differs from that of its base.
class LouderListener : public Listener {
public:
    void OnTriggerStay(Collider*) override { Note("tstay"); }
};

// Goes through `AddComponent` with the exact type, so the listener gets its own hook mask and not
// the catch-all one. The log is kept by pointer and must outlive the steps in which the listener
// hears.
Listener* AddListener(SceneObject* o, const char* label, std::vector<std::string>* log) {
    auto* l = o->AddComponent<Listener>();
    l->label = label;
    l->log = log;
    return l;
}

// Must match the overrides in `Listener`. Trigger stay is missing because `Listener` does not
// override it, which is also why trigger stays never reach the log.
constexpr unsigned kListenerHooks = kCollisionEnterHook | kCollisionStayHook | kCollisionExitHook | kTriggerEnterHook |
                                    kTriggerExitHook;

TEST(EventHooks, ATypeCountsTheHooksItOrABaseBetweenOverrides) {
    struct Row {
        const char* type;
        unsigned hooks, expected;
    };
    // The masks are asked of the types alone, with no object made. The engine's own components
    // must give 0, and an inherited override must count as much as one of the type's own.
    const Row rows[] = {
        {"Component", Component::EventHooksOf<Component>(), 0},
        {"NoHooks", Component::EventHooksOf<NoHooks>(), 0},
        {"Transform", Component::EventHooksOf<Transform>(), 0},
        {"Rigidbody", Component::EventHooksOf<Rigidbody>(), 0},
        {"SphereCollider", Component::EventHooksOf<SphereCollider>(), 0},
        {"StayOnly", Component::EventHooksOf<StayOnly>(), kCollisionStayHook},
        {"PrivateEnter", Component::EventHooksOf<PrivateEnter>(), kCollisionEnterHook},
        {"Listener", Component::EventHooksOf<Listener>(), kListenerHooks},
        {"QuietListener", Component::EventHooksOf<QuietListener>(), kListenerHooks},
        {"LouderListener", Component::EventHooksOf<LouderListener>(), kListenerHooks | kTriggerStayHook},
    };
    for (const Row& r : rows) EXPECT_EQ(r.hooks, r.expected) << r.type;
}

TEST_F(PhysicsTest, OnlyAComponentMadeAsItsOwnTypeIsTrustedWithItsHooks) {
    SceneObject* o = engine.CreateObject("o");
    // A new object already has its transform, which hears nothing, so the object's mask starts
    // empty.
    EXPECT_EQ(o->eventHooks(), 0u);
    EXPECT_EQ(o->transform()->eventHooks(), 0u);
    EXPECT_EQ(o->AddComponent<StayOnly>()->eventHooks(), kCollisionStayHook);
    // The scene loader's way: by type name.
    Component* body = Reflection::AddComponent(*o, "Rigidbody");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->eventHooks(), 0u);
    // The object's mask joins those of its components: the body adds 0 and leaves just the stay
    // hook.
    EXPECT_EQ(o->eventHooks(), kCollisionStayHook);
    // Made elsewhere and handed over as its base: it may override anything.
    Component* plain = o->Attach(std::unique_ptr<Component>(new NoHooks));
    // `Attach` sees only the pointer's type, `Component`, which is not what the object really is.
    // It then assumes all hooks, even though this one overrides none.
    EXPECT_EQ(plain->eventHooks(), kAllEventHooks);
    // Taking the mask of the pointer's type, `Listener`, would lose the trigger stay that
    // `LouderListener` adds, so here too all hooks are assumed.
    Listener* asBase = o->Attach(std::unique_ptr<Listener>(new LouderListener));
    EXPECT_EQ(asBase->eventHooks(), kAllEventHooks);
    // Here the pointer's type and the real type are the same, so the exact mask can be used.
    EXPECT_EQ(o->Attach(std::unique_ptr<Listener>(new Listener))->eventHooks(), kListenerHooks);
    EXPECT_EQ(o->eventHooks(), kAllEventHooks);
}

// Listeners on the collider's object and on its body's object, with components between them that
// hear nothing, some attached in ways that hide their type: every listener hears, in object order,
// the collider's object first.
TEST_F(PhysicsTest, EveryListenerHearsInOrderWhateverItsTypeAndWayIn) {
    std::vector<std::string> log;
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Box("gate", {0, 0.5f, 0}, {2, 2, 2}, true);
    SceneObject* body = engine.CreateObject("body");
    body->transform()->SetPosition({0, 0.5f, 0});
    body->AddComponent<NoHooks>();
    AddListener(body, "P", &log);
    body->AddComponent<Rigidbody>();
    SceneObject* ball = engine.CreateObject("ball");
    // The ball has no Rigidbody of its own, so its collider belongs to the body on the parent.
    // That makes both objects hear: "A", "Q" and "H" on the ball and "P" on the parent.
    ball->transform()->SetParent(body->transform(), false);
    AddListener(ball, "A", &log);
    ball->AddComponent<NoHooks>();
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* quiet = ball->AddComponent<QuietListener>();
    quiet->label = "Q";
    quiet->log = &log;
    // Handed over as a plain `Component`, so its type is hidden and it gets all hooks. The cast
    // back is valid because the object was made as a `Listener` on this very line.
    auto* hidden = static_cast<Listener*>(ball->Attach(std::unique_ptr<Component>(new Listener)));
    hidden->label = "H";
    hidden->log = &log;
    ball->AddComponent<StayOnly>();
    Steps(1);
    std::vector<std::string> solid, gate;
    // The trigger kinds all start with "t", so ":t" picks them out. Splitting the log checks the
    // order within each kind of event but not which kind is sent first.
    for (const std::string& s : log) (s.find(":t") != std::string::npos ? gate : solid).push_back(s);
    // The order is that of attachment on the ball, then the parent's listener, although "P" was
    // attached before the others.
    EXPECT_EQ(solid, (std::vector<std::string>{"A:enter", "Q:enter", "H:enter", "P:enter"}));
    EXPECT_EQ(gate, (std::vector<std::string>{"A:tenter", "Q:tenter", "H:tenter", "P:tenter"}));
    log.clear();
    // Far from both the floor and the gate, so one step ends the collision and the trigger
    // together.
    body->transform()->SetPosition({20, 5, 0});
    Steps(1);
    // Sorted because only who hears an exit is checked here, not the order.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "A:texit", "H:exit", "H:texit", "P:exit", "P:texit", "Q:exit",
                                             "Q:texit"}));
}

// A row of the table below. `act` is a plain function pointer, so its lambdas can't capture
// anything and get all they need as arguments.
struct Case {
    const char* name;
    bool trigger;
    // What A's enter handler does to its neighbours B and C.
    void (*act)(Engine&, SceneObject* ball, Listener* b, Listener* c, std::vector<std::string>* log);
    // The first step's and the second step's log.
    std::vector<std::string> first, second;
};

// "A" is the first listener, so its handler runs before "B" and "C" have heard. A listener
// destroyed at once misses the first step, one destroyed at the frame's end still hears it and is
// gone by the second, and a disabled one goes on hearing both.
const Case kCases[] = {
    {"nothing", false, [](Engine&, SceneObject*, Listener*, Listener*, std::vector<std::string>*) {},
     {"A:enter", "B:enter", "C:enter"}, {"A:stay", "B:stay", "C:stay"}},
    {"destroys B at once", false,
     [](Engine& e, SceneObject*, Listener* b, Listener*, std::vector<std::string>*) { e.DestroyImmediate(b); },
     {"A:enter", "C:enter"}, {"A:stay", "C:stay"}},
    {"destroys B at the frame's end", false,
     [](Engine& e, SceneObject*, Listener* b, Listener*, std::vector<std::string>*) { e.Destroy(b); },
     {"A:enter", "B:enter", "C:enter"}, {"A:stay", "C:stay"}},
    {"disables B", false,
     [](Engine&, SceneObject*, Listener* b, Listener*, std::vector<std::string>*) { b->SetEnabled(false); },
     {"A:enter", "B:enter", "C:enter"}, {"A:stay", "B:stay", "C:stay"}},
    {"adds D", false,
     [](Engine&, SceneObject* ball, Listener*, Listener*, std::vector<std::string>* log) {
         // "D" joins while the enter is being sent, so it is absent from the first log; in the
         // second it comes after "C", as the last one attached.
         AddListener(ball, "D", log);
     },
     {"A:enter", "B:enter", "C:enter"}, {"A:stay", "B:stay", "C:stay", "D:stay"}},
    // D may take B's freed memory: neither is heard in that send.
    {"destroys B at once, then adds D", false,
     [](Engine& e, SceneObject* ball, Listener* b, Listener*, std::vector<std::string>* log) {
         e.DestroyImmediate(b);
         AddListener(ball, "D", log);
     },
     {"A:enter", "C:enter"}, {"A:stay", "C:stay", "D:stay"}},
    {"destroys B and C at once", false,
     [](Engine& e, SceneObject*, Listener* b, Listener* c, std::vector<std::string>*) {
         // Both listeners still waiting for this send are removed, the later one first, so the
         // send has to end after "A".
         e.DestroyImmediate(c);
         e.DestroyImmediate(b);
     },
     {"A:enter"}, {"A:stay"}},
    {"destroys B at once, in a trigger", true,
     [](Engine& e, SceneObject*, Listener* b, Listener*, std::vector<std::string>*) { e.DestroyImmediate(b); },
     {"A:tenter", "C:tenter"}, {}},
};

// `PhysicsTest` is a fixture already, so only the parameter interface is added; `TestWithParam`
// would bring in a second `Test` base.
class ListenerChangeTest : public PhysicsTest, public ::testing::WithParamInterface<Case> {};

// The first step runs the handler in the middle of a send and shows who that send still reaches.
// The second step, with the handler used up, shows who listens from then on.
TEST_P(ListenerChangeTest, HeardAsTheSendBegan) {
    const Case& k = GetParam();
    std::vector<std::string> log;
    Box("floor", {0, -0.5f, 0}, {10, 1, 10}, k.trigger);
    // A solid ball just touches, with its lowest point at 0.5 - 0.5 = 0. The trigger case uses
    // 0.3, which puts that point at -0.2, well inside the floor.
    SceneObject* ball = Sphere("ball", {0, k.trigger ? 0.3f : 0.5f, 0}, 0.5f);
    Listener* a = AddListener(ball, "A", &log);
    Listener* b = AddListener(ball, "B", &log);
    Listener* c = AddListener(ball, "C", &log);
    // Set after all three listeners exist, since it needs "B" and "C". It refers to locals of this
    // test, which is fine because it only runs inside the first `Steps(1)` below.
    a->onEnter = [&, b, c] { k.act(engine, ball, b, c, &log); };
    Steps(1);
    EXPECT_EQ(log, k.first);
    log.clear();
    Steps(1);
    // Trigger stays are not logged.
    EXPECT_EQ(log, k.second);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenerChangeTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    // Test names may hold only letters, digits and underscores: "adds D" becomes "adds_D". The
    // cast is needed because `isalnum` is undefined for negative char values. Two rows must not
    // end up with the same name.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

// The floor hears first (it was made first); its handler moves the ball's collider from one body to
// another, and the collider's side then hears with the new body's object.
TEST_F(PhysicsTest, SecondSideHearsWithTheBodyItHasThen) {
    std::vector<std::string> log;
    SceneObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* first = engine.CreateObject("first");
    first->transform()->SetPosition({0, 0.5f, 0});
    first->AddComponent<Rigidbody>();
    SceneObject* second = engine.CreateObject("second");
    // The same place as the first body, so changing parents does not move the ball away from the
    // floor.
    second->transform()->SetPosition({0, 0.5f, 0});
    auto* secondBody = second->AddComponent<Rigidbody>();
    secondBody->SetUseGravity(false);
    // Together with gravity switched off, this keeps the second body where it was put.
    secondBody->SetIsKinematic(true);
    SceneObject* ball = engine.CreateObject("ball");
    ball->transform()->SetParent(first->transform(), false);
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    AddListener(ball, "ball", &log);
    AddListener(first, "first", &log);
    AddListener(second, "second", &log);
    Rigidbody* heard = nullptr;
    class Mover : public Component {
    public:
        std::function<void(const Collision&)> fn;
        void OnCollisionEnter(const Collision& c) override {
            // Moved out before the call, so the reparenting happens on the first enter only.
            if (auto f = std::move(fn)) f(c);
        }
    };
    floor->AddComponent<Mover>()->fn = [&](const Collision& c) {
        // Read before the move, so it shows the body the ball's collider had when the floor's side
        // was told.
        heard = c.rigidbody;
        ball->transform()->SetParent(second->transform(), false);
    };
    Steps(1);
    EXPECT_EQ(heard, first->GetComponent<Rigidbody>());
    // "first" is missing although the contact began with its body: the receivers of the ball's
    // side are looked up after the floor's handler has run.
    EXPECT_EQ(log, (std::vector<std::string>{"ball:enter", "second:enter"}));
}

// A floor with no one listening: the ball still hears the floor's side, with its contacts facing
// it, and a listener added to the floor by the ball's handler hears from the next step on.
TEST_F(PhysicsTest, AQuietSideIsSkippedAndALateListenerHearsFromTheNextStep) {
    SceneObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ball = Sphere("ball", {0, 0.5f, 0}, 0.5f);
    auto* rec = ball->AddComponent<Recorder>();
    Recorder* late = nullptr;
    // Runs during the ball's enter, when this pair's contact has already been found. The floor has
    // no listener until then.
    rec->onCollisionEnter = [&](const Collision&) { late = floor->AddComponent<Recorder>(); };
    Steps(1);
    ASSERT_EQ(rec->collisionEnter, 1);
    // Without contacts the loop below would check nothing and pass.
    ASSERT_GT(rec->lastCollision.contactCount(), 0);
    for (const ContactPoint& p : rec->lastCollision.contacts) {
        // For the ball the normal points up, from the floor towards the receiver; `thisCollider`
        // must be the ball's own as well.
        EXPECT_GT(p.normal.y, 0.9f);
        EXPECT_EQ(p.thisCollider, ball->GetComponent<Collider>());
        EXPECT_EQ(p.otherCollider, floor->GetComponent<Collider>());
    }
    ASSERT_NE(late, nullptr);
    // The late listener has heard neither an enter nor a stay for the step in which it was added.
    EXPECT_EQ(late->collisionEnter + late->collisionStay, 0);
    Steps(1);
    // Its first event is a stay, not an enter, since the pair was already touching in the step
    // before.
    EXPECT_EQ(late->collisionStay, 1);
    ASSERT_GT(late->lastCollision.contactCount(), 0);
    // The same contact seen from the floor: the normal is turned round and points down.
    for (const ContactPoint& p : late->lastCollision.contacts) EXPECT_LT(p.normal.y, -0.9f);
    EXPECT_EQ(late->lastCollision.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_EQ(rec->collisionStay, 1);
}

// Handlers that destroy a collider at once: the pairs and sides still to hear in that step pass it
// over instead of reading it.
TEST_F(PhysicsTest, AColliderDestroyedAtOnceByAHandlerIsHeardOfNoMore) {
    SceneObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* heardByFloor = floor->AddComponent<Recorder>();
    SceneObject* left = Sphere("left", {-2, 0.5f, 0}, 0.5f);
    SceneObject* right = Sphere("right", {2, 0.5f, 0}, 0.5f);
    auto* leftHeard = left->AddComponent<Recorder>();
    auto* rightHeard = right->AddComponent<Recorder>();
    // Destroys the floor's collider while two pairs are waiting to be told. The check for null
    // lets the handler run again after the collider is gone.
    heardByFloor->onCollisionEnter = [&](const Collision&) {
        if (Collider* c = floor->GetComponent<Collider>()) engine.DestroyImmediate(c);
    };
    Steps(1);
    EXPECT_EQ(heardByFloor->collisionEnter, 1) << "the second ball's pair went with the floor's collider";
    // The floor's side hears first, so its collider is gone before either ball's turn. That drops
    // the rest of the first pair as well as the whole second pair.
    EXPECT_EQ(leftHeard->collisionEnter + rightHeard->collisionEnter, 0);
    Steps(60);
    // The balls fall through, so the collider is gone from the simulation too and not just from
    // the events.
    EXPECT_LT(left->transform()->position().y, 0.0f) << "nothing left to stand on";
    EXPECT_EQ(heardByFloor->collisionEnter, 1);
}

TEST_F(PhysicsTest, AnExitHandlerDestroyingTheOtherColliderAtOnceEndsThatPairsExits) {
    // Counts its exits and runs `fn` at the first one only.
    class ExitHook : public Component {
    public:
        std::function<void()> fn;
        int exits = 0;
        void OnCollisionExit(const Collision&) override {
            ++exits;
            if (auto f = std::move(fn)) f();
        }
    };
    SceneObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ball = Sphere("ball", {0, 0.5f, 0}, 0.5f);
    auto* floorHook = floor->AddComponent<ExitHook>();
    auto* ballHook = ball->AddComponent<ExitHook>();
    // The floor was made first and hears first, so the ball's collider is destroyed between the
    // two sides of the same exit.
    floorHook->fn = [&] { engine.DestroyImmediate(ball->GetComponent<Collider>()); };
    Steps(3);
    // Lifts the ball clear of the floor, so the contact built up over the three steps ends in the
    // next one.
    ball->transform()->SetPosition({0, 20, 0});
    Steps(1);
    EXPECT_EQ(floorHook->exits, 1);
    // The ball's object and its hook still exist, but with the collider gone there is no side left
    // to tell.
    EXPECT_EQ(ballHook->exits, 0) << "its collider is gone";
    EXPECT_EQ(ball->GetComponent<Collider>(), nullptr);
}

}  // namespace
