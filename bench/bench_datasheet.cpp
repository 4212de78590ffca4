// Speed of the two large data-sheet texts at start: parsing the shipped document into the typed
// sheet, and restoring the stored parsed copy. Goal: each under 10 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "data/ParsedDataSheet.h"
#include "data/RawDataSheet.h"
#include "engine/core/Log.h"

namespace {

// Times one data sheet moving between its forms: JSON text to raw sheet to typed sheet, typed
// sheet to stored text, and stored text back to typed sheet. ShippedSheet reads the file from the
// source tree before each timed loop, so disk time stays out of the figures. The restore and write
// benchmarks first go through the same two steps that the parse benchmark times, so they need the
// shipped file too.
std::string ShippedSheet() {
    std::ifstream in(std::string(SP_SOURCE_DIR) + "/resources/IPSpecific/datasheet_initial.json");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_ParseShippedSheet(benchmark::State& state) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    const std::string text = ShippedSheet();
    for (auto _ : state) {
        // Declared inside the loop so that each pass fills an empty raw sheet; building and
        // destroying it is part of the time.
        RawDataSheet raw;
        std::string error;
        if (!RawDataSheet::FromJson(text, raw, &error)) state.SkipWithError(error.c_str());
        auto sheet = ParsedDataSheet::FromRaw(raw, &error);
        benchmark::DoNotOptimize(sheet);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseShippedSheet)->Unit(benchmark::kMillisecond);

void BM_RestoreStoredCopy(benchmark::State& state) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    RawDataSheet raw;
    std::string error;
    RawDataSheet::FromJson(ShippedSheet(), raw, &error);
    const std::string stored = ParsedDataSheet::FromRaw(raw, &error)->ToStoredJson();
    for (auto _ : state) {
        auto sheet = ParsedDataSheet::FromStoredJson(stored, &error);
        if (!sheet) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(sheet);
    }
    // Counts the stored text, not the shipped one, so compare this benchmark with the parse by
    // milliseconds rather than by bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stored.size()));
}
BENCHMARK(BM_RestoreStoredCopy)->Unit(benchmark::kMillisecond);

void BM_WriteStoredCopy(benchmark::State& state) {
    RawDataSheet raw;
    std::string error;
    RawDataSheet::FromJson(ShippedSheet(), raw, &error);
    auto sheet = ParsedDataSheet::FromRaw(raw, &error);
    for (auto _ : state) benchmark::DoNotOptimize(sheet->ToStoredJson());
}
BENCHMARK(BM_WriteStoredCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
