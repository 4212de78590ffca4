// A race played as `slidepark --headless --scene <track>` plays it: the game's start-up, the main
// menu, the level started from it, the race scene with its in-race interface, the render system as
// a headless run has it, and the headless loop's frame (worker reads land, then one virtual frame).
// Each race runs in a child process, so every one starts from a fresh game.
// Counters, from "Race playing" to the race's end ("Race won in" or "Game over"):
//   speedup   race seconds per wall second
//   frame_ms  99th-percentile wall time of one race frame
//   peak_mb   peak resident memory of the game process
// Goals (one core): speedup at least 600 on Level_1_1 and 300 on Level_3_59, frame_ms under 0.08
// on Level_1_1, peak_mb under 100.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "engine/render/RenderSystem.h"
#include "RaceChild.h"
#include "menus/GameServices.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DeviceFolders.h"
#include "race/CampaignStartOption.h"
#include "race/GameController.h"

namespace fs = std::filesystem;

namespace {

struct RaceFigures {
    int ok = 0;  // 1: the race started and ended
    int frames = 0;
    double wallSeconds = 0.0;
    double p99Ms = 0.0;
    double peakMb = 0.0;
};

double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// The game as main() boots it, on the headless loop; runs in the child.
RaceFigures PlayRace(const std::string& track, const fs::path& dir) {
    RaceFigures out;
    eng::Log::SetConsoleEnabled(false);
    eng::AppOptions options;
    options.headless = true;
    options.dataDir = dir.string();
    options.scene = track;
    eng::AppOptions::SetCurrent(options);
    std::string error;
    if (!platform::DesktopSdkConsent::Configure(true, &error)) return out;
    platform::SetDataFolder(dir.string());
    eng::RemoteSettings::Refresh();

    eng::EngineConfig config;
    config.headless = true;
    eng::Engine engine(config);
    GameServices::InstallAll();
    eng::SceneManager& scenes = engine.sceneManager();
    if (!scenes.LoadSceneNow(scenes.GetScenePathByBuildIndex(0), eng::LoadSceneMode::Single)) return out;
    if (!CampaignStartOption::Arm(track)) return out;

    bool playing = false, ended = false;
    int sink = eng::Log::AddSink([&](const eng::LogLine& l) {
        if (l.source != "LevelManager") return;
        if (l.message == "Race playing") playing = true;
        if (l.message.rfind("Race won in", 0) == 0 || l.message.rfind("Game over", 0) == 0) ended = true;
    });
    // What RunAppLoop does headless.
    auto* rs = engine.GetSystem<eng::RenderSystem>();
    if (!rs) rs = engine.AddOwnedSystem<eng::RenderSystem>();
    rs->SetScreenSize(1280, 720);
    const double dt = engine.config().virtualDelta;
    const int maxFrames = 60 * 600;
    std::vector<double> frameMs;
    frameMs.reserve(60 * 300);
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin{};
    for (int i = 0; i < maxFrames && !ended && !engine.quitRequested(); ++i) {
        auto t0 = Clock::now();
        engine.routines().WaitForWorkers(10.0);
        engine.Frame(dt);
        auto t1 = Clock::now();
        if (playing && begin == Clock::time_point{}) {
            begin = t1;  // the frame that logged "Race playing" counts as before the race
            continue;
        }
        if (playing) frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (ended) out.wallSeconds = std::chrono::duration<double>(t1 - begin).count();
    }
    eng::Log::RemoveSink(sink);
    if (ended && !frameMs.empty()) {
        out.ok = 1;
        out.frames = static_cast<int>(frameMs.size());
        std::sort(frameMs.begin(), frameMs.end());
        out.p99Ms = frameMs[frameMs.size() * 99 / 100];
    }
    out.peakMb = PeakResidentMb();
    engine.Shutdown();
    return out;
}

// One race in a child process; the figures come back through a pipe.
RaceFigures RaceInChild(const std::string& track, int world, int level) {
    fs::path dir = benchrace::ReturningPlayerFolder("race-" + track, world, level);
    return benchrace::InChild<RaceFigures>(dir, [&](const fs::path& d) { return PlayRace(track, d); });
}

void RaceBenchmark(benchmark::State& state, const std::string& track, int world, int level) {
    std::vector<double> speedups, p99s, peaks;
    for (auto _ : state) {
        RaceFigures f = RaceInChild(track, world, level);
        if (!f.ok) {
            state.SkipWithError((track + ": the race did not start and end").c_str());
            return;
        }
        state.SetIterationTime(f.wallSeconds);
        speedups.push_back(f.frames / 60.0 / f.wallSeconds);
        p99s.push_back(f.p99Ms);
        peaks.push_back(f.peakMb);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["speedup"] = median(speedups);
    state.counters["frame_ms"] = median(p99s);
    state.counters["peak_mb"] = *std::max_element(peaks.begin(), peaks.end());
}

void BM_RaceLevel_1_1(benchmark::State& state) { RaceBenchmark(state, "Level_1_1", 1, 1); }
void BM_RaceLevel_3_59(benchmark::State& state) { RaceBenchmark(state, "Level_3_59", 3, 59); }
// Wall time of the race part only; the figures are the median of the runs.
BENCHMARK(BM_RaceLevel_1_1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RaceLevel_3_59)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
