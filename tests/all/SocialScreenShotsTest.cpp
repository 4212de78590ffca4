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
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/ui/Texture2D.h"
#include "menus/settings/SettingsViewController.h"
#include "online/LeaderboardController.h"
#include "online/OnlineServices.h"
#include "online/RankingsDisplayViewController.h"
#include "race/LevelManager.h"
#include "race/RaceFixture.h"
#include "race/screens/GameHUDViewController.h"
#include "support/LoopbackServer.h"
#include "ui_framework/MGNavigationController.h"

namespace {

std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("SP_SHOT_DIR");
    std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(SP_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

struct Looks {
    float colourful = 0;  // bright and saturated: the park's colours
    float white = 0;      // near-white: text
};
Looks Look(const std::string& png) {
    Looks l;
    auto img = eng::Texture2D::LoadFile(png);
    if (!img) return l;
    int n = 0, colourful = 0, white = 0;
    for (int y = 2; y < img->height(); y += 4)
        for (int x = 2; x < img->width(); x += 4) {
            eng::Color c = img->GetPixel(x, y);
            float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            ++n;
            if (hi > 0.45f && hi - lo > 0.25f) ++colourful;
            if (lo > 0.9f) ++white;
        }
    l.colourful = n ? float(colourful) / float(n) : 0.0f;
    l.white = n ? float(white) / float(n) : 0.0f;
    return l;
}

class SocialScreenShots : public RaceFixture {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        display = new eng::testing::XvfbDisplay();
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        if (!display->ok()) GTEST_SKIP() << "SKIPPED: " << display->why() << "; the social screens are not looked at";
        RaceFixture::SetUp();
        OnlineServices::Install();
        savedUrl = WebRequestBase::server_url();
        WebRequestBase::server_url() = server.Url();
        DataLinks::Get().internetReachable = [] { return true; };
        server.Reply("POST", "/leaderboard/list", sptest::LoopbackServer::Response::Json(
            R"({"content": {"scores": [
                {"UserId": "a", "Rank": 0, "Name": "Marina S.", "Score": 58.42, "IsUser": false},
                {"UserId": "b", "Rank": 1, "Name": "Tobi K.", "Score": 61.07, "IsUser": false},
                {"UserId": "c", "Rank": 2, "Name": "Robin W.", "Score": 63.9, "IsUser": true},
                {"UserId": "d", "Rank": 3, "Name": "Kai L.", "Score": 66.25, "IsUser": false},
                {"UserId": "e", "Rank": 4, "Name": "Pip R.", "Score": 70.5, "IsUser": false}]}})"));
    }
    void TearDown() override {
        if (rs) rs->ReleaseGraphics();
        window.Close();
        if (display->ok()) {
            WebRequestBase::server_url() = savedUrl;
            RaceFixture::TearDown();
        }
    }
    bool OpenWindow() {
        if (!window.Open("slidepark test", 1280, 720, false)) return false;
        rs = engine->AddOwnedSystem<eng::RenderSystem>();
        if (!rs->UseOpenGL()) return false;
        rs->SetScreenSize(window.width(), window.height());
        return true;
    }
    bool Capture(const std::string& png) {
        bool written = false;
        rs->CaptureScreenshot(png, [&](bool ok) { written = ok; });
        engine->RunFrames(1);
        return written;
    }
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    template <typename T>
    T* Under(const std::string& root, const std::string& path) {
        eng::SceneObject* r = engine->Find(root);
        eng::Transform* t = r ? r->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }

    static inline eng::testing::XvfbDisplay* display = nullptr;
    eng::Window window;
    eng::RenderSystem* rs = nullptr;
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
    GameController::PauseGame();
    level->StopGame(GameState::Paused);

    struct Shot {
        const char* file;
        const char* token;
    } shots[] = {{"rankings.png", "shot-token"}, {"rankings_connect.png", ""}};
    for (const auto& s : shots) {
        Profile().LoginToken = s.token;
        server.ClearRequests();
        hud->NavigationController()->PushNavigationController(rankingsNav, false, true);
        ASSERT_TRUE(RunRealUntil([&] { return !server.Requests("POST", "/leaderboard/list").empty(); }, 10.0));
        Wait(1.5);
        std::string shot = ShotPath(s.file);
        ASSERT_TRUE(Capture(shot));
        Looks l = Look(shot);
        EXPECT_GT(l.colourful, 0.25f) << "see " << shot;
        EXPECT_GT(l.white, 0.01f) << "no readable text; see " << shot;
        rankings->Back();
        Wait(1.0);
    }

    GameController::ResumeGame();
    // The menu's daily bonus and its own connect tease would cover the card.
    Profile().CooldownTimes.SetCooldownUtcNow("facebook_tease");
    Profile().CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/MainMenu", eng::LoadSceneMode::Single));
    Wait(2.0);
    auto* settings = Under<SettingsViewController>("MenuCanvas", "Settings");
    auto* menuNav = Under<MGGUI::MGNavigationController>("MenuCanvas", "MenuNavigation");
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(menuNav, nullptr);
    menuNav->PushViewController(settings, true);
    Wait(3.0);
    eng::SceneObject* connect = settings->objectConnectToFacebook.Get();
    ASSERT_NE(connect, nullptr);
    EXPECT_TRUE(connect->activeInHierarchy());
    std::string shot = ShotPath("settings.png");
    ASSERT_TRUE(Capture(shot));
    Looks l = Look(shot);
    EXPECT_GT(l.colourful, 0.25f) << "see " << shot;
    EXPECT_GT(l.white, 0.01f) << "see " << shot;
}

}  // namespace
