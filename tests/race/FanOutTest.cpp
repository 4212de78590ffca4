// The per-frame fan-out and the reset bases: registration while enabled, the order and the skips of
// the fan-out, time scale 0, and the fireworks.

#include "RaceFixture.h"
#include "race/props/ResettableFireworks.h"
#include "race/UpdatableManager.h"
#include "race/UpdatableTesselBehaviour.h"

namespace {

// Records its updates into a shared log; may act on others while updating.
class Recorder : public UpdatableTesselBehaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<float>* deltas = nullptr;
    std::function<void()> onUpdate;
    void OnUpdate(float dt) override {
        // The name goes into the log before onUpdate runs, so a recorder that switches itself off
        // in its own update still appears for that frame.
        if (log) log->push_back(gameObject()->name());
        if (deltas) deltas->push_back(dt);
        if (onUpdate) {
            auto f = std::move(onUpdate);
            // A moved-from std::function is left in an unspecified state, so it is emptied by
            // hand, or the action might run again next frame. Clearing before the call rather than
            // after also keeps a new action that f may install.
            onUpdate = nullptr;
            f();
        }
    }
};

class FanOut : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        // The manager must exist before a Recorder is made, because components register as they
        // are enabled and find nothing to register with otherwise.
        manager = engine->CreateObject("Updates")->AddComponent<UpdatableManager>();
    }
    Recorder* Make(const std::string& name) {
        auto* r = engine->CreateObject(name)->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    UpdatableManager* manager = nullptr;
    std::vector<std::string> log;
};

TEST_F(FanOut, ComponentsRunInRegistrationOrderAndARemovalSkipsTheNextEntryThatFrame) {
    Recorder* a = Make("A");
    Make("B");
    Make("C");
    engine->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
    log.clear();
    // A takes itself out while the loop stands at index 0: [A, B, C] becomes [B, C], the loop
    // moves on to index 1 and finds C.
    a->onUpdate = [a] { a->gameObject()->SetActive(false); };
    engine->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "C"})) << "B moved into A's place and missed the frame";
    log.clear();
    engine->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(manager->motionCount, 2);
}

TEST_F(FanOut, AComponentEnabledDuringTheFanOutIsUpdatedTheSameFrame) {
    Recorder* a = Make("A");
    Recorder* late = Make("Late");
    late->gameObject()->SetActive(false);
    engine->RunFrames(1);
    log.clear();
    // Late is enabled while the loop stands at A and lands behind it, so the same pass still
    // reaches it. A pass over a copy made at the start of the frame would log A alone.
    a->onUpdate = [late] { late->gameObject()->SetActive(true); };
    engine->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "Late"}));
}

TEST_F(FanOut, AtTimeScaleZeroEveryComponentStillGetsAZeroUpdate) {
    std::vector<float> deltas;
    Make("A")->deltas = &deltas;
    GameController::PauseGame();
    engine->RunFrames(2);
    EXPECT_EQ(deltas, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(FanOut, AComponentEnabledWithoutAManagerIsNeverUpdatedUntilEnabledAgain) {
    engine->DestroyImmediate(manager->gameObject());
    Recorder* orphan = Make("Orphan");
    manager = engine->CreateObject("Updates2")->AddComponent<UpdatableManager>();
    engine->RunFrames(2);
    EXPECT_TRUE(log.empty());
    // Registration happens on enabling only, so the new manager learns of Orphan through this off
    // and on.
    orphan->gameObject()->SetActive(false);
    orphan->gameObject()->SetActive(true);
    engine->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Orphan"}));
}

TEST_F(FanOut, DestroyedEntriesAreSkippedAndTheCountOnlyFallsForAFoundEntry) {
    Recorder* a = Make("A");
    Make("B");
    manager->Remove(a);
    // The second call finds no entry and must leave the count alone: 2 falls to 1 once, not to 0.
    manager->Remove(a);
    EXPECT_EQ(manager->motionCount, 1);
    engine->RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
}

TEST_F(FanOut, FireworksSoundEachTimeTheyAreShownAndHideOnReset) {
    auto* o = engine->CreateObject("Fireworks");
    // Adding the component to an inactive object lets SoundEffect be set before the first showing.
    o->SetActive(false);
    auto* fw = o->AddComponent<ResettableFireworks>();
    fw->SoundEffect = "sfx_game_checkpoint";
    o->SetActive(true);
    EXPECT_EQ(manager->motionCount, 1);
    fw->ResetComponent();
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(manager->motionCount, 0);
}

}  // namespace
