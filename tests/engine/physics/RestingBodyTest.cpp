// Kinematic bodies that detect no collisions (a seated rider's animated bones) stay out of Bullet
// until that changes: what they answer, what queries find of them and how they fall once set free
// must be what a body kept in Bullet gives.
#include <cstring>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr int kLimbLayer = 11;

bool InBullet(PhysicsWorld* w, Rigidbody* b) {
    const btCollisionObjectArray& list = w->dynamicsWorld()->getCollisionObjectArray();
    for (int i = 0; i < list.size(); ++i)
        if (list[i] == b->body()) return true;
    return false;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A rider's seat carrying a three-bone chain (hips, thigh, shin), each bone a kinematic body with a
// capsule on the character layer and a joint to the bone above, animated by the test.
struct Ragdoll {
    SceneObject* seat = nullptr;
    std::vector<Rigidbody*> bones;
    std::vector<CharacterJoint*> joints;

    Ragdoll(Engine& engine, bool detect) {
        seat = engine.CreateObject("Seat");
        seat->transform()->SetPosition({0.3f, 2.0f, -0.7f});
        Transform* parent = seat->transform();
        const char* names[] = {"Hips", "Thigh", "Shin"};
        for (int i = 0; i < 3; ++i) {
            SceneObject* o = engine.CreateObject(names[i], parent);
            o->SetLayer(kLimbLayer);
            o->transform()->SetLocalPosition(i == 0 ? Vector3(0.0f) : Vector3(0.05f, -0.4f, 0.02f));
            auto* cap = o->AddComponent<CapsuleCollider>();
            cap->SetDirection(1);
            cap->SetHeight(0.4f);
            cap->SetRadius(0.08f);
            cap->SetCenter({0.0f, -0.2f, 0.01f});
            auto* body = o->AddComponent<Rigidbody>();
            body->SetIsKinematic(true);
            body->SetDetectCollisions(detect);
            body->SetDrag(0.1f);
            body->SetAngularDrag(0.5f);
            if (i > 0) {
                auto* j = o->AddComponent<CharacterJoint>();
                j->connectedBody = bones.back();
                j->swingLimit = 60.0f;
                j->twistLimit = 40.0f;
                joints.push_back(j);
            }
            bones.push_back(body);
            parent = o->transform();
        }
    }
    // One frame of animation: the seat slides and turns, the bones swing.
    void Animate(int frame) {
        float t = static_cast<float>(frame) * 0.02f;
        seat->transform()->SetPositionAndRotation({0.3f + t * 3.0f, 2.0f + std::sin(t) * 0.2f, -0.7f},
                                                  Quat::Euler(0.0f, t * 40.0f, std::sin(t * 3.0f) * 10.0f));
        for (size_t i = 1; i < bones.size(); ++i)
            bones[i]->transform()->SetLocalRotation(Quat::Euler(std::sin(t * 5.0f + i) * 30.0f, 0.0f, 0.0f));
    }
    // Falling off: out from under the seat, simulated, detecting, moving as the seat moved.
    void SetFree() {
        bones[0]->transform()->SetParent(nullptr, true);
        for (Rigidbody* b : bones) {
            b->SetIsKinematic(false);
            b->SetDetectCollisions(true);
            b->SetVelocity(Vector3(3.0f, 1.0f, 0.0f) + Vec::Cross(Vector3(0, 0, 2), b->position() - Vector3(0, 2, 0)));
            b->SetAngularVelocity({0.0f, 0.0f, 2.0f});
        }
    }
};

struct Sample {
    Vector3 position, centre, velocity;
    Quaternion rotation;
};

Sample Read(Rigidbody* b) { return {b->position(), b->worldCenterOfMass(), b->velocity(), b->rotation()}; }

bool SamePose(const Sample& a, const Sample& b) {
    return SameBits(a.position, b.position) && SameBits(a.centre, b.centre) && SameBits(a.rotation, b.rotation);
}
bool SameSample(const Sample& a, const Sample& b) { return SamePose(a, b) && SameBits(a.velocity, b.velocity); }

// A whole ride of the ragdoll in an engine of its own: seated for 40 frames (read just after a sync,
// as a query would), then set free over a floor for two seconds.
struct RideLog {
    std::vector<Sample> seated, freed, fall;
    int restingWhileSeated = -1, restingAfter = -1;
    bool anyInBulletWhileSeated = false;
    bool jointsHeld = false;
};

RideLog Ride(bool detectWhileSeated) {
    RideLog run;
    Engine engine(EngineConfig{true, 0.01f});
    Time::SetFixedDeltaTime(0.01f);
    PhysicsWorld* world = PhysicsWorld::Instance();
    SceneObject* floor = engine.CreateObject("Floor");
    floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
    Ragdoll doll(engine, detectWhileSeated);
    for (int f = 0; f < 40; ++f) {
        doll.Animate(f);
        engine.RunFrames(1);
        world->SyncTransforms();
        for (Rigidbody* b : doll.bones) {
            run.seated.push_back(Read(b));
            run.anyInBulletWhileSeated |= InBullet(world, b);
        }
    }
    run.restingWhileSeated = world->restingBodies();
    doll.Animate(40);
    world->SyncTransforms();
    doll.SetFree();
    for (Rigidbody* b : doll.bones) run.freed.push_back(Read(b));
    for (int f = 0; f < 200; ++f) {
        engine.RunFrames(1);
        for (Rigidbody* b : doll.bones) run.fall.push_back(Read(b));
    }
    run.restingAfter = world->restingBodies();
    run.jointsHeld = doll.joints[0]->isHolding() && doll.joints[1]->isHolding();
    return run;
}

}  // namespace

// The twin keeps its bones in Bullet (they detect collisions, but kinematic bodies over a static
// floor make no pairs): every pose read while seated, at the switch and through the fall is the
// same to the bit.
TEST(RestingBody, ASeatedRagdollReadsAndFallsAsOneKeptInBullet) {
    RideLog resting = Ride(false);
    RideLog kept = Ride(true);
    EXPECT_EQ(resting.restingWhileSeated, 3);
    EXPECT_FALSE(resting.anyInBulletWhileSeated);
    EXPECT_EQ(kept.restingWhileSeated, 0);
    EXPECT_TRUE(kept.anyInBulletWhileSeated);
    EXPECT_EQ(resting.restingAfter, 0);
    EXPECT_TRUE(resting.jointsHeld);
    ASSERT_EQ(resting.seated.size(), kept.seated.size());
    // Bullet gives a kinematic body it keeps the velocity of its last step's move; a resting one
    // has none of its own.
    for (size_t i = 0; i < resting.seated.size(); ++i) {
        ASSERT_TRUE(SamePose(resting.seated[i], kept.seated[i])) << "seated read " << i;
        ASSERT_EQ(resting.seated[i].velocity, Vector3(0.0f)) << "seated read " << i;
    }
    for (size_t i = 0; i < resting.freed.size(); ++i)
        EXPECT_TRUE(SameSample(resting.freed[i], kept.freed[i])) << "bone " << i << " read at the switch";
    ASSERT_EQ(resting.fall.size(), kept.fall.size());
    for (size_t i = 0; i < resting.fall.size(); ++i)
        ASSERT_TRUE(SameSample(resting.fall[i], kept.fall[i])) << "fall step " << i / 3 << " bone " << i % 3;
    // It did fall onto the floor and lie there.
    EXPECT_LT(resting.fall.back().position.y, 0.5f);
    EXPECT_GT(resting.fall.back().position.y, -0.1f);
}

class Resting : public PhysicsTest {
protected:
    // A bone kinematic and detecting nothing at (2, 1, 0), its sphere on the character layer.
    Rigidbody* Bone(const char* name, const Vector3& at) {
        SceneObject* o = Sphere(name, at, 0.25f);
        o->SetLayer(kLimbLayer);
        auto* b = o->GetComponent<Rigidbody>();
        b->SetIsKinematic(true);
        b->SetDetectCollisions(false);
        return b;
    }
};

TEST_F(Resting, QueriesOfItsLayerFindItWhereItsTransformStandsAndOthersLeaveItOut) {
    Rigidbody* bone = Bone("Bone", {2, 1, 0});
    Steps(1);
    ASSERT_EQ(world->restingBodies(), 1);
    bone->transform()->SetPosition({5, 1, 0});
    RaycastHit hit;
    const int other = 1 << 0;
    EXPECT_FALSE(world->Raycast(Ray({5, 5, 0}, {0, -1, 0}), hit, Physics::kInfinity, other));
    EXPECT_EQ(world->restingBodies(), 1) << "a query of other layers needs it not";
    const int limbs = 1 << kLimbLayer;
    struct Case {
        const char* query;
        std::function<bool()> finds;
    };
    const Case cases[] = {
        {"ray", [&] { return world->Raycast(Ray({5, 5, 0}, {0, -1, 0}), hit, Physics::kInfinity, limbs) &&
                             hit.rigidbody == bone && std::abs(hit.point.y - 1.25f) < 1e-4f; }},
        {"every hit of a ray", [&] {
             auto all = world->RaycastAll(Ray({5, 5, 0}, {0, -1, 0}), 10.0f, limbs);
             return all.size() == 1 && all[0].rigidbody == bone;
         }},
        {"sphere sweep", [&] { return world->SphereCast({5, 5, 0}, 0.1f, {0, -1, 0}, hit, 10.0f, limbs) && hit.rigidbody == bone; }},
        {"overlap", [&] {
             auto found = world->OverlapSphere({5.2f, 1, 0}, 0.1f, limbs);
             return found.size() == 1 && found[0]->attachedRigidbody() == bone;
         }},
    };
    for (const Case& c : cases) {
        // Moved again while resting: found at its new place.
        Steps(1);
        bone->transform()->SetPosition({5, 1, 0});
        EXPECT_TRUE(c.finds()) << c.query;
        EXPECT_FALSE(world->Raycast(Ray({2, 5, 0}, {0, -1, 0}), hit, Physics::kInfinity, limbs)) << c.query << ": not where it was";
        bone->transform()->SetPosition({5, 1.0001f, 0});
        Steps(1);
        EXPECT_EQ(world->restingBodies(), 1) << c.query << ": it rests again once it moves";
        bone->transform()->SetPosition({2, 1, 0});
    }
}

TEST_F(Resting, ItTakesNoPartInTriggersAndHearsThemOnceItDetects) {
    Rigidbody* bone = Bone("Bone", {0, 1, 0});
    auto* heard = bone->gameObject()->AddComponent<Recorder>();
    SceneObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    auto* zoneHeard = zone->AddComponent<Recorder>();
    Steps(5);
    EXPECT_EQ(world->restingBodies(), 1);
    EXPECT_EQ(heard->triggerEnter + zoneHeard->triggerEnter, 0);
    bone->SetDetectCollisions(true);
    Steps(2);
    EXPECT_EQ(world->restingBodies(), 0);
    EXPECT_EQ(heard->triggerEnter, 1);
    EXPECT_EQ(zoneHeard->triggerEnter, 1);
    EXPECT_EQ(bone->velocity(), Vector3(0.0f)) << "coming back in is no motion";
    bone->SetDetectCollisions(false);
    Steps(2);
    EXPECT_EQ(world->restingBodies(), 1);
    EXPECT_EQ(heard->triggerExit, 1) << "leaving detection ends the touch";
}

TEST_F(Resting, AJointToASimulatedBodyKeepsItInBulletWhileItHolds) {
    Rigidbody* upper = Bone("Upper", {0, 3, 0});
    SceneObject* lowerObject = Sphere("Lower", {0, 2.5f, 0}, 0.2f);
    auto* lower = lowerObject->GetComponent<Rigidbody>();
    lower->SetIsKinematic(true);
    auto* joint = lowerObject->AddComponent<CharacterJoint>();
    joint->connectedBody = upper;
    joint->anchor = {0.0f, 0.5f, 0.0f};
    Steps(2);
    EXPECT_EQ(world->restingBodies(), 1);
    EXPECT_FALSE(joint->isHolding());
    lower->SetIsKinematic(false);
    Steps(1);
    EXPECT_TRUE(joint->isHolding());
    EXPECT_EQ(world->restingBodies(), 0);
    EXPECT_TRUE(InBullet(world, upper));
    // The kinematic upper body is carried by its transform; the lower one hangs from it.
    for (int i = 0; i < 60; ++i) {
        upper->transform()->SetPosition({0.02f * static_cast<float>(i), 3, 0});
        Steps(1);
    }
    EXPECT_NEAR(Vec::Distance(lower->position(), upper->position()), 0.5f, 0.05f);
    EXPECT_GT(lower->position().x, 0.4f) << "it was pulled along";
    lower->SetIsKinematic(true);
    Steps(1);
    EXPECT_FALSE(joint->isHolding());
    upper->transform()->SetPosition({2, 3, 0});
    Steps(1);
    EXPECT_EQ(world->restingBodies(), 1) << "held by nothing, it rests again";
}

TEST_F(Resting, ABodyCarryingATriggerOfItsOwnStaysInAndRemovalsInAnyStateAreClean) {
    Rigidbody* carrier = Bone("Carrier", {0, 1, 0});
    SceneObject* shield = engine.CreateObject("Shield", carrier->transform());
    shield->AddComponent<SphereCollider>()->SetIsTrigger(true);
    Rigidbody* bone = Bone("Bone", {3, 1, 0});
    Rigidbody* other = Bone("Other", {6, 1, 0});
    Steps(2);
    EXPECT_EQ(world->restingBodies(), 2) << "the carrier's trigger keeps it in";
    EXPECT_TRUE(InBullet(world, carrier));
    engine.DestroyImmediate(shield);
    Steps(1);
    EXPECT_EQ(world->restingBodies(), 3);
    bone->gameObject()->SetActive(false);
    Steps(1);
    EXPECT_EQ(world->restingBodies(), 2);
    bone->gameObject()->SetActive(true);
    Steps(1);
    EXPECT_EQ(world->restingBodies(), 3);
    engine.DestroyImmediate(other->gameObject());
    Steps(1);
    EXPECT_EQ(world->restingBodies(), 2);
    // What is left still answers where it stands.
    bone->transform()->SetPosition({3, 4, 0});
    RaycastHit hit;
    EXPECT_TRUE(world->Raycast(Ray({3, 9, 0}, {0, -1, 0}), hit, Physics::kInfinity, 1 << kLimbLayer));
    EXPECT_EQ(hit.rigidbody, bone);
}

}  // namespace physics_test
