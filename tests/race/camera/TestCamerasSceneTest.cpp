// The race scene's camera test rig: opened on its own, "GameEndless" switches its rig on, C cycles the
// race camera through the rig's views and S shakes the race camera; reached from elsewhere, the scene
// drops the rig as it is built.

#include "../RaceFixture.h"
#include "app/MGSceneManager.h"
#include "app/InterfaceComponents.h"
#include "app/TestCameras.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "race/LevelManager.h"
#include "race/camera/MainCamera.h"
#include "race/rider/PhysicalPlayer.h"

namespace {

class TestCamerasScene : public RaceFixture {
protected:
    void Tap(eng::KeyCode key) {
        eng::InputSystem& keys = eng::InputSystem::Ensure();
        keys.PressKey(key);
        engine->RunFrames(1);
        keys.ReleaseKey(key);
        engine->RunFrames(1);
    }
    // The camera the director blends to last.
    std::string Target(MainCamera& director) {
        if (director.blenders.empty() || !director.blenders.back().Camera) return "";
        return director.blenders.back().Camera->gameObject()->name();
    }
};

TEST_F(TestCamerasScene, OpenedOnItsOwnTheRigSwitchesAndShakesTheRaceCamera) {
    // As the game started in the scene: the scene manager is made on first use, during the build.
    ASSERT_FALSE(MGSceneManager::Exists());
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
    ASSERT_TRUE(LevelManager::Exists());
    LevelManager* level = LevelManager::Instance();
    eng::SceneObject* rigObject = engine->Find("MainCameraRig");
    ASSERT_NE(rigObject, nullptr);
    MainCamera* found = rigObject->GetComponent<MainCamera>();
    ASSERT_NE(found, nullptr);
    MainCamera& director = *found;
    // A frame after it starts the rig applies its first view (until the rider's camera cuts in).
    engine->RunFrames(3);
    EXPECT_EQ(Target(director), "Side");
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 60.0));
    EXPECT_EQ(level->MainCamera.Get(), &director);
    eng::SceneObject* rig = engine->Find("TestTools/TestCameras");
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->activeSelf());
    auto* cameras = rig->GetComponent<TestCameras>();
    ASSERT_NE(cameras, nullptr);
    ASSERT_EQ(cameras->Cameras.size(), 3u);
    // The views are poses to blend to, never drawn themselves, and each has the rider at the start in view.
    ASSERT_TRUE(level->PhysicalPlayer);
    eng::Vector3 rider = level->PhysicalPlayer->transform()->position();
    for (auto& c : cameras->Cameras) {
        EXPECT_FALSE(c->enabled());
        eng::Vector3 v = c->WorldToViewportPoint(rider);
        EXPECT_GT(v.z, 0.0f) << c->gameObject()->name();
        EXPECT_TRUE(v.x > 0.1f && v.x < 0.9f && v.y > 0.1f && v.y < 0.9f)
            << c->gameObject()->name() << " sees the rider at " << v.x << ", " << v.y;
    }
    const char* cycle[] = {"High", "Behind", "Side"};
    for (const char* next : cycle) {
        Tap(eng::KeyCode::C);
        EXPECT_EQ(Target(director), next);
    }
    director.shakers.clear();
    Tap(eng::KeyCode::S);
    ASSERT_EQ(director.shakers.size(), 1u);
    EXPECT_EQ(director.shakers[0].Amplitude, eng::Vector3(50.0f));
    EXPECT_EQ(director.shakers[0].Frequency, eng::Vector3(10.0f));
    EXPECT_EQ(director.shakers[0].Attack, 50.0f);
    EXPECT_EQ(director.shakers[0].Falloff, 10.0f);
}

// The race's ears sit on their own object and follow the camera rig wherever the director moves it.
TEST_F(TestCamerasScene, TheListenerFollowsTheCameraRig) {
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Single));
    LevelManager* level = LevelManager::Instance();
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 60.0));
    engine->RunSeconds(2.0);
    eng::SceneObject* ears = engine->Find("AudioListener");
    eng::SceneObject* rig = engine->Find("MainCameraRig");
    ASSERT_NE(ears, nullptr);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(AudioListenerUtil::Get(), ears->GetComponent<eng::AudioListener>());
    // The mover copies at its update, the director moves the rig later in the frame: one frame behind.
    eng::Vector3 before = rig->transform()->position();
    engine->RunFrames(1);
    EXPECT_LT(eng::Vec::Distance(ears->transform()->position(), before), 1e-4f);
    EXPECT_GT(eng::Vec::Distance(ears->transform()->position(), eng::Vector3(-4, 4, -12)), 1.0f);
}

TEST_F(TestCamerasScene, LoadedFromElsewhereTheSceneDropsTheRig) {
    MGSceneManager::Init();
    // Another scene is the active one while the race scene is built beside it.
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/PopupScene", eng::LoadSceneMode::Single));
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/GameEndless", eng::LoadSceneMode::Additive));
    engine->RunFrames(2);
    EXPECT_EQ(engine->Find("TestTools"), nullptr);
    EXPECT_EQ(engine->FindObjectOfType<TestCameras>(), nullptr);
}

}  // namespace
