/*
 * Checks when routines, which are C++ coroutines started on a component, run, wait and end. Host
 * writes its frame callbacks into g_trace and some routines add their own labels, so one list
 * shows how both interleave. The other routines report through pointers to locals of the test,
 * which must outlive them. Tests start a routine, advance the engine by frames or seconds and
 * compare how far it got.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

std::vector<std::string> g_trace;

class Host : public Component {
public:
    Host() { SetFrameCallbacks(kUpdate | kLateUpdate | kFixedUpdate); }
    void Update() override { g_trace.push_back("Update"); }
    void LateUpdate() override { g_trace.push_back("LateUpdate"); }
    void FixedUpdate() override { g_trace.push_back("FixedUpdate"); }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_trace.clear();
        obj = engine.CreateObject("host");
        host = obj->AddComponent<Host>();
        // Gets the first frame, with its Start, out of the way; the trace is then cleared so that
        // a test begins with its own entries.
        engine.RunFrames(1);  // Start
        g_trace.clear();
    }
    // Index of the first trace entry equal to `s`, or -1.
    int IndexOf(const std::string& s) const {
        auto it = std::find(g_trace.begin(), g_trace.end(), s);
        return it == g_trace.end() ? -1 : static_cast<int>(it - g_trace.begin());
    }
    Engine engine;
    SceneObject* obj = nullptr;
    Host* host = nullptr;
};

// Started between frames, it sets 1 at once, 2 in the first frame and 3 in the fourth, as
// WaitFrames{3} counts from the frame it was reached in.
Routine Steps(int* step) {
    *step = 1;
    co_await NextFrame{};
    *step = 2;
    co_await WaitFrames{3};
    *step = 3;
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOncePerFrame) {
    int step = 0;
    RoutineHandle h = host->StartRoutine(Steps(&step));
    EXPECT_EQ(step, 1);
    EXPECT_TRUE(h.IsRunning());
    engine.RunFrames(1);
    EXPECT_EQ(step, 2);
    engine.RunFrames(2);
    EXPECT_EQ(step, 2);
    engine.RunFrames(1);
    EXPECT_EQ(step, 3);
    EXPECT_FALSE(h.IsRunning());
}

// The label is taken by value: a coroutine keeps its parameters in its own frame, while a
// reference to the caller's temporary would dangle after the first wait.
Routine Mark(std::string label, int kind) {
    switch (kind) {
        case 0: co_await NextFrame{}; break;
        case 1: co_await EndOfFrame{}; break;
        case 2: co_await NextFixedStep{}; break;
    }
    g_trace.push_back(label);
}

TEST_F(RoutineTest, WaitsResumeInTheirPhaseOfTheFrame) {
    host->StartRoutine(Mark("after-update", 0));
    host->StartRoutine(Mark("end-of-frame", 1));
    host->StartRoutine(Mark("after-fixed", 2));
    engine.RunFrames(1);
    int fixed = IndexOf("FixedUpdate"), afterFixed = IndexOf("after-fixed"), update = IndexOf("Update"),
        afterUpdate = IndexOf("after-update"), late = IndexOf("LateUpdate"), eof = IndexOf("end-of-frame");
    // A missing entry has index -1, which would pass the comparison below as smaller, so the
    // presence of FixedUpdate is checked first.
    ASSERT_GE(fixed, 0);
    EXPECT_LT(fixed, afterFixed);
    EXPECT_LT(afterFixed, update);
    EXPECT_LT(update, afterUpdate);
    EXPECT_LT(afterUpdate, late);
    // An end-of-frame wait started outside the frame resumes at the end of the next one.
    EXPECT_LT(late, eof);
}

// Waits on scaled game time; WaitReal below is the same with real time, so a test can run them
// side by side.
Routine WaitGame(float s, bool* done) {
    co_await WaitSeconds{s};
    *done = true;
}
Routine WaitReal(float s, bool* done) {
    co_await WaitRealSeconds{s};
    *done = true;
}

TEST_F(RoutineTest, GameTimeWaitsStallAtTimeScaleZeroRealTimeWaitsDoNot) {
    bool game = false, real = false;
    Time::SetTimeScale(0.0f);
    host->StartRoutine(WaitGame(0.5f, &game));
    host->StartRoutine(WaitReal(0.5f, &real));
    engine.RunSeconds(1.0);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.0f);
    // The second spent at scale zero counted for nothing: 0.45 s is still short of 0.5 s, and 0.1
    // s more makes 0.55 s.
    engine.RunSeconds(0.45);
    EXPECT_FALSE(game);
    engine.RunSeconds(0.1);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScale) {
    bool done = false;
    Time::SetTimeScale(2.0f);
    host->StartRoutine(WaitGame(1.0f, &done));
    // At double speed 0.45 s is 0.9 s of game time, short of 1; a further 0.1 s brings it to 1.1
    // s.
    engine.RunSeconds(0.45);
    EXPECT_FALSE(done);
    engine.RunSeconds(0.1);
    EXPECT_TRUE(done);
}

Routine Conditions(int* flag, std::vector<std::string>* out) {
    // The lambda holds a copy of the pointer, not of the number, so it sees the test change flag
    // between frames.
    co_await WaitUntil{[flag] { return *flag >= 1; }};
    out->push_back("until");
    co_await WaitWhile{[flag] { return *flag < 2; }};
    out->push_back("while");
}

TEST_F(RoutineTest, ConditionWaitsAreCheckedEachFrame) {
    int flag = 1;  // already true: still resumes on the next frame, not at once
    std::vector<std::string> out;
    host->StartRoutine(Conditions(&flag, &out));
    EXPECT_TRUE(out.empty());
    engine.RunFrames(1);
    EXPECT_EQ(out, std::vector<std::string>{"until"});
    // The second wait holds while flag is below 2, so these three frames change nothing.
    engine.RunFrames(3);
    EXPECT_EQ(out.size(), 1u);
    flag = 2;
    engine.RunFrames(1);
    EXPECT_EQ(out.size(), 2u);
}

Routine Child(int* n) {
    ++*n;
    co_await WaitFrames{2};
    ++*n;
}
// Awaits the child directly, so the child's first step runs within the start of the parent, and
// the parent goes on after the child ends.
Routine Parent(int* n, bool* after) {
    co_await Child(n);
    *after = true;
}
Routine AwaitHandle(RoutineHandle h, bool* after) {
    co_await h;
    *after = true;
}

TEST_F(RoutineTest, WaitingForAnotherRoutineOrItsHandle) {
    int n = 0;
    bool parentDone = false, handleDone = false;
    host->StartRoutine(Parent(&n, &parentDone));
    EXPECT_EQ(n, 1);  // the child started at once too
    int m = 0;
    // A second child, started on its own and followed through its handle, to compare with the
    // direct wait above.
    RoutineHandle other = host->StartRoutine(Child(&m));
    host->StartRoutine(AwaitHandle(other, &handleDone));
    engine.RunFrames(1);
    EXPECT_FALSE(parentDone);
    EXPECT_FALSE(handleDone);
    engine.RunFrames(2);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(parentDone);
    EXPECT_TRUE(handleDone);
    // Waiting on a handle that already ended goes on at once.
    bool late = false;
    host->StartRoutine(AwaitHandle(other, &late));
    EXPECT_TRUE(late);
}

// Notes the thread it is on after each hop. The results are read by the test once the routine has
// ended on the main thread.
Routine Hop(std::thread::id* worker, std::thread::id* back, bool* onMainAfter) {
    co_await ToWorker{};
    *worker = std::this_thread::get_id();
    co_await ToMain{};
    *back = std::this_thread::get_id();
    *onMainAfter = RoutineScheduler::OnMainThread();
}

TEST_F(RoutineTest, HopsToAWorkerAndBackToTheMainThread) {
    std::thread::id worker, back;
    bool onMain = false;
    RoutineHandle h = host->StartRoutine(Hop(&worker, &back, &onMain));
    // Virtual frames do not wait for the worker: give it real time between them.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline makes a hop that does not come back fail the test instead of hanging it.
    while (h.IsRunning() && std::chrono::steady_clock::now() < deadline) {
        engine.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(h.IsRunning());
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(back, std::this_thread::get_id());
    EXPECT_TRUE(onMain);
}

Routine Forever(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerAndWhenStopped) {
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = host->StartRoutine(Forever(&a));
    SceneObject* child = engine.CreateObject("child", obj->transform());
    auto* childHost = child->AddComponent<Host>();
    childHost->StartRoutine(Forever(&b));
    RoutineHandle hc = host->StartRoutine(Forever(&c));
    // Stopped before a frame has run, so c keeps the 1 from its first step, while a and b reach 1
    // + 2 = 3.
    host->StopRoutine(hc);
    EXPECT_FALSE(hc.IsRunning());
    engine.RunFrames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 1);
    // Deactivating the parent ends the child's routines too; reactivating does not restart them.
    obj->SetActive(false);
    EXPECT_FALSE(ha.IsRunning());
    obj->SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    // Destroying the owner ends its routines at the end of the frame.
    int d = 0;
    RoutineHandle hd = childHost->StartRoutine(Forever(&d));
    engine.Destroy(child);
    engine.RunFrames(1);
    EXPECT_FALSE(hd.IsRunning());
    engine.RunFrames(2);
    // The first step gives 1, and the frame in which the object is destroyed may add one more; the
    // two later frames must add none.
    EXPECT_LE(d, 2);
    // Disabling a component alone keeps its routines, as the platform does.
    int e = 0;
    host->StartRoutine(Forever(&e));
    host->SetEnabled(false);
    engine.RunFrames(2);
    // One step at the start and one in each of the two frames: disabling the component did not
    // stop it.
    EXPECT_EQ(e, 3);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    obj->SetActive(false);
    LogCapture log;
    int n = 0;
    // Calling Forever only creates the coroutine and its body waits for StartRoutine, so a refused
    // start leaves n at 0.
    RoutineHandle h = host->StartRoutine(Forever(&n));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

}  // namespace
