// The start-up's track-piece version check against a hostile game server, in the running game: whatever
// the server answers, the splash ends, the answer's popup shows over the menu and a race asked for
// on the command line starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/AppServices.h"
#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/PopupController.h"
#include "app/Singleton.h"
#include "app/SplashScreenShower.h"
#include "app/UIExtensions.h"
#include "app/WebRequest.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataServices.h"
#include "economy/EconomyServices.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Application.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Screen.h"
#include "menus/GameServices.h"
#include "menus/MenusLinks.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DeviceFolders.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileServices.h"
#include "race/CampaignStartOption.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/Nubra.h"
#include "services/NubraPrivacyPolicy.h"
#include "services/NubraServices.h"
#include "services/NubraWalletUtil.h"
#include "services/ServicesHooks.h"
#include "support/GameStatics.h"
#include "support/LoopbackServer.h"

namespace {

constexpr const char* kReturningPlayer = R"({"didPlayTutorial": true,
 "CharacterSkinSelections": {"mainSelectedSkin": {"identifier": "CH_Mia"}},
 "RideSkinSelections": {"mainSelectedSkin": {"identifier": "RI_Tube"}},
 "CharacterUnlocks": {"playerCharacterUnlocks": [{"identifier": "CH_Mia"}]},
 "RideUnlocks": {"playerRideUnlocks": [{"identifier": "RI_Tube"}]},
 "selectedWorldIndex": 1, "selectedLevelIndex": 1})";

struct Answer {
    const char* name;
    int status;  // 0: nothing listens
    const char* body;
    const char* popup;
    bool silent = false;  // the headers, then nothing more
};

class VersionCheckStartUp : public ::testing::TestWithParam<Answer> {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("sp_version_startup_" + std::to_string(::getpid()) + "_" + GetParam().name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Player");
        std::ofstream(folder / "Player" / "PlayerData.txt") << kReturningPlayer;
        platform::SetDataFolder(folder.string());
    }
    void TearDown() override {
        engine.reset();
        sptest::ResetGameStatics();
        UIExtensions::ResetStatics();
        MenusLinks::ResetStatics();
        WebRequestBase::server_url().clear();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Boot(const std::string& serverUrl) {
        sptest::ResetGameStatics();
        platform::DesktopSdkConsent::settings().autoAnswer = platform::DesktopSdkConsent::AutoAnswer::Accept;
        eng::Application::SetSystemLanguage(eng::SystemLanguage::English);
        eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
        eng::Screen::SetSize(1280, 720);
        WebRequestBase::server_url() = serverUrl;
        eng::EngineConfig config;
        config.headless = true;
        engine = std::make_unique<eng::Engine>(config);
        GameServices::InstallAll();  // as the game's start does
        // As the command line's "--scene Level_1_1" does.
        ASSERT_TRUE(CampaignStartOption::Arm("Level_1_1"));
        std::string first = engine->sceneManager().GetScenePathByBuildIndex(0);
        ASSERT_NE(engine->sceneManager().LoadSceneNow(first, eng::LoadSceneMode::Single), nullptr);
    }
    bool RunRealUntil(const std::function<bool()>& done, double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    std::string ActivePopup() {
        auto* c = engine->FindObjectOfType<PopupController>();
        const std::string* id = c ? c->ActiveIdentifier() : nullptr;
        return id ? *id : "";
    }

    std::filesystem::path folder;
    std::unique_ptr<eng::Engine> engine;
};

TEST_P(VersionCheckStartUp, TheSplashEndsThePopupShowsOverTheMenuAndTheRaceStarts) {
    const Answer a = GetParam();
    sptest::LoopbackServer server;
    std::string url = "http://127.0.0.1:" + std::to_string(sptest::LoopbackServer::UnusedPort());
    if (a.status) {
        auto reply = sptest::LoopbackServer::Response::Text(a.body, a.status);
        if (a.silent) {
            reply.trickle = true;
            reply.trickleBytes = 0;
        }
        server.Reply("GET", "/settings/trackpiecesgameversion", reply);
        url = server.Url();
    }
    eng::LogCapture log;
    Boot(url);
    // Frame by frame until the race asked for plays: the first popup seen, and whether it
    // was up over the menu (the launch scene gone, the splash done).
    std::string seen;
    bool overMenu = false;
    bool raced = RunRealUntil(
        [&] {
            if (seen.empty() && !(seen = ActivePopup()).empty())
                overMenu = !MGSceneManager::HasSceneLoaded("LaunchScene") && SplashScreenShower::IsDoneWithSplashScreens;
            return log.Contains("Race playing");
        },
        60);
    EXPECT_TRUE(raced) << "launch scene loaded " << MGSceneManager::HasSceneLoaded("LaunchScene") << ", popup "
                       << ActivePopup();
    EXPECT_TRUE(log.Contains("Starting Level_1_1 from the main menu"));
    EXPECT_EQ(seen, a.popup);
    if (a.popup[0]) {
        EXPECT_TRUE(overMenu);
    }
    // An answer that shows nothing may be overtaken by the race the option starts (the menu, and
    // its check with it, are unloaded); an answer with a popup was asked for.
    if (a.status && a.popup[0]) {
        EXPECT_FALSE(server.Requests("GET", "/settings/trackpiecesgameversion").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VersionCheckStartUp,
    ::testing::Values(Answer{"True", 200, R"({"content":{"data":true}})", ""},
                      Answer{"False", 200, R"({"content":{"data":false}})", "PopupAppUpdate"},
                      Answer{"Number", 200, R"({"content":{"data":7}})", "error_generic"},
                      Answer{"Garbage", 200, "<html>\x01\xff", "error_generic"},
                      Answer{"ServerError", 500, R"({"content":{"data":true}})", "error_generic"},
                      Answer{"ErrorCode", 200, R"({"error":"maintenance"})", "error_generic"},
                      Answer{"NoServer", 0, "", "error_generic"},
                      // The check has no time limit: it never answers, and nothing waits for it.
                      Answer{"Silence", 200, R"({"content":{"data":false}})", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
