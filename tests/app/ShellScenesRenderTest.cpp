// The shell's scenes as a player sees them: drawn by OpenGL in a window under Xvfb. Skips without one.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MGSceneManager.h"
#include "AppFixture.h"
#include "app/EffectsLoaders.h"
#include "engine/core/SceneManager.h"
#include "engine/render/AppLoop.h"
#include "support/Screenshots.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Texture2D.h"

namespace {

// What a frame shows, from pixels sampled on a grid.
struct FrameLook {
    float litShare = 0.0f;  // of samples brighter than near-black
    int near(const eng::Color& c, float tolerance) const {
        int n = 0;
        for (const eng::Color& p : samples)
            if (std::abs(p.r - c.r) < tolerance && std::abs(p.g - c.g) < tolerance && std::abs(p.b - c.b) < tolerance) ++n;
        return n;
    }
    std::vector<eng::Color> samples;
};

FrameLook Look(const std::string& png) {
    FrameLook look;
    auto img = eng::Texture2D::LoadFile(png);
    if (!img) return look;
    int lit = 0;
    for (int y = 2; y < img->height(); y += 6)
        for (int x = 2; x < img->width(); x += 6) {
            eng::Color c = img->GetPixel(x, y);
            look.samples.push_back(c);
            if (c.r + c.g + c.b > 0.15f) ++lit;
        }
    look.litShare = look.samples.empty() ? 0.0f : float(lit) / float(look.samples.size());
    return look;
}

std::string ScreenshotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(SP_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

}  // namespace

class ShellScenesRenderTest : public AppFixture {
protected:
    static void SetUpTestSuite() {
        test::ShotDisplay::Start();
    }
    static void TearDownTestSuite() {
        test::ShotDisplay::Stop();
    }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the shell's frames are not looked at";
        AppFixture::SetUp();
        engine.reset();
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{false});
    }
    void TearDown() override {
        shots.Close();
        if (test::ShotDisplay::ok()) AppFixture::TearDown();
    }
    bool OpenWindow() { return shots.Open(*engine); }
    bool Capture(const std::string& png) { return shots.Capture(*engine, png); }

    test::ShotWindow shots;
};

// From the first scene: the splash (water and title), then the menu (sky and title), neither black.
TEST_F(ShellScenesRenderTest, TheSplashAndTheMenuAreSeen) {
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_NE(engine->sceneManager().LoadSceneNow("Boot", LoadSceneMode::Single), nullptr);
    ASSERT_TRUE(RunRealUntil([] { return MGSceneManager::Exists() && MGSceneManager::HasSceneLoaded("LaunchScene"); }));
    engine->RunFrames(5);
    std::string splash = ScreenshotPath("splash.png");
    ASSERT_TRUE(Capture(splash));
    FrameLook s = Look(splash);
    EXPECT_GT(s.litShare, 0.95f) << "the splash is black; see " << splash;
    EXPECT_GT(s.near(eng::Color(1.0f, 1.0f, 1.0f, 1.0f), 0.1f), 20) << "no white title on the splash; see " << splash;

    ASSERT_TRUE(RunRealUntil([] {
        return MGSceneManager::IsActiveScene("MainMenu") && !MGSceneManager::HasSceneLoaded("LaunchScene");
    }));
    engine->RunFrames(5);
    std::string menu = ScreenshotPath("menu.png");
    ASSERT_TRUE(Capture(menu));
    FrameLook m = Look(menu);
    EXPECT_GT(m.litShare, 0.95f) << "the menu is black; see " << menu;
    EXPECT_GT(m.near(eng::Color(0x0A / 255.0f, 0x3D / 255.0f, 0x62 / 255.0f, 1.0f), 0.08f), 20)
        << "no title on the menu; see " << menu;
}

// The executable's loop in a window: held to 60 frames a second when nothing set a rate, and its
// screenshot of the last frame shows the splash.
TEST_F(ShellScenesRenderTest, AWindowedRunKeepsToTheTargetFrameRate) {
    ASSERT_NE(engine->sceneManager().LoadSceneNow("LaunchScene", LoadSceneMode::Single), nullptr);
    eng::AppLoopOptions o;
    o.headless = false;
    o.frames = 30;
    o.screenshotPath = ScreenshotPath("splash-loop.png");
    auto start = std::chrono::steady_clock::now();
    int code = eng::RunAppLoop(*engine, o);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != 0 && !std::filesystem::exists(o.screenshotPath)) GTEST_SKIP() << "SKIPPED: no window could open";
    EXPECT_EQ(code, 0);
    // 29 frame periods at least; a loop that does not wait draws these in a small part of that.
    EXPECT_GE(seconds, 29.0 / 60.0 - 0.02);
    EXPECT_GT(Look(o.screenshotPath).litShare, 0.95f) << "see " << o.screenshotPath;
}

// The loading screen as a player sees it: the navy popup, its label and the spinner.
TEST_F(ShellScenesRenderTest, TheLoadingScreenIsSeen) {
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    ASSERT_NE(engine->sceneManager().LoadSceneNow("LoadingScreen", LoadSceneMode::Single), nullptr);
    engine->Find("LoadingCanvas/LoadingPopup")->GetComponent<eng::CanvasGroup>()->SetAlpha(1.0f);
    RunRealUntil([] { return false; }, 0.8);
    std::string png = test::ShotPath("", "loading.png");
    ASSERT_TRUE(Capture(png));
    EXPECT_TRUE(test::NotBlackNorFlat(png));
}

// On the virtual clock: the loading screen's outer ring turns at once, the inner one joins half a second
// later.
class LoadingScreenSpinner : public AppFixture {};

TEST_F(LoadingScreenSpinner, TheOuterRingTurnsAtOnceAndTheInnerHalfASecondLater) {
    ASSERT_NE(engine->sceneManager().LoadSceneNow("LoadingScreen", LoadSceneMode::Single), nullptr);
    ASSERT_TRUE(engine->Find("LoadingCanvas/LoadingPopup/Spinner")->GetComponent<LoadingSpinnerEffect>());
    eng::Transform* outer = engine->Find("LoadingCanvas/LoadingPopup/Spinner/Outer")->transform();
    eng::Transform* inner = engine->Find("LoadingCanvas/LoadingPopup/Spinner/Inner")->transform();
    auto angle = [](eng::Transform* t) { return eng::Quat::EulerAngles(t->localRotation()).z; };
    engine->RunSeconds(0.3);
    EXPECT_NE(angle(outer), 0.0f) << "the outer ring turns at once";
    EXPECT_FLOAT_EQ(angle(inner), 0.0f) << "the inner ring waits";
    engine->RunSeconds(0.4);
    EXPECT_NE(angle(inner), 0.0f) << "the inner ring turns after its delay";
}
