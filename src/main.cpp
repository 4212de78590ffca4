// slidepark: options, engine boot, first scene.
#include <cstdio>
#include <filesystem>

#include "engine/core/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/RemoteSettings.h"
#include "engine/render/AppLoop.h"
#include "menus/GameServices.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DeviceFolders.h"
#include "race/CampaignStartOption.h"
#include "race/GameController.h"

int main(int argc, char** argv) {
    std::string error;
    auto parsed = eng::AppOptions::Parse(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "slidepark: %s\nTry 'slidepark --help'.\n", error.c_str());
        return 2;
    }
    eng::AppOptions options = *parsed;
    if (options.help) {
        std::fputs(eng::AppOptions::Usage().c_str(), stdout);
        return 0;
    }
    if (!options.logFile.empty() && !eng::Log::SetFile(options.logFile)) {
        std::fprintf(stderr, "slidepark: cannot write the log file '%s'\n", options.logFile.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec || !std::filesystem::is_directory(options.dataDir)) {
        std::fprintf(stderr, "slidepark: cannot use the data folder '%s'\n", options.dataDir.c_str());
        return 2;
    }
    eng::AppOptions::SetCurrent(options);
    // Nobody can tap the consent screen of a headless run; SLIDEPARK_CONSENT chooses the answer.
    if (!platform::DesktopSdkConsent::Configure(options.headless, &error)) {
        std::fprintf(stderr, "slidepark: %s\n", error.c_str());
        return 2;
    }
    platform::SetDataFolder(options.dataDir);
    // The remote settings in force at start ("remote_settings.json" in the data folder, if any).
    eng::RemoteSettings::Refresh();

    eng::EngineConfig config;
    config.headless = options.headless;
    eng::Engine engine(config);
    eng::Log::Infof("main", "slidepark starting ({}, data folder {})", options.headless ? "headless" : "window",
                    options.dataDir);

    // The game's subsystems register with the start-up's hooks, lowest first.
    GameServices::InstallAll();

    // Start in the asked scene or the first of the build list. A campaign track's name ("Level_1_1")
    // runs the normal start-up to the main menu and then starts that level from it; "LevelEditor"
    // opens the level editor from it.
    eng::SceneManager& scenes = engine.sceneManager();
    bool campaignStart = !options.scene.empty() && CampaignStartOption::StartsFromMenu(options.scene);
    std::string first =
        options.scene.empty() || campaignStart ? scenes.GetScenePathByBuildIndex(0) : options.scene;
    if (scenes.ResolveScenePath(first).empty()) {
        std::fprintf(stderr, "slidepark: no scene '%s'\n", first.c_str());
        return 2;
    }
    if (!scenes.LoadSceneNow(first, eng::LoadSceneMode::Single)) return 1;
    if (campaignStart) CampaignStartOption::Arm(options.scene);

    eng::AppLoopOptions loop;
    loop.headless = options.headless;
    loop.frames = options.frames;
    loop.seconds = options.seconds;
    loop.screenshotPath = options.screenshot;
    int code = eng::RunAppLoop(engine, loop);
    eng::Log::Infof("main", "slidepark stopping after {} frames", eng::Time::frameCount());
    engine.Shutdown();
    return code;
}
