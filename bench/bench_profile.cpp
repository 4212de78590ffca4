// Profile: a profile with 200 level scores and 50 unlocks.
// - BM_ProfileSave / BM_ProfileLoad: its file text, made and read back in memory. Goal: each under 5 ms.
// - BM_ProfileSaveToDisk: the text made and written by the game's file store to a file on disk,
//   replaced atomically (temporary file, fsync, rename, fsync of the folder). Goal: under 16 ms, a
//   frame at 60 fps, should a save ever wait on the main thread. The folder is beside this program
//   (SP_BENCH_DIR overrides it), so on a real disk unless that is a RAM disk (the label says so).
#include <benchmark/benchmark.h>

#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/IOUtil.h"
#include "engine/core/Log.h"
#include "engine/data/Files.h"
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

std::filesystem::path BenchFolder() {
    if (const char* dir = std::getenv("SP_BENCH_DIR"); dir && *dir) return std::filesystem::path(dir) / "sp_bench_profile";
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "sp_bench_profile";
}

void BM_ProfileSaveToDisk(benchmark::State& state) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    namespace fs = std::filesystem;
    fs::path dir = BenchFolder();
    fs::create_directories(dir);
    std::string oldFolder = IOUtil::PersistentDataPath();
    IOUtil::SetPersistentDataPath(dir.string());
    struct statfs info {};
    bool ramDisk = ::statfs(dir.c_str(), &info) == 0 && info.f_type == 0x01021994;  // tmpfs: fsync is free
    state.SetLabel(ramDisk ? "on a RAM disk: fsync costs nothing here" : dir.string());
    PlayerData p = MakeProfile();
    for (auto _ : state) {
        std::string text = eng::Json::ToJson(p);
        if (!IOUtil::SaveText(text, "PlayerData", "")) {
            state.SkipWithError("the profile could not be written");
            break;
        }
    }
    IOUtil::SetPersistentDataPath(oldFolder);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ProfileSaveToDisk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
