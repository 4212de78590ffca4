// The social screens as a player sees them, drawn by OpenGL under Xvfb and written into $SP_SHOT_DIR
// (the build's screenshots folder without it): the level's rankings with their rows (rankings.png),
// the same screen with the Facebook connect panel (rankings_connect.png), and the settings card with
// its connect button (settings.png). Skips without a display.
#include <cstdlib>
#include <filesystem>

#include "app/MGSceneManager.h"
#include "app/WebRequest.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "data/DataLinks.h"
#include "data/MGLocalization.h"
#include "menus/main/MainMenuViewController.h"
#include "menus/settings/SettingsViewController.h"
#include "online/LeaderboardController.h"
#include "online/OnlineServices.h"
#include "online/RankingsDisplayViewController.h"
#include "race/LevelManager.h"
#include "race/RaceFixture.h"
#include "support/Screenshots.h"
#include "race/screens/GameHUDViewController.h"
#include "support/LoopbackServer.h"
#include "ui_framework/MGNavigationController.h"

namespace {

// Bright, saturated pixels (the park's colours) and near-white ones (text), as shares of the samples.
struct Looks {
    float colourful = 0;
    float white = 0;
};
// Turns the count of near-white samples into a share: 50 of 2000 give 0.025. A picture without
// samples yields zero for both shares, which fails the callers' lower bounds instead of dividing
// by zero.
Looks LookAt(const std::string& png) {
    test::FrameLook f = test::Look(png);
    if (f.samples.empty()) return {};
    return {f.colourful, float(f.Near(eng::Color(1, 1, 1, 1), 0.1f)) / float(f.samples.size())};
}

// Walks the game through the rankings and the settings card and judges each picture by its shares
// of colour and white. A loopback server stands in for the online one, so the rows are the same on
// each run. SetUp redirects the shared server address and TearDown puts it back.
class SocialScreenShots : public RaceFixture {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        // The skip returns from SetUp at once, so the base fixture is not set up and savedUrl
        // stays empty. TearDown still runs, which is why it asks ok() again.
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the social screens are not looked at";
        RaceFixture::SetUp();
        OnlineServices::Install();
        // server_url() hands out a reference to a shared setting that outlives the test, so the
        // old value is kept before the next line overwrites it.
        savedUrl = WebRequestBase::server_url();
        WebRequestBase::server_url() = server.Url();
        DataLinks::Get().internetReachable = [] { return true; };
        // Ranks count from 0 in the reply, and one row, the one with rank 2, is marked as the
        // player's own.
        server.Reply("POST", "/leaderboard/list", sptest::LoopbackServer::Response::Json(
            R"({"content": {"scores": [
                {"UserId": "a", "Rank": 0, "Name": "Marina S.", "Score": 58.42, "IsUser": false},
                {"UserId": "b", "Rank": 1, "Name": "Tobi K.", "Score": 61.07, "IsUser": false},
                {"UserId": "c", "Rank": 2, "Name": "Robin W.", "Score": 63.9, "IsUser": true},
                {"UserId": "d", "Rank": 3, "Name": "Kai L.", "Score": 66.25, "IsUser": false},
                {"UserId": "e", "Rank": 4, "Name": "Pip R.", "Score": 70.5, "IsUser": false}]}})"));
    }
    void TearDown() override {
        // The window was opened on the fixture's engine, so it closes before the base class tears
        // down.
        shots.Close();
        if (test::ShotDisplay::ok()) {
            WebRequestBase::server_url() = savedUrl;
            RaceFixture::TearDown();
        }
    }
    bool OpenWindow() { return shots.Open(*engine, 1280, 720); }
    bool Capture(const std::string& png) { return shots.Capture(*engine, png); }
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    // Gives null when the root, the path below it or the component is missing, so one ASSERT_NE at
    // the caller covers all three.
    template <typename T>
    T* Under(const std::string& root, const std::string& path) {
        eng::SceneObject* r = engine->Find(root);
        eng::Transform* t = r ? r->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }

    test::ShotWindow shots;
    sptest::LoopbackServer server;
    std::string savedUrl;
};

TEST_F(SocialScreenShots, RankingsConnectPanelAndSettingsAreSeen) {
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    MGSceneManager::Init();
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Additive));
    LevelManager* level = LevelManager::Instance();
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 90.0));
    GameHUDViewController* hud = level->gameHUDViewController.Get();
    ASSERT_NE(hud, nullptr);
    auto* rankingsNav = Under<MGGUI::MGNavigationController>("IngameCanvas", "Screens/RankingsDisplay");
    ASSERT_NE(rankingsNav, nullptr);
    auto* rankings = Under<RankingsDisplayViewController>("IngameCanvas", "Screens/RankingsDisplay/Rankings");
    ASSERT_NE(rankings, nullptr);
    // The race is halted before the rankings open, so it does not run on during the waits of both
    // passes.
    GameController::PauseGame();
    level->StopGame(GameState::Paused);

    struct Shot {
        const char* file;
        const char* token;
    } shots[] = {{"rankings.png", "shot-token"}, {"rankings_connect.png", ""}};
    for (const auto& s : shots) {
        Profile().LoginToken = s.token;
        // Without this the second pass would find the first pass's request still recorded, and its
        // wait would end before the screen had asked for anything.
        server.ClearRequests();
        hud->NavigationController()->PushNavigationController(rankingsNav, false, true);
        // This only proves that the request arrived. The fixed wait after it leaves time for the
        // reply to be read and the rows to be drawn.
        ASSERT_TRUE(RunRealUntil([&] { return !server.Requests("POST", "/leaderboard/list").empty(); }, 10.0));
        Wait(1.5);
        std::string shot = test::ShotPath("", s.file);
        ASSERT_TRUE(Capture(shot));
        Looks l = LookAt(shot);
        EXPECT_GT(l.colourful, 0.25f) << "see " << shot;
        EXPECT_GT(l.white, 0.01f) << "no readable text; see " << shot;
        // Leaves the rankings again, so that the second pass pushes them from the same state as
        // the first.
        rankings->Back();
        Wait(1.0);
    }

    GameController::ResumeGame();
    // The menu's texts as the game has them.
    DataLinks::Get().systemLanguage = [] { return std::string("English"); };
    // The language is fixed before Init, so the texts do not depend on the machine, and the menu
    // is loaded only once they are ready.
    MGLocalization* texts = MGLocalization::Init();
    ASSERT_TRUE(RunRealUntil([texts] { return texts->isInitialized(); }, 10.0));
    // The menu's daily bonus and its own connect tease would cover the card.
    Profile().CooldownTimes.SetCooldownUtcNow("facebook_tease");
    Profile().CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
    // A single load replaces the race scene, so level, hud and rankings must not be used from here
    // on.
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/MainMenu", eng::LoadSceneMode::Single));
    Wait(2.0);
    auto* settings = Under<SettingsViewController>("MenuCanvas", "Settings");
    auto* mainMenu = Under<MainMenuViewController>("MenuCanvas", "MainMenu");
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(mainMenu, nullptr);
    // Through the menu's button, which also puts the offer bar away as a player sees it.
    mainMenu->OnSettingsButtonClick();
    Wait(3.0);
    eng::SceneObject* connect = settings->objectConnectToFacebook.Get();
    ASSERT_NE(connect, nullptr);
    // The loop's last pass left the login token empty, so the player counts as not connected.
    // activeInHierarchy also needs the button's parents to be active, so a closed card would fail
    // here.
    EXPECT_TRUE(connect->activeInHierarchy());
    std::string shot = test::ShotPath("", "settings.png");
    ASSERT_TRUE(Capture(shot));
    Looks l = LookAt(shot);
    EXPECT_GT(l.colourful, 0.25f) << "see " << shot;
    EXPECT_GT(l.white, 0.01f) << "see " << shot;
}

}  // namespace
