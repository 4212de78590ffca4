// Frame cost of the demo scene: headless (null renderer: camera callbacks and UI layout, nothing
// gathered or drawn) and drawn at 1280x720 by the OpenGL renderer (Mesa's software driver under
// Xvfb). Goal: 16.7 ms.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/XvfbDisplay.h"

namespace {

void BM_HeadlessDemoFrame(benchmark::State& state) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    eng::Engine engine;
    engine.sceneManager().LoadSceneNow("Scenes/Demo");
    eng::RenderSystem::Ensure().SetScreenSize(1280, 720);
    engine.RunFrames(5);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["cameras"] = eng::RenderSystem::Get()->lastCameraCount();
}
BENCHMARK(BM_HeadlessDemoFrame)->Unit(benchmark::kMillisecond);

void BM_RenderedDemoFrame1280x720(benchmark::State& state) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::testing::XvfbDisplay display;
    if (!display.ok()) {
        state.SkipWithError(("skipped: " + display.why()).c_str());
        return;
    }
    auto engine = std::make_unique<eng::Engine>(eng::EngineConfig{false});
    eng::Window window;
    if (!window.Open("bench", 1280, 720, false)) {
        state.SkipWithError("skipped: no OpenGL 3.3 window");
        return;
    }
    engine->sceneManager().LoadSceneNow("Scenes/Demo");
    eng::RenderSystem& rs = eng::RenderSystem::Ensure();
    if (!rs.UseOpenGL()) {
        state.SkipWithError("skipped: the GL renderer did not start");
        return;
    }
    rs.SetScreenSize(window.width(), window.height());
    // Argument 1: the sun casts soft shadows (one extra depth pass and the filtered lookups).
    if (state.range(0) == 1)
        if (eng::Light* sun = eng::Light::MainDirectional()) sun->shadows = eng::LightShadows::Soft;
    engine->RunFrames(5);
    glFinish();
    for (auto _ : state) {
        engine->Frame(1.0 / 60.0);
        // Count the drawing, not only its submission.
        glFinish();
    }
    rs.ReleaseGraphics();
    engine.reset();
    window.Close();
}
BENCHMARK(BM_RenderedDemoFrame1280x720)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
