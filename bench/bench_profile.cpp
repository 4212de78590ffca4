// Profile: turning a profile with 200 level scores and 50 unlocks into its file text and back
// (goal: each under 5 ms, the fsync aside).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/data/JsonRecord.h"
#include "profile/PlayerData.h"

namespace {

PlayerData MakeProfile() {
    PlayerData p;
    for (int i = 0; i < 200; ++i) {
        PlayerLevelScore s;
        s.levelIdentifier = i + 1;
        s.highScore = 100000 + i * 37;
        s.fastestTime = 42.5f + static_cast<float>(i) * 0.25f;
        s.didCollectDiamond = (i % 3) == 0;
        p.LevelScores.levelScores.push_back(s);
        p.WorldmapUnlocks.data.push_back({i + 1, true, false});
    }
    for (int i = 0; i < 25; ++i) {
        PlayerCharacterUnlock c;
        c.identifier = "CH_rider_" + std::to_string(i);
        c.statOneUpgradeCounter = i % 20;
        p.CharacterUnlocks.playerCharacterUnlocks.push_back(c);
        PlayerRideUnlock r;
        r.identifier = "RI_ride_" + std::to_string(i);
        r.statTwoUpgradeCounter = i % 20;
        p.RideUnlocks.playerRideUnlocks.push_back(r);
    }
    p.Currencies.currencyData.latestUpdateTimeUTC = 638712345678901237;
    return p;
}

void BM_ProfileSave(benchmark::State& state) {
    PlayerData p = MakeProfile();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = eng::Json::ToJson(p);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);

void BM_ProfileLoad(benchmark::State& state) {
    std::string text = eng::Json::ToJson(MakeProfile());
    for (auto _ : state) {
        PlayerData back;
        bool ok = eng::Json::FromJson(text, back, nullptr);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
