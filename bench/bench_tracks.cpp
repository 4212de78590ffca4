// Track assembly speed. Goals on this machine:
// - BM_AssembleLevelInGame: a campaign level built as the race scene builds it, through the level
//   manager and the track manager's routines, every loading frame of the game's own loop counted
//   (the pieces spawned and rebuilt one a frame, the in-race interface loading beside them).
//   Level_3_59 (375 pieces) in under 150 ms; a rebuild frame at the end costs what one at the
//   start does (`late/early` near 1), however many pieces stand in the scene by then.
// - BM_AssembleLevel: the largest campaign level from its file text to bent meshes and built
//   collider shapes (frame waits collapsed) in under 50 ms.
// - BM_BendVertices: 100,000 vertices bent along a curve in under 5 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/AppServices.h"
#include "app/MGSceneManager.h"
#include "app/Singleton.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/InputController.h"
#include "race/LevelManager.h"
#include "tracks/CubicBSpline3D.h"
#include "tracks/TrackHooks.h"
#include "tracks/TrackManager.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The race scene opened as the game opens it, with a profile that selects world/level: the level
// manager loads the in-race interface and hands the track to the track manager. Every frame from
// the one that starts the track load to the one that ends it is timed.
void BM_AssembleLevelInGame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    const int world = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
    fs::path dir = fs::temp_directory_path() / ("sp-bench-assemble-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Player");
    std::ofstream(dir / "Player" / "PlayerData.txt")
        << "{\"didPlayTutorial\": true, \"selectedWorldIndex\": " << world << ", \"selectedLevelIndex\": " << level
        << ", \"CharacterSkinSelections\": {\"mainSelectedSkin\": {\"identifier\": \"CH_Mia\"}},"
           " \"RideSkinSelections\": {\"mainSelectedSkin\": {\"identifier\": \"RI_Tube\"}}}";
    platform::SetDataFolder(dir.string());
    std::vector<double> totals, earlies, lates, longest;
    int frames = 0, pieces = 0, rebuilds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SingletonRegistry::ResetAll();
        AppServices::Reset();
        Time::Reset();
        bool ok = false;
        {
            Engine engine;
            GameController::Install();
            MGSceneManager::Init();
            InputController::Init();
            engine.sceneManager().LoadSceneNow("Scenes/GameEndless", LoadSceneMode::Single);
            TrackManager* manager = TrackManager::Exists() ? TrackManager::Instance() : nullptr;
            // The scene opened by itself races its own track names; the menu's start button would
            // name the selected level, as here.
            if (LevelManager::Exists())
                LevelManager::Instance()->TrackNames = {"Level_" + std::to_string(world) + "_" + std::to_string(level)};
            // Every loading frame, and apart the frames that rebuild one piece each (all pieces
            // spawned, the load not yet done): the ones that show a frame's cost growing with the scene.
            std::vector<double> frameMs, rebuildMs;
            bool started = false;
            size_t spawned = 0;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (manager && !manager->AllTracksLoaded() && std::chrono::steady_clock::now() < deadline) {
                auto t0 = std::chrono::steady_clock::now();
                engine.RunFrames(1);
                double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                started = started || !manager->trackContainers.empty();
                if (started) frameMs.push_back(ms);
                size_t now = manager->tracks->empty() ? 0 : manager->tracks->front().buildingBlocks.size();
                const auto& data = manager->tracks->empty() ? std::nullopt : manager->tracks->front().trackData;
                if (data && now == spawned && now == data->Blocks.size() && !manager->AllTracksLoaded()) rebuildMs.push_back(ms);
                spawned = now;
                // The track text is parsed on a worker: the game's frames go on meanwhile; here the
                // frame after the parse is only taken once it is there, as a fast machine would.
                engine.routines().WaitForWorkers(0.05);
            }
            ok = manager && manager->AllTracksLoaded() && !frameMs.empty();
            if (ok) {
                double total = 0.0;
                for (double ms : frameMs) total += ms;
                totals.push_back(total);
                longest.push_back(*std::max_element(frameMs.begin(), frameMs.end()));
                // A short level has few rebuild frames: a quarter is at least one of them.
                size_t q = std::max<size_t>(1, rebuildMs.size() / 4);
                if (!rebuildMs.empty()) earlies.push_back(Median(std::vector<double>(rebuildMs.begin(), rebuildMs.begin() + static_cast<std::ptrdiff_t>(q))));
                if (!rebuildMs.empty()) lates.push_back(Median(std::vector<double>(rebuildMs.end() - static_cast<std::ptrdiff_t>(q), rebuildMs.end())));
                frames = static_cast<int>(frameMs.size());
                pieces = manager->GetTotalBlocksUsed();
                rebuilds = static_cast<int>(rebuildMs.size());
            }
            engine.Shutdown();
        }
        SingletonRegistry::ResetAll();
        AppServices::Reset();
        DataManager::SetPlayerData(nullptr);
        DataManager::SetDataSheet(nullptr);
        if (!ok) {
            state.SkipWithError("the level was not built");
            break;
        }
        state.ResumeTiming();
    }
    // Medians over the iterations; the loading frames' own times, not the set-up around them.
    state.counters["assemble_ms"] = Median(totals);
    state.counters["frames"] = frames;
    // The longest loading frame: the one that spawns the pieces.
    state.counters["longest_ms"] = Median(longest);
    state.counters["pieces"] = pieces;
    state.counters["rebuild_frames"] = rebuilds;
    // A rebuild frame in the first and in the last quarter of the rebuilds.
    state.counters["early_us"] = Median(earlies) * 1e3;
    state.counters["late_us"] = Median(lates) * 1e3;
    state.counters["late/early"] = Median(earlies) > 0.0 ? Median(lates) / Median(earlies) : 0.0;
    state.SetLabel("Level_" + std::to_string(world) + "_" + std::to_string(level));
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_AssembleLevelInGame)->Args({1, 1})->Args({3, 59})->Unit(benchmark::kMillisecond)->Iterations(5);

// The level with the most blocks of the campaign.
std::string LargestLevel() {
    std::string best;
    size_t most = 0;
    for (int id = 1; id <= 60; ++id) {
        std::string name = "Level_" + std::to_string((id - 1) / 20 + 1) + "_" + std::to_string(id);
        auto t = Track::InternalLoadTrack(Track::LoadJson(name, TrackFileLocation::InternalFolder).value_or(""));
        if (t && t->Blocks.size() > most) {
            most = t->Blocks.size();
            best = name;
        }
    }
    return best;
}

void BM_AssembleLevel(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    // As in a race scene: a race director is there, so the pieces dress themselves with fixtures.
    TrackHooks::Get().levelManagerExists = [] { return true; };
    auto profile = std::make_shared<PlayerData>();
    DataManager::SetPlayerData(profile);
    auto* manager = engine.CreateObject("Track Manager")->AddComponent<TrackManager>();
    for (int w = 1; w <= 3; ++w)
        manager->segmentSets.push_back(
            Resources::Load<TrackSegmentSet>("IPSpecific/Track Data/SegmentSets/World" + std::to_string(w)));
    const std::string name = LargestLevel();
    const std::string text = Track::LoadJson(name, TrackFileLocation::InternalFolder).value_or("");
    // Templates load once per level load; the first build warms the file caches as a first race would.
    {
        TrackLoadData warm(name, TrackFileLocation::InternalFolder);
        auto* c = engine.CreateObject("Warm")->AddComponent<TrackContainer>();
        manager->BuildTrackNow(warm, *c, *Track::InternalLoadTrack(text));
        engine.DestroyImmediate(c->gameObject());
    }
    int pieces = 0, triangles = 0;
    for (auto _ : state) {
        manager->cachedPieceTemplates.clear();
        auto track = Track::InternalLoadTrack(text);
        TrackLoadData load(name, TrackFileLocation::InternalFolder);
        auto* c = engine.CreateObject("Track Container")->AddComponent<TrackContainer>();
        profile->selectedWorldIndex = track->WorldIndex;
        manager->BuildTrackNow(load, *c, *track);
        triangles = 0;
        for (auto& p : load.buildingBlocks)
            if (auto* tp = dynamic_cast<TrackPiece*>(p.Get())) {
                benchmark::DoNotOptimize(tp->meshCollider->EnsureShape());
                triangles += tp->ColliderTriangleCount();
            }
        pieces = load.totalBlockCounter;
        state.PauseTiming();
        engine.DestroyImmediate(c->gameObject());
        state.ResumeTiming();
    }
    state.counters["pieces"] = pieces;
    state.counters["collider triangles"] = triangles;
    state.SetLabel(name);
    DataManager::SetPlayerData(nullptr);
    TrackHooks::Reset();
}
BENCHMARK(BM_AssembleLevel)->Unit(benchmark::kMillisecond);

void BM_BendVertices(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Engine engine;
    auto curve = std::make_shared<Topology::CubicBSpline3D>();
    curve->Positions = {{-10, 2, 0}, {0, 0, 0}, {10, -3, 0}, {20, -4, 0}, {30, -10, 0}, {40, -11, 0}};
    curve->UpVectors = std::vector<Vector3>(6, Vector3(0, 1, 0));
    curve->OnEnable();
    auto set = Resources::Load<TrackSegmentSet>("IPSpecific/Track Data/SegmentSets/World1");
    auto* piece = engine.CreateObject("Piece")->AddComponent<TrackPiece>();
    piece->Curve = curve;
    piece->SegmentSet = set;
    piece->Init();
    std::vector<Vector3> source(100000), normals(100000, Vector3(0, 1, 0));
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = Vector3(piece->MeshLength * static_cast<float>(i) / static_cast<float>(source.size()),
                            static_cast<float>(i % 7) * 0.2f, static_cast<float>(i % 11) * 0.2f - 1.0f);
    std::vector<Vector3> pos, nrm;
    for (auto _ : state) {
        state.PauseTiming();
        pos = source;
        nrm = normals;
        state.ResumeTiming();
        piece->BendVertices(pos, &nrm);
        benchmark::DoNotOptimize(pos.data());
    }
    state.counters["vertices"] = static_cast<double>(source.size());
}
BENCHMARK(BM_BendVertices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
