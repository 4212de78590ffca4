// Rigid-body contract: force modes, direct writes, centre of mass, inertia, spin, bad input.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// One row of the force mode table. The same push of 2 is used throughout, so the expected speed
// depends on the mode, the mass and how often the push is added.
struct ModeCase {
    ForceMode mode;
    float mass;
    bool everyStep;   // continuous modes are added in every fixed step, instant ones once
    float expectedVx;  // after 10 steps of 0.01 s with (2, 0, 0)
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, VelocityAfterTenSteps) {
    const ModeCase& c = GetParam();
    SceneObject* o = Sphere("ball", {0, 10, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetMass(c.mass);
    rb->SetUseGravity(false);
    int calls = 0;
    // The hook runs inside the fixed step, so a continuous force is renewed for each one. The
    // counter lets an instant mode act in the first step alone.
    o->AddComponent<FixedHook>()->fn = [&] {
        if (c.everyStep || calls == 0) rb->AddForce({2, 0, 0}, c.mode);
        ++calls;
    };
    Steps(10);
    EXPECT_EQ(world->stepCount(), 10);
    EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
}

// Ten steps make 0.1 s. Acceleration gives 2 * 0.1 = 0.2 at any mass, Force with mass 4 gives 2 /
// 4 * 0.1 = 0.05, Impulse gives 2 / 4 = 0.5, and VelocityChange gives 2 whatever the mass.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{ForceMode::Acceleration, 0.1f, true, 0.2f},
                                           ModeCase{ForceMode::Acceleration, 1.0f, true, 0.2f},
                                           ModeCase{ForceMode::Acceleration, 80.0f, true, 0.2f},
                                           ModeCase{ForceMode::Force, 1.0f, true, 0.2f},
                                           ModeCase{ForceMode::Force, 4.0f, true, 0.05f},
                                           ModeCase{ForceMode::Impulse, 4.0f, false, 0.5f},
                                           ModeCase{ForceMode::VelocityChange, 4.0f, false, 2.0f},
                                           ModeCase{ForceMode::VelocityChange, 0.5f, false, 2.0f}));

TEST_F(PhysicsTest, TorqueModesFollowInertia) {
    // Acceleration and velocity change ignore the inertia; force and impulse divide by it.
    struct Case {
        ForceMode mode;
        float expected;
    } cases[] = {{ForceMode::Acceleration, 1.0f}, {ForceMode::VelocityChange, 1.0f},
                 {ForceMode::Impulse, 0.25f}, {ForceMode::Force, 0.0025f}};
    for (const Case& c : cases) {
        SceneObject* o = Sphere("spinner", {0, 0, 0}, 0.5f);
        auto* rb = o->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        // Drag and the spin limit are taken out so that the torque alone decides the result.
        rb->SetAngularDrag(0.0f);
        rb->SetInertiaTensor({4, 4, 4});
        rb->SetMaxAngularVelocity(Mathf::Infinity);
        // One step lasts 0.01 s, so an acceleration of 100 adds 1 rad/s. The others use 1: the
        // impulse gives 1 / 4 = 0.25 and the force 1 * 0.01 / 4 = 0.0025.
        float amount = c.mode == ForceMode::Acceleration ? 100.0f : 1.0f;
        rb->AddTorque({0, amount, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->angularVelocity().y, c.expected, 1e-5f) << static_cast<int>(c.mode);
        // The next case puts its sphere in the same place, where a leftover one would touch it.
        engine.DestroyImmediate(o);
    }
}

TEST_F(PhysicsTest, ForceAddedBeforeDirectWritesInTheSameStepStillActs) {
    SceneObject* o = Sphere("rider", {0, 0, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    rb->SetInertiaTensor({1, 1, 1});
    rb->SetMaxAngularVelocity(Mathf::Infinity);
    o->AddComponent<FixedHook>()->fn = [&] {
        // Forces are gathered and applied when the step is solved, after the hook has returned, so
        // the zero velocity written below does not cancel them.
        rb->AddForce({10, 0, 0}, ForceMode::Acceleration);
        rb->AddTorque({0, 0, 20}, ForceMode::Acceleration);
        // Later in the same step: direct writes, as a stabiliser does.
        rb->SetVelocity({0, 0, 0});
        rb->SetAngularVelocity({0, 0, 0});
        rb->SetPosition({0, 0, 0});
        rb->SetRotation(Quat::Identity());
    };
    Steps(3);
    // The velocity is zeroed in every step, so one step's worth remains after three: 10 * 0.01 =
    // 0.1, not 0.3. The spin is 20 * 0.01 = 0.2 likewise.
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().z, 0.2f, 1e-5f);
    // The last step moved it by v dt from the written origin.
    EXPECT_NEAR(o->transform()->position().x, 0.001f, 1e-5f);
}

TEST_F(PhysicsTest, MovedCentreOfMassChangesTheTorqueOfAnOffCentreForce) {
    auto spinAfterPush = [&](const Vector3& com) {
        SceneObject* o = Sphere("body", {0, 0, 0}, 0.5f);
        auto* rb = o->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0.0f);
        rb->SetInertiaTensor({1, 1, 1});
        rb->SetCenterOfMass(com);
        // The push acts along y at x = 1, so its lever arm is 1 minus the x of the centre of mass.
        // With an inertia of 1 that is the spin itself: 1, then 0.5, then 2.
        rb->AddForceAtPosition({0, 1, 0}, {1, 0, 0}, ForceMode::Impulse);
        Steps(1);
        float w = rb->angularVelocity().z;
        engine.DestroyImmediate(o);
        return w;
    };
    EXPECT_NEAR(spinAfterPush({0, 0, 0}), 1.0f, 1e-5f);
    EXPECT_NEAR(spinAfterPush({0.5f, 0, 0}), 0.5f, 1e-5f);
    EXPECT_NEAR(spinAfterPush({-1.0f, 0, 0}), 2.0f, 1e-5f);
}

TEST_F(PhysicsTest, CentreOfMassReadsInWorldSpaceAndKeepsTheBodyInPlace) {
    SceneObject* o = Sphere("body", {3, 0, 0}, 0.5f);
    o->transform()->SetRotation(Quat::Euler(0, 90, 0));
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);
    rb->SetCenterOfMass({0, 0, 1});  // local +z is world +x after the turn
    EXPECT_TRUE(Vec::Equal(rb->worldCenterOfMass(), {4, 0, 0})) << rb->worldCenterOfMass().x;
    // Moving the centre of mass must not shift the object, so its position has to read the same
    // after further steps.
    Steps(2);
    EXPECT_TRUE(Vec::Equal(o->transform()->position(), {3, 0, 0}));
    EXPECT_TRUE(Vec::Equal(rb->position(), {3, 0, 0}));
    // The point velocity counts spin about the centre of mass.
    rb->SetAngularVelocity({0, 2, 0});
    rb->SetVelocity({0, 0, 0});
    // The point lies (0, 0, 1) from the centre of mass at (4, 0, 0), and a spin of 2 about y
    // crossed with that gives (2, 0, 0). Measured from the object's origin at (3, 0, 0), z would
    // be -2.
    Vector3 pv = rb->GetPointVelocity({4, 0, 1});
    EXPECT_TRUE(Vec::Equal(pv, {2, 0, 0})) << pv.x << " " << pv.y << " " << pv.z;
}

TEST_F(PhysicsTest, SpinAboveBulletsClampIsKeptAndIntegratedExactly) {
    SceneObject* o = Sphere("spinner", {0, 0, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    // The three values differ, but the spin is exactly about one principal axis, so no gyroscopic
    // effect should change it.
    rb->SetInertiaTensor({0.0185f, 0.266f, 0.2685f});
    rb->SetMaxAngularVelocity(Mathf::Infinity);
    rb->SetAngularVelocity({0, 200, 0});  // 2 rad per step, far above a quarter turn
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 200.0f, 1e-3f);
    Quaternion expected = Quat::AngleAxis(2.0f * Mathf::Rad2Deg, Vec::Up());
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::fabs(Quat::Dot(o->transform()->rotation(), expected)), 0.9999f);
    Steps(4);
    EXPECT_NEAR(rb->angularVelocity().y, 200.0f, 1e-3f);
}

TEST_F(PhysicsTest, MaxAngularVelocityClipsWhenSet) {
    SceneObject* o = Sphere("spinner", {0, 0, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    rb->SetAngularVelocity({0, 50, 0});
    Steps(1);
    // The test leaves the limit at its initial value, which cuts 50 down to 7.
    EXPECT_NEAR(Vec::Magnitude(rb->angularVelocity()), 7.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesUntilReleased) {
    SceneObject* o = Sphere("rider", {0, 5, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    // A push on a kinematic body has to be dropped, not stored. If it were kept, the release below
    // would send the body up at about 100 instead of letting it fall.
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_TRUE(Vec::Equal(o->transform()->position(), {0, 5, 0}));
    rb->SetIsKinematic(false);
    Steps(10);
    // Gravity alone over ten steps of 0.01 s.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.1f, 1e-3f);
    EXPECT_LT(o->transform()->position().y, 5.0f);
}

TEST_F(PhysicsTest, SleepStopsABodyUntilWoken) {
    SceneObject* o = Sphere("ball", {0, 5, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    // Lets the ball pick up speed first, so that sleeping has a real motion to stop.
    Steps(5);
    rb->Sleep();
    float y = o->transform()->position().y;
    Steps(10);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_FLOAT_EQ(o->transform()->position().y, y);
    // Adding a force wakes the body at once, before any step runs. The push of 1 is far weaker
    // than gravity on a mass of 1, so the ball still falls.
    rb->AddForce({0, 1, 0});
    EXPECT_FALSE(rb->IsSleeping());
    Steps(2);
    EXPECT_LT(o->transform()->position().y, y);
}

TEST_F(PhysicsTest, BodiesNeverFallAsleepOnTheirOwn) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* o = Sphere("ball", {0, 0.5f, 0}, 0.5f);
    // 400 steps are 4 s of rest on the floor, whose top is at y = 0, right under the ball.
    Steps(400);  // long past Bullet's own two-second deactivation
    auto* rb = o->GetComponent<Rigidbody>();
    EXPECT_FALSE(rb->IsSleeping());
    rb->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    Steps(5);
    // 5 m/s for 0.05 s is 0.25 m, and the lower limit leaves room for friction.
    EXPECT_GT(o->transform()->position().x, 0.1f);
}

TEST_F(PhysicsTest, TransformWritesTeleportBodies) {
    SceneObject* o = Sphere("ball", {0, 0, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);
    // A position written to the transform between steps has to win over the body's own; otherwise
    // the next step would put the object back.
    o->transform()->SetPosition({7, 1, 2});
    Steps(1);
    EXPECT_TRUE(Vec::Equal(rb->position(), {7, 1, 2}));
    EXPECT_TRUE(Vec::Equal(o->transform()->position(), {7, 1, 2}));
}

TEST_F(PhysicsTest, BadInputIsRejectedAndNeverPoisonsTheWorld) {
    LogCapture log;
    SceneObject* o = Sphere("ball", {0, 5, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    const float nan = std::nanf("");
    // From here to the last radius there are eleven bad calls, each of which has to log an error
    // and leave the old value in place.
    rb->AddForce({nan, 0, 0});
    rb->AddTorque({0, Mathf::Infinity, 0}, ForceMode::Impulse);
    rb->AddForceAtPosition({1, 0, 0}, {nan, 0, 0});
    rb->SetVelocity({0, nan, 0});
    rb->SetMass(0.0f);
    rb->SetMass(nan);
    rb->SetCenterOfMass({nan, 0, 0});
    rb->SetInertiaTensor({0, 1, 1});
    auto* sc = o->GetComponent<SphereCollider>();
    sc->SetRadius(0.0f);
    sc->SetRadius(nan);
    sc->SetRadius(-1.0f);
    EXPECT_FLOAT_EQ(sc->radius(), 0.5f);
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    Steps(10);
    Vector3 p = o->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The speed of a plain fall over 0.1 s shows that none of the bad values got through.
    EXPECT_NEAR(rb->velocity().y, -0.981f, 1e-3f);
    EXPECT_GE(log.Count(LogLevel::Error), 11u);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, AColliderMovedUnderABodyMovesWithItFromTheNextStep) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* body = Sphere("body", {3, 1, 0}, 0.25f);
    auto* rb = body->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    SceneObject* part = Sphere("part", {0, 1, 0}, 0.25f, false);
    auto* log = part->AddComponent<Recorder>();
    Steps(2);
    // The collider has already been simulated on its own for two steps, so it has to be moved over
    // to the body it now sits under.
    part->transform()->SetParent(body->transform(), true);
    // Gravity comes on after the change of parent, so both spheres start falling together from the
    // same height. One second is ample for the 0.75 m drop.
    rb->SetUseGravity(true);
    Steps(100);
    // Part of the body now: it lands with it and hears its contact with the floor.
    EXPECT_NEAR(part->transform()->position().y, 0.25f, 0.03f);
    // The recorder sits on the child, so contacts of the joined body must still reach the object
    // whose collider touched, and a single landing must count once.
    EXPECT_EQ(log->collisionEnter, 1);
    EXPECT_EQ(part->GetComponent<Collider>()->attachedRigidbody(), rb);
}

}  // namespace
