// A resting body's position, rotation and centre of mass are read several times between moves, and
// the last answer is given again while its transform stamp and centre stand: whatever moves the
// body, its parents, its scale or its centre, or takes it in and out of Bullet, every read must be
// what working it out from Bullet's pose (or, resting, from its transform) gives, to the bit.
#include <cstring>
#include <random>
#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool InBullet(PhysicsWorld* w, const Rigidbody* b) {
    const btCollisionObjectArray& list = w->dynamicsWorld()->getCollisionObjectArray();
    for (int i = 0; i < list.size(); ++i)
        if (list[i] == b->body()) return true;
    return false;
}

// The reads worked out afresh: from Bullet's pose while the body is in, else from its transform as
// the sync would pose it.
void Expected(PhysicsWorld* w, const Rigidbody* b, Vector3& position, Quaternion& rotation, Vector3& centre) {
    Transform* t = b->transform();
    btTransform pose;
    if (InBullet(w, b)) {
        pose = b->body()->getWorldTransform();
    } else {
        Quaternion r = t->rotation();
        pose = btTransform(ToBt(r), ToBt(t->position() + r * (t->lossyScale() * b->centerOfMass())));
    }
    rotation = FromBt(pose.getRotation());
    position = FromBt(pose.getOrigin()) - rotation * (t->lossyScale() * b->centerOfMass());
    centre = FromBt(pose.getOrigin());
}

TEST_F(PhysicsTest, BodyReadsFollowEveryChangeOfWhatTheyComeFrom) {
    // A seat carrying a bone (kinematic, detecting nothing: it rests outside Bullet until told to
    // detect) and a simulated ball bouncing on a floor.
    SceneObject* floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    (void)floor;
    SceneObject* seat = engine.CreateObject("Seat");
    seat->transform()->SetPosition({0.3f, 2.0f, -0.7f});
    SceneObject* other = engine.CreateObject("Other");
    other->transform()->SetPosition({-2.0f, 1.0f, 0.5f});
    SceneObject* boneObject = engine.CreateObject("Bone", seat->transform());
    boneObject->transform()->SetLocalPosition({0.05f, -0.4f, 0.02f});
    auto* cap = boneObject->AddComponent<CapsuleCollider>();
    cap->SetHeight(0.4f);
    cap->SetRadius(0.08f);
    cap->SetCenter({0.0f, -0.2f, 0.01f});
    auto* bone = boneObject->AddComponent<Rigidbody>();
    bone->SetIsKinematic(true);
    bone->SetDetectCollisions(false);
    Rigidbody* ball = Sphere("Ball", {1.0f, 3.0f, 0.0f}, 0.3f)->GetComponent<Rigidbody>();
    Steps(1);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 10);
    int resting = 0, inBullet = 0;
    for (int i = 0; i < 600; ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        switch (pick(rng)) {
            case 0: seat->transform()->SetPositionAndRotation({u(rng) * 3, 2 + u(rng), u(rng)}, Quat::Euler(u(rng) * 90, u(rng) * 90, 0)); break;
            case 1: boneObject->transform()->SetLocalRotation(Quat::Euler(u(rng) * 40, 0.0f, u(rng) * 20)); break;
            case 2: seat->transform()->SetLocalScale(Vector3(1.0f + u(rng) * 0.3f, 1.0f, 1.0f + u(rng) * 0.2f)); break;
            case 3: bone->SetCenterOfMass({u(rng) * 0.1f, -0.2f + u(rng) * 0.05f, 0.0f}); break;
            case 4: bone->ResetCenterOfMass(); break;
            case 5: bone->SetDetectCollisions(!bone->detectCollisions()); break;
            case 6: boneObject->transform()->SetParent(boneObject->transform()->parent() == seat->transform() ? other->transform() : seat->transform()); break;
            case 7: bone->SetPosition(bone->position() + Vector3(u(rng), u(rng), u(rng)) * 0.1f); break;
            case 8: ball->SetRotation(ball->rotation() * Quat::Euler(u(rng) * 30, u(rng) * 30, 0)); break;
            case 9: ball->SetCenterOfMass({u(rng) * 0.05f, 0.0f, 0.0f}); break;
            default: Steps(1); break;
        }
        for (Rigidbody* b : {bone, ball}) {
            // Twice: the second read is the kept one.
            for (int k = 0; k < 2; ++k) {
                Vector3 p = b->position(), c = b->worldCenterOfMass();
                Quaternion r = b->rotation();
                Vector3 ep, ec;
                Quaternion er;
                Expected(world, b, ep, er, ec);
                ASSERT_TRUE(SameBits(p, ep)) << b->name();
                ASSERT_TRUE(SameBits(r, er)) << b->name();
                ASSERT_TRUE(SameBits(c, ec)) << b->name();
            }
        }
        (InBullet(world, bone) ? inBullet : resting) += 1;
    }
    EXPECT_GT(resting, 100);
    EXPECT_GT(inBullet, 100);
}

}  // namespace
