// Trigger and collision events per collider pair, layers, and tunnelling.
#include <cmath>

#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// The bool picks how the ball travels: false gives it a velocity, true moves a kinematic body by
// its transform. The same event counts are expected of both.
class TriggerCrossingTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

// A sphere of radius 0.5 crosses a unit trigger box at 10 units/s, 0.1 per step: it overlaps the box
// for the 20 steps its centre is within 1 of the box's.
TEST_P(TriggerCrossingTest, EnterStayExitCounts) {
    bool kinematic = GetParam();
    SceneObject* box = Box("gate", {0, 0, 0}, {1, 1, 1}, true);
    auto* boxLog = box->AddComponent<Recorder>();
    // After step n the centre is at -2.05 + 0.1 n: step 11 puts it at -0.95 (enter), step 30 at
    // 0.95 (last stay) and step 31 at 1.05 (exit). The odd 0.05 keeps the centre half a step away
    // from exactly 1 at both ends, so rounding can't add or drop a step.
    SceneObject* ball = Sphere("ball", {-2.05f, 0, 0}, 0.5f);
    auto* ballLog = ball->AddComponent<Recorder>();
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    int step = 0;
    if (kinematic) {
        rb->SetIsKinematic(true);
        ball->AddComponent<FixedHook>()->fn = [&] {
            // Counted up before use, so the first call already places the ball at -1.95, where the
            // dynamic ball is after its first step.
            ++step;
            ball->transform()->SetPosition({-2.05f + 0.1f * static_cast<float>(step), 0, 0});
        };
    } else {
        rb->SetVelocity({10, 0, 0});
    }
    Steps(50);
    for (Recorder* r : {boxLog, ballLog}) {
        EXPECT_EQ(r->triggerEnter, 1);
        // The step that raises the enter raises no stay, so 20 overlapping steps give 1 + 19.
        EXPECT_EQ(r->triggerStay, 19);
        EXPECT_EQ(r->triggerExit, 1);
        EXPECT_EQ(r->collisionEnter, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(DynamicAndKinematic, TriggerCrossingTest, ::testing::Values(false, true));

TEST_F(PhysicsTest, RestingSphereEntersOnceAndExitsWhenLifted) {
    SceneObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorLog = floor->AddComponent<Recorder>();
    // The ball starts with a gap of 0.1 under it and needs about 14 steps to fall that far, which
    // leaves some 85 of the 100 steps for stays. The bound of 80 below allows for a few steps of
    // settling.
    SceneObject* ball = Sphere("ball", {0, 0.6f, 0}, 0.5f);
    auto* ballLog = ball->AddComponent<Recorder>();
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetMass(2.0f);
    Steps(100);
    EXPECT_EQ(ballLog->collisionEnter, 1);
    EXPECT_EQ(floorLog->collisionEnter, 1);
    EXPECT_EQ(ballLog->collisionExit, 0);
    EXPECT_GT(ballLog->collisionStay, 80);
    // This is a reference into the recorder, so its values must be checked before the next Steps
    // call can replace them.
    const Collision& c = ballLog->lastCollision;
    EXPECT_EQ(c.collider, floor->GetComponent<Collider>());
    EXPECT_EQ(c.gameObject, floor);
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.03f);
    EXPECT_LE(c.GetContact(0).separation, 0.01f);
    EXPECT_EQ(c.GetContact(0).thisCollider, ball->GetComponent<Collider>());
    // Resting: the floor pushes up by about m g dt each step.
    EXPECT_NEAR(c.impulse.y, 2.0f * 9.81f * 0.01f, 0.05f);
    // The floor hears the same contact from its own side: the normal is turned round, and the
    // rigidbody is the ball's, the other party's.
    EXPECT_NEAR(floorLog->lastCollision.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(floorLog->lastCollision.rigidbody, rb);

    // Six steps of free fall from rest cover only about 0.02, so the ball can't land again before
    // the last check, and a second exit could only be a repeat of the first.
    rb->SetPosition({0, 5, 0});
    rb->SetVelocity({0, 0, 0});
    Steps(1);
    EXPECT_EQ(ballLog->collisionExit, 1);
    EXPECT_EQ(floorLog->collisionExit, 1);
    Steps(5);
    EXPECT_EQ(ballLog->collisionExit, 1);
}

TEST_F(PhysicsTest, ImpactReportsImpulseAndRelativeVelocity) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ball = Sphere("ball", {0, 0.8f, 0}, 0.5f);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({0, -5, 0});
    auto* log = ball->AddComponent<Recorder>();
    Vector3 impulse(0.0f), relative(0.0f);
    // The values are copied during the enter because the recorder's lastCollision goes on to hold
    // those of later stays, where the impulse only balances the weight.
    log->onCollisionEnter = [&](const Collision& c) {
        impulse = c.impulse;
        relative = c.relativeVelocity;
    };
    Steps(20);
    ASSERT_EQ(log->collisionEnter, 1);
    EXPECT_GT(impulse.y, 4.0f);  // stopping 1 kg at 5 m/s
    // The relative velocity is the other side's minus the listener's own: 0 - (-5) = +5 for the
    // ball falling onto a still floor.
    EXPECT_GT(relative.y, 4.5f);
}

TEST_F(PhysicsTest, ContactsAreCountedPerColliderPair) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ride = engine.CreateObject("ride");
    ride->transform()->SetPosition({0, 0.3f, 0});
    // Spheres of radius 0.25 centred 1 apart leave a gap between them, so they touch the floor
    // separately. One body on one floor still makes two collider pairs, hence two enters.
    for (float x : {-0.5f, 0.5f}) {
        auto* s = ride->AddComponent<SphereCollider>();
        s->SetRadius(0.25f);
        s->SetCenter({x, 0, 0});
    }
    ride->AddComponent<Rigidbody>();
    auto* log = ride->AddComponent<Recorder>();
    Steps(60);
    EXPECT_EQ(log->collisionEnter, 2);
    EXPECT_EQ(log->touching(), 2);
    EXPECT_NEAR(ride->transform()->position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsTest, DisablingOrDestroyingAColliderRaisesExits) {
    SceneObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorLog = floor->AddComponent<Recorder>();
    SceneObject* ball = Sphere("ball", {0, 0.5f, 0}, 0.5f);
    auto* ballLog = ball->AddComponent<Recorder>();
    Steps(10);
    ASSERT_EQ(ballLog->touching(), 1);
    floor->GetComponent<Collider>()->SetEnabled(false);
    // No step runs between disabling the collider and these checks: the exits must be raised from
    // within SetEnabled, on both sides.
    EXPECT_EQ(ballLog->collisionExit, 1);
    EXPECT_EQ(floorLog->collisionExit, 1);
    floor->GetComponent<Collider>()->SetEnabled(true);
    // The ball is put back at rest on the floor so that the contact forms again within the five
    // steps, giving the destruction below something to end.
    ball->transform()->SetPosition({0, 0.5f, 0});
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(5);
    ASSERT_EQ(ballLog->touching(), 1);
    ASSERT_EQ(floorLog->touching(), 1);
    // Destruction is checked only after a step, unlike disabling, and only through the floor's
    // log, since the ball's recorder belongs to the destroyed object.
    engine.Destroy(ball);
    Steps(1);
    EXPECT_EQ(floorLog->touching(), 0);
    // Deactivating the object is the same as disabling its colliders.
    SceneObject* ball2 = Sphere("ball2", {0, 0.5f, 0}, 0.5f);
    Steps(5);
    ASSERT_EQ(floorLog->touching(), 1);
    ball2->SetActive(false);
    EXPECT_EQ(floorLog->touching(), 0);
}

TEST_F(PhysicsTest, DisablingATriggerInItsEnterPreventsASecondEnterThatStep) {
    SceneObject* pickup = Box("pickup", {0, 0, 0}, {1, 1, 1}, true);
    auto* pickupLog = pickup->AddComponent<Recorder>();
    // The handler switches off the very collider whose event is being delivered, while the other
    // sphere's pair with it is still due in the same step.
    pickupLog->onTriggerEnter = [&](Collider*) { pickup->GetComponent<Collider>()->SetEnabled(false); };
    // Two spheres of one ride reach the pickup in the same step.
    SceneObject* ride = engine.CreateObject("ride");
    ride->transform()->SetPosition({-2, 0, 0});
    // Both spheres have the same x, so they reach the box's face at -0.5 together, once the ride's
    // x passes -0.75 in step 13. With different x they would arrive in different steps and the
    // case would not be tested.
    for (float z : {-0.3f, 0.3f}) {
        auto* s = ride->AddComponent<SphereCollider>();
        s->SetRadius(0.25f);
        s->SetCenter({0, 0, z});
    }
    auto* rb = ride->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({10, 0, 0});
    Steps(30);
    EXPECT_EQ(pickupLog->triggerEnter, 1);
}

TEST_F(PhysicsTest, TriggerBecomingSolidCollidesFromTheNextStep) {
    SceneObject* block = Box("block", {0, -0.5f, 0}, {4, 1, 4}, true);
    SceneObject* ball = Sphere("ball", {0, 2, 0}, 0.5f);
    auto* log = ball->AddComponent<Recorder>();
    Steps(80);  // falls into the trigger volume
    EXPECT_EQ(log->triggerEnter, 1);
    // A ball held up by the block would rest at 0.5, so anything below 0.4 shows that the trigger
    // didn't stop it.
    EXPECT_LT(ball->transform()->position().y, 0.4f);
    // The ball is lifted out before the block turns solid, so that it lands from above instead of
    // being pushed out from inside. The fall of 1.5 takes about 55 steps, which leaves 45 to
    // settle.
    ball->transform()->SetPosition({0, 2, 0});
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    block->GetComponent<Collider>()->SetIsTrigger(false);
    Steps(100);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    EXPECT_EQ(log->collisionEnter, 1);
}

TEST_F(PhysicsTest, LayerPairIgnoreAndDetectCollisions) {
    const int ride = LayerMask::NameToLayer("Ride"), character = LayerMask::NameToLayer("Character");
    ASSERT_GE(ride, 0);
    ASSERT_GE(character, 0);
    SceneObject* floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    floor->SetLayer(character);
    SceneObject* ball = Sphere("ball", {0, 0.5f, 0}, 0.5f);
    ball->SetLayer(ride);
    auto* log = ball->AddComponent<Recorder>();
    Steps(10);
    ASSERT_EQ(log->touching(), 1);
    // Switched at run time: the contact ends and the ball falls through.
    Physics::IgnoreLayerCollision(character, ride, true);
    // Asked with the layers swapped: the setting belongs to the unordered pair, and it is cleared
    // below in the other order too.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ride, character));
    Steps(1);
    EXPECT_EQ(log->collisionExit, 1);
    Steps(60);
    // The floor's top is at 0, so a ball still carried by it would stay near 0.5. Sixty steps of
    // free fall cover about 1.8.
    EXPECT_LT(ball->transform()->position().y, -0.5f);
    Physics::IgnoreLayerCollision(ride, character, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(character, ride));
    // Other layers were never affected.
    SceneObject* ball2 = Sphere("ball2", {3, 0.5f, 0}, 0.5f);
    Steps(30);
    EXPECT_NEAR(ball2->transform()->position().y, 0.5f, 0.03f);
    // A body that detects no collisions falls through everything.
    ball2->GetComponent<Rigidbody>()->SetDetectCollisions(false);
    Steps(60);
    EXPECT_LT(ball2->transform()->position().y, -0.5f);
}

TEST_F(PhysicsTest, SlowSphereRestsOnMesh) {
    // The quad extends from its object's position towards +x and +z, so the offset of -10 centres
    // its 20 units under the origin.
    MeshObject("floor", Quad(20.0f), {-10, 0, -10});
    SceneObject* ball = Sphere("ball", {0, 1, 0}, 0.25f);
    Steps(100);
    EXPECT_NEAR(ball->transform()->position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, FastSphereDoesNotTunnelThroughAThinMeshFloor) {
    for (float radius : {0.1f, 0.25f}) {
        SceneObject* floor = MeshObject("floor", Quad(20.0f), {-10, 0, -10});
        SceneObject* ball = Sphere("ball", {0, 3, 0}, radius);
        auto* rb = ball->GetComponent<Rigidbody>();
        // At 30 units/s the ball moves 0.3 a step, more than either radius. Its centre could be
        // above the floor in one step and below it in the next, and the smaller ball could skip
        // the sheet entirely.
        rb->SetVelocity({0, -30, 0});
        Steps(60);
        EXPECT_GT(ball->transform()->position().y, 0.0f) << radius;
        EXPECT_LT(ball->transform()->position().y, radius + 0.05f) << radius;
        // Both objects go at once, so the second radius meets a single floor and no leftover ball.
        engine.DestroyImmediate(ball);
        engine.DestroyImmediate(floor);
    }
}

TEST_F(PhysicsTest, BulletStepsOncePerEngineFixedStepWhateverItsLength) {
    SceneObject* ball = Sphere("ball", {0, 0, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    ball->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    Time::SetFixedDeltaTime(0.001f);
    int before = world->stepCount();
    Steps(1);  // 0.01 s of frame: ten steps of 0.001
    EXPECT_EQ(world->stepCount() - before, 10);
    // Ten steps of 0.001 s at 1 unit/s make 0.01. If the world still advanced 0.01 s in each of
    // them, the ball would be at 0.1.
    EXPECT_NEAR(ball->transform()->position().x, 0.01f, 1e-4f);
    // With time stopped, frames go by without any fixed step, so the world's step count must stand
    // still.
    Time::SetTimeScale(0.0f);
    before = world->stepCount();
    Steps(3);
    EXPECT_EQ(world->stepCount(), before);
    Time::SetTimeScale(1.0f);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, RunTimeSizeEditsReshapeABodyWithoutEndingItsContact) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    SceneObject* ride = Sphere("ride", {0, 0.5f, 0}, 0.5f);
    auto* log = ride->AddComponent<Recorder>();
    auto* rb = ride->GetComponent<Rigidbody>();
    // Bullet places a body by its centre of mass, so an offset centre makes the body's position
    // differ from the transform's. The height checks below fail if the offset isn't taken out
    // again.
    rb->SetCenterOfMass({0, -0.2f, 0});
    Steps(20);
    ASSERT_EQ(log->touching(), 1);
    auto* sphere = ride->GetComponent<SphereCollider>();
    // Doubling the radius in place sinks the sphere 0.5 into the floor. It has to be pushed up
    // from 0.5 to 1.0 while the same contact goes on, without an exit and a new enter.
    sphere->SetRadius(1.0f);
    Steps(60);
    EXPECT_NEAR(ride->transform()->position().y, 1.0f, 0.03f);
    EXPECT_EQ(log->collisionExit, 0);
    EXPECT_EQ(log->touching(), 1);
    // The centre of mass written every step, as the rider does, keeps the body where it is.
    int step = 0;
    ride->AddComponent<FixedHook>()->fn = [&] {
        // The offset climbs from -0.30 to -0.21 over ten steps and then jumps back, three times in
        // the 30 steps. An error left by each write would add up to a visible drift.
        rb->SetCenterOfMass({0, -0.3f + 0.01f * static_cast<float>(step++ % 10), 0});
    };
    Steps(30);
    EXPECT_NEAR(ride->transform()->position().y, 1.0f, 0.03f);
    EXPECT_NEAR(ride->transform()->position().x, 0.0f, 0.03f);
    EXPECT_EQ(log->touching(), 1);
}

}  // namespace

namespace {

// A trigger on a body against a triangle mesh only needs to know whether it touches: it is tested
// directly, starting from the triangle it touched last, instead of through Bullet's contacts.
class TriggerOnMeshTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TriggerOnMeshTest, EntersOnceStaysWhileSlidingAndExitsWhenLifted) {
    bool sphere = GetParam();
    SceneObject* floor = MeshObject("floor", Quad(20.0f), {-10, 0, -10});
    auto* floorLog = floor->AddComponent<Recorder>();
    SceneObject* zone = engine.CreateObject("zone");
    zone->transform()->SetPosition({0, 2, 0});
    Collider* shape = nullptr;
    if (sphere) {
        auto* s = zone->AddComponent<SphereCollider>();
        s->SetRadius(0.5f);
        shape = s;
    } else {
        auto* b = zone->AddComponent<BoxCollider>();
        b->SetSize({1, 1, 1});
        shape = b;
    }
    shape->SetIsTrigger(true);
    auto* rb = zone->AddComponent<Rigidbody>();
    // A kinematic zone stays where its transform puts it, so the heights below set the overlap
    // exactly.
    rb->SetIsKinematic(true);
    auto* log = zone->AddComponent<Recorder>();
    Steps(3);
    EXPECT_EQ(log->triggerEnter, 0);
    zone->transform()->SetPosition({0, 0.4f, 0});  // 0.1 into the floor
    Steps(5);
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(floorLog->triggerEnter, 1);
    // Five steps in the floor: one enter and four stays. The 20 sliding steps below bring the
    // stays to 24.
    EXPECT_EQ(log->triggerStay, 4);
    // Sliding across both triangles of the floor and beyond the edge of the first one.
    for (int i = 1; i <= 20; ++i) {
        // The slide runs from (-3.6, -2.7) to (4, 3) at constant height. When the remembered
        // triangle no longer touches, another one has to be found in the same step, or an exit
        // would be counted.
        zone->transform()->SetPosition({0.4f * static_cast<float>(i) - 4.0f, 0.4f, 0.3f * static_cast<float>(i) - 3.0f});
        Steps(1);
    }
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(log->triggerExit, 0);
    EXPECT_EQ(log->triggerStay, 24);
    zone->transform()->SetPosition({4, 0.6f, 3});  // 0.1 above
    Steps(1);
    EXPECT_EQ(log->triggerExit, 1);
    EXPECT_EQ(floorLog->triggerExit, 1);
    // Off the mesh's edge, low enough to touch it were the floor wider.
    zone->transform()->SetPosition({10.3f, 0.3f, 0});
    Steps(1);
    // The mesh ends at x = 10. From 10.3 the box reaches back to 9.8, and the sphere's centre is
    // about 0.42 from the edge, within its radius of 0.5. At 10.6 the box begins at 10.1 and the
    // sphere is about 0.67 away, so both have left.
    EXPECT_EQ(log->triggerEnter, 2);
    zone->transform()->SetPosition({10.6f, 0.3f, 0});
    Steps(1);
    EXPECT_EQ(log->triggerExit, 2);
    EXPECT_EQ(log->collisionEnter, 0);
}

INSTANTIATE_TEST_SUITE_P(SphereAndBox, TriggerOnMeshTest, ::testing::Values(true, false));

TEST_F(PhysicsTest, ATriggerForgetsTheTriangleOfAMeshThatWasReplaced) {
    SceneObject* floor = MeshObject("floor", Quad(20.0f), {-10, 0, -10});
    SceneObject* zone = Sphere("zone", {0, 0.4f, 0}, 0.5f);
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    zone->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto* log = zone->AddComponent<Recorder>();
    Steps(2);
    ASSERT_EQ(log->triggerEnter, 1);
    // The new mesh lies away from the zone: the old triangle under it must not count.
    floor->GetComponent<MeshCollider>()->SetSharedMesh(Quad(1.0f));
    // The small quad covers only -10 to -9 on x and z, far from the zone at the origin. A
    // remembered triangle of the old mesh would keep the zone touching and no exit would come.
    Steps(2);
    EXPECT_EQ(log->triggerExit, 1);
    EXPECT_EQ(log->triggerEnter, 1);
}

TEST_F(PhysicsTest, ABodyFallsThroughATriggerMeshWithEnterAndExit) {
    SceneObject* floor = MeshObject("water", Quad(20.0f), {-10, 0, -10});
    floor->GetComponent<Collider>()->SetIsTrigger(true);
    auto* floorLog = floor->AddComponent<Recorder>();
    SceneObject* ball = Sphere("ball", {0, 1, 0}, 0.25f);
    auto* log = ball->AddComponent<Recorder>();
    // Here the mesh is the trigger and the body is dynamic. The sphere reaches the sheet at a
    // height of 0.25 after about 39 steps and leaves it at -0.25 around step 50, so there are
    // several stays between one enter and one exit.
    Steps(100);
    EXPECT_LT(ball->transform()->position().y, -1.0f);
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(log->triggerExit, 1);
    EXPECT_EQ(floorLog->triggerEnter, 1);
    EXPECT_EQ(floorLog->triggerExit, 1);
    EXPECT_GT(log->triggerStay, 0);
    EXPECT_EQ(log->collisionEnter, 0);
}

}  // namespace
