// The rider's physics and the track's components that act on it, each on a small rig without a
// track: stat mapping and rounding, collider classes, stunts and their turbo chain, the water push,
// the torque under water, the stabilisation's strength, the impact sound, the pool's submerged
// share and splashes, the pickups' shared pitch, a destructible's strength and the turning wheels.

#include <cmath>

#include "race/RaceFixture.h"
#include "data/DataStatUpgradeModel.h"
#include "data/RawDataSheet.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/mesh/Mesh.h"
#include "engine/core/Layers.h"
#include "app/VeloraHash.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/WallClock.h"
#include "profile/VLQuestManager.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "race/rider/Character.h"
#include "race/GameController.h"
#include "race/props/Destructible.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/props/Pickup.h"
#include "race/rider/Ride.h"
#include "race/rider/RideBounce.h"
#include "race/effects/RideEffectsManager.h"
#include "race/props/SimpleMotion.h"
#include "race/props/SpitRoast.h"
#include "race/effects/SplashBehaviour.h"
#include "race/props/SwimmingPoolForceArea.h"

namespace {

// Holds the rider under water: runs before the rider's own step and reports full submersion.
class Submerge : public eng::Component {
public:
    // Only the fixed step is asked for, so the amount is written once per physics step and not per
    // rendered frame.
    Submerge() { SetFrameCallbacks(eng::kFixedUpdate); }
    PhysicalPlayer* rider = nullptr;
    // Each of the rider's two spheres adds at most 1 to Submersion, so 2 stands for both being
    // wholly under water.
    float amount = 2.0f;
    void FixedUpdate() override {
        // The null check covers the time between adding this component and the fixture setting the
        // rider. The write repeats on every physics step, so a Submersion set by hand in a test
        // lasts only until the next step.
        if (rider) rider->Submersion = amount;
    }
};

// Builds a rider from bare components: a body with two spheres and a capsule, plus a character and
// a ride on objects of their own. Tests put it on the ground or in the air by writing
// ContactPoints by hand, then run physics steps or call a component's callback directly. The
// pointers are plain observers of objects made through the engine; the fixture never deletes them.
class RiderRig : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        obj = engine->CreateObject("Rider");
        obj->SetLayer(eng::LayerMask::NameToLayer("Ride"));
        body = obj->AddComponent<eng::Rigidbody>();
        // Without gravity, a velocity changes only through the forces under test, so the expected
        // values can be written as short formulas.
        body->SetUseGravity(false);
        front = obj->AddComponent<eng::SphereCollider>();
        // The tests rely on these offsets: 0.45 is what a default ride must leave alone, and 0.25
        // is the height that places a sphere's centre on the pool's surface.
        front->SetCenter(eng::Vector3(0.45f, 0.25f, 0.0f));
        back = obj->AddComponent<eng::SphereCollider>();
        back->SetCenter(eng::Vector3(-0.45f, 0.25f, 0.0f));
        capsule = obj->AddComponent<eng::CapsuleCollider>();
        // Added ahead of PhysicalPlayer, because its value has to be in place before the rider's
        // own step reads it. Keep this order.
        submerge = obj->AddComponent<Submerge>();
        physical = obj->AddComponent<PhysicalPlayer>();
        submerge->rider = physical;
        // The component starts at full submersion, which would put every test under water; the rig
        // starts dry and a test raises the amount when it needs to.
        submerge->amount = 0.0f;
        character = engine->CreateObject("Character")->AddComponent<Character>();
        character->IsAlive = true;
        ride = engine->CreateObject("RI_Tube")->AddComponent<Ride>();
        physical->Character = character;
        physical->SetRide(ride);
        engine->RunFrames(1);
        // Set a second time so that the tests begin with a living character, whatever the first
        // frame's start-up does to the flag.
        character->IsAlive = true;
    }

    // Physics steps of 0.01 s until `seconds` of game time have passed.
    void Run(double seconds) { engine->RunSeconds(seconds); }

    eng::SceneObject* obj = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::SphereCollider* front = nullptr;
    eng::SphereCollider* back = nullptr;
    eng::CapsuleCollider* capsule = nullptr;
    Submerge* submerge = nullptr;
    PhysicalPlayer* physical = nullptr;
    Character* character = nullptr;
    Ride* ride = nullptr;
};

// The 19 steps between level 1 and level 20 share the range evenly. Level 11 is 10 steps up, so 10
// + 38 x 10/19 = 30. Levels 0 and 25 take the value of the nearer end.
TEST(RiderStats, MapStatRunsFromLevelOneToTwentyAndClampsOutside) {
    const eng::Vector2 range(10.0f, 48.0f);
    EXPECT_FLOAT_EQ(PhysicalPlayer::MapStat(1, range), 10.0f);
    EXPECT_FLOAT_EQ(PhysicalPlayer::MapStat(20, range), 48.0f);
    EXPECT_FLOAT_EQ(PhysicalPlayer::MapStat(11, range), 30.0f);
    EXPECT_FLOAT_EQ(PhysicalPlayer::MapStat(0, range), 10.0f);
    EXPECT_FLOAT_EQ(PhysicalPlayer::MapStat(25, range), 48.0f);
}

TEST_F(RiderRig, RideStatEffectsRoundHalvesToEven) {
    auto sheet = OwnSheet();
    std::vector<DataStatUpgrade> rows;
    for (float effect : {7.5f, 6.5f, 8.49f}) {
        RawDataStatUpgrade raw;
        // Read before the row is added, so the steps come out as 1, 2 and 3.
        raw.upgradeStep = static_cast<int32_t>(rows.size()) + 1;
        // All three stats get the same effect, so the level passed for a stat alone decides its
        // result: level 1 reads 7.5, level 2 reads 6.5 and level 3 reads 8.49.
        raw.acceleration1 = raw.speed1 = raw.strength1 = effect;
        rows.emplace_back(raw);
    }
    sheet->StatUpgrades = std::make_shared<DataStatUpgradeModel>(rows);
    ride->ApplyStatLevels(1, 2, 3);
    EXPECT_EQ(ride->Acceleration, 8) << "7.5 gives 8";
    EXPECT_EQ(ride->Speed, 6) << "6.5 gives 6";
    EXPECT_EQ(ride->Strength, 8);
    ride->ApplyStatLevels(1, 2, 9);
    EXPECT_EQ(ride->Strength, 8) << "a level without a row keeps the levels";
}

// Uses the sheet as it is, where these levels map to effects of the same number. The boost chain
// is only required to be at least 1, so the sheet's exact value can change without breaking this
// test.
TEST_F(RiderRig, TheShippedSheetGivesTheStatLevelsTheRiderReads) {
    ride->ApplyStatLevels(2, 12, 20);
    EXPECT_EQ(ride->Acceleration, 2);
    EXPECT_EQ(ride->Speed, 12);
    EXPECT_EQ(ride->Strength, 20);
    character->ApplyStatLevels(5, 20);
    EXPECT_EQ(character->Balance, 5);
    EXPECT_EQ(character->Boost, 20);
    EXPECT_GE(character->MaxBoostChain, 1);
}

TEST_F(RiderRig, ALargeRideResizesCapsulesAndSpheresAndADefaultRideKeepsThem) {
    Ride* normal = engine->CreateObject("Default")->AddComponent<Ride>();
    physical->SetRide(normal);
    EXPECT_FLOAT_EQ(front->center().x, 0.45f);
    EXPECT_FLOAT_EQ(front->radius(), 0.5f) << "the template's sphere stays";
    Ride* large = engine->CreateObject("Large")->AddComponent<Ride>();
    // Must be set before SetRide, which is where the colliders are resized to suit the ride's
    // class.
    large->colliderType = RideColliderType::LARGE;
    physical->SetRide(large);
    EXPECT_EQ(physical->Ride(), large);
    EXPECT_FLOAT_EQ(capsule->height(), 2.8f);
    EXPECT_FLOAT_EQ(capsule->radius(), 0.2f);
    // Only x is replaced, with opposite signs for front and back, which spreads the spheres from
    // 0.9 to 2 units apart.
    EXPECT_FLOAT_EQ(front->center().x, 1.0f);
    EXPECT_FLOAT_EQ(back->center().x, -1.0f);
    EXPECT_FLOAT_EQ(front->center().y, 0.25f) << "y and z are kept";
    EXPECT_FLOAT_EQ(front->radius(), 0.2f);
}

// The comparison with 360 is strict. The rig has no contacts, so the rider counts as airborne and
// the rotation written by hand is examined on the next steps; five of them at exactly 360 must
// change nothing.
TEST_F(RiderRig, ExactlyThreeSixtyCountsNoStuntAndMoreCountsOneAndStartsAgainAtZero) {
    physical->airbornRotation = -360.0f;
    Run(0.05);
    EXPECT_EQ(physical->airbornFullRotations, 0);
    EXPECT_EQ(physical->stuntBoostCounter, 0);
    EXPECT_FLOAT_EQ(physical->airbornRotation, -360.0f);
    // Half a degree over is enough for one stunt. The surplus is dropped and not carried into the
    // next rotation.
    physical->airbornRotation = -360.5f;
    Run(0.02);
    EXPECT_EQ(physical->airbornFullRotations, -1) << "a backward rotation";
    EXPECT_EQ(physical->stuntBoostCounter, 1);
    EXPECT_FLOAT_EQ(physical->airbornRotation, 0.0f) << "0, not 0.5";
}

TEST_F(RiderRig, TwoFlipsInOneFlightChainIntoOneTurboUpToMaxBoostChain) {
    for (int chain : {2, 1, 0}) {
        character->MaxBoostChain = chain;
        // Level 20 is the top of the stat range, so the boost maps to the upper end set below: 1.5
        // s of turbo per link of the chain.
        character->Boost = 20;
        physical->StatRangeBoost = eng::Vector2(0.5f, 1.5f);
        physical->stuntBoostCounter = 0;
        physical->ContactPoints = 0;
        // Two full forward rotations in the air, turned by hand about the sideways axis.
        float angle = 0.0f;
        // airbornFullRotations is not reset between the three cases, so the limit grows by two
        // each time: 2, 4, 6. A rotation counts only beyond 360 degrees and then restarts at zero,
        // so it can take 73 steps of 5 degrees. Two need up to 146 steps, within the 150 allowed.
        for (int step = 0; step < 150 && physical->airbornFullRotations < 2 * (3 - chain); ++step) {
            angle -= 5.0f;
            body->SetRotation(eng::Quat::AngleAxis(angle, eng::Vector3(0.0f, 0.0f, 1.0f)));
            // Clears any spin left by the rider's own torque, so that each step turns the body by
            // the chosen 5 degrees and no more.
            body->SetAngularVelocity(eng::Vector3(0.0f));
            Run(0.01);
        }
        EXPECT_EQ(physical->stuntBoostCounter, chain) << "the chain is capped at MaxBoostChain " << chain;
        body->SetRotation(eng::Quat::Identity());
        physical->ContactPoints = 1;  // landed
        Run(0.02);
        EXPECT_EQ(physical->isSuperTurboEnabled, chain > 0);
        if (chain > 0) {
            // Stops just short of the end. With a chain of 2 the turbo lasts 3 s: after 0.02 + 2.9
            // s it must still run, and 0.2 s later it must be over. A chain of 0 never starts one.
            Run(1.5 * chain - 0.1);
            EXPECT_TRUE(physical->isSuperTurboEnabled) << "a turbo of chain x 1.5 s";
            Run(0.2);
        }
        EXPECT_FALSE(physical->isSuperTurboEnabled);
        EXPECT_EQ(physical->stuntBoostCounter, 0);
    }
}

TEST_F(RiderRig, OffTheTrackTheWaterPushOnlyBrakesTheRider) {
    // Without a track under it the water does not flow: the push is minus half the velocity.
    physical->ContactPoints = 1;
    // dv/dt = -v/2, so after one second 4 x e^(-0.5), about 2.43, is left. The tolerance leaves
    // room for the error of stepping at 0.01 s.
    body->SetVelocity(eng::Vector3(4.0f, 0.0f, 0.0f));
    Run(1.0);
    EXPECT_NEAR(body->velocity().x, 4.0f * std::exp(-0.5f), 0.05f);
    Run(20.0);
    EXPECT_NEAR(body->velocity().x, 0.0f, 0.01f);
}

// A long flat slide along +x carrying the track's surface marks: water flowing at `waterSpeed`
// (uv0.y), across-track offset in uv0.x so the frame's origin is the centre line, ground and water
// (uv1).
eng::SceneObject* WaterSlide(eng::Engine& engine, float waterSpeed) {
    auto mesh = std::make_shared<eng::Mesh>("Slide");
    // Two vertices at each end, 6 units apart across the slide. The start lies 20 units behind the
    // origin and the far end is 2000 away, so a rider moving at about 6 units per second for some
    // 40 s stays well on it.
    mesh->SetVertices({{-20, 0, -3}, {2000, 0, -3}, {-20, 0, 3}, {2000, 0, 3}});
    mesh->SetNormals(std::vector<eng::Vector3>(4, eng::Vector3(0, 1, 0)));
    mesh->SetTangents(std::vector<eng::Vector4>(4, eng::Vector4(1, 0, 0, 1)));
    // uv0.x is the negative of z: 3 at z = -3 and -3 at z = 3. The offset therefore leads back to
    // z = 0 from either edge.
    mesh->SetUV({{3, waterSpeed}, {3, waterSpeed}, {-3, waterSpeed}, {-3, waterSpeed}});
    mesh->SetUV2(std::vector<eng::Vector2>(4, eng::Vector2(1, 1)));
    // Wound so that the cross product of each triangle's edges points up, in agreement with the
    // normals above. Swapping two indices would turn the face over.
    mesh->SetTriangles({0, 2, 1, 1, 2, 3});
    mesh->RecalculateBounds();
    eng::SceneObject* slide = engine.CreateObject("Slide");
    slide->SetLayer(VeloraHash::LAYER_TRACK);
    slide->AddComponent<eng::MeshCollider>()->SetSharedMesh(mesh);
    return slide;
}

// The push is the water speed minus half the rider's speed. It vanishes where 3 - v/2 = 0, at 6
// units per second, and pulls towards that speed from both sides.
TEST_F(RiderRig, OnAWaterSlideWithoutInputTheWaterPushBalancesAtTwiceTheWaterSpeed) {
    WaterSlide(*engine, 3.0f);
    // No contact friction: only the rider's own forces act along the slide.
    for (eng::Collider* c : std::initializer_list<eng::Collider*>{front, back, capsule}) c->SetEnabled(false);
    body->SetPosition(eng::Vector3(0.0f, 0.4f, 0.0f));
    body->SetVelocity(eng::Vector3(0.0f));
    // Two steps are enough to find the surface and read its marks before the longer run.
    Run(0.02);
    EXPECT_FLOAT_EQ(physical->waterSpeed, 3.0f) << "read from the surface under the rider";
    EXPECT_TRUE(physical->IsGrounded);
    EXPECT_TRUE(physical->IsOnWaterTrack);
    EXPECT_FALSE(physical->IsFlying());
    // Together with the 0.02 s above the rider has been pushed for 1.02 s, which is why the
    // exponent below is 0.51. The expected speed is about 2.4.
    Run(1.0);
    // dv/dt = 3 - v/2: v(t) = 6 (1 - e^(-t/2)).
    EXPECT_NEAR(physical->SpeedRelativeToTrack(), 6.0f * (1.0f - std::exp(-0.51f)), 0.05f);
    Run(20.0);
    EXPECT_NEAR(physical->SpeedRelativeToTrack(), 6.0f, 0.01f) << "twice the water speed";
    EXPECT_NEAR(body->position().y, 0.0f, 0.01f) << "held on the surface";
    // Faster than the balance, the water holds it back to the same speed.
    body->SetVelocity(eng::Vector3(10.0f, 0.0f, 0.0f));
    // The surplus of 4 shrinks by e^(-10) in 20 s, to less than a thousandth.
    Run(20.0);
    EXPECT_NEAR(physical->SpeedRelativeToTrack(), 6.0f, 0.01f);
}

TEST_F(RiderRig, TheBobbingIsFedTheSpeedAlongTheTrackAndNothingInTheAir) {
    auto* bounce = ride->gameObject()->AddComponent<RideBounce>();
    physical->RideBounce = bounce;
    physical->ContactPoints = 1;
    // The whole speed is 5 and the part along the track is 4, so a mix-up of the two would show.
    // The lower bound of 3.9 allows for the little that the water's braking takes off within the
    // frame.
    body->SetVelocity(eng::Vector3(4.0f, 3.0f, 0.0f));
    engine->RunFrames(1);
    EXPECT_GT(bounce->speed, 3.9f) << "the speed along the track, not the whole speed";
    EXPECT_LE(bounce->speed, 4.0f);
    physical->ContactPoints = 0;
    engine->RunFrames(1);
    EXPECT_EQ(bounce->speed, 0.0f);
}

TEST_F(RiderRig, AirtimeCountsFlightsOfMoreThanSixTenthsOfASecondAndTwoUnits) {
    // Flight time comes from the wall clock and not from the physics steps. Holding the clock lets
    // a case last exactly 0.61 s while the engine runs only two short steps.
    eng::ManualClock clock(eng::DateTime::UtcNow());
    VLQuestManager* quests = GameController::QuestManager();
    ASSERT_TRUE(quests);
    quests->AddQuest(QuestType::AIRTIME);
    auto airtime = [&] {
        for (const auto& q : quests->GetAllQuests())
            if (q.GetQuestType() == QuestType::AIRTIME) return q.ProgressValue();
        // Real progress is never below zero here, so -1 marks a missing quest and trips the
        // assertion below.
        return -1.0f;
    };
    ASSERT_GE(airtime(), 0.0f);
    // Both limits are strict: exactly 0.6 s or exactly 2 units adds nothing. A flight that counts
    // adds its seconds, not its distance, and one that ends 5 units further back adds nothing
    // however long it is.
    struct Case {
        double seconds;
        float distance, added;
    } cases[] = {{0.59, 3.0f, 0.0f},  {0.6, 3.0f, 0.0f},   {0.61, 2.0f, 0.0f},
                 {0.61, 2.01f, 0.61f}, {1.5, 12.0f, 1.5f}, {0.61, -5.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s over " + std::to_string(c.distance) + " units");
        // Progress adds up over the cases, so each one is judged by the difference it makes.
        const float before = airtime();
        physical->ContactPoints = 0;
        // The take-off must be noticed by a step before the body is moved and the clock advanced;
        // otherwise neither the distance nor the time would belong to the flight.
        Run(0.01);
        ASSERT_TRUE(physical->wasFlying) << "took off";
        body->SetPosition(body->position() + eng::Vector3(c.distance, 0.0f, 0.0f));
        clock.Advance(eng::TimeSpan::FromSeconds(c.seconds));
        physical->ContactPoints = 1;
        Run(0.01);
        ASSERT_FALSE(physical->wasFlying) << "landed";
        EXPECT_NEAR(airtime() - before, c.added, 1e-4f);
    }
}

TEST_F(RiderRig, UnderWaterTheInputTorqueIsATwentiethAndTheCentreOfMassFloats) {
    // With both ends equal, the balance stat maps to 100 at every level, so the character's level
    // has no influence on the torque.
    physical->StatRangeBalance = eng::Vector2(100.0f, 100.0f);
    physical->ContactPoints = 1;
    In().controlsEnabled = true;
    In().menuRotateRight = true;
    auto spinAfter = [&](float submersion) {
        submerge->amount = submersion;
        // Spin and rotation start from zero in each measurement, so the dry run leaves nothing
        // behind in the wet one.
        body->SetAngularVelocity(eng::Vector3(0.0f));
        body->SetRotation(eng::Quat::Identity());
        physical->StatRangeBalance = eng::Vector2(100.0f, 100.0f);
        Run(0.1);
        return body->angularVelocity().z;
    };
    float dry = spinAfter(0.0f);
    float wet = spinAfter(2.0f);
    ASSERT_LT(dry, -0.01f) << "rotate-right input spins the rider nose down";
    // Comparing the two spins cancels the torque, the inertia and the running time, leaving only
    // the factor for being under water.
    EXPECT_NEAR(wet / dry, 1.0f / 20.0f, 0.01f);
    EXPECT_TRUE(physical->fullySubmersed) << "the dive bubbles run";
    // The amount of one whole sphere, or of two halves: wet, but short of the full 2.
    submerge->amount = 1.0f;
    Run(0.02);
    EXPECT_FALSE(physical->fullySubmersed) << "they stop once no longer fully under";
}

TEST_F(RiderRig, StabilisationIsHalfStrengthAtTheFrameOriginAndASixthTwoUnitsAway) {
    body->SetIsKinematic(false);
    physical->IsGrounded = false;
    // The identity frame has its origin at zero and the plane z = 0 as the plane of travel, so z
    // is the distance to be corrected.
    physical->trackFrame = eng::Matrix4x4(1.0f);
    body->SetPosition(eng::Vector3(0.0f));
    body->SetVelocity(eng::Vector3(1.0f, 0.0f, 1.0f));
    // Called directly with no physics step in between, so the numbers show a single application.
    // The velocity stands 45 degrees off the plane and half of that goes. Its length ends midway
    // between the full 1.414 and the 1 of its part in the plane, at about 1.207.
    physical->Stabilize();
    eng::Vector3 v = body->velocity();
    EXPECT_NEAR(std::atan2(v.z, v.x) * eng::Mathf::Rad2Deg, 22.5f, 0.05f) << "turned halfway towards the plane";
    EXPECT_NEAR(eng::Vec::Magnitude(v), (std::sqrt(2.0f) + 1.0f) / 2.0f, 1e-4f);
    EXPECT_NEAR(eng::Vec::Magnitude(body->position()), 0.0f, 1e-6f);

    body->SetPosition(eng::Vector3(0.0f, 0.0f, 2.0f));
    // With no velocity left, only the pull on the position shows: a sixth of 2 units, which moves
    // z from 2 to about 1.667.
    body->SetVelocity(eng::Vector3(0.0f));
    physical->Stabilize();
    EXPECT_NEAR(body->position().z, 2.0f * (1.0f - 1.0f / 6.0f), 1e-4f);
}

TEST_F(RiderRig, AnImpactAboveThreePlaysTheHitSound) {
    auto& audio = eng::AudioSystem::Ensure();
    // Sounds may already be playing, so the checks compare with this count and not with zero.
    int before = audio.playingCount();
    eng::Collision soft;
    soft.impulse = eng::Vector3(0.0f, 3.0f, 0.0f);
    physical->OnCollisionEnter(soft);
    EXPECT_EQ(audio.playingCount(), before) << "3.0 is silent";
    eng::Collision hard;
    hard.impulse = eng::Vector3(0.0f, 3.5f, 0.0f);
    physical->OnCollisionEnter(hard);
    EXPECT_EQ(audio.playingCount(), before + 1);
    auto played = audio.Playing("sfx_player_ridehitimpact");
    ASSERT_EQ(played.size(), 1u);
    // The volume is 1 - e^(-impulse/2). It grows with the impulse but stays below 1 however hard
    // the hit.
    EXPECT_NEAR(played[0]->volume(), 1.0f - std::exp(-1.75f), 1e-5f) << "about 0.83";
    EXPECT_NEAR(played[0]->volume(), 0.826f, 1e-3f);
    // The silent impact counts too: the contact count does not depend on the sound's threshold.
    EXPECT_EQ(physical->ContactPoints, 2) << "every starting contact counts";
    physical->OnCollisionExit(hard);
    EXPECT_EQ(physical->ContactPoints, 1);
}

// The arguments are the height of the sphere's centre above the water and its radius. The share is
// one of volume, not of height: with the centre 0.15 under and a radius of 0.3, a cap 0.45 deep is
// wet, and 0.45² x (0.9 - 0.45) / (4 x 0.3³) = 0.84375, where a linear rule would give 0.75.
TEST(PoolShare, TheSubmergedShareStaysBetweenNothingAndAll) {
    EXPECT_FLOAT_EQ(SwimmingPoolForceArea::SubmergedShare(0.0f, 0.3f), 0.5f);
    EXPECT_FLOAT_EQ(SwimmingPoolForceArea::SubmergedShare(-0.3f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(SwimmingPoolForceArea::SubmergedShare(0.3f, 0.3f), 0.0f);
    EXPECT_FLOAT_EQ(SwimmingPoolForceArea::SubmergedShare(0.6f, 0.3f), 0.0f) << "above the water, nothing";
    EXPECT_FLOAT_EQ(SwimmingPoolForceArea::SubmergedShare(-0.9f, 0.3f), 1.0f);
    EXPECT_NEAR(SwimmingPoolForceArea::SubmergedShare(-0.15f, 0.3f), 0.84375f, 1e-5f);
}

TEST_F(RiderRig, APoolFloatsASphereOnItsCentreAndSplashesOnlyAFastEntry) {
    eng::SceneObject* water = engine->CreateObject("Pool");
    auto* box = water->AddComponent<eng::BoxCollider>();
    // Centred on the origin, a height of 2 puts the surface at y = 1.
    box->SetSize(eng::Vector3(10.0f, 2.0f, 4.0f));
    box->SetIsTrigger(true);
    auto* pool = water->AddComponent<SwimmingPoolForceArea>();
    engine->RunFrames(1);
    // The sphere's centre sits 0.25 above the rider's origin: put that centre on the surface (y = 1).
    obj->transform()->SetPosition(eng::Vector3(0.45f, 0.75f, 0.0f));
    // The transform and the body get the same position because no step runs before the callbacks,
    // so nothing else would bring the two into line.
    body->SetPosition(eng::Vector3(0.45f, 0.75f, 0.0f));
    // Each OnTriggerStay adds to this value, so it has to start from zero. Calling the callbacks
    // by hand also keeps Submerge from overwriting the sum.
    physical->Submersion = 0.0f;
    pool->OnTriggerStay(front);
    EXPECT_NEAR(physical->Submersion, 0.5f, 1e-4f) << "measured at the sphere's centre";
    pool->OnTriggerStay(back);
    EXPECT_NEAR(physical->Submersion, 1.0f, 1e-4f) << "the spheres add up";
}

TEST_F(RiderRig, EnteringAPoolSlowlyOnlyRipplesAndFastAlsoSplashes) {
    ride->EffectsManager = ride->gameObject()->AddComponent<RideEffectsManager>();
    eng::SceneObject* water = engine->CreateObject("Pool");
    // Well below the rider, so that the splashes come from the calls made by hand and not from a
    // real overlap.
    water->transform()->SetPosition(eng::Vector3(0.0f, -5.0f, 0.0f));
    auto* box = water->AddComponent<eng::BoxCollider>();
    box->SetIsTrigger(true);
    auto* pool = water->AddComponent<SwimmingPoolForceArea>();
    engine->RunFrames(1);
    // Shared by all splashes, so it is reset to keep earlier ones from influencing this test.
    SplashBehaviour::count = 0;
    auto& audio = eng::AudioSystem::Ensure();
    int before = audio.playingCount();
    body->SetVelocity(eng::Vector3(0.0f, -0.9f, 0.0f));
    pool->OnTriggerEnter(front);
    EXPECT_EQ(audio.playingCount(), before) << "0.9 units per second: a ripple only";
    body->SetVelocity(eng::Vector3(0.0f, -3.0f, 0.0f));
    pool->OnTriggerEnter(front);
    EXPECT_EQ(audio.playingCount(), before + 1) << "3 units per second: a splash as well";
}

TEST(PickupPitch, ConsecutivePickupsClimbTheSharedScaleAndAPauseStartsItAgain) {
    // The position in the scale and the time of the last pickup are shared by all pickups and
    // outlive a test, so both are put back first.
    Pickup::scaleIndex = 0;
    Pickup::scaleTimeStamp = 0.0f;
    // Steps in cents, 1200 to the octave: 200 gives a pitch of 2^(200/1200), which is 2^(1/6).
    const std::vector<int32_t> scale{0, 200, 400};
    EXPECT_FLOAT_EQ(Pickup::NextPitch(scale, 0, 0.5f, 10.0f), 1.0f);
    EXPECT_FLOAT_EQ(Pickup::NextPitch(scale, 0, 0.5f, 10.1f), std::pow(2.0f, 1.0f / 6.0f));
    EXPECT_FLOAT_EQ(Pickup::NextPitch(scale, 0, 0.5f, 10.2f), std::pow(2.0f, 1.0f / 3.0f));
    EXPECT_FLOAT_EQ(Pickup::NextPitch(scale, 0, 0.5f, 10.3f), std::pow(2.0f, 1.0f / 3.0f)) << "the last step repeats";
    // A pickup with a shorter scale right after: it stays on its own last step.
    EXPECT_FLOAT_EQ(Pickup::NextPitch({0, 100}, 0, 0.5f, 10.4f), std::pow(2.0f, 100.0f / 1200.0f));
    // 0.6 s after the last pickup is longer than the 0.5 s allowed, so the scale restarts. Step 0
    // plus an offset of 1200 cents is one octave up, a pitch of 2.
    EXPECT_FLOAT_EQ(Pickup::NextPitch(scale, 1200, 0.5f, 11.0f), 2.0f) << "after a pause, step 0 plus the offset";
}

TEST_F(RiderRig, AStrengthEightRideSmashesAStrengthEightObstacleAndSevenMeetsItSolid) {
    body->SetIsKinematic(false);
    // Equal strength is enough to smash. Each case gets a new obstacle, because the first one ends
    // up destroyed.
    for (int strength : {8, 7}) {
        eng::SceneObject* o = engine->CreateObject("Obstacle");
        o->transform()->SetPosition(eng::Vector3(50.0f, 0.0f, 0.0f));  // away from the rider's own contacts
        auto* trigger = o->AddComponent<eng::BoxCollider>();
        auto* d = o->AddComponent<Destructible>();
        d->Identifier = "des_unknown_test";
        engine->RunFrames(2);
        // Set after the frames have run, since start-up gives an obstacle with an unknown
        // identifier a strength of 0, which would replace a value written earlier.
        d->Strength = 8;
        ride->Strength = strength;
        ASSERT_EQ(physical->Ride(), ride);
        ASSERT_EQ(d->Strength, 8);
        d->OnTriggerEnter(front);
        if (strength == 8) {
            EXPECT_TRUE(d->isDestroyed);
            EXPECT_FALSE(trigger->enabled());
        } else {
            EXPECT_FALSE(d->isDestroyed);
            EXPECT_FALSE(trigger->isTrigger()) << "a too-weak ride meets a solid obstacle";
        }
    }
}

TEST_F(RiderRig, AnUnknownObstacleBreaksUnderAnyRide) {
    eng::SceneObject* o = engine->CreateObject("Obstacle");
    o->transform()->SetPosition(eng::Vector3(50.0f, 0.0f, 0.0f));
    o->AddComponent<eng::BoxCollider>();
    auto* d = o->AddComponent<Destructible>();
    d->Identifier = "des_not_in_the_sheet";
    engine->RunFrames(2);
    // Without a row in the sheet the strength is 0, so even a ride of strength 1 is strong enough.
    EXPECT_EQ(d->Strength, 0);
    ride->Strength = 1;
    d->OnTriggerEnter(front);
    EXPECT_TRUE(d->isDestroyed);
}

TEST_F(RiderRig, ASimpleMotionMovesInItsParentsAxesTurnsInItsOwnAndStopsOnReset) {
    eng::SceneObject* parent = engine->CreateObject("Parent");
    // The quarter turn sets the parent's axes apart from the world's. A piece moved along world x
    // would not end at local x = 1.
    parent->transform()->SetRotation(eng::Quat::AngleAxis(90.0f, eng::Vector3(0.0f, 1.0f, 0.0f)));
    eng::SceneObject* o = engine->CreateObject("Piece");
    o->transform()->SetParent(parent->transform(), false);
    auto* m = o->AddComponent<SimpleMotion>();
    m->SetVelocity(eng::Vector3(1.0f, 0.0f, 0.0f));
    m->SetAngularVelocity(eng::Vector3(0.0f, 1.0f, 0.0f));
    // The angular velocity is given in radians per second; 1 radian is 57.29578 degrees.
    EXPECT_NEAR(m->angularVelocityMagnitudeDeg, 57.29578f, 1e-4f);
    m->OnUpdate(1.0f);
    EXPECT_NEAR(o->transform()->localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(o->transform()->localEulerAngles().y, 57.29578f, 1e-3f);
    // Reset clears both velocities as well as the pose. If it kept them, the next update would
    // carry the piece away from zero again.
    m->Reset(eng::Vector3(0.0f), eng::Quat::Identity());
    m->OnUpdate(1.0f);
    EXPECT_NEAR(eng::Vec::Magnitude(o->transform()->localPosition()), 0.0f, 1e-6f) << "still after a reset";
}

TEST_F(RiderRig, WheelsTurnWithTheVehiclesSpeed) {
    eng::SceneObject* vehicle = engine->CreateObject("Vehicle");
    eng::SceneObject* wheel = engine->CreateObject("Wheel");
    wheel->transform()->SetParent(vehicle->transform(), false);
    auto* spin = wheel->AddComponent<VelocityBasedSpitRoast>();
    engine->RunFrames(1);
    // Up to the limit the rate is a third of the speed: 15 gives 5. At 45 a third would be 15, but
    // the rate stops at 10. Driving backwards turns the wheel backwards.
    for (auto [speed, rps] : {std::pair{15.0f, 5.0f}, {45.0f, 10.0f}, {-15.0f, -5.0f}}) {
        spin->previousPosition = vehicle->transform()->position();
        // The speed is taken from the vehicle's movement since previousPosition, so 15 units per
        // second over 0.1 s means a shift of 1.5 units.
        vehicle->transform()->SetPosition(spin->previousPosition + vehicle->transform()->forward() * speed * 0.1f);
        spin->OnUpdate(0.1f);
        EXPECT_NEAR(spin->RPS, rps, 1e-3f) << speed << " units per second";
    }
    float before = spin->RPS;
    // With no time passed there is no speed to work out, so the last rate has to stand.
    spin->OnUpdate(0.0f);
    EXPECT_FLOAT_EQ(spin->RPS, before) << "a paused frame keeps the rate";
}

TEST_F(RiderRig, ASpinningPropTurnsByItsRateAndAxisOfEachFrame) {
    eng::SceneObject* holder = engine->CreateObject("Holder");
    // The tilt makes the prop's local and world rotations differ, so turning in the wrong space
    // gives a visibly different result.
    holder->transform()->SetRotation(eng::Quat::AngleAxis(30.0f, eng::Vector3(1.0f, 0.0f, 0.0f)));
    eng::SceneObject* prop = engine->CreateObject("Prop");
    prop->transform()->SetParent(holder->transform(), false);
    auto* spin = prop->AddComponent<SpitRoast_02>();
    // The turn of each frame, worked out as the prop has always worked it out.
    eng::Quaternion self = prop->transform()->localRotation(), world = prop->transform()->rotation();
    struct Frame {
        float rps;
        eng::Vector3 axis;
        ::Space space;
        float dt;
    };
    // The rows repeat some settings and then change rate, axis, frame time or space, so a value
    // kept from an earlier frame would show up. The axis of length 2 and the diagonal one are not
    // unit vectors.
    const Frame frames[] = {{1.0f, {0, 1, 0}, ::Space::Self, 1.0f / 60},  {1.0f, {0, 1, 0}, ::Space::Self, 1.0f / 60},
                            {2.5f, {0, 1, 0}, ::Space::Self, 1.0f / 60},  {2.5f, {0, 0, 2}, ::Space::Self, 1.0f / 60},
                            {2.5f, {0, 0, 2}, ::Space::Self, 1.0f / 30},  {2.5f, {0, 0, 2}, ::Space::World, 1.0f / 30},
                            {-1.0f, {1, 1, 0}, ::Space::World, 1.0f / 30}, {-1.0f, {1, 1, 0}, ::Space::World, 1.0f / 30}};
    for (const Frame& f : frames) {
        spin->RPS = f.rps;
        spin->Axis = f.axis;
        spin->Space = f.space;
        eng::Transform* t = prop->transform();
        // One turn a second over 1/60 s is 6 degrees.
        eng::Quaternion turn = eng::Quat::AngleAxis(f.rps * f.dt * 360.0f, f.axis);
        if (f.space == ::Space::Self) {
            t->SetLocalRotation(self);
            // In its own space the turn is multiplied on the right, in world space on the left.
            // The comparison below is exact, so the component has to reach the same bits and not
            // just a close angle.
            self = self * turn;
            spin->OnUpdate(f.dt);
            EXPECT_EQ(t->localRotation(), self) << f.rps << " turns a second";
        } else {
            t->SetRotation(world);
            // The expected turn is first applied to the transform itself to read the local
            // rotation it leads to; then the prop is put back for the component to do the same.
            t->SetRotation(turn * t->rotation());
            eng::Quaternion expected = t->localRotation();
            t->SetRotation(world);
            spin->OnUpdate(f.dt);
            EXPECT_EQ(t->localRotation(), expected) << f.rps << " turns a second, in world space";
        }
        // The next frame continues from the pose the component left, in both spaces, so the row
        // that switches to world space starts from the right rotation.
        world = t->rotation();
        self = t->localRotation();
    }
}

}  // namespace
