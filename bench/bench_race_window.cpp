// The race of Level_1_1 drawn in a 1280x720 window, as `slidepark --scene Level_1_1` plays it (the
// game's start-up, the main menu, the race scene and its in-race interface), on a private Xvfb
// display with Mesa's software renderer. Each run is a child process held to N cores with
// LP_NUM_THREADS=N; frames are unpaced, each one the work of a 60 fps frame (1/60 s of game time).
// The start-up and menus run undrawn (the renderer starts with the race), then after a second of
// warm-up (uploads) the counter `fps` is race frames drawn and swapped per wall second over 5 s, and
// `cpu_ms` the processor time of the whole process (all its threads) per frame, `frame_ms` and `swap_ms`
// the wall time per frame in Engine::Frame and in the swap, `frame_cpu_ms` the game thread's processor
// time in that frame outside the swap (medians of three runs); the draw counts are per frame. As in the game's loop
// when it runs behind, a frame is shown (swapped) as the next one draws, its update meanwhile overlapping
// the rasterizer; `swap_ms` is that wait, `frame_ms` the rest of the frame.
// Goals: at least 60 with 8 cores, at least 30 with 2. Skips when no display can start.
//
// BM_LevelToCountdownWindow: the game's own window loop (real time, 60 fps) from the start-up on, the
// menus and the loading screen drawn; `to_countdown_s` is the wall time from the menu's start of the
// level to its countdown, the wait a player sits through (the median of three runs). Goal: under 3 s
// on 8 cores.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/data/RemoteSettings.h"
#include "engine/input/Input.h"
#include "engine/render/AppLoop.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/XvfbDisplay.h"
#include "RaceChild.h"
#include "menus/GameServices.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DeviceFolders.h"
#include "race/CampaignStartOption.h"
#include "race/GameController.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kRaceFrames = 5 * 60;

struct WindowFigures {
    int ok = 0;  // 1: drawn; -1: no window or GL context (skip)
    int frames = 0;
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;  // every thread of the process, llvmpipe's included
    double frameSeconds = 0.0;  // in Engine::Frame: the game and the draws handed to GL
    double frameCpuSeconds = 0.0;  // the game thread's processor time in it, the swap's wait left out
    double swapSeconds = 0.0;   // in the swap: the rasterizing left to finish, and the copy to the display
    // What the frames handed to GL, summed over the measured frames.
    double meshDraws = 0.0, shadowDraws = 0.0, quadDraws = 0.0, programSwitches = 0.0;
    double meshIndices = 0.0, shadowIndices = 0.0, culledRuns = 0.0;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// Holds the process to the first `cores` CPUs it may use.
void UseCores(int cores) {
    cpu_set_t allowed, use;
    CPU_ZERO(&use);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < cores; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &use);
            ++taken;
        }
    sched_setaffinity(0, sizeof use, &use);
}

WindowFigures DrawRace(const fs::path& dir, int cores) {
    WindowFigures out;
    UseCores(cores);
    setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SLIDEPARK_CONSENT", "accept", 1);
    eng::Log::SetConsoleEnabled(false);
    eng::AppOptions options;
    options.dataDir = dir.string();
    options.scene = "Level_1_1";
    eng::AppOptions::SetCurrent(options);
    std::string error;
    if (!platform::DesktopSdkConsent::Configure(false, &error)) return out;
    platform::SetDataFolder(dir.string());
    eng::RemoteSettings::Refresh();

    eng::EngineConfig config;
    config.headless = false;
    eng::Engine engine(config);
    GameServices::InstallAll();
    eng::SceneManager& scenes = engine.sceneManager();
    if (!scenes.LoadSceneNow(scenes.GetScenePathByBuildIndex(0), eng::LoadSceneMode::Single)) return out;
    if (!CampaignStartOption::Arm("Level_1_1")) return out;

    eng::Window window;
    if (!window.Open("bench", 1280, 720, true)) {
        out.ok = -1;
        return out;
    }
    auto* rs = engine.GetSystem<eng::RenderSystem>();
    if (!rs) rs = engine.AddOwnedSystem<eng::RenderSystem>();
    rs->SetScreenSize(window.width(), window.height());

    bool playing = false, ended = false;
    int sink = eng::Log::AddSink([&](const eng::LogLine& l) {
        if (l.source != "LevelManager") return;
        if (l.message == "Race playing") playing = true;
        if (l.message.rfind("Race won in", 0) == 0 || l.message.rfind("Game over", 0) == 0) ended = true;
    });
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin{};
    double cpuBegin = 0.0;
    const double dt = 1.0 / 60.0;
    int drawn = 0;
    // As the game's window loop does when it runs behind: each frame is shown as the next one draws.
    double swapped = 0.0, swappedCpu = 0.0;
    rs->SetPresenter([&] {
        auto t0 = Clock::now();
        double c0 = ThreadCpuSeconds();
        window.SwapBuffers();
        swapped += std::chrono::duration<double>(Clock::now() - t0).count();
        swappedCpu += ThreadCpuSeconds() - c0;
    });
    for (int i = 0; i < 60 * 300 && !ended && !engine.quitRequested(); ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) eng::Input::HandleSdlEvent(e);
        engine.routines().WaitForWorkers(10.0);
        swapped = swappedCpu = 0.0;
        auto tf0 = Clock::now();
        double cf0 = ThreadCpuSeconds();
        engine.Frame(dt);
        double cf1 = ThreadCpuSeconds();
        auto tf1 = Clock::now();
        // The start-up and the menus run undrawn; the race is drawn from its start.
        if (playing && !rs->usesOpenGL() && !rs->UseOpenGL()) {
            out.ok = -1;
            return out;
        }
        if (!rs->usesOpenGL()) continue;
        if (drawn >= kWarmUpFrames) {
            out.frameSeconds += std::chrono::duration<double>(tf1 - tf0).count() - swapped;
            out.swapSeconds += swapped;
            out.frameCpuSeconds += cf1 - cf0 - swappedCpu;
            if (auto* gl = dynamic_cast<eng::GLRenderer*>(rs->backend())) {
                const eng::GLRenderer::FrameCounts& c = gl->lastFrameCounts();
                out.meshDraws += c.meshDraws;
                out.shadowDraws += c.shadowDraws;
                out.quadDraws += c.quadDraws;
                out.programSwitches += c.programSwitches;
                out.meshIndices += static_cast<double>(c.meshIndices);
                out.shadowIndices += static_cast<double>(c.shadowIndices);
                out.culledRuns += c.culledRuns;
            }
        }
        // The first frames upload the level's meshes and textures.
        if (++drawn == kWarmUpFrames) {
            begin = Clock::now();
            cpuBegin = ProcessCpuSeconds();
        }
        if (drawn > kWarmUpFrames && ++out.frames >= kRaceFrames) break;
    }
    rs->Present();
    out.wallSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
    out.cpuSeconds = ProcessCpuSeconds() - cpuBegin;
    eng::Log::RemoveSink(sink);
    out.ok = out.frames > 0 ? 1 : 0;
    rs->SetPresenter(nullptr);
    rs->ReleaseGraphics();
    window.Close();
    engine.Shutdown();
    return out;
}

struct LoadFigures {
    int ok = 0;  // 1: measured; -1: no window or GL context (skip)
    double toCountdown = 0.0;
};

const char* const kLoadLevels[] = {"Level_1_1", "Level_3_59"};

LoadFigures LoadLevel(const fs::path& dir, int cores, const std::string& level) {
    LoadFigures out;
    UseCores(cores);
    setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SLIDEPARK_CONSENT", "accept", 1);
    eng::Log::SetConsoleEnabled(false);
    eng::AppOptions options;
    options.dataDir = dir.string();
    options.scene = level;
    eng::AppOptions::SetCurrent(options);
    std::string error;
    if (!platform::DesktopSdkConsent::Configure(false, &error)) return out;
    platform::SetDataFolder(dir.string());
    eng::RemoteSettings::Refresh();

    eng::EngineConfig config;
    config.headless = false;
    eng::Engine engine(config);
    GameServices::InstallAll();
    eng::SceneManager& scenes = engine.sceneManager();
    if (!scenes.LoadSceneNow(scenes.GetScenePathByBuildIndex(0), eng::LoadSceneMode::Single)) return out;
    if (!CampaignStartOption::Arm(level)) return out;

    using Clock = std::chrono::steady_clock;
    Clock::time_point asked{}, countdown{};
    bool started = false, counted = false;
    int sink = eng::Log::AddSink([&](const eng::LogLine& l) {
        if (l.source == "CampaignStartOption" && l.message.rfind("Starting ", 0) == 0 && !started) {
            started = true;
            asked = Clock::now();
        }
        if (l.source == "LevelManager" && l.message == "Countdown" && started && !counted) {
            counted = true;
            countdown = Clock::now();
            engine.Quit();
        }
    });
    eng::AppLoopOptions loop;
    loop.headless = false;
    loop.seconds = 120;
    int code = eng::RunAppLoop(engine, loop);
    eng::Log::RemoveSink(sink);
    if (code != 0 && !started) {
        out.ok = -1;
        return out;
    }
    out.ok = counted ? 1 : 0;
    out.toCountdown = std::chrono::duration<double>(countdown - asked).count();
    engine.Shutdown();
    return out;
}

WindowFigures DrawInChild(int cores) {
    fs::path dir = benchrace::ReturningPlayerFolder("window", 1, 1);
    return benchrace::InChild<WindowFigures>(dir, [&](const fs::path& d) { return DrawRace(d, cores); });
}

void BM_RaceWindow1280x720(benchmark::State& state) {
    eng::testing::XvfbDisplay display;
    if (!display.ok()) {
        state.SkipWithError(("skipped: " + display.why()).c_str());
        return;
    }
    const int cores = static_cast<int>(state.range(0));
    std::vector<double> fps, cpu, frame, swap, frameCpu;
    WindowFigures counts;
    for (auto _ : state) {
        WindowFigures f = DrawInChild(cores);
        if (f.ok < 0) {
            state.SkipWithError("skipped: no OpenGL 3.3 window on the display");
            return;
        }
        if (f.ok == 0 || f.wallSeconds <= 0.0) {
            state.SkipWithError("the race was not drawn");
            return;
        }
        state.SetIterationTime(f.wallSeconds / f.frames);
        fps.push_back(f.frames / f.wallSeconds);
        cpu.push_back(f.cpuSeconds * 1e3 / f.frames);
        frame.push_back(f.frameSeconds * 1e3 / f.frames);
        swap.push_back(f.swapSeconds * 1e3 / f.frames);
        frameCpu.push_back(f.frameCpuSeconds * 1e3 / f.frames);
        counts = f;
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["fps"] = median(fps);
    // Less swayed by other work on the machine than `fps`: what a frame costs the cores in all.
    state.counters["cpu_ms"] = median(cpu);
    // Where a frame's wall time goes: the main thread's frame, then the wait in the swap.
    state.counters["frame_ms"] = median(frame);
    state.counters["swap_ms"] = median(swap);
    // The game thread's own processor time in `frame_ms`: what the frame costs it, whatever else runs.
    state.counters["frame_cpu_ms"] = median(frameCpu);
    // Per frame, of the last run: the draws and what they cost the vertex side.
    if (counts.frames > 0) {
        const double n = counts.frames;
        state.counters["mesh_draws"] = counts.meshDraws / n;
        state.counters["shadow_draws"] = counts.shadowDraws / n;
        state.counters["quad_draws"] = counts.quadDraws / n;
        state.counters["programs"] = counts.programSwitches / n;
        state.counters["mesh_indices"] = counts.meshIndices / n;
        state.counters["culled_runs"] = counts.culledRuns / n;
        state.counters["shadow_indices"] = counts.shadowIndices / n;
    }
}
// Time per frame; `fps` is the median of the runs.
BENCHMARK(BM_RaceWindow1280x720)->ArgName("cores")->Arg(8)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LevelToCountdownWindow(benchmark::State& state) {
    eng::testing::XvfbDisplay display;
    if (!display.ok()) {
        state.SkipWithError(("skipped: " + display.why()).c_str());
        return;
    }
    const std::string level = kLoadLevels[state.range(0)];
    std::vector<double> waits;
    for (auto _ : state) {
        fs::path dir = benchrace::ReturningPlayerFolder("load", level == "Level_1_1" ? 1 : 3, level == "Level_1_1" ? 1 : 59);
        LoadFigures f = benchrace::InChild<LoadFigures>(dir, [&](const fs::path& d) { return LoadLevel(d, 8, level); });
        if (f.ok < 0) {
            state.SkipWithError("skipped: no OpenGL 3.3 window on the display");
            return;
        }
        if (f.ok == 0) {
            state.SkipWithError("the level never reached its countdown");
            return;
        }
        state.SetIterationTime(f.toCountdown);
        waits.push_back(f.toCountdown);
    }
    std::sort(waits.begin(), waits.end());
    state.counters["to_countdown_s"] = waits.empty() ? 0.0 : waits[waits.size() / 2];
    state.SetLabel(level);
}
BENCHMARK(BM_LevelToCountdownWindow)->ArgName("level")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
