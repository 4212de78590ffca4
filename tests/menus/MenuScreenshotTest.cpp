// The menus as a player sees them: the game in a window under Xvfb, a returning player's main menu and
// ride selection drawn by OpenGL and written to screenshots/menus/. Skips without a display.

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "economy/BootTestEnv.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/ui/Texture2D.h"
#include "menus/MenusLinks.h"
#include "profile/PlayerData.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

namespace {

std::string ShotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(SP_BINARY_DIR) / "screenshots" / "menus";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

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
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        display = new eng::testing::XvfbDisplay();
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        if (!display->ok()) GTEST_SKIP() << "SKIPPED: " << display->why() << "; the menus are not looked at";
        GameBoot::SetUp();
    }
    void TearDown() override {
        if (rs) rs->ReleaseGraphics();
        window.Close();
        GameBoot::TearDown();
        MenusLinks::ResetStatics();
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
    MGGUI::MGNavigationController* Nav() {
        eng::Transform* t = engine->Find("MenuCanvas")->transform()->Find("MenuNavigation");
        return t->gameObject()->GetComponent<MGGUI::MGNavigationController>();
    }
    bool On(const std::string& screen) {
        auto* nav = Nav();
        auto* top = nav->TopViewController();
        return top && top->gameObject()->name() == screen && !nav->IsInTransition() && nav->transitionQueue.empty();
    }

    static inline eng::testing::XvfbDisplay* display = nullptr;
    eng::Window window;
    eng::RenderSystem* rs = nullptr;
};

TEST_F(MenuScreenshot, TheMainMenuAndTheRideSelectionAreSeen) {
    WriteReturningPlayer([](PlayerData& p) {
        p.CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
        p.Currencies.currencyData.goldAmount = 1250;
        p.Currencies.currencyData.diamondAmount = 40;
    });
    Boot(true);
    RaceEconomyLinks::Install();
    MenusLinks::Install();
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && engine->Find("MenuCanvas") && On("MainMenu"); }, 60));
    RunRealUntil([] { return false; }, 3.0);  // the splash fades out
    std::string menu = ShotPath("MainMenu.png");
    ASSERT_TRUE(Capture(menu));
    // The sky, the sea and the green play button are on screen.
    EXPECT_GT(Near(menu, eng::Color(0x3F / 255.f, 0xA9 / 255.f, 0xF5 / 255.f, 1), 0.15f), 2000) << "no sky; see " << menu;
    EXPECT_GT(Near(menu, eng::Color(0x2E / 255.f, 0xA0 / 255.f, 0x43 / 255.f, 1), 0.2f), 300) << "no play; see " << menu;

    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/MainMenu/RideButton"));
    ASSERT_TRUE(RunRealUntil([&] { return On("Selection"); }, 20));
    RunRealUntil([] { return false; }, 1.5);  // the list and the panels come in
    std::string selection = ShotPath("Selection.png");
    ASSERT_TRUE(Capture(selection));
    // The white cells and panels are there.
    EXPECT_GT(Near(selection, eng::Color(1, 1, 1, 1), 0.08f), 1500) << "no cells; see " << selection;
}

}  // namespace
