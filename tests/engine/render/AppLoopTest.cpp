#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/AppLoop.h"
#include "engine/render/FramePacer.h"
#include "engine/render/RenderSystem.h"

namespace eng {
namespace {

TEST(AppLoopTest, HeadlessStopsAtFrameLimit) {
    Engine engine;
    AppLoopOptions o;
    o.frames = 7;
    EXPECT_EQ(RunAppLoop(engine, o), 0);
    EXPECT_EQ(Time::frameCount(), 7);
    ASSERT_NE(engine.GetSystem<RenderSystem>(), nullptr);
    EXPECT_EQ(engine.GetSystem<RenderSystem>()->framesRendered(), 7);
}

TEST(AppLoopTest, HeadlessSecondsUseTheVirtualClock) {
    Engine engine;
    AppLoopOptions o;
    o.seconds = 0.5;
    EXPECT_EQ(RunAppLoop(engine, o), 0);
    EXPECT_EQ(Time::frameCount(), 30);
}

TEST(AppLoopTest, HeadlessStopsWhenTheEngineQuits) {
    Engine engine;
    struct Quitter : EngineSystem {
        Engine* e;
        void OnFrameEnd() override {
            if (Time::frameCount() == 3) e->Quit();
        }
    } q;
    q.e = &engine;
    engine.AddSystem(&q);
    AppLoopOptions o;
    EXPECT_EQ(RunAppLoop(engine, o), 0);
    EXPECT_EQ(Time::frameCount(), 3);
    engine.RemoveSystem(&q);
}

// A window's frames are due one period apart: 60 a second unless the game set a rate.
TEST(FramePacerTest, FramesAreDueOnePeriodApartAndALateFrameStartsNoBurst) {
    using namespace std::chrono;
    using Clock = FramePacer::Clock;
    const Clock::time_point t0{seconds(100)};
    auto ms = [&](Clock::time_point t) { return duration<double, std::milli>(t - t0).count(); };
    FramePacer pacer;
    EXPECT_NEAR(ms(pacer.NextFrameAt(t0, -1)), 1000.0 / 60, 1e-3);
    // A quick frame waits for its turn; the schedule does not drift with the frame's own time.
    EXPECT_NEAR(ms(pacer.NextFrameAt(t0 + milliseconds(20), -1)), 2000.0 / 60, 1e-3);
    // A frame that ran late goes on at once, and the next one is a whole period after it.
    EXPECT_NEAR(ms(pacer.NextFrameAt(t0 + milliseconds(100), 0)), 100.0, 1e-3);
    EXPECT_NEAR(ms(pacer.NextFrameAt(t0 + milliseconds(101), 0)), 100.0 + 1000.0 / 60, 1e-3);
    // A rate the game sets takes over from the next frame.
    EXPECT_NEAR(ms(pacer.NextFrameAt(t0 + milliseconds(200), 30)), 200.0 + 1000.0 / 30, 1e-3);
    EXPECT_EQ(FramePacer::EffectiveRate(-1), 60);
    EXPECT_EQ(FramePacer::EffectiveRate(144), 144);
}

}  // namespace
}  // namespace eng
