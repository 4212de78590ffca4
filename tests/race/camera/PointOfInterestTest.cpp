// Points of interest: the cut to their camera when the ride enters, the cut back when the last
// ride collider leaves, and nothing while the rider is dead.

#include "race/DirectorFixture.h"
#include "app/VeloraHash.h"
#include "engine/physics/SphereCollider.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "race/camera/MainCamera.h"
#include "race/camera/PointOfInterest.h"
#include "race/rider/Ride.h"
#include "race/TimeStepChangerScript.h"
#include "race/camera/GUIObjectFollower.h"

namespace {

// Calls PointOfInterest's trigger handlers directly with hand-made colliders and reads the outcome
// from the director's blenders and timeWarps lists, not from rendered frames. SetUp builds one
// camera rig, a ride with its own following camera and a point with a fixed camera, so the camera
// held by the newest blender tells which way a cut went. The first three tests run no frames at
// all. The last three reuse the same scene for the director's registration, an on-screen marker
// and the fixed time step, and run a frame before they check.
class PointOfInterestTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        eng::SceneObject* rig = engine->CreateObject("Rig");
        rig->AddComponent<eng::Camera>();
        director = rig->AddComponent<MainCamera>();
        director->blendTransform = rig->transform();
        // Set by hand because the trigger tests run no frame in which the director could register
        // itself.
        level->MainCamera = director;
        eng::SceneObject* rideObject = engine->CreateObject("Ride", physical->transform());
        ride = rideObject->AddComponent<Ride>();
        follow = engine->CreateObject("Follow", rideObject->transform())->AddComponent<eng::Camera>();
        follow->SetEnabled(false);
        ride->FollowingCamera = follow;
        physical->SetRide(ride);
        poi = engine->CreateObject("POI")->AddComponent<PointOfInterest>();
        poi->POICamera = engine->CreateObject("Fixed")->AddComponent<eng::Camera>();
        poi->POICamera->SetEnabled(false);
        // The two fades differ so a blender shows which one it took: 0.5 on the way in, 1.0 on the
        // way back.
        poi->FadeIn = 0.5f;
        poi->FadeOut = 1.0f;
        effect = engine->CreateObject("Fireworks");
        effect->SetActive(false);
        poi->SpecialEffect = effect;
        poi->TimeWarp = eng::AnimationCurve::Linear(0.0f, 0.3f, 1.0f, 1.0f);
        rideA = Collider("RideA", VeloraHash::LAYER_RIDE);
        rideB = Collider("RideB", VeloraHash::LAYER_RIDE);
        // Layer 0 stands for anything that is not the ride; the counting test needs it to differ
        // from LAYER_RIDE.
        other = Collider("Other", 0);
    }
    eng::Collider* Collider(const char* name, int layer) {
        eng::SceneObject* o = engine->CreateObject(name);
        o->SetLayer(layer);
        return o->AddComponent<eng::SphereCollider>();
    }

    MainCamera* director = nullptr;
    Ride* ride = nullptr;
    eng::Camera* follow = nullptr;
    PointOfInterest* poi = nullptr;
    eng::SceneObject* effect = nullptr;
    eng::Collider *rideA = nullptr, *rideB = nullptr, *other = nullptr;
};

TEST_F(PointOfInterestTest, TheFirstRideColliderCutsInWithItsWarpAndEffectAndTheLastOneOutCutsBack) {
    // The counter goes 1 (A in), 2 (B in), 1 (A out), 0 (B out). Only the steps from 0 to 1 and
    // from 1 to 0 add a blender.
    poi->OnTriggerEnter(rideA);
    ASSERT_EQ(director->blenders.size(), 1u);
    EXPECT_EQ(director->blenders[0].Camera.Get(), poi->POICamera.Get());
    EXPECT_FLOAT_EQ(director->blenders[0].FadeDuration, 0.5f);
    EXPECT_EQ(director->blenders[0].Curve, MainCamera::FadeCurve::Smooth);
    EXPECT_EQ(director->timeWarps.size(), 1u);
    EXPECT_TRUE(effect->activeSelf());
    poi->OnTriggerEnter(rideB);
    EXPECT_EQ(director->blenders.size(), 1u) << "a second ride collider does not cut again";
    poi->OnTriggerExit(rideA);
    EXPECT_EQ(director->blenders.size(), 1u);
    poi->OnTriggerExit(rideB);
    ASSERT_EQ(director->blenders.size(), 2u);
    // The cut back is appended after the first blender and aims at the ride's FollowingCamera, not
    // at a camera stored in the point.
    EXPECT_EQ(director->blenders[1].Camera.Get(), follow);
    EXPECT_FLOAT_EQ(director->blenders[1].FadeDuration, 1.0f);
    EXPECT_EQ(poi->rideColliderCounter, 0);
}

TEST_F(PointOfInterestTest, OtherCollidersAreNotCounted) {
    poi->OnTriggerEnter(other);
    EXPECT_EQ(poi->rideColliderCounter, 0);
    EXPECT_TRUE(director->blenders.empty());
}

TEST_F(PointOfInterestTest, ADeadRiderGetsNoCutBackAndAResetClearsTheCount) {
    poi->OnTriggerEnter(rideA);
    // Must come before the exit: the last collider still leaves, but with the rider dead no second
    // blender may appear.
    character->IsAlive = false;
    poi->OnTriggerExit(rideA);
    EXPECT_EQ(director->blenders.size(), 1u);
    poi->OnTriggerEnter(rideA);
    poi->ResetComponent();
    EXPECT_EQ(poi->rideColliderCounter, 0);
}

TEST_F(PointOfInterestTest, TheDirectorRegistersWithTheRaceWhenItStarts) {
    auto* second = engine->CreateObject("Rig2")->AddComponent<MainCamera>();
    // Both rigs get their first frame here, and the level ends up with the one created later,
    // replacing the director that SetUp stored.
    engine->RunFrames(1);
    EXPECT_EQ(level->MainCamera.Get(), second);
}

TEST_F(PointOfInterestTest, AMarkerFollowsItsTargetAsTheRaceCameraSeesIt) {
    eng::Transform* ghost = engine->CreateObject("Ghost")->transform();
    ghost->SetPosition({0, -1, 10});  // straight ahead once the offset lifts it by one
    auto* marker = engine->CreateObject("Marker")->AddComponent<GUIObjectFollower>();
    marker->Target = ghost;
    engine->RunFrames(1);
    // The test never sets CameraToUse; the follower picked up the director's camera by itself.
    EXPECT_EQ(marker->CameraToUse.Get(), director->Camera.Get());
    const eng::Vector3 p = marker->transform()->position();
    EXPECT_NEAR(p.x, eng::Screen::width() * 0.5f, 0.5f);
    EXPECT_NEAR(p.y, eng::Screen::height() * 0.5f, 0.5f);
    // The marker lies flat on the interface: the target's depth of 10 is not carried into z.
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(marker->ClampDirection, GUIObjectFollower::Direction::None);
}

TEST_F(PointOfInterestTest, AStepHolderGivesBackTheNormalStepWhenDestroyed) {
    auto* holder = engine->CreateObject("Holder")->AddComponent<TimeStepChangerScript>();
    engine->RunFrames(1);
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.03f);
    // Destroyed immediately, so the restored step can be read without running another frame.
    engine->DestroyImmediate(holder->gameObject());
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.01f);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

}  // namespace
