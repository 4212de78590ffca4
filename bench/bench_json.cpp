// JSON record round trips of a document of about 1 MB (goal: at least 50 MB/s each way).
#include <benchmark/benchmark.h>

#include "engine/data/JsonRecord.h"

namespace {

// Builds one repeatable sheet of nested records and times writing it as JSON, reading it back into
// records, and parsing it into a generic tree. MakeSheet fills rows from a fixed seed until their
// text is large enough, and Sheet keeps the result for all three benchmarks. Each calls Sheet
// before its loop, so building the document is never timed.
struct BenchReward {
    std::string identifier;
    int gold = 0;
    int diamonds = 0;
    float multiplier = 1;
};
SP_JSON_FIELDS(BenchReward, identifier, gold, diamonds, multiplier)

struct BenchRow {
    int id = 0;
    std::string identifier;
    std::string rideName;
    int64_t unlockedTicks = 0;
    float startingSpeed = 0;
    float maxSpeed = 0;
    double distance = 0;
    bool premium = false;
    std::vector<int> levels;
    std::vector<BenchReward> rewards;
};
SP_JSON_FIELDS(BenchRow, id, identifier, rideName, unlockedTicks, startingSpeed, maxSpeed, distance, premium, levels,
               rewards)

struct BenchSheet {
    std::string version;
    std::vector<BenchRow> rows;
};
SP_JSON_FIELDS(BenchSheet, version, rows)

BenchSheet MakeSheet(size_t targetBytes) {
    BenchSheet s;
    s.version = "2024.06.01";
    uint32_t x = 12345;
    // Unsigned arithmetic wraps at 2^32, so the sequence is the same on each run. Adding or
    // reordering draws changes the values after them. Multiplier and increment are both odd, so
    // the low bit flips at each draw; a row takes 23 draws, which makes premium alternate: false
    // for row 0, true for row 1.
    auto next = [&] { return x = x * 1664525u + 1013904223u; };
    // The size is checked only once per 100 rows, because each check writes the whole sheet; the
    // text can therefore pass the target by up to one batch.
    while (eng::Json::ToJson(s).size() < targetBytes) {
        for (int k = 0; k < 100; ++k) {
            BenchRow r;
            r.id = static_cast<int>(s.rows.size());
            r.identifier = "RI_ride_" + std::to_string(r.id);
            r.rideName = "A \"quoted\" ride name \xC3\xA9 number " + std::to_string(next() % 1000);
            // These values lie far above 2^53, where doubles are 128 apart, so a reader that went
            // through double would lose the low digits.
            r.unlockedTicks = 638000000000000000 + static_cast<int64_t>(next());
            r.startingSpeed = static_cast<float>(next() % 10000) / 7.0f;
            r.maxSpeed = static_cast<float>(next()) * 1e-5f;
            r.distance = static_cast<double>(next()) / 3.0;
            r.premium = next() % 2 == 0;
            for (int i = 0; i < 8; ++i) r.levels.push_back(static_cast<int>(next() % 100000));
            for (int i = 0; i < 3; ++i) {
                r.rewards.push_back({"PW_prize_" + std::to_string(i), static_cast<int>(next() % 5000),
                                     static_cast<int>(next() % 50), 1.0f + static_cast<float>(next() % 100) / 100.0f});
            }
            s.rows.push_back(std::move(r));
        }
    }
    return s;
}

// The static is built on the first call and shared from then on; 1u << 20 asks for at least
// 1,048,576 bytes, which at 50 MB/s takes about 21 ms.
const BenchSheet& Sheet() {
    static const BenchSheet s = MakeSheet(1u << 20);
    return s;
}

void BM_JsonWrite1MB(benchmark::State& state) {
    const BenchSheet& s = Sheet();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = eng::Json::ToJson(s);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_JsonWrite1MB)->Unit(benchmark::kMillisecond);

void BM_JsonRead1MB(benchmark::State& state) {
    std::string text = eng::Json::ToJson(Sheet());
    for (auto _ : state) {
        // A new record for each pass, so the cost of growing its rows and strings is counted every
        // time.
        BenchSheet back;
        std::string err;
        if (!eng::Json::FromJson(text, back, &err)) state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(back.rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonRead1MB)->Unit(benchmark::kMillisecond);

// Reads the same text as BM_JsonRead1MB but fills no BenchSheet, so its time leaves out the typed
// records.
void BM_JsonTreeParse1MB(benchmark::State& state) {
    std::string text = eng::Json::ToJson(Sheet());
    for (auto _ : state) {
        eng::Json::Tree tree;
        std::string err;
        if (!eng::Json::Parse(text, tree, &err)) state.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(&tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonTreeParse1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
