// Every ride of the sheet raced on Level_1_1 with its rider in the ride's pose, drawn by OpenGL under
// Xvfb, and the menu rider on its stage: race_<ride id>.png as the race camera shows it,
// pose_<ride id>.png from close by (a camera riding along in front of it) and pose_menu.png, in
// $SP_SHOT_DIR (the build's screenshots folder without it). The riders alternate between the
// female and the male body. Skips without a display.
#include <cstdlib>
#include <filesystem>

#include "app/MGSceneManager.h"
#include "data/DataRideModel.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/render/XvfbDisplay.h"
#include "engine/ui/Texture2D.h"
#include "race/LevelManager.h"
#include "race/ScoreManager.h"
#include "race/camera/MainCamera.h"
#include "race/rider/Character.h"
#include "race/rider/Player.h"
#include "engine/anim/Animator.h"
#include "race/RaceFixture.h"
#include "race/rider/MenuCharacterRideInitialization.h"

namespace {

std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("SP_SHOT_DIR");
    std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(SP_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

struct Look {
    float colourful = 0.0f;  // bright, saturated pixels: the park, not grey or black
    float dark = 0.0f;
};

Look LookAt(const std::string& png) {
    Look look;
    auto img = eng::Texture2D::LoadFile(png);
    if (!img) return look;
    int n = 0, colourful = 0, dark = 0;
    for (int y = 2; y < img->height(); y += 8)
        for (int x = 2; x < img->width(); x += 8) {
            eng::Color c = img->GetPixel(x, y);
            float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            ++n;
            if (hi > 0.45f && hi - lo > 0.25f) ++colourful;
            if (hi < 0.1f) ++dark;
        }
    if (n) {
        look.colourful = float(colourful) / float(n);
        look.dark = float(dark) / float(n);
    }
    return look;
}

class RiderPoseScreenShots : public RaceFixture {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        display = new eng::testing::XvfbDisplay();
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        if (!display->ok()) GTEST_SKIP() << "SKIPPED: " << display->why() << "; the riders' poses are not looked at";
        RaceFixture::SetUp();
    }
    void TearDown() override {
        if (rs) rs->ReleaseGraphics();
        window.Close();
        if (display->ok()) RaceFixture::TearDown();
    }
    bool OpenWindow() {
        if (!window.Open("slidepark test", 960, 540, false)) return false;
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
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    void Select(const std::string& character, const std::string& ride) {
        auto p = DataManager::PlayerData();
        p->CharacterSkinSelections.mainSelectedSkin.identifier = character;
        p->RideSkinSelections.mainSelectedSkin.identifier = ride;
    }
    void ExpectSeen(const std::string& shot) {
        Look look = LookAt(shot);
        EXPECT_GT(look.colourful, 0.3f) << "grey or washed out; see " << shot;
        EXPECT_LT(look.dark, 0.2f) << "black; see " << shot;
    }

    static inline eng::testing::XvfbDisplay* display = nullptr;
    eng::Window window;
    eng::RenderSystem* rs = nullptr;
};

TEST_F(RiderPoseScreenShots, EveryRideInTheRaceAndTheMenuRiderAreSeen) {
    if (!OpenWindow()) GTEST_SKIP() << "SKIPPED: no OpenGL 3.3 context on this display";
    MGSceneManager::Init();
    auto sheet = DataManager::DataSheet();
    ASSERT_TRUE(sheet && sheet->Rides);
    const auto& rides = sheet->Rides->rides;
    ASSERT_FALSE(rides.empty());
    for (size_t i = 0; i < rides.size(); ++i) {
        const std::string& id = rides[i].identifier;
        SCOPED_TRACE(id);
        Select(i % 2 ? "CH_Leo" : "CH_Mia", id);
        ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
        LevelManager* level = LevelManager::Instance();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 90.0));
        // Two seconds into the race: the countdown's "GO!" has gone and the rider is on its way.
        ASSERT_TRUE(RunRealUntil([&] { return level->scoreManager && level->scoreManager->GameTime() > 2.0f; }, 60.0));
        std::string race = ShotPath("race_" + id + ".png");
        ASSERT_TRUE(Capture(race));
        ExpectSeen(race);
        // Closer: a camera riding along in front of the rider, above the slide's walls.
        Player* rider = level->playerInstance.Get();
        ASSERT_TRUE(rider && level->MainCamera);
        eng::SceneObject* near = engine->CreateObject("PoseCamera", rider->transform());
        // Aimed at the rider's chest, wherever its ride seats it.
        ASSERT_TRUE(rider->CharInstance && rider->CharInstance->animator);
        eng::Transform* chest = rider->CharInstance->animator->GetBoneTransform(eng::HumanBodyBones::Chest);
        ASSERT_TRUE(chest);
        const eng::Vector3 at = rider->transform()->InverseTransformPoint(chest->position());
        const eng::Vector3 from = at + eng::Vector3(2.3f, 1.1f, -2.5f);
        near->transform()->SetLocalPosition(from);
        near->transform()->SetLocalRotation(eng::Quat::LookRotation(at - from, eng::Vec::Up()));
        auto* camera = near->AddComponent<eng::Camera>();
        camera->SetFieldOfView(45.0f);
        camera->SetEnabled(false);
        level->MainCamera->SetCamera(camera, 0.0f, MainCamera::FadeCurve::Smooth);
        Wait(0.2);
        std::string shot = ShotPath("pose_" + id + ".png");
        ASSERT_TRUE(Capture(shot));
        ExpectSeen(shot);
    }

    Select("CH_Mia", "RI_Tube");
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/CharacterRideInMenu", eng::LoadSceneMode::Single));
    ASSERT_TRUE(RunRealUntil([] { return !MenuCharacterRideInitialization::IsWaitingForCompletion; }, 30.0));
    Wait(1.5);
    std::string shot = ShotPath("pose_menu.png");
    ASSERT_TRUE(Capture(shot));
    ExpectSeen(shot);
}

}  // namespace
