// The world map as a player sees it: drawn by OpenGL in a window under Xvfb, with the level
// selection's banner and play button over it. Writes screenshots/menus/WorldMap.png in the build
// folder. Skips without a display.

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "WorldMapFixture.h"
#include "engine/core/SceneFile.h"
#include "support/Screenshots.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Texture2D.h"

namespace {

struct Look {
    int samples = 0, lit = 0, sea = 0, white = 0, warm = 0;
};

Look LookAt(const std::string& png) {
    Look l;
    auto img = eng::Texture2D::LoadFile(png);
    if (!img) return l;
    for (int y = 2; y < img->height(); y += 5)
        for (int x = 2; x < img->width(); x += 5) {
            eng::Color c = img->GetPixel(x, y);
            ++l.samples;
            if (c.r + c.g + c.b > 0.15f) ++l.lit;
            if (c.b > 0.6f && c.b > c.r + 0.2f) ++l.sea;
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++l.white;
            if (c.r > 0.8f && c.g > 0.5f && c.b < 0.4f) ++l.warm;
        }
    return l;
}

class WorldMapScreenshot : public WorldMapFixture {
protected:
    static void SetUpTestSuite() {
        test::ShotDisplay::Start();
    }
    static void TearDownTestSuite() {
        test::ShotDisplay::Stop();
    }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the world map is not looked at";
        WorldMapFixture::SetUp();
    }
    void TearDown() override {
        shots.Close();
        if (test::ShotDisplay::ok()) WorldMapFixture::TearDown();
    }
    bool OpenWindow() { return shots.Open(*engine); }
    bool Capture(const std::string& png) { return shots.Capture(*engine, png); }

    test::ShotWindow shots;
};

TEST_F(WorldMapScreenshot, TheWorldMapIsSeen) {
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    // A player three levels in: stars on the first ones, the fourth open with its ring.
    Finish(1, 20.0f);
    Finish(2, 45.0f);
    Finish(3, 80.0f);
    Profile().selectedLevelIndex = 3;
    LoadMap();
    // The screen's interface over the map, as the menu scene places it.
    eng::SceneObject* canvas = engine->CreateObject("MenuCanvas");
    canvas->SetLayer(5);
    canvas->AddComponent<eng::Canvas>();
    auto* scaler = canvas->AddComponent<eng::CanvasScaler>();
    scaler->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    eng::SceneObject* ui = eng::Templates::Instantiate("Templates/WorldMap/LevelSelection", canvas->transform());
    ASSERT_TRUE(ui);
    ui->SetActive(true);
    if (auto* g = ui->GetComponent<eng::CanvasGroup>()) g->SetAlpha(1.0f);
    Map().Select(Node(4), false, false);
    engine->RunFrames(90);

    std::filesystem::path dir = std::filesystem::path(SP_BINARY_DIR) / "screenshots" / "menus";
    std::filesystem::create_directories(dir);
    std::string png = (dir / "WorldMap.png").string();
    ASSERT_TRUE(Capture(png));
    Look l = LookAt(png);
    ASSERT_GT(l.samples, 1000);
    EXPECT_GT(l.lit, l.samples * 9 / 10) << "a dark frame; see " << png;
    EXPECT_GT(l.sea, l.samples / 5) << "no sea; see " << png;
    EXPECT_GT(l.warm, 40) << "no level pads, stars or banner; see " << png;
    EXPECT_GT(l.white, 20) << "no labels; see " << png;

    // The level gate notice over the map.
    Map().ShowLevelGatePopup(4, 7);
    engine->RunFrames(30);
    std::string gate = (dir / "WorldMapLevelGate.png").string();
    ASSERT_TRUE(Capture(gate));
    Look g = LookAt(gate);
    EXPECT_GT(g.lit, g.samples * 9 / 10) << "a dark frame; see " << gate;
}

}  // namespace
