// Entries with nothing to do leave the fan-out's calls while keeping their place in it, and resting
// props sleep through their frames: the fan-out's order, its skips and every prop's turn stay as
// if every entry had been called every frame.

#include "race/DirectorFixture.h"
#include "engine/core/Time.h"
#include "race/UpdatableManager.h"
#include "race/props/Pickup.h"
#include "race/props/SpitRoast.h"

namespace {

// Records its updates; may act on others while updating.
class Step : public UpdatableTesselBehaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void()> onUpdate;
    void OnUpdate(float) override {
        if (log) log->push_back(gameObject()->name());
        if (onUpdate) onUpdate();
    }
};

// A resettable part with nothing to do each frame.
class Idle : public ResettableComponent {
public:
    void ResetComponent() override {}
};

class SpinSleepTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        manager = engine->CreateObject("Updater")->AddComponent<UpdatableManager>();
    }
    void TearDown() override {
        eng::Time::SetTimeScale(1.0f);
        DirectorFixture::TearDown();
    }
    Step* MakeStep(const std::string& name) {
        auto* s = engine->CreateObject(name)->AddComponent<Step>();
        s->log = &log;
        return s;
    }
    // A prop under a tilted holder at `at`, turning about world axes (the holder's turn matters).
    SpitRoast_02* Prop(const eng::Vector3& at) {
        eng::Transform* holder = engine->CreateObject("Holder")->transform();
        holder->SetPosition(at);
        holder->SetRotation(eng::Quat::AngleAxis(33.0f, eng::Vector3(1.0f, 0.2f, 0.0f)));
        eng::SceneObject* o = engine->CreateObject("Prop", holder);
        o->transform()->SetLocalRotation(eng::Quat::AngleAxis(10.0f, eng::Vector3(0.0f, 0.0f, 1.0f)));
        auto* spin = o->AddComponent<SpitRoast_02>();
        spin->RPS = 0.7f;
        spin->Axis = eng::Vector3(0.0f, 1.0f, 0.3f);
        spin->Space = ::Space::World;
        return spin;
    }
    UpdatableManager* manager = nullptr;
    std::vector<std::string> log;
};

TEST_F(SpinSleepTest, SleepersKeepTheirPlaceInTheOrderAndInItsSkips) {
    Step* a = MakeStep("A");
    Step* b = MakeStep("B");
    Step* c = MakeStep("C");
    MakeStep("D");
    manager->Sleep(b);
    engine->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "D"}));
    // A later entry wakes an earlier one: its place is passed, it runs from the next frame.
    log.clear();
    manager->Sleep(a);
    bool passed = false;
    c->onUpdate = [&] { passed = manager->Wake(a); };
    engine->RunFrames(1);
    c->onUpdate = nullptr;
    EXPECT_TRUE(passed);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "D"}));
    // An earlier entry wakes a later one: it runs the same frame.
    log.clear();
    a->onUpdate = [&] { passed = manager->Wake(b); };
    engine->RunFrames(1);
    a->onUpdate = nullptr;
    EXPECT_FALSE(passed);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C", "D"}));
    // A removal moves the entry behind into the remover's place, asleep or not: that one misses
    // the frame, never the next awake one.
    log.clear();
    manager->Sleep(b);
    a->onUpdate = [&] { a->gameObject()->SetActive(false); };
    engine->RunFrames(1);
    a->onUpdate = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "D"})) << "B, asleep, moved into A's place and took the skip";
    EXPECT_EQ(manager->motionCount, 3);
    log.clear();
    engine->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "D"}));
    // Disabled and enabled again, a sleeper is a fresh entry at the end.
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    log.clear();
    engine->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"C", "D", "B"}));
}

TEST_F(SpinSleepTest, PartsWithNothingToDoLeaveTheCallsAfterTheirFirst) {
    auto* idle = engine->CreateObject("Idle")->AddComponent<Idle>();
    auto* pickup = engine->CreateObject("Pickup")->AddComponent<Pickup>();
    Step* s = MakeStep("S");
    engine->RunFrames(1);
    EXPECT_TRUE(manager->Asleep(idle));
    EXPECT_TRUE(manager->Asleep(pickup));
    EXPECT_FALSE(manager->Asleep(s));
    EXPECT_EQ(manager->motionCount, 3);
    EXPECT_EQ(manager->behaviour.size(), 3u);
}

TEST_F(SpinSleepTest, ASleepingPropStandsAsATwinThatTurnedEveryFrame) {
    // What happens to both holders while the far prop sleeps, and when.
    struct Case {
        const char* name;
        // A step that turns both holders: registered before the props, after them, or none.
        enum { None, Before, After } mover;
        // Both props disabled for a while.
        bool disable;
        // The frame time changes once.
        bool newTimeScale;
        // A field of the turn set on both props between two frames.
        void (*change)(SpitRoast_02&) = nullptr;
    } cases[] = {
        {"left alone", Case::None, false, false},
        {"holders turned by a step before the props", Case::Before, false, false},
        {"holders turned by a step after the props", Case::After, false, false},
        {"disabled and enabled again", Case::None, true, false},
        {"the frame time changes", Case::None, false, true},
        {"the rate changes", Case::None, false, false, [](SpitRoast_02& p) { p.RPS = -1.3f; }},
        {"the axis changes", Case::None, false, false, [](SpitRoast_02& p) { p.Axis = eng::Vector3(1.0f, 0.0f, 0.0f); }},
        {"the space changes", Case::None, false, false, [](SpitRoast_02& p) { p.Space = ::Space::Self; }},
    };
    // The twin stays within reach of the rider at both of its places.
    const float reach = SpitRoast_02::kRestDistance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Step* mover = c.mover == Case::Before ? MakeStep("Mover") : nullptr;
        SpitRoast_02* eager = Prop(eng::Vector3(0.8f * reach, 0.0f, 0.0f));
        SpitRoast_02* sleeper = Prop(eng::Vector3(1.6f * reach, 0.0f, 0.0f));
        if (c.mover == Case::After) mover = MakeStep("Mover");
        eng::Transform* e = eager->transform();
        eng::Transform* s = sleeper->transform();
        engine->RunFrames(10);
        EXPECT_TRUE(sleeper->asleep());
        EXPECT_FALSE(eager->asleep());
        if (mover) {
            int frames = 0;
            mover->onUpdate = [&] {
                if (++frames > 3) return;
                const eng::Quaternion turn = eng::Quat::AngleAxis(-20.0f, eng::Vector3(0.0f, 0.0f, 1.0f));
                for (eng::Transform* t : {e->parent(), s->parent()}) t->SetRotation(turn * t->rotation());
            };
            engine->RunFrames(5);
            mover->onUpdate = nullptr;
            engine->RunFrames(2);
            EXPECT_TRUE(sleeper->asleep()) << "asleep again once the holder stands still";
        }
        if (c.disable) {
            engine->RunFrames(3);
            eager->gameObject()->SetActive(false);
            sleeper->gameObject()->SetActive(false);
            EXPECT_FALSE(sleeper->asleep());
            engine->RunFrames(4);
            eager->gameObject()->SetActive(true);
            sleeper->gameObject()->SetActive(true);
        }
        if (c.newTimeScale) {
            engine->RunFrames(4);
            eng::Time::SetTimeScale(0.5f);
            engine->RunFrames(1);
            EXPECT_TRUE(sleeper->resting());
            engine->RunFrames(1);
            EXPECT_TRUE(sleeper->asleep());
        }
        if (c.change) {
            engine->RunFrames(4);
            c.change(*eager);
            c.change(*sleeper);
            engine->RunFrames(1);
            EXPECT_TRUE(sleeper->resting());
            EXPECT_FALSE(sleeper->asleep()) << "woken by the new turn";
            engine->RunFrames(1);
            EXPECT_TRUE(sleeper->asleep());
        }
        engine->RunFrames(6);
        EXPECT_TRUE(sleeper->asleep());
        // The rider arrives: the next frame applies every owed turn, then that frame's own.
        physical->transform()->SetPosition(s->position() + eng::Vector3(0.0f, 0.0f, 0.2f * reach));
        engine->RunFrames(1);
        EXPECT_FALSE(sleeper->resting());
        EXPECT_EQ(s->localRotation(), e->localRotation()) << "bit for bit";
        physical->transform()->SetPosition(eng::Vector3(0.0f));
        eng::Time::SetTimeScale(1.0f);
        engine->Destroy(e->root()->gameObject());
        engine->Destroy(s->root()->gameObject());
        if (mover) engine->Destroy(mover->gameObject());
        engine->RunFrames(1);
    }
}

}  // namespace
