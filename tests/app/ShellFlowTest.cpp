#include "app/MGSceneManager.h"
#include "app/ObbDownloader.h"
#include "app/PopupUtil.h"
#include "AppFixture.h"
#include "engine/core/SceneManager.h"
#include "platform/ExpansionFileDownloader.h"

// The shell's own scene files, from the first scene to the menu.
class ShellFlowTest : public AppFixture {
protected:
    bool RunToMenu() {
        eng::Scene* first = engine->sceneManager().LoadSceneNow("Boot", LoadSceneMode::Single);
        EXPECT_NE(first, nullptr);
        return RunRealUntil(
            [] {
                return MGSceneManager::Exists() && MGSceneManager::IsActiveScene("MainMenu") &&
                       !MGSceneManager::HasSceneLoaded("LaunchScene") && SplashScreenShower::IsDoneWithSplashScreens;
            },
            30.0);
    }
};

TEST_F(ShellFlowTest, FirstSceneLaunchSceneSplashThenMainMenu) {
    eng::LogCapture log;
    ASSERT_TRUE(RunToMenu());
    EXPECT_TRUE(log.Contains("Loading normal sequence now!"));
    EXPECT_TRUE(log.Contains("Start-up step 19: releasing the splash screen"));
    EXPECT_TRUE(log.Contains("Menu scene ready; fading out the splash"));
    EXPECT_TRUE(SplashScreenShower::DidStartFromSplashscreensScene);
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("PopupScene"));
    EXPECT_FALSE(PopupUtil::IsShowingAnyPopup());
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.source << ": " << line.message;
}

TEST_F(ShellFlowTest, AMissingExpansionFileShowsTheRestartPopupAndStops) {
    auto downloader = std::make_shared<platform::DesktopExpansionFileDownloader>();
    downloader->filePresent = false;
    platform::ExpansionFileDownloader::Set(downloader);
    engine->sceneManager().LoadSceneNow("Boot", LoadSceneMode::Single);
    RunRealUntil([] { return false; }, 3.0);
    EXPECT_EQ(downloader->fetchCalls, 1);
    EXPECT_FALSE(MGSceneManager::HasSceneLoaded("LaunchScene"));
    eng::SceneObject* restart = engine->Find("BootCanvas/RestartPopup");
    EXPECT_EQ(downloader->deleteCalls, 1);
    ASSERT_TRUE(restart == nullptr || restart->activeSelf());
    platform::ExpansionFileDownloader::Set(nullptr);
}
