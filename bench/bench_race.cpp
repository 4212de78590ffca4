// A race of Level_1_1 played headless (null renderer and audio): the race scene opened by itself
// builds the level and spawns the rider; then 60 s of race time are played (a won race is retried
// from the start, countdown included). Counters: `speedup` (race seconds per wall second),
// `frame_ms` (99th-percentile wall time of one race frame) and `peak_mb` (peak resident memory).
// Goals on this machine: speedup at least 200, frame_ms under 0.5, peak_mb under 150.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppServices.h"
#include "app/MGSceneManager.h"
#include "app/Singleton.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "platform/DeviceFolders.h"
#include "race/GameController.h"
#include "race/InputController.h"
#include "race/LevelManager.h"

namespace fs = std::filesystem;

namespace {

double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

bool RunUntil(eng::Engine& engine, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine.RunFrames(1);
        engine.routines().WaitForWorkers(0.05);
    }
    return true;
}

void BM_RaceLevel_1_1(benchmark::State& state) {
    eng::Log::SetConsoleEnabled(false);
    fs::path dir = fs::temp_directory_path() / ("sp-bench-race-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Player");
    std::ofstream(dir / "Player" / "PlayerData.txt")
        << R"({"didPlayTutorial": true, "selectedWorldIndex": 1, "selectedLevelIndex": 1,
              "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
              "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}}})";
    platform::SetDataFolder(dir.string());
    double raceSeconds = 0.0, wallSeconds = 0.0;
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        SingletonRegistry::ResetAll();
        AppServices::Reset();
        eng::Time::Reset();
        {
            eng::Engine engine;
            GameController::Install();
            MGSceneManager::Init();
            InputController::Init();
            engine.sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single);
            LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
            if (!level || !RunUntil(engine, [&] { return level->GameState == GameState::Playing; })) {
                state.SkipWithError("the race did not start");
                break;
            }
            state.ResumeTiming();
            const int frames = 60 * 60;
            frameMs.clear();
            frameMs.reserve(frames);
            auto begin = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                engine.RunFrames(1);
                frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                if (level->GameState == GameState::Finished) level->ResetGame(true, false, false);
            }
            wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            raceSeconds = frames / 60.0;
            state.PauseTiming();
            engine.Shutdown();
        }
        SingletonRegistry::ResetAll();
        AppServices::Reset();
        DataManager::SetPlayerData(nullptr);
        DataManager::SetDataSheet(nullptr);
        state.ResumeTiming();
    }
    std::sort(frameMs.begin(), frameMs.end());
    state.counters["speedup"] = wallSeconds > 0 ? raceSeconds / wallSeconds : 0.0;
    state.counters["frame_ms"] = frameMs.empty() ? 0.0 : frameMs[frameMs.size() * 99 / 100];
    state.counters["peak_mb"] = PeakResidentMb();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_RaceLevel_1_1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
