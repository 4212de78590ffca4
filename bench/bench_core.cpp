// Engine core under race load.
// - BM_FrameOf1000MovingObjects: a headless frame in which every one of 1,000 transforms of a nested
//   hierarchy (100 rigs of 10, five levels deep) moves and reads its world position, then its world
//   matrix as its renderer would to draw it. Goal: under 50 us.
// - BM_LoadSceneFile/1000 and /10000: a scene file with components, object references by path and
//   placed templates. Goals: 1,000 objects under 20 ms; 10,000 in at most 12 times the time of 1,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Moves its transform every frame the way riders, rides and props do: roots travel and turn in
// world space, limbs swing locally; each then reads its world position (cameras, effects, pickups)
// and, after the update, its world matrix (what drawing it takes).
class BenchMover : public Component {
public:
    BenchMover() { SetFrameCallbacks(kUpdate | kLateUpdate); }
    void Start() override { step_ = Quat::AngleAxis(speed * (1.0f / 60.0f), axis); }
    void Update() override {
        Transform* t = transform();
        if (!t->parent()) {
            Vector3 p = t->position();
            t->SetPositionAndRotation(p + Vector3(0.0f, 0.0f, 0.1f), Quat::Normalize(t->rotation() * step_));
        } else {
            t->SetLocalRotation(Quat::Normalize(t->localRotation() * step_));
        }
        Vector3 w = t->position();
        sink += w.x + w.y + w.z;
    }
    void LateUpdate() override { sink += transform()->localToWorldMatrix()[3][1]; }
    float speed = 90.0f;
    Vector3 axis{0, 1, 0};
    std::string label;
    Ref<SceneObject> target;
    float sink = 0.0f;

private:
    Quaternion step_{1, 0, 0, 0};
};

ENG_REFLECT {
    Reflect<BenchMover>("BenchMover")
        .Field("speed", &BenchMover::speed)
        .Field("axis", &BenchMover::axis)
        .Field("label", &BenchMover::label)
        .Field("target", &BenchMover::target);
}

// A rider-like rig: root > body > spine > arms > hands, legs and a head: 10 objects, 5 levels.
void BuildRig(Engine& engine, int index) {
    auto make = [&](const char* name, Transform* parent, Vector3 at, float speed) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->transform()->SetLocalPosition(at);
        auto* m = o->AddComponent<BenchMover>();
        m->speed = speed;
        m->axis = Vec::Normalize(Vector3(0.3f, 1.0f, 0.2f * static_cast<float>(index % 5)));
        return o->transform();
    };
    Transform* root = make("Rig", nullptr, Vector3(static_cast<float>(index) * 3.0f, 0.0f, 0.0f), 20.0f);
    Transform* body = make("Body", root, Vector3(0.0f, 1.0f, 0.0f), 15.0f);
    Transform* spine = make("Spine", body, Vector3(0.0f, 0.5f, 0.0f), 10.0f);
    make("Head", spine, Vector3(0.0f, 0.6f, 0.0f), 30.0f);
    Transform* armL = make("ArmL", spine, Vector3(-0.4f, 0.4f, 0.0f), 45.0f);
    make("HandL", armL, Vector3(-0.5f, 0.0f, 0.0f), 60.0f);
    Transform* armR = make("ArmR", spine, Vector3(0.4f, 0.4f, 0.0f), 45.0f);
    make("HandR", armR, Vector3(0.5f, 0.0f, 0.0f), 60.0f);
    make("LegL", body, Vector3(-0.2f, -0.5f, 0.0f), 35.0f);
    make("LegR", body, Vector3(0.2f, -0.5f, 0.0f), 35.0f);
}

void BM_FrameOf1000MovingObjects(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    Engine engine;
    for (int i = 0; i < 100; ++i) BuildRig(engine, i);
    engine.RunFrames(2);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["objects"] = 1000;
}
BENCHMARK(BM_FrameOf1000MovingObjects)->Unit(benchmark::kMicrosecond);

// Groups of 10: the group root, 7 items (each with a component whose fields include a reference to
// an item of the previous group) and a placed two-object template with an override.
std::string SceneFileText(int objects) {
    int groups = objects / 10;
    std::string s = "{\"objects\": [\n";
    for (int r = 0; r < groups; ++r) {
        std::string g = std::to_string(r);
        std::string prev = std::to_string(r > 0 ? r - 1 : 0);
        if (r) s += ",\n";
        s += "{\"name\": \"Group" + g + "\", \"position\": [" + g +
             ", 0, 0], \"components\": [{\"type\": \"BenchMover\", \"speed\": 10}], \"children\": [";
        for (int c = 0; c < 7; ++c) {
            std::string ci = std::to_string(c);
            s += "{\"name\": \"Item" + ci + "\", \"position\": [0, " + ci +
                 ", 0], \"rotation\": [0, 45, 0], \"components\": [{\"type\": \"BenchMover\", \"speed\": " +
                 std::to_string(c * 3) + ", \"axis\": [1, 0, 0], \"label\": \"item\", \"target\": \"Group" + prev +
                 "/Item" + ci + "\"}]}, ";
        }
        s += "{\"template\": \"Templates/BenchBadge\", \"name\": \"Badge\", \"position\": [0, 8, 0], "
             "\"overrides\": {\"Icon\": {\"BenchMover\": {\"label\": \"badge " + g + "\"}}}}";
        s += "]}";
    }
    s += "\n]}\n";
    return s;
}

const char* kBadgeTemplate =
    "{\"name\": \"Badge\", \"components\": [{\"type\": \"BenchMover\", \"target\": \"Icon\"}],"
    " \"children\": [{\"name\": \"Icon\", \"scale\": [0.5, 0.5, 0.5], \"components\": [{\"type\": \"BenchMover\"}]}]}\n";

// Each run times its own size. The run of 10,000 also loads the 1,000-object file between its
// loads (three timed after two that warm it up again, as in a run of its own), so the two sizes are
// compared under the same machine conditions: on a shared machine the clock and the neighbours
// change between two runs enough to move the ratio by half.
void BM_LoadSceneFile(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    const int objects = static_cast<int>(state.range(0));
    std::string oldRoot = Resources::Root();
    fs::path dir = fs::temp_directory_path() / ("sp_bench_core_" + std::to_string(objects));
    fs::create_directories(dir / "Scenes");
    fs::create_directories(dir / "Templates");
    std::ofstream(dir / "Scenes" / "Bench.scene.json") << SceneFileText(objects);
    std::ofstream(dir / "Scenes" / "Bench1000.scene.json") << SceneFileText(1000);
    std::ofstream(dir / "Templates" / "BenchBadge.template.json") << kBadgeTemplate;
    Resources::SetRoot(dir.string());
    std::vector<double> own, of1000;  // seconds per load
    {
        Engine engine;
        SceneManager& sm = engine.sceneManager();
        // One timed load of `path`, checked, unloaded; negative when it did not load whole and clean.
        auto load = [&](const char* path, int count) -> double {
            auto t0 = std::chrono::steady_clock::now();
            Scene* s = sm.LoadSceneNow(path, LoadSceneMode::Additive);
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!s || sm.lastObjectCount() != count || !sm.lastErrors().empty()) return -1.0;
            engine.UnloadSceneNow(s);
            engine.RunFrames(1);  // as the game runs frames between loads: pending starts and lists settle
            return took;
        };
        for (auto _ : state) {
            double took = load("Scenes/Bench", objects);
            state.PauseTiming();
            bool clean = took >= 0.0;
            for (int k = 0; clean && objects != 1000 && k < 5; ++k) {
                double small = load("Scenes/Bench1000", 1000);
                clean = small >= 0.0;
                if (k >= 2) of1000.push_back(small);
            }
            if (!clean) {
                state.SkipWithError("the bench scene did not load whole and clean");
                break;
            }
            own.push_back(took);
            state.ResumeTiming();
        }
    }
    Resources::SetRoot(oldRoot);
    fs::remove_all(dir);
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["objects"] = objects;
    // The goal for 10,000: at most 12 times the load of 1,000 (medians of the interleaved loads; every
    // run has the counter: reporters want the same ones in each).
    double base = objects == 1000 ? median(own) : median(of1000);
    state.counters["times_1000"] = base > 0.0 ? median(own) / base : 0.0;
    // The 1,000 loads' median: alike in both runs when the comparison is fair.
    state.counters["ms_of_1000"] = base * 1e3;
}
BENCHMARK(BM_LoadSceneFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
