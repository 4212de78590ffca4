// Track assembly speed. Goals on this machine: the largest campaign level from its file text to bent
// meshes and built collider shapes (frame waits collapsed) in under 50 ms; 100,000 vertices bent
// along a curve in under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "profile/PlayerData.h"
#include "tracks/CubicBSpline3D.h"
#include "tracks/TrackHooks.h"
#include "tracks/TrackManager.h"

using namespace eng;

namespace {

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
