// The demo scene: it loads and reacts to a tap headless, and under Xvfb it renders the water, the
// sky, the mesh and the UI where they belong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/AppLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/DemoSplashButton.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/ui/Text.h"
#include "engine/ui/Texture2D.h"
#include "support/UiTestUtil.h"

namespace eng {
namespace {

TEST(DemoSceneTest, LoadsWithFogAndAFountainAndTheButtonCountsTaps) {
    Engine engine;
    ASSERT_NE(engine.sceneManager().LoadSceneNow("Scenes/Demo"), nullptr);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    ASSERT_NE(Camera::main(), nullptr);
    engine.RunFrames(30);
    auto* fountain = engine.FindObjectOfType<ParticleSystem>();
    ASSERT_NE(fountain, nullptr);
    EXPECT_TRUE(fountain->isPlaying());
    EXPECT_GT(fountain->particleCount(), 10);
    auto* button = engine.FindObjectOfType<DemoSplashButton>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(test::TapObject(engine, "Canvas/SplashButton"));
    engine.RunFrames(2);
    EXPECT_EQ(button->clicks(), 1);
    EXPECT_EQ(engine.Find("Canvas/Counter")->GetComponent<Text>()->text(), "Splashes: 1");
    RenderSettings::Reset();
}

class DemoScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!display.ok()) GTEST_SKIP() << "SKIPPED: " << display.why() << "; the demo screenshot is not checked";
    }
    void TearDown() override { RenderSettings::Reset(); }
    testing::XvfbDisplay display;
};

// RGB of a pixel counted from the top-left, as an image viewer shows it.
Color At(const Texture2D& img, int x, int yFromTop) { return img.GetPixel(x, img.height() - 1 - yFromTop); }

TEST_F(DemoScreenshotTest, RendersSkyWaterMeshAndUi) {
    std::string png = (std::filesystem::temp_directory_path() / ("sp-demo-" + std::to_string(getpid()) + ".png")).string();
    Vector3 ballScreen;
    {
        Engine engine(EngineConfig{false});
        ASSERT_NE(engine.sceneManager().LoadSceneNow("Scenes/Demo"), nullptr);
        AppLoopOptions o;
        o.headless = false;
        o.frames = 20;
        o.screenshotPath = png;
        int code = RunAppLoop(engine, o);
        if (code != 0 && !std::filesystem::exists(png)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 window on this display";
        ASSERT_EQ(code, 0);
        ballScreen = Camera::main()->WorldToScreenPoint(engine.Find("Ball")->transform()->position());
        engine.Shutdown();
    }
    auto img = Texture2D::LoadFile(png);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->width(), 1280);
    ASSERT_EQ(img->height(), 720);

    Color sky = At(*img, 640, 20);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 0.6f);
    Color water = At(*img, 640, 560);
    EXPECT_GT(water.b, water.g);
    EXPECT_GT(water.g, water.r);
    // The red ball, lit, where the camera projects it.
    Color ball = At(*img, static_cast<int>(ballScreen.x), 720 - 1 - static_cast<int>(ballScreen.y));
    EXPECT_GT(ball.r, 0.45f);
    EXPECT_LT(ball.g, 0.3f);
    EXPECT_LT(ball.b, 0.3f);
    // The badge image's orange disc, top-left.
    Color badge = At(*img, 40, 88);
    EXPECT_GT(badge.r, 0.85f);
    EXPECT_GT(badge.g, 0.4f);
    EXPECT_LT(badge.b, 0.35f);
    // The button's own blue, bottom-right, away from its label.
    Color button = At(*img, 970, 720 - 40);
    EXPECT_NEAR(button.r, 30 / 255.0f, 0.03f);
    EXPECT_NEAR(button.g, 144 / 255.0f, 0.03f);
    EXPECT_NEAR(button.b, 1.0f, 0.03f);
    // White glyphs of the title and the button label.
    auto whites = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color c = At(*img, x, y);
                n += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
            }
        return n;
    };
    EXPECT_GT(whites(170, 52, 480, 122), 500);
    EXPECT_GT(whites(1000, 610, 1200, 670), 200);
    std::filesystem::remove(png);
}

}  // namespace
}  // namespace eng
