// Under Xvfb each world's background, seen from a race camera, has its own look: the mean colour of
// its sky (top third of the picture) or of its sea (bottom third) differs from every other world's
// by at least 0.1 in one channel, so no world passes for another.
#include <array>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/render/AppLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/ui/Texture2D.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

struct Look {
    Color sky, sea;
};

Color MeanOfRows(const Texture2D& img, int y0, int y1) {
    Color sum(0.0f, 0.0f, 0.0f, 0.0f);
    int n = 0;
    for (int y = y0; y < y1; y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            sum = sum + img.GetPixel(x, y);
            ++n;
        }
    return n ? sum * (1.0f / static_cast<float>(n)) : sum;
}

float Distance(const Color& a, const Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

TEST(WorldBackgroundLooks, EachWorldsSkyOrSeaDiffersFromTheOthers) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::testing::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "SKIPPED: " << display.why() << "; the backgrounds are not looked at";
    std::array<Look, 3> looks;
    for (int world = 1; world <= 3; ++world) {
        std::string png = (std::filesystem::temp_directory_path() /
                           ("sp-background-world" + std::to_string(world) + "-" + std::to_string(getpid()) + ".png"))
                              .string();
        {
            Engine engine(EngineConfig{false});
            ASSERT_NE(engine.sceneManager().LoadSceneNow("GameBackground_World_" + std::to_string(world)), nullptr);
            // A race camera a little above the slides, looking along the race and slightly down.
            SceneObject* cam = engine.CreateObject("Main Camera");
            cam->SetTag("MainCamera");
            auto* camera = cam->AddComponent<Camera>();
            camera->SetClearFlags(CameraClearFlags::Depth);
            camera->SetFieldOfView(55.0f);
            camera->SetCullingMask(~(1 << LayerMask::NameToLayer("Background")));
            cam->transform()->SetPosition(Vector3(20.0f, 8.0f, -30.0f));
            cam->transform()->LookAt(Vector3(40.0f, 0.0f, 0.0f));
            AppLoopOptions o;
            o.headless = false;
            o.frames = 20;
            o.screenshotPath = png;
            int code = RunAppLoop(engine, o);
            if (code != 0 && !std::filesystem::exists(png)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 window on this display";
            ASSERT_EQ(code, 0);
            engine.Shutdown();
        }
        RenderSettings::Reset();
        auto img = Texture2D::LoadFile(png);
        ASSERT_NE(img, nullptr);
        // Rows run bottom up.
        int h = img->height();
        looks[world - 1] = {MeanOfRows(*img, h * 2 / 3, h), MeanOfRows(*img, 0, h / 3)};
        if (!std::getenv("SP_KEEP_SCREENSHOTS")) std::filesystem::remove(png);
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            float sky = Distance(looks[a].sky, looks[b].sky), sea = Distance(looks[a].sea, looks[b].sea);
            EXPECT_GE(std::max(sky, sea), 0.1f)
                << "worlds " << a + 1 << " and " << b + 1 << " look alike: sky apart by " << sky << ", sea by " << sea;
        }
}

}  // namespace
