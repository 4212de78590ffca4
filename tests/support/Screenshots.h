#pragma once
// Screenshot tests: a hidden window under Xvfb drawn by OpenGL, frames captured to PNG, and the checks
// every such test makes (the picture is neither black nor flat; named widgets keep apart and their texts
// fit). Tests that use it link the render library.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/UiTypes.h"

namespace eng {
class RenderSystem;
class Window;
namespace testing {
class XvfbDisplay;
}
}  // namespace eng

namespace test {

// The X display of a suite: started in SetUpTestSuite, stopped in TearDownTestSuite.
class ShotDisplay {
public:
    static void Start();
    static void Stop();
    static bool ok();
    static std::string why();
};

// A 1280x720 window drawn by the engine's OpenGL renderer.
class ShotWindow {
public:
    ShotWindow();
    ~ShotWindow();
    // False when no window or no OpenGL 3.3 context could be had.
    bool Open(eng::Engine& engine, int width = 1280, int height = 720);
    // Draws one frame and writes it; false when nothing was written.
    bool Capture(eng::Engine& engine, const std::string& png);
    void Close();

private:
    std::unique_ptr<eng::Window> window_;
    eng::RenderSystem* rs_ = nullptr;
};

// screenshots/<folder>/<name> in the build folder, or in $SP_SHOT_DIR/<folder> when that is set.
std::string ShotPath(const std::string& folder, const std::string& name);

// What a frame shows, from pixels sampled on a grid.
struct FrameLook {
    std::vector<eng::Color> samples;
    float litShare = 0.0f;    // of samples brighter than near-black
    float spread = 0.0f;      // standard deviation of the brightness: near 0 for one flat colour
    float colourful = 0.0f;   // of samples bright and saturated (the park's colours, not grey)
    int Near(const eng::Color& c, float tolerance) const;
};
FrameLook Look(const std::string& png, int step = 4);

// The picture exists, is not black and is not one flat colour.
::testing::AssertionResult NotBlackNorFlat(const std::string& png);
// The screen rectangle (pixels, y up) of a UI object by its path; false without one.
bool ScreenRectOf(const std::string& path, eng::Rect& out);
// Two active UI objects whose rectangles do not overlap.
::testing::AssertionResult Apart(const std::string& a, const std::string& b);
// The centred text at `textPath` stays inside `boxPath` by `margin` pixels on each side.
::testing::AssertionResult TextFits(const std::string& textPath, const std::string& boxPath, float margin = 8.0f);
// A picture of a screen: not black or flat, in the park's colours, each (text, box) text inside its box.
void ExpectScreenLooksRight(const std::string& png, const std::vector<std::pair<std::string, std::string>>& texts);

}  // namespace test
