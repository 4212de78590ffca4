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
#include "race/LevelManager.h"
#include "race/ScoreManager.h"
#include "race/camera/MainCamera.h"
#include "race/rider/Character.h"
#include "race/rider/Player.h"
#include "engine/anim/Animator.h"
#include "race/RaceFixture.h"
#include "support/Screenshots.h"
#include "race/rider/MenuCharacterRideInitialization.h"

namespace {

class RiderPoseScreenShots : public RaceFixture {
protected:
    eng::EngineConfig Config() const override { return eng::EngineConfig{false}; }
    static void SetUpTestSuite() { test::ShotDisplay::Start(); }
    static void TearDownTestSuite() { test::ShotDisplay::Stop(); }
    void SetUp() override {
        if (!test::ShotDisplay::ok()) GTEST_SKIP() << "SKIPPED: " << test::ShotDisplay::why() << "; the riders' poses are not looked at";
        RaceFixture::SetUp();
    }
    void TearDown() override {
        shots.Close();
        if (test::ShotDisplay::ok()) RaceFixture::TearDown();
    }
    bool OpenWindow() { return shots.Open(*engine, 960, 540); }
    bool Capture(const std::string& png) { return shots.Capture(*engine, png); }
    void Wait(double seconds) { RunRealUntil([] { return false; }, seconds); }
    void Select(const std::string& character, const std::string& ride) {
        auto p = DataManager::PlayerData();
        p->CharacterSkinSelections.mainSelectedSkin.identifier = character;
        p->RideSkinSelections.mainSelectedSkin.identifier = ride;
    }
    void ExpectSeen(const std::string& shot) {
        test::FrameLook look = test::Look(shot, 8);
        float dark = look.samples.empty() ? 1.0f : float(look.Near(eng::Color(0, 0, 0, 1), 0.1f)) / float(look.samples.size());
        EXPECT_GT(look.colourful, 0.3f) << "grey or washed out; see " << shot;
        EXPECT_LT(dark, 0.2f) << "black; see " << shot;
    }

    test::ShotWindow shots;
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
        std::string race = test::ShotPath("", "race_" + id + ".png");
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
        std::string shot = test::ShotPath("", "pose_" + id + ".png");
        ASSERT_TRUE(Capture(shot));
        ExpectSeen(shot);
    }

    Select("CH_Mia", "RI_Tube");
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/CharacterRideInMenu", eng::LoadSceneMode::Single));
    ASSERT_TRUE(RunRealUntil([] { return !MenuCharacterRideInitialization::IsWaitingForCompletion; }, 30.0));
    Wait(1.5);
    std::string shot = test::ShotPath("", "pose_menu.png");
    ASSERT_TRUE(Capture(shot));
    ExpectSeen(shot);
}

}  // namespace
