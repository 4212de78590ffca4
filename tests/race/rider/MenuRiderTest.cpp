// The menu rider's initialisation: it holds the menu scene until the rider is built, never longer
// than its limit, and shows the sheet's fallback rider for a profile without a selection; and the
// components that animate characters and rides without animation data.

#include "race/CamFxFixture.h"
#include "race/RaceFixture.h"
#include "app/SceneInitializer.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/anim/Animation.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/SkinnedMeshRenderer.h"
#include "profile/PlayerData.h"
#include "race/rider/BicycleAnimationController.h"
#include "race/rider/CharacterScriptable.h"
#include "race/rider/Dance.h"
#include "race/rider/MenuCharacterRideInitialization.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"
#include "race/props/SpitRoast.h"
#include "race/rider/TankTracks.h"
#include "race/props/Tumble.h"
#include "race/UpdatableManager.h"

namespace {

using Init = MenuCharacterRideInitialization;

// Builds the menu initialisation by hand in an otherwise bare scene, so a test decides whether
// there is a rider at all. The waiting flag is static and read through the type, while the hold on
// the scene switch is a job listed by the scene initialiser; the tests check the two separately
// because they do not always go together.
class MenuRiderLimit : public CamFxFixture {
protected:
    // Both references are set before the first frame runs, so the component starts with them in
    // place. The rider may be null. It also fills the scene member, so call it before asking
    // Pending(scene).
    Init* MakeInit(Player* rider) {
        scene = engine->CreateObject("SceneInitializer")->AddComponent<SceneInitializer>();
        auto* init = engine->CreateObject("MenuRider")->AddComponent<Init>();
        init->sceneInitializer = scene;
        init->playerInstance = rider;
        return init;
    }
    // The hold counts as present while the initialisation's identifier is among the scene
    // initialiser's pending jobs.
    static bool Pending(SceneInitializer* s) {
        const auto& jobs = s->PendingJobs();
        return std::find(jobs.begin(), jobs.end(), Init::MenuCharacterRideInitializationIdentifier) != jobs.end();
    }
    SceneInitializer* scene = nullptr;
};

// A frame is 0.1 s here. 1 + 37 frames make 3.8 s, still waiting; three more make 4.1 s, released.
// Checking on both sides of frame 40 keeps rounding in the summed frame times from deciding the
// result.
TEST_F(MenuRiderLimit, WithoutAProfileTheMenuIsStillReleasedAfterFourSeconds) {
    // Must be set before the first frame: without it the job is not registered with the scene
    // initialiser, as the test for the unfinished splash shows.
    SplashScreenShower::IsDoneWithSplashScreens = true;
    MakeInit(nullptr);
    engine->RunFrames(1);
    EXPECT_TRUE(Init::IsWaitingForCompletion);
    EXPECT_TRUE(Pending(scene)) << "the scene switch waits once the splash is done";
    engine->RunFrames(37);
    EXPECT_TRUE(Init::IsWaitingForCompletion);
    engine->RunFrames(3);
    EXPECT_FALSE(Init::IsWaitingForCompletion);
    EXPECT_FALSE(Pending(scene));
}

TEST_F(MenuRiderLimit, ARiderThatNeverFinishesLoadingReleasesTheMenuAfterFourSeconds) {
    // An empty sheet has no fallback identifiers, so the missing selection cannot be replaced by a
    // default rider.
    DataManager::SetDataSheet(std::make_shared<ParsedDataSheet>());
    // No selection and a sheet without fallbacks: the rider is asked for nothing and never completes.
    DataManager::SetPlayerData(std::make_shared<PlayerData>());
    auto* rider = engine->CreateObject("Player")->AddComponent<Player>();
    Init* init = MakeInit(rider);
    engine->RunFrames(3);
    // The attempt to start the rider is over and the wait is now for the rider itself. As that
    // never completes, only the time limit can end it.
    EXPECT_TRUE(init->didFinishTryout);
    EXPECT_TRUE(init->isWaitingForPlayerInit);
    // 3 + 35 frames are 3.8 s and the next three reach 4.1 s, the same margins as in the test
    // without a profile.
    engine->RunFrames(35);
    EXPECT_TRUE(Init::IsWaitingForCompletion);
    engine->RunFrames(3);
    EXPECT_FALSE(Init::IsWaitingForCompletion);
}

// Relies on the splash flag being false at the start, so it is not touched here. The static flag
// is raised all the same: code that reads it waits even though no job holds the scene switch.
TEST_F(MenuRiderLimit, BeforeTheSplashIsDoneTheSceneSwitchIsNotHeldButTheMenuStillWaits) {
    MakeInit(nullptr);
    engine->RunFrames(1);
    EXPECT_FALSE(Pending(scene));
    EXPECT_TRUE(Init::IsWaitingForCompletion);
}

TEST_F(MenuRiderLimit, DestroyingItReleasesTheMenu) {
    SplashScreenShower::IsDoneWithSplashScreens = true;
    Init* init = MakeInit(nullptr);
    engine->RunFrames(1);
    // No frame runs between this and the checks, and only 0.1 s of the four seconds has passed, so
    // the release must come from the destruction itself and not from the limit.
    engine->DestroyImmediate(init->gameObject());
    EXPECT_FALSE(Init::IsWaitingForCompletion);
    EXPECT_FALSE(Pending(scene));
}

// Uses the shipped rider template with the fixture's profile and data sheet, so these tests cover
// the normal way out of the wait, a finished rider, instead of the time limit.
class MenuRider : public RaceFixture {
protected:
    // The flag is static and outlives the scene. A test that stops at a failed assertion could
    // leave it raised for the next one.
    void TearDown() override {
        Init::IsWaitingForCompletion = false;
        RaceFixture::TearDown();
    }
    // The rider template as the menu scene places it, with the initialisation on it.
    Player* Spawn() {
        // Unlike MakeInit, this sets neither the scene initialiser nor the rider on the component,
        // which is added to the rider's own object.
        eng::SceneObject* o = eng::Templates::Instantiate("Templates/Race/Player");
        EXPECT_TRUE(o);
        // The fatal ASSERT macros return void and cannot be used in a function with a result, so a
        // missing template is reported above and passed on as null; callers assert on it.
        if (!o) return nullptr;
        o->AddComponent<Init>();
        engine->RunFrames(1);
        EXPECT_TRUE(Init::IsWaitingForCompletion);
        return o->GetComponent<Player>();
    }
    std::string Shown(Player* p) const {
        return p && p->CharInstance && p->CharInstance->CharData ? p->CharInstance->CharData->Name : "";
    }
};

TEST_F(MenuRider, TheSelectedRiderIsBuiltAndTheMenuReleasedWellWithinTheLimit) {
    Player* rider = Spawn();
    ASSERT_TRUE(rider);
    // The flag also falls when the limit runs out, so this wait alone proves little. The two
    // checks after it, a finished rider and time left over, tell success from a timeout.
    ASSERT_TRUE(RunRealUntil([] { return !Init::IsWaitingForCompletion; }));
    ASSERT_TRUE(rider->IsFullyInitialized());
    EXPECT_GT(rider->GetComponent<Init>()->waitForPlayerInitTimeLeft, 0.0f);
    EXPECT_NE(rider->RideInstance->gameObject()->name().find("RI_Tube"), std::string::npos);
}

TEST_F(MenuRider, AProfileWithoutASelectionShowsTheSheetsFallbackRider) {
    Profile().CharacterSkinSelections.mainSelectedSkin.identifier.clear();
    Profile().RideSkinSelections.mainSelectedSkin.identifier.clear();
    // Read from the same sheet the rider uses, so the test holds whichever ride the sheet names.
    const std::string fallbackRide = DataManager::DataSheet()->Settings->Get("fallback_ride_identifier").value_or("");
    // An empty name would be found in every object name and the comparison below would always
    // pass.
    ASSERT_FALSE(fallbackRide.empty());
    // Has to exist before the rider is spawned, or a warning logged in the first frame would be
    // missed.
    eng::LogCapture log;
    Player* rider = Spawn();
    ASSERT_TRUE(rider);
    ASSERT_TRUE(RunRealUntil([] { return !Init::IsWaitingForCompletion; }));
    ASSERT_TRUE(rider->IsFullyInitialized());
    EXPECT_NE(rider->RideInstance->gameObject()->name().find(fallbackRide), std::string::npos);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "fallback_character_identifier"));
}

class RideAnimations : public CamFxFixture {
protected:
    void SetUp() override {
        CamFxFixture::SetUp();
        engine->CreateObject("Updates")->AddComponent<UpdatableManager>();
    }
};

// 15 units a second give 5 turns and -15 give -5, but 45 give 10 and not 15, so the rate does not
// grow in proportion all the way up.
TEST_F(RideAnimations, AWheelTurnsWithItsVehiclesSpeedBothWays) {
    struct Case {
        float speed, rps;
    } cases[] = {{15.0f, 5.0f}, {45.0f, 10.0f}, {-15.0f, -5.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        eng::SceneObject* vehicle = engine->CreateObject("Vehicle");
        auto* wheel = engine->CreateObject("Wheel", vehicle->transform())->AddComponent<VelocityBasedSpitRoast>();
        // This frame lets the wheel take its starting place; the move after it is then measured
        // over one frame, 1.5 units in 0.1 s for a speed of 15.
        engine->RunFrames(1);
        vehicle->transform()->SetPosition(vehicle->transform()->position() + eng::Vector3(0, 0, c.speed * kFrame));
        engine->RunFrames(1);
        EXPECT_NEAR(wheel->RPS, c.rps, 1e-3f) << c.speed;
        // A new vehicle for each case, so no earlier place or rate carries over.
        engine->DestroyImmediate(vehicle);
    }
}

// A paused frame lasts no time, so distance over time would be 0 / 0. The last rate has to stay,
// since a NaN would pass into the rotation and every later turn would keep it.
TEST_F(RideAnimations, APausedFrameKeepsTheWheelsRateInsteadOfMakingItNaN) {
    eng::SceneObject* vehicle = engine->CreateObject("Vehicle");
    auto* wheel = engine->CreateObject("Wheel", vehicle->transform())->AddComponent<VelocityBasedSpitRoast>();
    engine->RunFrames(1);
    vehicle->transform()->SetPosition({0, 0, 1.5f});
    engine->RunFrames(1);
    ASSERT_NEAR(wheel->RPS, 5.0f, 1e-3f);
    GameController::PauseGame();
    engine->RunFrames(2);
    EXPECT_NEAR(wheel->RPS, 5.0f, 1e-3f);
    EXPECT_FALSE(std::isnan(wheel->transform()->localRotation().w));
}

TEST_F(RideAnimations, AirborneTheClipKeepsAboutThirtySevenPercentOfItsSpeedAfterOneSecond) {
    eng::SceneObject* rideObject = engine->CreateObject("Bike");
    // Kept inactive while it is put together, so the clip is in place before the components start.
    rideObject->SetActive(false);
    auto* animation = rideObject->AddComponent<eng::Animation>();
    animation->clip = std::make_shared<eng::AnimationClip>();
    auto* bike = rideObject->AddComponent<BicycleAnimationController>();
    rideObject->SetActive(true);
    engine->RunFrames(1);
    bike->speed = 10.0f;
    bike->previousPosition = rideObject->transform()->position();
    // Without a rider the speed is the object's own motion; in the air, a rider's decays.
    eng::SceneObject* riderObject = engine->CreateObject("Rider");
    riderObject->SetActive(false);
    bike->physicalPlayer = riderObject->AddComponent<PhysicalPlayer>();
    // Ten frames are one second: 10 x e^-1 is about 3.68.
    engine->RunFrames(10);
    EXPECT_NEAR(bike->speed, 10.0f * std::exp(-1.0f), 0.01f);
}

TEST_F(RideAnimations, TheClipAdvancesOneCyclePerUnitDistance) {
    eng::SceneObject* rideObject = engine->CreateObject("Bike");
    rideObject->SetActive(false);
    auto* animation = rideObject->AddComponent<eng::Animation>();
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = "Pedal";
    clip->SetLength(1.0f);
    animation->clip = clip;
    auto* bike = rideObject->AddComponent<BicycleAnimationController>();
    bike->unitDistance = 2.0f;
    rideObject->SetActive(true);
    engine->RunFrames(1);
    eng::AnimationState* state = animation->GetState("Pedal");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->speed, 0.0f);
    // The clip's phase is compared before and after, so its starting phase does not matter. One
    // unit over a unitDistance of 2 is half a cycle, and one unit in 0.1 s is a speed of 10.
    const float before = state->normalizedTime();
    rideObject->transform()->SetPosition({0, 0, 1});  // one unit forward in a frame
    engine->RunFrames(1);
    EXPECT_NEAR(bike->speed, 10.0f, 1e-3f);
    EXPECT_NEAR(state->normalizedTime() - before, 0.5f, 1e-4f);
}

TEST_F(RideAnimations, ABeltScrollsAgainstItsWheelsTurnsAndResetsWhenDestroyed) {
    auto material = std::make_shared<eng::Material>();
    eng::SceneObject* wheelObject = engine->CreateObject("Wheel");
    auto* wheel = wheelObject->AddComponent<SpitRoast_02>();
    wheel->RPS = 2.0f;
    auto* belt = engine->CreateObject("Belt")->AddComponent<TankTracks>();
    belt->Material = material;
    belt->wheel = wheel;
    EXPECT_FLOAT_EQ(belt->SpeedToUse(), -2.0f);
    // One second at -2 a second moves both textures by -2; the offset is not wrapped into 0 to 1.
    engine->RunFrames(10);
    EXPECT_NEAR(material->GetTextureOffset("_MainTex").y, -2.0f, 1e-3f);
    EXPECT_NEAR(material->GetTextureOffset("_Normal").y, -2.0f, 1e-3f);
    belt->wheel = nullptr;
    belt->Speed = 0.5f;
    EXPECT_FLOAT_EQ(belt->SpeedToUse(), 0.5f);
    // The material is shared and outlives the belt, so an offset left behind would show on
    // whatever uses it next.
    engine->DestroyImmediate(belt->gameObject());
    EXPECT_EQ(material->GetTextureOffset("_MainTex"), eng::Vector2(0.0f));
}

TEST_F(RideAnimations, DanceSharesOutItsWeightsOverTheBlendShapes) {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    for (const char* shape : {"A", "B", "C"}) mesh->AddBlendShapeFrame(shape, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    eng::SceneObject* o = engine->CreateObject("Float");
    o->SetActive(false);
    o->AddComponent<eng::SkinnedMeshRenderer>()->SetSharedMesh(mesh);
    auto* dance = o->AddComponent<Dance>();
    dance->Normalized = true;
    o->SetActive(true);
    // One weight more than there are shapes. Weight 0 drives no shape but counts in the total, so
    // four equal weights would give the three shapes 25 each, 75 in sum.
    EXPECT_EQ(dance->weights.size(), 4u);
    engine->RunFrames(3);
    auto* renderer = o->GetComponent<eng::SkinnedMeshRenderer>();
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) sum += renderer->GetBlendShapeWeight(i);
    float total = 0.0f;
    for (float w : dance->weights) total += w;
    EXPECT_NEAR(sum, 100.0f - dance->weights[0] / total * 100.0f, 1e-3f);
}

TEST_F(RideAnimations, TumbleSpinsAtItsRateAfterReturningToRest) {
    eng::SceneObject* o = engine->CreateObject("Ball");
    o->transform()->SetLocalRotation(eng::Quat::Euler(0, 45, 0));
    auto* tumble = o->AddComponent<Tumble>();
    tumble->Angles = {0, 90, 0};
    tumble->Reset = true;
    // Starting from the 45 degrees set above would end at 135; with the reset, 90 degrees a second
    // from rest ends at 90.
    engine->RunFrames(10);  // 1 s of physics steps
    EXPECT_FALSE(tumble->Reset);
    EXPECT_NEAR(eng::Quat::Angle(o->transform()->localRotation(), eng::Quat::Euler(0, 90, 0)), 0.0f, 0.5f);
}

}  // namespace
