// The track preview scene opened by itself: its race director makes the game flow controller, waits
// for the data sheet and the profile, has the track manager build "Level_1_1" on world 1's
// background, and its camera looks at the start.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppServices.h"
#include "app/Singleton.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "platform/DeviceFolders.h"
#include "race/GameController.h"
#include "race/LevelManager.h"
#include "race/UpdatableManager.h"
#include "tracks/TrackManager.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

TEST(TrackPreviewSceneTest, TheSceneBuildsItsLevelOnItsBackgroundAndLooksAtTheStart) {
    // Singletons, services and the clock outlive a single test in this process, so they are
    // cleared before the run and most of them again after it.
    SingletonRegistry::ResetAll();
    AppServices::Reset();
    Time::Reset();
    // The process id keeps test programs running side by side out of each other's folder. A folder
    // left over from an earlier run is emptied first, so no old profile is found in it.
    fs::path dir = fs::temp_directory_path() / ("sp-trackpreview-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    platform::SetDataFolder(dir.string());
    GameController::Install();
    // Capturing starts before the scene loads, because the line about the built track is logged
    // during the wait below.
    LogCapture log;
    {
        Engine engine;
        ASSERT_NE(engine.sceneManager().LoadSceneNow("TrackPreview"), nullptr);
        ASSERT_TRUE(engine.RunUntil(
            [&] {
                // Each poll gives the background workers a moment to finish; otherwise the polling
                // could use up its limit while a load is still under way.
                engine.routines().WaitForWorkers(0.05);
                // Existence is asked first, as the level manager only appears some time after the
                // scene has loaded.
                return LevelManager::Exists() && LevelManager::Instance()->IsInitialized();
            },
            3000));
        EXPECT_TRUE(GameController::Exists());
        EXPECT_TRUE(UpdatableManager::Exists());
        EXPECT_TRUE(log.Contains(LogLevel::Info, "built track \"Level_1_1\": "));
        TrackManager* tm = TrackManager::Instance();
        // Exactly one track must be registered, and the next line reads it by index, so this check
        // is fatal.
        ASSERT_EQ(tm->tracks->size(), 1u);
        EXPECT_GT((*tm->tracks)[0].totalBlockCounter, 10);
        engine.RunFrames(3);
        EXPECT_NE(engine.GetSceneByName("GameBackground_World_1"), nullptr);
        Camera* main = Camera::main();
        ASSERT_NE(main, nullptr);
        Vector3 start = tm->GetStartingPosition(std::nullopt);
        EXPECT_LT(Vec::Distance(main->transform()->position(), start), 40.0f);
        // The camera must face within 60 degrees of +Z, the cosine of 60 degrees being 0.5;
        // nearness alone would also accept a camera that looks away.
        EXPECT_GT(Vec::Dot(main->transform()->forward(), Vector3(0, 0, 1)), 0.5f);
        engine.Shutdown();
    }
    RenderSettings::Reset();
    SingletonRegistry::ResetAll();
    AppServices::Reset();
    DataManager::SetPlayerData(nullptr);
    DataManager::SetDataSheet(nullptr);
    // With an error code the clean-up does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
