#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/AppLoop.h"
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

}  // namespace
}  // namespace eng
