#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Window.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/ui/Texture2D.h"

namespace eng {
namespace {

// Window tests share one display server for the program.
class GLRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        display = new testing::XvfbDisplay();
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        if (!display->ok()) GTEST_SKIP() << "SKIPPED: " << display->why() << "; the OpenGL renderer is not tested";
        if (!window.Open("test", 320, 240, false)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
        rs = engine.AddOwnedSystem<RenderSystem>();
        ASSERT_TRUE(rs->UseOpenGL());
        rs->SetScreenSize(window.width(), window.height());
    }
    void TearDown() override {
        if (rs) rs->ReleaseGraphics();
        window.Close();
    }
    static inline testing::XvfbDisplay* display = nullptr;
    Engine engine{EngineConfig{false}};
    Window window;
    RenderSystem* rs = nullptr;
};

TEST_F(GLRendererTest, CameraDrawsIntoItsRenderTextureWithinItsRect) {
    SceneObject* o = engine.CreateObject("Probe Camera");
    auto* cam = o->AddComponent<Camera>();
    auto rt = std::make_shared<RenderTexture>(64, 32);
    cam->SetTargetTexture(rt);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    int pre = 0, post = 0;
    cam->onPreRender.Subscribe([&](Camera*) { ++pre; });
    cam->onPostRender.Subscribe([&](Camera*) { ++post; });
    engine.RunFrames(1);
    EXPECT_EQ(pre, 1);
    EXPECT_EQ(post, 1);
    auto px = rt->ReadPixels();
    ASSERT_EQ(px.size(), 64u * 32u * 4u);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    // Only the right half is the camera's: the left half keeps the first clear.
    cam->SetRect({0.5f, 0.0f, 0.5f, 1.0f});
    cam->SetBackgroundColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    engine.RunFrames(1);
    px = rt->ReadPixels();
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 64 + x) * 4]; };
    EXPECT_EQ(at(10, 16)[0], 255);
    EXPECT_EQ(at(50, 16)[2], 255);
    EXPECT_EQ(at(50, 16)[0], 0);
}

TEST_F(GLRendererTest, RenderTextureCopiedToTheScreenShowsInTheScreenshot) {
    SceneObject* o = engine.CreateObject("Probe Camera");
    auto* cam = o->AddComponent<Camera>();
    auto rt = std::make_shared<RenderTexture>(16, 16);
    cam->SetTargetTexture(rt);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    engine.RunFrames(1);  // the screen itself is cleared to black: no camera draws to it
    std::string png = (std::filesystem::temp_directory_path() / ("sp-rt-" + std::to_string(getpid()) + ".png")).string();
    bool written = false;
    rs->DrawTexture(0.0f, 0.0f, 100.0f, 50.0f, rt);
    rs->CaptureScreenshot(png, [&](bool ok) { written = ok; });
    engine.RunFrames(1);
    ASSERT_TRUE(written);
    auto img = Texture2D::LoadFile(png);
    ASSERT_NE(img, nullptr);
    Color in = img->GetPixel(50, 25), out = img->GetPixel(200, 25);  // rows from the bottom
    EXPECT_GT(in.g, 0.95f);
    EXPECT_LT(in.r, 0.05f);
    EXPECT_LT(out.g, 0.05f);
    std::filesystem::remove(png);
}

}  // namespace
}  // namespace eng
