// Engine core: a headless frame with 1,000 updating objects (goal < 50 us) and loading a scene file
// of 1,000 objects (goal < 20 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class BenchSpinner : public Component {
public:
    BenchSpinner() { SetFrameCallbacks(kUpdate); }
    void Update() override { angle += speed * Time::deltaTime(); }
    float speed = 90.0f;
    float angle = 0.0f;
    Vector3 axis{0, 1, 0};
    std::string label;
};

ENG_REFLECT {
    Reflect<BenchSpinner>("BenchSpinner")
        .Field("speed", &BenchSpinner::speed)
        .Field("axis", &BenchSpinner::axis)
        .Field("label", &BenchSpinner::label);
}

void FrameOf1000Objects(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    Engine engine;
    for (int i = 0; i < 1000; ++i) engine.CreateObject("o" + std::to_string(i))->AddComponent<BenchSpinner>();
    engine.RunFrames(2);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["objects"] = 1000;
}
BENCHMARK(FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

// 100 roots of 10 objects each, every object with a component and a few field values.
std::string SceneOf1000Objects() {
    std::string s = "{\"objects\": [\n";
    for (int r = 0; r < 100; ++r) {
        if (r) s += ",\n";
        s += "{\"name\": \"Group" + std::to_string(r) + "\", \"position\": [" + std::to_string(r) +
             ", 0, 0], \"components\": [{\"type\": \"BenchSpinner\", \"speed\": 10}], \"children\": [";
        for (int c = 0; c < 9; ++c) {
            if (c) s += ", ";
            s += "{\"name\": \"Item" + std::to_string(c) + "\", \"position\": [0, " + std::to_string(c) +
                 ", 0], \"rotation\": [0, 45, 0], \"components\": [{\"type\": \"BenchSpinner\", \"speed\": " +
                 std::to_string(c * 3) + ", \"axis\": [1, 0, 0], \"label\": \"item\"}]}";
        }
        s += "]}";
    }
    s += "\n]}\n";
    return s;
}

void LoadSceneFileOf1000Objects(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    std::string oldRoot = Resources::Root();
    fs::path dir = fs::temp_directory_path() / "sp_bench_core";
    fs::create_directories(dir / "Scenes");
    std::ofstream(dir / "Scenes" / "Bench1000.scene.json") << SceneOf1000Objects();
    Resources::SetRoot(dir.string());
    {
        Engine engine;
        SceneManager& sm = engine.sceneManager();
        for (auto _ : state) {
            Scene* s = sm.LoadSceneNow("Scenes/Bench1000", LoadSceneMode::Additive);
            state.PauseTiming();
            if (!s || sm.lastObjectCount() != 1000 || !sm.lastErrors().empty()) {
                state.SkipWithError("the bench scene did not load as 1,000 objects");
                break;
            }
            engine.UnloadSceneNow(s);
            state.ResumeTiming();
        }
    }
    Resources::SetRoot(oldRoot);
    fs::remove_all(dir);
}
BENCHMARK(LoadSceneFileOf1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
