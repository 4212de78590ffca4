// The menus as a player sees them: the game in a window under Xvfb, a returning player's main menu and
// ride selection drawn by OpenGL and written to screenshots/menus/. Skips without a display.

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "support/Screenshots.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Texture2D.h"
#include "menus/MenusLinks.h"
#include "profile/PlayerData.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

namespace {

std::string ShotPath(const std::string& name) { return test::ShotPath("menus", name); }

// How many sampled pixels are near a colour.
int Near(const std::string& png, eng::Color c, float tolerance) {
    auto img = eng::Texture2D::LoadFile(png);
    if (!img) return -1;
    int n = 0;
    for (int y = 2; y < img->height(); y += 4)
        for (int x = 2; x < img->width(); x += 4) {
            eng::Color p = img->GetPixel(x, y);
            if (std::abs(p.r - c.r) < tolerance && std::abs(p.g - c.g) < tolerance && std::abs(p.b - c.b) < tolerance) ++n;
        }
    return n;
}

class MenuScreenshot : public econtest::GameBoot {
protected:
    static void SetUpTestSuite() {
        test::ShotDisplay::Start();
    }
    static void TearDownTestSuite() {
        test::ShotDisplay::Stop();
    }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the menus are not looked at";
        GameBoot::SetUp();
    }
    void TearDown() override {
        shots.Close();
        GameBoot::TearDown();
        MenusLinks::ResetStatics();
    }
    bool OpenWindow() { return shots.Open(*engine); }
    bool Capture(const std::string& png) { return shots.Capture(*engine, png); }
    MGGUI::MGNavigationController* Nav() {
        eng::Transform* t = engine->Find("MenuCanvas")->transform()->Find("MenuNavigation");
        return t->gameObject()->GetComponent<MGGUI::MGNavigationController>();
    }
    bool On(const std::string& screen) {
        auto* nav = Nav();
        auto* top = nav->TopViewController();
        return top && top->gameObject()->name() == screen && !nav->IsInTransition() && nav->transitionQueue.empty();
    }

    // A returning player with today's bonus taken and the map's pack offer seen (nothing in the way), in a
    // window.
    void BootToMainMenu() {
        WriteReturningPlayer([](PlayerData& p) {
            p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
            p.CooldownTimes.SetCooldown("worldmap_pack_tease", eng::DateTime::UtcNow());
            p.Currencies.currencyData.goldAmount = 1250;
            p.Currencies.currencyData.diamondAmount = 40;
        });
        Boot(true);
        RaceEconomyLinks::Install();
        MenusLinks::Install();
        window = OpenWindow();
    }

    test::ShotWindow shots;
    bool window = false;
};

TEST_F(MenuScreenshot, TheMainMenuAndTheRideSelectionAreSeen) {
    BootToMainMenu();
    if (!window) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && engine->Find("MenuCanvas") && On("MainMenu"); }, 60));
    ASSERT_TRUE(WaitForSplashGone());
    std::string menu = ShotPath("MainMenu.png");
    ASSERT_TRUE(Capture(menu));
    // The sky, the sea and the green play button are on screen.
    EXPECT_GT(Near(menu, eng::Color(0x3F / 255.f, 0xA9 / 255.f, 0xF5 / 255.f, 1), 0.15f), 2000) << "no sky; see " << menu;
    EXPECT_GT(Near(menu, eng::Color(0x2E / 255.f, 0xA0 / 255.f, 0x43 / 255.f, 1), 0.2f), 300) << "no play; see " << menu;
    EXPECT_TRUE(test::NotBlackNorFlat(menu));
    // Each tile's caption keeps clear of its rounded edge.
    for (const char* tile : {"CharacterButton", "RideButton", "MissionsButton", "EditorButton", "SettingsButton"}) {
        std::string b = std::string("MenuCanvas/MainMenu/") + tile;
        EXPECT_TRUE(test::TextFits(b + "/Label", b, 10.0f)) << "see " << menu;
    }

    // Counted, not looked for: the click is shorter than a frame of a busy machine.
    const int clicks = eng::AudioSystem::Ensure().startedCount("sfx_gui_button");
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/MainMenu/RideButton"));
    EXPECT_GT(eng::AudioSystem::Ensure().startedCount("sfx_gui_button"), clicks) << "the button clicks audibly";
    ASSERT_TRUE(RunRealUntil([&] { return On("Selection"); }, 20));
    RunRealUntil([] { return false; }, 1.5);  // the list and the panels come in
    std::string selection = ShotPath("Selection.png");
    ASSERT_TRUE(Capture(selection));
    // The white cells and panels are there.
    EXPECT_GT(Near(selection, eng::Color(1, 1, 1, 1), 0.08f), 1500) << "no cells; see " << selection;
    EXPECT_TRUE(test::NotBlackNorFlat(selection));
    // Browsing an owned ride from the main menu has no start face: its markers' placeholder spinners
    // stay out of sight.
    auto* right = engine->Find("MenuCanvas/Selection/RightPanel")->GetComponent<eng::CanvasGroup>();
    ASSERT_NE(right, nullptr);
    EXPECT_LT(right->alpha, 0.05f) << "see " << selection;
}

// The world map's level selection under the menu's top bar: the "Choose a level" banner clear of the
// level pill and the gold counter.
TEST_F(MenuScreenshot, TheWorldMapBannerKeepsClearOfTheTopBar) {
    BootToMainMenu();
    if (!window) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && engine->Find("MenuCanvas") && On("MainMenu"); }, 60));
    ASSERT_TRUE(WaitForSplashGone());
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/MainMenu/WorldMapButton"));
    ASSERT_TRUE(RunRealUntil([&] { return On("LevelSelection"); }, 30));
    RunRealUntil([] { return false; }, 1.5);
    std::string map = ShotPath("WorldMapFromMenu.png");
    ASSERT_TRUE(Capture(map));
    EXPECT_TRUE(test::NotBlackNorFlat(map));
    EXPECT_TRUE(test::Apart("MenuCanvas/LevelSelection/Banner", "MenuCanvas/TopBar/Gold")) << "see " << map;
    EXPECT_TRUE(test::Apart("MenuCanvas/LevelSelection/Banner", "MenuCanvas/TopBar/Level")) << "see " << map;
}

}  // namespace
