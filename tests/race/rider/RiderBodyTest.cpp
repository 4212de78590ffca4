// The rider's body: the ride's bobbing, the spring follower that lags behind the rider, and the
// shipped characters seated on a shipped ride (hands, feet and body placed by the IK pass with the
// spring's lag, per body type) and falling off as a ragdoll of jointed limbs.

#include <cmath>

#include "race/CamFxFixture.h"
#include "race/RaceFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "race/rider/Character.h"
#include "race/rider/CharacterScriptable.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"
#include "race/rider/Ride.h"
#include "race/rider/RideBounce.h"
#include "race/rider/RideIKController.h"
#include "race/rider/SpringDynamics.h"
#include "tracks/VectorExtensions.h"

namespace {

using ExtensionMethods::QuaternionExtension;

// Tests either call the physics step by hand, for exact numbers, or run whole frames when only the
// range of the movement matters. Angle, velocity and speed are set directly on the component
// between steps.
class Bounce : public CamFxFixture {
protected:
    RideBounce* Make() { return engine->CreateObject("RideContainer")->AddComponent<RideBounce>(); }
    // Physics steps of 0.01 s, by hand, so the count is exact.
    static void Steps(RideBounce* b, int n) {
        for (int i = 0; i < n; ++i) b->FixedUpdate();
    }
};

TEST_F(Bounce, AtRestThePitchDiesAwayWithTheDampingTimeAndTheVelocityIsLeft) {
    // Every expected value below counts steps as hundredths of a second, so another step length
    // would make them all wrong.
    ASSERT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.01f);
    RideBounce* b = Make();
    b->angle = 10.0f;
    b->velocity = 3.0f;
    Steps(b, 50);  // half a second
    // Half a second leaves a factor of e^-1, 10 to about 3.68, and the second half of the test
    // brings it to e^-2, about 1.35.
    EXPECT_NEAR(b->angle, 10.0f * std::exp(-1.0f), 1e-3f);
    EXPECT_FLOAT_EQ(b->velocity, 3.0f);
    eng::Quaternion expected = eng::Quat::AngleAxis(b->angle, eng::Vector3(0, 0, 1));
    EXPECT_LT(eng::Quat::Angle(b->transform()->localRotation(), expected), 1e-2f) << "a pitch about the local z axis";
    b->speed = -4.0f;  // backwards counts as not moving forward
    Steps(b, 50);
    EXPECT_NEAR(b->angle, 10.0f * std::exp(-2.0f), 1e-3f);
}

TEST_F(Bounce, AboveItsTargetTheRideIsPulledDownAndBelowItPushedUp) {
    RideBounce* b = Make();
    b->speed = 20.0f;
    b->angle = 5.0f;  // the target never exceeds the amplitude, 1
    // A single step from zero velocity, so the result shows one force alone.
    Steps(b, 1);
    EXPECT_FLOAT_EQ(b->velocity, -0.01f) << "downForce x dt, undamped";
    // The velocity is updated first and then moves the angle: -0.01 x 0.01 s is -0.0001. In the
    // other order the angle would still be 5 after this step.
    EXPECT_NEAR(b->angle, 5.0f - 0.0001f, 1e-6f);
    b->angle = -1.0f;
    // Clears the downward velocity of the step before, so only the upward push is measured.
    b->velocity = 0.0f;
    Steps(b, 1);
    EXPECT_GT(b->velocity, 0.0f);
    // The target is at most 1 and the angle is -1, so the gap is at most 2; with an upForce of 1
    // and 0.01 s that gives 0.02.
    EXPECT_LE(b->velocity, 2.0f * 0.01f) << "at most (target - angle) x upForce x dt";
}

TEST_F(Bounce, OnTheMoveTheRidePitchesWithinItsAmplitude) {
    RideBounce* b = Make();
    // 0.9^30 is about 0.04, so the target reaches some 96 percent of the noise.
    b->speed = 30.0f;  // 1 - 0.9^30: the target is nearly the noise itself
    b->amplitude = 6.0f;
    b->upForce = 40.0f;
    b->downForce = -60.0f;
    // Lets the movement get going from rest before the extremes are recorded over the next 100
    // frames.
    engine->RunFrames(100);  // 10 s of physics steps along the noise
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 100; ++i) {
        engine->RunFrames(1);
        lowest = std::min(lowest, b->angle);
        highest = std::max(highest, b->angle);
    }
    EXPECT_GT(highest - lowest, 0.1f) << "it bobs";
    // The spring may overshoot its target a little, so the bound is the amplitude plus a fifth,
    // 7.2 degrees either way.
    EXPECT_LT(highest, 6.0f * 1.2f);
    EXPECT_GT(lowest, -6.0f * 1.2f);
}

// The follower hangs below the transform it follows, so a rider's move would carry it along
// rigidly unless each step put it back to where it lagged. Limits and spring values are fixed here
// because the expected numbers are worked out from them.
class Spring : public CamFxFixture {
protected:
    void SetUp() override {
        CamFxFixture::SetUp();
        rider = engine->CreateObject("Rider")->transform();
        // As in the rider template: the follower is the rider's child, so the rider carries it along.
        eng::SceneObject* o = engine->CreateObject("SpringBody", rider);
        spring = o->AddComponent<SpringDynamics>();
        spring->target = rider;
        spring->linearLimit = 0.15f;
        spring->linearSpring = 12.0f;
        spring->linearDamping = 4.0f;
        spring->angularLimit = 0.3f;
        spring->angularSpring = 10.0f;
        spring->angularDamping = 4.0f;
        // A step at rest, so the follower has the rider's starting place on record; the first step
        // in a test then sees the whole jolt.
        spring->FixedUpdate();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) spring->FixedUpdate();
    }
    eng::Transform* rider = nullptr;
    SpringDynamics* spring = nullptr;
};

TEST_F(Spring, ASmallJoltLagsBehindOnTheSpring) {
    rider->SetPosition({0.05f, 0.0f, 0.0f});
    Steps(1);
    // The spring of 12 over 0.01 s shrinks the lag by e^-0.12: from -0.05 to about -0.0443.
    const float o = -0.05f * std::exp(-0.12f);
    EXPECT_NEAR(spring->LocalPosition.x, o, 1e-5f) << "left behind although its parent moved it";
    // The velocity is the distance regained in the step, about 0.00565, damped by e^-0.04 (4 x
    // 0.01 s) and divided by the step: about 0.54.
    EXPECT_NEAR(spring->lVelocity.x, (o + 0.05f) * std::exp(-0.04f) / 0.01f, 1e-3f);
}

TEST_F(Spring, AHardJoltIsHeldAtTheLinearLimitAndSettlesBack) {
    rider->SetPosition({1.0f, 0.0f, 0.0f});
    Steps(1);
    // One step of the spring alone would leave a lag of about 0.89, far over the limit of 0.15, so
    // the limit decides the result. It is checked in the world and in LocalPosition, which must
    // agree.
    EXPECT_NEAR(eng::Vec::Distance(spring->transform()->position(), rider->position()), 0.15f, 1e-5f);
    EXPECT_NEAR(spring->LocalPosition.x, -0.15f, 1e-5f);
    // Three seconds, long enough for the lag to die out after the limit has cut it.
    Steps(300);
    EXPECT_LT(eng::Vec::Magnitude(spring->LocalPosition), 1e-3f);
    EXPECT_LT(eng::Vec::Distance(spring->transform()->position(), rider->position()), 1e-3f);
}

TEST_F(Spring, ASharpTurnIsHeldAtTheAngularLimitAndSettlesBack) {
    rider->SetRotation(eng::Quat::AngleAxis(90.0f, eng::Vector3(0, 1, 0)));
    Steps(1);
    // The limit applies to the length of this vector, not to an angle in degrees. The rider turned
    // about positive y, so a follower that trails has a negative y part.
    EXPECT_NEAR(eng::Vec::Magnitude(QuaternionExtension::AngularMomentum(spring->LocalRotation)), 0.3f, 1e-4f);
    EXPECT_LT(QuaternionExtension::AngularMomentum(spring->LocalRotation).y, 0.0f) << "it trails the turn";
    Steps(300);
    EXPECT_LT(eng::Quat::Angle(spring->LocalRotation, eng::Quat::Identity()), 0.1f);
}

TEST_F(Spring, WithoutATargetNothingMoves) {
    // The follower is moved by hand away from the rider, so any pull back towards it would show in
    // the position.
    spring->target = nullptr;
    spring->transform()->SetPosition({3, 0, 0});
    Steps(5);
    EXPECT_EQ(spring->transform()->position(), eng::Vector3(3, 0, 0));
}

// A shipped rider template assembled with a shipped character and ride, standing still in the air.
class SeatedCharacter : public RaceFixture {
protected:
    // Returns void because the fatal assertions need that. It can be called again in a test once
    // TearDownRider has removed the rider before.
    void Assemble(const std::string& characterId, const std::string& rideId) {
        eng::SceneObject* o = eng::Templates::Instantiate("Templates/Race/Player");
        ASSERT_TRUE(o);
        rider = o->GetComponent<Player>();
        ASSERT_TRUE(rider);
        engine->RunFrames(1);
        rider->InitByIds(characterId, rideId);
        ASSERT_TRUE(RunRealUntil([&] { return rider->IsFullyInitialized(); }));
        character = rider->CharInstance.Get();
        ASSERT_TRUE(character);
        // The rest pose is sampled over some frames after the build; IKPositions and the seated
        // pose mean nothing until IsIKInitializing has fallen.
        engine->RunFrames(30);
        ASSERT_TRUE(character->IsAlive);
        ASSERT_FALSE(character->IsIKInitializing) << "the rest pose was sampled";
        ik = character->RideIK.Get();
        ASSERT_TRUE(ik);
    }
    eng::Transform* Ride() const { return ik->transform(); }
    eng::Transform* Hips() const { return character->animator->GetBoneTransform(eng::HumanBodyBones::Hips); }
    // Measuring in the ride's space takes out the movement of the rider as a whole and leaves only
    // the shift of the body against the ride.
    eng::Vector3 InRide(eng::Transform* t) const { return Ride()->InverseTransformPoint(t->position()); }
    // Where the rest pose put goal g: sampled in the character's space, laid into the ride's.
    eng::Vector3 RestGoal(size_t g) const { return character->IKPositions[g]; }
    void CheckSlots(bool male);
    // The frame after Cleanup lets the removal take effect before another rider is assembled.
    void TearDownRider() {
        rider->Cleanup();
        engine->RunFrames(1);
    }

    Player* rider = nullptr;
    Character* character = nullptr;
    RideIKController* ik = nullptr;
};

// The ride's dynamics arrays say "follow the spring fully" only in the slots of the male body, so
// the pass shows which slots it read.
void SeatedCharacter::CheckSlots(bool male) {
    ASSERT_EQ(character->CharData->BodyType == BodyType::Male, male);
    // The ride's own anchors would hold the hands; without them every goal follows the spring.
    ik->DynamicIKAnchors.clear();
    // The limbs need a pass without the anchors before their places can serve as the baseline.
    engine->RunFrames(1);
    // Body slot 0 is female and slot 1 male; limb slots 0 to 3 are female and 4 to 7 male. With
    // zeros in one half and ones in the other, a goal that reads the wrong half either moves when
    // it should stay or stays when it should move.
    ik->BodyDynamics = {eng::Vector3(0.0f), eng::Vector3(1.0f)};
    ik->IKDynamics.assign(8, eng::Vector3(0.0f));
    for (size_t s = 4; s < 8; ++s) ik->IKDynamics[s] = eng::Vector3(1.0f);
    std::vector<eng::Vector3> restLimbs;
    for (const auto& a : character->IKAnchors) restLimbs.push_back(InRide(a.Get()));
    const eng::Vector3 restHips = InRide(Hips());
    for (size_t g = 0; g < 4; ++g)
        EXPECT_LT(eng::Vec::Distance(restLimbs[g], RestGoal(g)), 2e-3f) << "goal " << g << " sits where the rest pose had it";

    // A jolt: the rider jumps up, the spring body lags below it.
    eng::Rigidbody* body = rider->PhysicalPlayer->Rigidbody.Get();
    body->SetPosition(body->position() + eng::Vector3(0.0f, 0.1f, 0.0f));
    engine->RunFrames(1);
    // Read after the frame, so it is the lag that the IK pass of that frame worked with.
    const eng::Vector3 L = rider->SpringDynamics()->LocalPosition;
    // Without a real lag the male and the female expectation would both be zero. At more than 0.01
    // it also exceeds the tolerances below, so the two cannot be confused.
    ASSERT_GT(eng::Vec::Magnitude(L), 0.01f) << "the spring lags";
    const eng::Vector3 expectedShift = male ? L : eng::Vector3(0.0f);
    EXPECT_LT(eng::Vec::Distance(InRide(Hips()) - restHips, expectedShift), 2e-3f) << "body slot " << (male ? 1 : 0);
    for (size_t g = 0; g < 4; ++g)
        EXPECT_LT(eng::Vec::Distance(InRide(character->IKAnchors[g].Get()) - restLimbs[g], expectedShift), 5e-3f)
            << "goal " << g << " through slot " << (male ? 4 + g : g);
}

TEST_F(SeatedCharacter, AMaleBodyAndLimbsFollowTheSpringLagThroughSlotsOneAndFourToSeven) {
    Assemble("CH_Leo", "RI_Tube");
    CheckSlots(true);
}

TEST_F(SeatedCharacter, AFemaleBodyAndLimbsReadSlotsZeroToThree) {
    Assemble("CH_Mia", "RI_Tube");
    // The female slots hold zeros, so hips and limbs must stay put in the ride although the spring
    // lags.
    CheckSlots(false);
}

TEST_F(SeatedCharacter, ARideAnchorTakesTheHandAndAnEmptyOrMissingSlotFallsBackToTheRestPose) {
    Assemble("CH_Mia", "RI_Tube");
    // As a child of the ride, its local position is in the same space that InRide measures.
    eng::SceneObject* handle = engine->CreateObject("Handle", Ride());
    eng::Transform* leftHand = character->IKAnchors[2].Get();
    const eng::Vector3 rest = InRide(leftHand);
    // A little towards the shoulder, well within the arm's reach.
    const eng::Vector3 shoulder = InRide(character->animator->GetBoneTransform(eng::HumanBodyBones::LeftUpperArm));
    handle->transform()->SetLocalPosition(rest + (shoulder - rest) * 0.2f);
    // Goal 2 is the left hand. Entries 0 and 1 are empty and the list ends before goal 3, which
    // covers both kinds of missing anchor at once.
    ik->DynamicIKAnchors = {eng::Ref<eng::Transform>(), eng::Ref<eng::Transform>(), eng::Ref<eng::Transform>(handle->transform())};
    engine->RunFrames(2);
    EXPECT_LT(eng::Vec::Distance(leftHand->position(), handle->transform()->position()), 2e-3f);
    // Shows that the hand really left its rest place; a handle too close to it would let the check
    // above pass without the anchor being used.
    EXPECT_GT(eng::Vec::Distance(InRide(leftHand), rest), 0.02f);
    EXPECT_LT(eng::Vec::Distance(InRide(character->IKAnchors[0].Get()), RestGoal(0)), 2e-3f)
        << "an empty slot keeps the rest-pose goal";
    EXPECT_LT(eng::Vec::Distance(InRide(character->IKAnchors[3].Get()), RestGoal(3)), 2e-3f)
        << "so does a slot past the list's end";
    // The list still has its third entry, but the object it refers to is gone.
    engine->DestroyImmediate(handle);
    engine->RunFrames(2);
    EXPECT_LT(eng::Vec::Distance(InRide(leftHand), rest), 2e-3f) << "a destroyed anchor falls back as well";
}

TEST_F(SeatedCharacter, FallingOffTheLimbsTakeTheRidersMotionAndHangTogetherOnTheirJoints) {
    Assemble("CH_Leo", "RI_Tube");
    eng::Rigidbody* body = rider->PhysicalPlayer->Rigidbody.Get();
    body->SetIsKinematic(false);
    // With gravity off and the body no longer kinematic, the rider keeps exactly the velocities
    // set here, and the limbs can be compared with them.
    body->SetUseGravity(false);
    body->SetVelocity({5.0f, 0.0f, 0.0f});
    body->SetAngularVelocity({0.0f, 0.0f, 2.0f});
    const eng::Vector3 seatedAt = character->transform()->position();
    ASSERT_GE(character->Limbs.size(), 2u);
    for (size_t i = 1; i < character->Limbs.size(); ++i)
        EXPECT_FALSE(character->Limbs[i]->detectCollisions()) << "seated limbs past the first collide with nothing " << i;
    const eng::Vector3 hipsAt = Hips()->position();

    character->SetAlive(false);
    EXPECT_FALSE(character->IsAlive);
    // No frame has run since the fall began, so the character is detached, in its old place and
    // with its animator off, within the call itself. A running animator would overwrite the pose
    // of the limbs.
    EXPECT_EQ(character->transform()->parent(), nullptr);
    EXPECT_LT(eng::Vec::Distance(character->transform()->position(), seatedAt), 1e-4f) << "it keeps its place";
    EXPECT_FALSE(character->animator->enabled());
    bool spinShows = false;
    for (auto& ref : character->Limbs) {
        eng::Rigidbody* limb = ref.Get();
        ASSERT_TRUE(limb);
        EXPECT_FALSE(limb->isKinematic());
        EXPECT_TRUE(limb->detectCollisions());
        // The body's velocity plus its spin crossed with the offset from its centre. A limb one
        // unit straight above the centre would get (5, 0, 0) + (-2, 0, 0) = (3, 0, 0).
        const eng::Vector3 expected = body->GetPointVelocity(limb->position());
        EXPECT_LT(eng::Vec::Distance(limb->velocity(), expected), 1e-4f) << limb->gameObject()->name();
        // At 2 radians a second a limb 0.05 units off the spin axis already passes this threshold.
        // If none did, copying the plain velocity to every limb would pass too.
        spinShows |= eng::Vec::Distance(expected, eng::Vector3(5, 0, 0)) > 0.1f;
        EXPECT_EQ(limb->angularVelocity(), eng::Vector3(0, 0, 2));
    }
    EXPECT_TRUE(spinShows) << "the rider's spin adds to the limbs' speed";

    // A second of falling: the joints keep every limb at its parent limb's distance, and the body bends.
    auto gap = [](eng::Rigidbody* limb) {
        // Climbs past bones without a rigidbody to the nearest one that has it. The topmost limb
        // finds none and gives 0 both times, so it never fails the check.
        eng::Transform* up = limb->transform()->parent();
        while (up && !up->gameObject()->GetComponent<eng::Rigidbody>()) up = up->parent();
        return up ? eng::Vec::Distance(limb->position(), up->position()) : 0.0f;
    };
    // Taken before any physics runs, as the measure for the joints and the pose after the fall.
    std::vector<float> gaps;
    std::vector<eng::Quaternion> poses;
    for (auto& ref : character->Limbs) {
        gaps.push_back(gap(ref.Get()));
        poses.push_back(ref->transform()->localRotation());
    }
    engine->RunSeconds(1.0);
    float bent = 0.0f;
    for (size_t i = 0; i < character->Limbs.size(); ++i) {
        eng::Rigidbody* limb = character->Limbs[i].Get();
        EXPECT_NEAR(gap(limb), gaps[i], 0.05f) << limb->gameObject()->name() << " stays on its joint";
        // One limb that turns is enough: stiff limbs falling as one block would keep their
        // distances and pass the joint check.
        bent = std::max(bent, eng::Quat::Angle(limb->transform()->localRotation(), poses[i]));
    }
    EXPECT_GT(bent, 1.0f) << "the limbs swing on their joints";
    EXPECT_LT(Hips()->position().y, hipsAt.y - 1.0f) << "it falls";

    // Getting back on undoes every part of the fall: the parent, the local position, the animator
    // and each limb, which is kinematic and without collisions again.
    character->SetAlive(true);
    EXPECT_EQ(character->transform()->parent(), rider->characterContainer());
    EXPECT_EQ(character->transform()->localPosition(), eng::Vector3(0.0f));
    EXPECT_TRUE(character->animator->enabled());
    for (auto& ref : character->Limbs) {
        EXPECT_TRUE(ref->isKinematic());
        EXPECT_FALSE(ref->detectCollisions());
    }
}

TEST_F(SeatedCharacter, ARideThatDoesNotBounceHasItsBobbingSwitchedOff) {
    Assemble("CH_Mia", "RI_MonsterTruck");
    ASSERT_TRUE(rider->RideBounce);
    EXPECT_FALSE(rider->RideBounce->enabled());
    // The same test goes on with a ride that does bounce, to show that the switch depends on the
    // ride and is not off for all of them.
    TearDownRider();
    Assemble("CH_Mia", "RI_Tube");
    ASSERT_TRUE(rider->RideBounce);
    EXPECT_TRUE(rider->RideBounce->enabled());
}

}  // namespace
