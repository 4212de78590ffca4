#pragma once
// The whole game started as a player starts it, headless or in a window under Xvfb: fresh engine and
// static state over one data folder per test, every subsystem installed as the executable does,
// the first scene of the build list, and helpers to read what the desktop stand-ins wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "platform/DesktopStore.h"

class PlayerData;

namespace econtest {

class GameBoot : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One run of the game over the test's data folder (a restart when one runs).
    void Boot(bool window = false);
    void Stop();
    // Frames with a little real time between them, so the workers (files, HTTP) can finish.
    bool RunRealUntil(const std::function<bool()>& done, double seconds = 30.0);
    bool InMenu() const;
    // The menu's first seconds: the splash's fade runs on game time, which a busy machine's slow
    // frames stretch, so the wait lasts until the splash scene is gone (at least `seconds`).
    bool WaitForSplashGone(double seconds = 3.0);
    // Taps OK on each reward popup once its items have come in and its screen stands still, until
    // the reward screens are gone (a tap while one animates or slides is ignored by the game).
    bool TapThroughRewards(double seconds = 30.0);

    // The data folder's files.
    std::vector<nlohmann::json> StoreCalls() const;
    std::vector<nlohmann::json> StoreCalls(const std::string& call) const;
    std::vector<nlohmann::json> Tracking(const std::string& event) const;
    void WriteFile(const std::string& name, const std::string& text) const;
    std::string ReadFile(const std::string& name) const;
    // The profile as saved on disk; null when there is none.
    std::shared_ptr<PlayerData> SavedProfile() const;
    // A profile on disk as a returning player has it: the tutorial done.
    void WriteReturningPlayer(const std::function<void(PlayerData&)>& edit = nullptr) const;

    std::filesystem::path folder;
    std::unique_ptr<eng::Engine> engine;
};

}  // namespace econtest
