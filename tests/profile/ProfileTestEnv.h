#pragma once
// The profile's test bench: a temporary data folder, a headless engine, a small data sheet the tables
// can reason about, a new installed profile, a clock fixed at 2024-03-10 10:00:00 UTC and the profile's
// hooks reset to their stand-ins (saves recorded instead of written unless a test asks otherwise).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ParsedDataSheet.h"
#include "engine/core/Engine.h"
#include "engine/data/WallClock.h"
#include "profile/PlayerData.h"

namespace proftest {

// Characters CH_A (stats 2/1/0 of 5/5/5, 100 gold or 10 diamonds), CH_B (fixed ride RI_B), CH_FREE
// (owned from the start), CH_F (female); rides RI_A, RI_B (fixed character CH_B), RI_FREE. Stat steps
// 1..5 cost 100 x step gold and 2 x step diamonds (no row for step 6). Player levels 1..4 at 0, 100,
// 250 and 500 xp (each rewards 10 x level gold). Levels 1..3 in world 1, 4..5 in world 2, star times
// 30/40/50 s. Cooldown "facebook_tease" 3600 s. Packs 2, 3 (gold 100 + CH_ALL), 5 (RI_A), 7 (a
// "PACK_5" prize, no amount). Achievement 7 pays 10 diamonds. Quest settings: 1 replacement, 3
// tickets a day, 5 for the grand prize, 1 quest per type, 3 days of rest; 2 try-outs a day.
std::shared_ptr<ParsedDataSheet> SmallSheet();

class ProfileTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    PlayerData& Profile() { return *DataManager_PlayerData(); }
    // Saves asked through the one save entry: whether online, and the answer still owed.
    struct SaveRequest {
        bool online;
        std::function<void(bool)> answer;
    };
    std::vector<SaveRequest> saves;
    void AnswerSaves(bool ok);

    // Fixes "now" in UTC; the local zone stays as set (UTC unless SetZone).
    void SetUtc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0);
    void SetZone(int offsetMinutes);

    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::ManualClock> clock;

private:
    static std::shared_ptr<PlayerData> DataManager_PlayerData();
};

}  // namespace proftest
