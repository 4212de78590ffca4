// Under Xvfb a world's first level, seen from beside its start on the world's background, shows
// flowing water: at least 3% of the pixels are water blue (red < 90, blue > 160, blue > green).
#include <filesystem>

#include "TrackContentFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/render/AppLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "support/Screenshots.h"
#include "engine/ui/Texture2D.h"
#include "tracks/TrackPreviewCamera.h"

using namespace eng;

namespace {

// The parameter is the world's number, from 1 to 3. A run without a display skips instead of
// failing.
class TrackRenderTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the track render is not checked";
    }
    // googletest calls this after a skipped set-up too, so it must not rely on anything the test
    // body made.
    void TearDown() override {
        RenderSettings::Reset();
        DataManager::SetPlayerData(nullptr);
    }
    // The display is started once for the suite, before the first set-up asks whether it is there.
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
};

double WaterBlueShare(const Texture2D& img) {
    long blue = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Colours come as 0 to 1 and are scaled to the 0 to 255 range the limits are written
            // in.
            Color c = img.GetPixel(x, y) * 255.0f;
            // A pixel of (60, 140, 220) counts. (60, 230, 220) does not, because its green is
            // above its blue.
            if (c.r < 90.0f && c.b > 160.0f && c.b > c.g) ++blue;
        }
    // The width is widened before the multiplication, so the product is not formed in int.
    return static_cast<double>(blue) / (static_cast<double>(img.width()) * img.height());
}

TEST_P(TrackRenderTest, TheWorldsFirstLevelShowsWaterOnItsBackground) {
    const int world = GetParam();
    // Worlds 1, 2 and 3 give levels 1, 21 and 41.
    const int level = (world - 1) * 20 + 1;
    const std::string name = "Level_" + std::to_string(world) + "_" + std::to_string(level);
    std::string png = (std::filesystem::temp_directory_path() /
                       ("sp-track-world" + std::to_string(world) + "-" + std::to_string(getpid()) + ".png"))
                          .string();
    {
        Engine engine(EngineConfig{false});
        auto profile = std::make_shared<PlayerData>();
        profile->selectedWorldIndex = world;
        DataManager::SetPlayerData(profile);
        ASSERT_NE(engine.sceneManager().LoadSceneNow("GameBackground_World_" + std::to_string(world)), nullptr);
        auto* manager = engine.CreateObject("Track Manager")->AddComponent<TrackManager>();
        for (int w = 1; w <= 3; ++w)
            manager->segmentSets.push_back(
                Resources::Load<TrackSegmentSet>("IPSpecific/Track Data/SegmentSets/World" + std::to_string(w)));
        auto text = Track::LoadJson(name, TrackFileLocation::InternalFolder);
        ASSERT_TRUE(text);
        auto track = Track::InternalLoadTrack(*text);
        ASSERT_TRUE(track);
        // The load data is made inside the manager's own list and passed on by back(), so what the
        // build records stays with the manager.
        manager->tracks->emplace_back(name, TrackFileLocation::InternalFolder);
        auto* c = engine.CreateObject("Track Container")->AddComponent<TrackContainer>();
        manager->trackContainers.emplace_back(c);
        manager->BuildTrackNow(manager->tracks->back(), *c, *track);
        SceneObject* cam = engine.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        auto* camera = cam->AddComponent<Camera>();
        // Only depth is cleared, which leaves the background already in the picture; clearing
        // colour would wipe it out before the track is drawn.
        camera->SetClearFlags(CameraClearFlags::Depth);
        camera->SetFieldOfView(55.0f);
        // Every layer except Background is drawn. If that layer had number 8, the mask would be
        // all bits but bit 8.
        camera->SetCullingMask(~(1 << LayerMask::NameToLayer("Background")));
        Vector3 start = manager->GetStartingPosition(std::nullopt);
        // Never attached to an object: it only supplies the default offsets, so the picture
        // follows the preview camera's own settings.
        TrackPreviewCamera defaults;
        cam->transform()->SetPosition(start + defaults.offset);
        cam->transform()->LookAt(start + defaults.lookOffset);
        AppLoopOptions o;
        o.headless = false;
        o.frames = 20;
        o.screenshotPath = png;
        int code = RunAppLoop(engine, o);
        // An error without a picture is taken as having no window and skips. An error that still
        // left a picture goes on to fail at the next check.
        if (code != 0 && !std::filesystem::exists(png)) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 window on this display";
        ASSERT_EQ(code, 0);
        engine.Shutdown();
    }
    auto img = Texture2D::LoadFile(png);
    ASSERT_NE(img, nullptr);
    double share = WaterBlueShare(*img);
    EXPECT_GE(share, 0.03) << png;
    // The sky is above the water, bright and blue-ish at the top middle.
    Color sky = img->GetPixel(img->width() / 2, img->height() - 4);
    // This colour is still on the 0 to 1 scale, unlike the limits in the water count.
    EXPECT_GT(sky.b, 0.6f) << png;
    if (!std::getenv("SP_KEEP_SCREENSHOTS")) std::filesystem::remove(png);
}

INSTANTIATE_TEST_SUITE_P(Worlds, TrackRenderTest, ::testing::Values(1, 2, 3));

}  // namespace
