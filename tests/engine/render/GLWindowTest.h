#pragma once
// A 320x240 OpenGL window on a private display, shared by the picture tests of the renderer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/ui/Texture2D.h"

namespace eng::testing {

class GLWindowTest : public ::testing::Test {
protected:
    // One display server for each suite.
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        display = new XvfbDisplay();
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
    // The next frame as a picture, written to png and read back.
    std::shared_ptr<Texture2D> ShootTo(const std::string& png) {
        bool written = false;
        rs->CaptureScreenshot(png, [&](bool ok) { written = ok; });
        engine.RunFrames(1);
        EXPECT_TRUE(written) << png;
        return Texture2D::LoadFile(png);
    }
    static inline XvfbDisplay* display = nullptr;
    Engine engine{EngineConfig{false}};
    Window window;
    RenderSystem* rs = nullptr;
};

}  // namespace eng::testing
