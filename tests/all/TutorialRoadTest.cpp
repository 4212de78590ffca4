// A new player's road through the tutorial, headless on the real scenes: the game starts with no
// profile, the main menu shows the first-run screen, scripted taps and keys pass the steps in order,
// and every step reaches the publisher's tracking file as its milestone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppServices.h"
#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/Singleton.h"
#include "app/SplashScreenShower.h"
#include "app/UIExtensions.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataServices.h"
#include "economy/EconomyServices.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Application.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "menus/MenusLinks.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DesktopServicesSdk.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileServices.h"
#include "race/GameController.h"
#include "race/Tutorial.h"
#include "race/TutorialViewController.h"
#include "services/Nubra.h"
#include "services/NubraPrivacyPolicy.h"
#include "services/NubraServices.h"
#include "services/NubraWalletUtil.h"
#include "services/ServicesHooks.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

class TutorialRoad : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("sp_tutorial_road_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        platform::SetDataFolder(folder.string());
        ResetStatics();
        platform::DesktopSdkConsent::settings().autoAnswer = platform::DesktopSdkConsent::AutoAnswer::Accept;
        eng::Application::SetSystemLanguage(eng::SystemLanguage::English);
        eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
        eng::Screen::SetSize(1280, 720);
        eng::EngineConfig config;
        config.headless = true;
        engine = std::make_unique<eng::Engine>(config);
        DataServices::Install();
        ProfileServices::Install();
        GameController::Install();
        NubraServices::Install();
        EconomyServices::Install();
        RaceEconomyLinks::Install();
        MenusLinks::Install();
        std::string first = engine->sceneManager().GetScenePathByBuildIndex(0);
        ASSERT_NE(engine->sceneManager().LoadSceneNow(first, eng::LoadSceneMode::Single), nullptr);
    }
    void TearDown() override {
        engine.reset();
        ResetStatics();
        UIExtensions::ResetStatics();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    static void ResetStatics() {
        auto& sdk = Nubra::Instance();
        sdk.OnAdAvailable.Clear();
        sdk.OnAdNotAvailable.Clear();
        sdk.OnAdStarted.Clear();
        sdk.OnAdFinished.Clear();
        sdk.OnPrivacyPolicyStatus.Clear();
        SingletonRegistry::ResetAll();
        LoadSceneLoader::ResetStatics();
        SplashScreenShower::ResetStatics();
        AppServices::Reset();
        DataLinks::Reset();
        ProfileLinks::Reset();
        ServicesHooks::Reset();
        NubraWalletUtil::ResetForTests();
        eng::Time::Reset();
        eng::PreferenceStore::ResetShared();
        Nubra::ResetForTests();
        NubraPrivacyPolicy::ResetForTests();
        DataManager::SetPlayerData(nullptr);
        DataManager::SetDataSheet(nullptr);
        Tutorial::ResetStatics();
        platform::DesktopSdkConsent::ResetForTests();
    }

    bool RunRealUntil(const std::function<bool()>& done, double seconds = 60.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // Holds a key down until `done` (or the time runs out), then lets go.
    bool HoldKeyUntil(eng::KeyCode key, const std::function<bool()>& done, double seconds = 10.0) {
        auto& in = eng::InputSystem::Ensure();
        in.PressKey(key);
        bool ok = RunRealUntil(done, seconds);
        in.ReleaseKey(key);
        engine->RunFrames(1);
        return ok;
    }
    // The milestones the tracking file holds, in order.
    std::vector<std::string> Milestones() const {
        std::vector<std::string> out;
        std::ifstream in(folder / platform::DesktopServicesSdk::kTrackingFile);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) continue;
            std::string text = j.dump();
            auto at = text.find("tutorial_step");
            if (at == std::string::npos) continue;
            auto end = text.find('"', at);
            out.push_back(text.substr(at, end - at));
        }
        return out;
    }
    bool Shows(const char* key) const { return Tutorial::IsShowing(key); }

    std::filesystem::path folder;
    std::unique_ptr<eng::Engine> engine;
};

// The road so far ends on the world map, at step 8.
TEST_F(TutorialRoad, ANewPlayerIsLedFromTheFirstRunScreenIntoTheGuidedRaces) {
    // A fresh start: no profile on disk, so the tutorial is due and its scene comes along.
    ASSERT_TRUE(RunRealUntil([] {
        return MGSceneManager::Exists() && MGSceneManager::IsActiveScene("MainMenu") &&
               SplashScreenShower::IsDoneWithSplashScreens && MGSceneManager::HasSceneLoaded(Tutorial::SceneName);
    }));
    // The tutorial was due: the main menu's routing has already started it on the first-run screen.
    ASSERT_TRUE(Tutorial::ShouldPlay || Tutorial::Step() == 1);
    for (int n = 1; n <= 16; ++n)
        ASSERT_TRUE(Tutorial::Instance()->FindStep("step_" + std::to_string(n))) << n;

    // The main menu pushes its own first-run screen for a due tutorial; the menu scene's event system
    // and raycaster take the taps.
    eng::SceneObject* navObj = engine->Find("MenuCanvas/MenuNavigation");
    ASSERT_TRUE(navObj);
    auto* nav = navObj->GetComponent<MGGUI::MGNavigationController>();
    ASSERT_TRUE(nav);
    eng::SceneObject* screenObj = engine->Find("MenuCanvas/FirstRunScreen");
    ASSERT_TRUE(screenObj);
    auto* firstRun = screenObj->GetComponent<TutorialViewController>();
    ASSERT_TRUE(firstRun);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == firstRun && !nav->IsInTransition(); }))
        << "the main menu never pushed its first-run screen";
    EXPECT_TRUE(eng::EventSystem::current());

    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_1"); }));
    EXPECT_EQ(Tutorial::Step(), 1);
    EXPECT_FALSE(Tutorial::ShouldPlay);
    engine->RunSeconds(0.5);

    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/FirstRunScreen/Female"));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_2"); }, 5));
    EXPECT_EQ(DataManager::PlayerData()->CharacterSkinSelections.mainSelectedSkin.identifier, "CH_Mia");
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/FirstRunScreen/Continue"));
    EXPECT_EQ(Tutorial::Step(), 2);

    // The first race: it waits for a lean before its countdown.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_3"); }, 120)) << "the first race never showed step 3";
    EXPECT_EQ(DataManager::PlayerData()->selectedLevelIndex, 1);
    engine->RunSeconds(0.5);
    ASSERT_TRUE(HoldKeyUntil(eng::KeyCode::UpArrow, [&] { return !Shows("step_3"); }));

    // The track's volumes show the two rotation steps; each pauses the race until a rotation.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_4"); }, 120)) << "the rider never reached the step 4 volume";
    EXPECT_EQ(Tutorial::Step(), 4);
    engine->RunSeconds(1.2);
    ASSERT_TRUE(HoldKeyUntil(eng::KeyCode::RightArrow, [&] { return !Shows("step_4"); }));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_5"); }, 120)) << "the rider never reached the step 5 volume";
    engine->RunSeconds(1.2);
    ASSERT_TRUE(HoldKeyUntil(eng::KeyCode::LeftArrow, [&] { return !Shows("step_5"); }));

    // The first race runs to its end; the results show step 6.
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_6"); }, 150)) << "the first race's results never showed step 6";
    EXPECT_EQ(Tutorial::Step(), 6);

    // The results' ride button leads back to the main menu, whose world map shows step 7.
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, "IngameCanvas/Screens/ResultsNormal/MenuTutorial/Ride"));
    ASSERT_TRUE(RunRealUntil([] { return MGSceneManager::IsActiveScene("MainMenu"); }, 30))
        << "the ride button never led back to the main menu";
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_7"); }, 30)) << "the world map never showed step 7";
    EXPECT_EQ(Tutorial::Step(), 7);
    EXPECT_TRUE(MGSceneManager::HasSceneLoaded("Level_selection"));

    // OK on step 7 moves on to step 8.
    engine->RunSeconds(0.5);
    ASSERT_TRUE(test::TapObject(*engine, "TutorialCanvas/step_7/Panel/Bubble/OK"));
    ASSERT_TRUE(RunRealUntil([&] { return Shows("step_8"); }, 5)) << "OK on step 7 never showed step 8";
    EXPECT_EQ(Tutorial::Step(), 8);

    std::vector<std::string> expected = {"tutorial_step001_charSelect", "tutorial_step002_continueToLevel1",
                                         "tutorial_step003_moveButtons", "tutorial_step004_rotateButtons",
                                         "tutorial_step005_stunts"};
    std::vector<std::string> got = Milestones();
    ASSERT_GE(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

}  // namespace
