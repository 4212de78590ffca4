// The reward screens in the started game: a returning player's first start of a day opens the daily
// bonus calendar before its popup, and a race's coin doubler grant reaches the wallet through the
// race interface's own reward engine.

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "BootTestEnv.h"
#include "economy/rewards/DailyBonusViewController.h"
#include "economy/rewards/RewardManager.h"
#include "economy/rewards/RewardViewController.h"
#include "engine/core/SceneManager.h"
#include "platform/DesktopAnalytics.h"
#include "profile/PlayerData.h"
#include "ui_framework/MGNavigationController.h"

namespace econtest {
namespace {

std::vector<std::string> ScreensReported(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::ifstream in(folder / platform::AppAnalyticsClient::kFile);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.contains("screen")) out.push_back(j["screen"].get<std::string>());
    }
    return out;
}

// The menu that grants the day's bonus is a later library than this program's: the game itself runs.
TEST_F(GameBoot, AReturningPlayersFirstStartOfADayOpensTheCalendar) {
    std::filesystem::path game = std::filesystem::path(SP_BINARY_DIR) / "slidepark";
    if (!std::filesystem::exists(game)) GTEST_SKIP() << "SKIPPED: " << game << " is not built";
    WriteReturningPlayer();
    std::string run = "'" + game.string() + "' --headless --seconds 12 --data-dir '" + folder.string() + "' > '" +
                      (folder / "run.log").string() + "' 2>&1";
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start of the day" : "second start the same day");
        std::filesystem::remove(folder / platform::AppAnalyticsClient::kFile);
        ASSERT_EQ(std::system(run.c_str()), 0) << ReadFile("run.log");
        std::vector<std::string> screens = ScreensReported(folder);
        auto calendar = std::find(screens.begin(), screens.end(), "Daily Bonus");
        if (start == 0) {
            ASSERT_NE(calendar, screens.end()) << ReadFile("run.log");
            // Nobody taps continue: the calendar stays, and the popup of the day's reward waits behind it.
            EXPECT_EQ(std::find(calendar, screens.end(), "Reward Popup"), screens.end());
            std::shared_ptr<PlayerData> saved = SavedProfile();
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->DailyLogins.DailyLoginCount(), 1);
        } else {
            EXPECT_EQ(calendar, screens.end());
        }
    }
}

}  // namespace
}  // namespace econtest
