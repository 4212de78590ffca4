/*
 * Runs the whole game inside a test process and lets a test wait on it and look at its files.
 * SetUp only prepares an empty data folder; the test calls Boot itself, which replaces a running
 * engine, resets static state, installs the services and loads the scene at build index 0. The
 * wait helpers then step frames on the test's own thread until a condition holds. Boot leaves the
 * data folder alone, so a second Boot acts as a restart over the same saved files.
 */
#include "BootTestEnv.h"

#include "support/GameStatics.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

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
#include "economy/rewards/RewardManager.h"
#include "economy/rewards/RewardViewController.h"
#include "economy/store/TesselIAP.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Application.h"
#include "engine/data/Files.h"
#include "engine/data/JsonRecord.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Screen.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DesktopServicesSdk.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerData.h"
#include "profile/PlayerDataJson.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileServices.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/Nubra.h"
#include "services/NubraPrivacyPolicy.h"
#include "services/NubraServices.h"
#include "services/NubraWalletUtil.h"
#include "services/ServicesHooks.h"
#include "ui_framework/MGNavigationController.h"

namespace econtest {

namespace {


// Each line is parsed on its own with exceptions off, so a blank or half-written line is dropped
// and the others still count. A file that does not exist gives an empty list.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

}  // namespace

// The process id and test name keep test processes that run side by side out of each other's
// folders. Clearing the folder first matters when a process id comes round again.
void GameBoot::SetUp() {
    folder = std::filesystem::temp_directory_path() /
             ("sp_econ_boot_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    platform::SetDataFolder(folder.string());
}

// The engine stops before its data folder is deleted. The error_code overload keeps a failed
// delete from throwing out of the teardown.
void GameBoot::TearDown() {
    Stop();
    sptest::ResetGameStatics();
    UIExtensions::ResetStatics();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void GameBoot::Boot(bool window) {
    Stop();
    sptest::ResetGameStatics();
    // Consent, language, network and screen size are fixed here so that a run does not depend on
    // the machine or wait for an answer.
    platform::DesktopSdkConsent::settings().autoAnswer = platform::DesktopSdkConsent::AutoAnswer::Accept;
    eng::Application::SetSystemLanguage(eng::SystemLanguage::English);
    eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    eng::Screen::SetSize(1280, 720);
    eng::EngineConfig config;
    config.headless = !window;
    engine = std::make_unique<eng::Engine>(config);
    // The services go in before the scene loads, so its objects find them when they start.
    DataServices::Install();
    ProfileServices::Install();
    GameController::Install();
    NubraServices::Install();
    EconomyServices::Install();
    std::string first = engine->sceneManager().GetScenePathByBuildIndex(0);
    ASSERT_NE(engine->sceneManager().LoadSceneNow(first, eng::LoadSceneMode::Single), nullptr);
}

// Without an engine this does nothing, so Boot and TearDown can both call it. The engine goes
// first, while the singletons and services its objects may still use exist.
void GameBoot::Stop() {
    if (!engine) return;
    engine.reset();
    auto& sdk = Nubra::Instance();
    sdk.OnPrivacyPolicyStatus.Clear();
    SingletonRegistry::ResetAll();
    AppServices::Reset();
}

// The condition is checked before the deadline, so one that already holds returns true without
// running a frame. Needs a booted engine.
bool GameBoot::RunRealUntil(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine->RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

bool GameBoot::TapThroughRewards(double seconds) {
    if (!SingleSceneSingleton<RewardManager>::Exists()) return false;
    RewardManager* m = RewardManager::Instance();
    // The condition does the tapping: it presses OK as a side effect and returns false, so a frame
    // runs before the next look. With no reward screen showing it succeeds without a tap.
    return RunRealUntil(
        [m] {
            if (!m->RewardScreenIsShowing()) return true;
            RewardViewController* popup = m->rewardViewController;
            MGGUI::MGNavigationController* nav = m->RewardNavigationController();
            if (popup && !popup->isShowingRewardAnimation && nav && !nav->IsInTransition() &&
                nav->LocalTopViewController() == popup)
                popup->OnOkButtonClick();
            return false;
        },
        seconds);
}

bool GameBoot::WaitForSplashGone(double seconds) {
    // This condition is never true, so the call uses up all of `seconds` and its result is
    // ignored. With the default 3 the whole wait can reach about 63 seconds.
    RunRealUntil([] { return false; }, seconds);
    return RunRealUntil([this] { return engine->FindObjectOfType<SplashScreenShower>(true) == nullptr; }, 60.0);
}

bool GameBoot::InMenu() const {
    return MGSceneManager::Exists() && MGSceneManager::IsActiveScene("MainMenu") &&
           SplashScreenShower::IsDoneWithSplashScreens;
}

std::vector<nlohmann::json> GameBoot::StoreCalls() const { return JsonLines(folder / platform::DesktopStore::kLogFile); }

std::vector<nlohmann::json> GameBoot::StoreCalls(const std::string& call) const {
    std::vector<nlohmann::json> out;
    for (auto& j : StoreCalls())
        if (j.value("call", "") == call) out.push_back(j);
    return out;
}

// Gives only the payloads. An event logged without one still adds a null entry, so the count stays
// right.
std::vector<nlohmann::json> GameBoot::Tracking(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (auto& j : JsonLines(folder / platform::DesktopServicesSdk::kTrackingFile))
        if (j.value("event", "") == event) out.push_back(j["payload"]);
    return out;
}

void GameBoot::WriteFile(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((folder / name).parent_path());
    std::ofstream(folder / name, std::ios::binary) << text;
}

// A missing file reads as an empty string, which SavedProfile takes to mean no profile.
std::string GameBoot::ReadFile(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::shared_ptr<PlayerData> GameBoot::SavedProfile() const {
    std::string text = ReadFile("Player/PlayerData.txt");
    if (text.empty()) return nullptr;
    std::string error;
    return ParsePlayerDataText(text, &error);
}

// The edit runs after the tutorial flag is set, so it can also clear it again.
void GameBoot::WriteReturningPlayer(const std::function<void(PlayerData&)>& edit) const {
    PlayerData p;
    p.didPlayTutorial = true;
    if (edit) edit(p);
    WriteFile("Player/PlayerData.txt", eng::Json::ToJson(p));
}

}  // namespace econtest
