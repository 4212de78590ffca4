// A box against one triangle: the contact worked out from the two shapes' features must be the one
// Bullet's GJK finds (the closest points of two convex shapes have one distance and one normal; only the
// point may sit elsewhere on a touching face), and a box must still come to rest on a mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include "engine/physics/BoxTriangleAlgorithm.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/ConvexMeshAlgorithm.h"

namespace {

using namespace eng;

struct Contact {
    int count = 0;
    btVector3 normal, onB, onA;
    btScalar distance = 0;
};

// One call of the given pairing for a box and a triangle at the given poses, into a fresh manifold.
Contact Collide(PhysicsBackend& bt, btCollisionAlgorithmCreateFunc& make, btCollisionObject& box,
                btCollisionObject& tri) {
    btCollisionObjectWrapper boxWrap(nullptr, box.getCollisionShape(), &box, box.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper triWrap(nullptr, tri.getCollisionShape(), &tri, tri.getWorldTransform(), -1, -1);
    btPersistentManifold* manifold = bt.dispatcher.getNewManifold(&box, &tri);
    btCollisionAlgorithmConstructionInfo ci(&bt.dispatcher, 0);
    ci.m_manifold = manifold;
    btCollisionAlgorithm* algo = make.CreateCollisionAlgorithm(ci, &boxWrap, &triWrap);
    btManifoldResult result(&boxWrap, &triWrap);
    result.setPersistentManifold(manifold);
    algo->processCollision(&boxWrap, &triWrap, bt.world.getDispatchInfo(), &result);
    Contact c;
    c.count = manifold->getNumContacts();
    if (c.count > 0) {
        const btManifoldPoint& p = manifold->getContactPoint(0);
        c.normal = p.m_normalWorldOnB;
        c.onB = p.m_positionWorldOnB;
        c.onA = p.m_positionWorldOnA;
        c.distance = p.getDistance();
    }
    algo->~btCollisionAlgorithm();
    bt.dispatcher.freeCollisionAlgorithm(algo);
    bt.dispatcher.releaseManifold(manifold);
    return c;
}

// The closest point of triangle t to p, by sampling the triangle finely and refining: slow and plain,
// so that it shares nothing with the code under test.
btVector3 ClosestOnTriangleForTest(const btVector3& p, const btVector3 t[3]) {
    btVector3 best = t[0];
    btScalar bestD = BT_LARGE_FLOAT;
    float u0 = 0, v0 = 0, span = 1;
    for (int round = 0; round < 6; ++round) {
        float bu = u0, bv = v0;
        for (int i = -10; i <= 10; ++i) {
            for (int j = -10; j <= 10; ++j) {
                float u = btClamped(u0 + span * i / 10.0f, 0.0f, 1.0f), v = btClamped(v0 + span * j / 10.0f, 0.0f, 1.0f);
                if (u + v > 1) continue;
                btVector3 q = t[0] + (t[1] - t[0]) * u + (t[2] - t[0]) * v;
                btScalar d = (q - p).length2();
                if (d < bestD) {
                    bestD = d;
                    best = q;
                    bu = u;
                    bv = v;
                }
            }
        }
        u0 = bu;
        v0 = bv;
        span *= 0.2f;
    }
    return best;
}

TEST(BoxTriangleContactTest, MatchesGjkDistanceAndNormalAroundATriangle) {
    PhysicsBackend bt;
    auto* gjk = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
        bt.config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE));
    ASSERT_NE(gjk, nullptr);
    BoxTriangleAlgorithm::CreateFunc ours(*gjk);
    btBoxShape boxShape(btVector3(0.35f, 0.2f, 0.5f));
    boxShape.setMargin(0.04f);
    btTriangleShape triShape(btVector3(-1.0f, 0.0f, -0.6f), btVector3(1.2f, 0.1f, -0.4f), btVector3(0.1f, -0.05f, 1.3f));
    btCollisionObject box, tri;
    box.setCollisionShape(&boxShape);
    tri.setCollisionShape(&triShape);
    // Far from the origin as on a long track, where positions carry less precision.
    const btVector3 site(800.0f, -300.0f, 1200.0f);
    tri.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.3f), site));
    btScalar threshold;
    {
        btPersistentManifold* m = bt.dispatcher.getNewManifold(&box, &tri);
        threshold = m->getContactBreakingThreshold();
        bt.dispatcher.releaseManifold(m);
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int touching = 0, both = 0, penetrating = 0;
    for (int i = 0; i < 4000; ++i) {
        btVector3 axis(u(rng), u(rng), u(rng));
        if (axis.length2() < 1e-4f) axis = btVector3(0, 1, 0);
        btQuaternion turn(axis.normalized(), 3.2f * u(rng));
        // Above, beside and below the triangle, from clear of it to resting on it.
        btVector3 at(1.4f * u(rng), 0.25f + 0.35f * u(rng), 1.4f * u(rng));
        if (i % 4 == 0) turn = btQuaternion(btVector3(0, 1, 0), 3.2f * u(rng));  // flat on it: faces parallel
        box.setWorldTransform(tri.getWorldTransform() * btTransform(turn, at));
        Contact a = Collide(bt, *gjk, box, tri);
        Contact b = Collide(bt, ours, box, tri);
        SCOPED_TRACE("case " + std::to_string(i));
        // Right at the contact threshold rounding may decide differently; then both are barely touching.
        if (a.count != b.count) {
            EXPECT_NEAR(a.count ? a.distance : b.distance, threshold, 1e-3f);
            continue;
        }
        if (a.count == 0) continue;
        ++both;
        if (a.distance < 0) ++touching;
        EXPECT_NEAR(a.distance, b.distance, 2e-4f);
        EXPECT_GT(a.normal.dot(b.normal), 0.999f);
        // The two points are the contact's ends: along the normal, the distance apart.
        EXPECT_NEAR((b.onA - b.onB).dot(b.normal), b.distance, 1e-3f);
        EXPECT_LT((b.onA - b.onB - b.normal * b.distance).length(), 1e-3f);
        // Cores that meet are left to GJK itself: the very same contact.
        if (a.distance == b.distance && a.onB == b.onB && a.normal == b.normal) {
            ++penetrating;
            continue;
        }
        // A touching face may give another point of the same face than GJK's; still each end lies on
        // its shape: the triangle's margin from the triangle, the box's from the box's core.
        btVector3 t[3];
        for (int k = 0; k < 3; ++k) t[k] = tri.getWorldTransform()(triShape.m_vertices1[k]);
        btVector3 onTri = ClosestOnTriangleForTest(b.onB, t);
        EXPECT_NEAR((b.onB - onTri).length(), triShape.getMargin(), 1e-3f);
        btVector3 inBox = box.getWorldTransform().invXform(b.onA);
        btVector3 core = boxShape.getHalfExtentsWithoutMargin();
        btVector3 clamped(btClamped(inBox.x(), -core.x(), core.x()), btClamped(inBox.y(), -core.y(), core.y()),
                          btClamped(inBox.z(), -core.z(), core.z()));
        EXPECT_NEAR((inBox - clamped).length(), boxShape.getMargin(), 1e-3f);
    }
    EXPECT_GT(both, 400);
    EXPECT_GT(touching, 50);
    EXPECT_GT(penetrating, 10);
    EXPECT_GT(both - penetrating, 300);
}

// A box dropped on a tilted floor of triangles, with Bullet's own pairing or with ours.
struct DropWorld {
    PhysicsBackend bt;
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    btCollisionObject floor;
    btBoxShape boxShape{btVector3(0.35f, 0.25f, 0.45f)};
    std::unique_ptr<btRigidBody> body;

    DropWorld(bool ours, btScalar tilt, btScalar friction) {
        if (ours) {
            auto* gjk = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
                bt.config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE));
            bt.boxTriangle = std::make_unique<BoxTriangleAlgorithm::CreateFunc>(*gjk);
            bt.dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, bt.boxTriangle.get());
            RegisterConvexMesh(bt);
        }
        bt.world.setGravity(btVector3(0, -9.81f, 0));
        for (int i = 0; i < 12; ++i) {
            for (int j = 0; j < 12; ++j) {
                auto at = [](int x, int z) { return btVector3(btScalar(0.5f * (x - 6)), 0, btScalar(0.5f * (z - 6))); };
                triangles.addTriangle(at(i, j), at(i, j + 1), at(i + 1, j));
                triangles.addTriangle(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
            }
        }
        meshShape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true, true);
        floor.setCollisionShape(meshShape.get());
        floor.setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 0), tilt), btVector3(0, 0, 0)));
        floor.setFriction(friction);
        btVector3 inertia;
        boxShape.calculateLocalInertia(20, inertia);
        body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(20, nullptr, &boxShape, inertia));
        body->setWorldTransform(btTransform(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 0.7f), btVector3(0.1f, 1.2f, -0.2f)));
        body->setFriction(friction);
        body->setActivationState(DISABLE_DEACTIVATION);
        bt.world.addCollisionObject(&floor);
        bt.world.addRigidBody(body.get());
    }
    ~DropWorld() {
        bt.world.removeRigidBody(body.get());
        bt.world.removeCollisionObject(&floor);
    }
    // Where the box's centre ends up above the floor's plane, and how fast it still moves.
    void Run(btScalar& height, btScalar& speed) {
        for (int step = 0; step < 400; ++step) bt.world.stepSimulation(0.01f, 0);
        btVector3 up = floor.getWorldTransform().getBasis() * btVector3(0, 1, 0);
        height = (body->getWorldTransform().getOrigin() - floor.getWorldTransform().getOrigin()).dot(up);
        speed = body->getLinearVelocity().length() + body->getAngularVelocity().length();
    }
};

TEST(BoxTriangleContactTest, ADroppedBoxSettlesOnAFaceAsWithBulletsOwnPairing) {
    struct Slope {
        btScalar tilt, friction;
    };
    for (const Slope& s : {Slope{0.0f, 0.5f}, Slope{0.15f, 0.8f}}) {
        SCOPED_TRACE("tilt " + std::to_string(s.tilt));
        DropWorld bullet(false, s.tilt, s.friction), ours(true, s.tilt, s.friction);
        btScalar hb, vb, ho, vo;
        bullet.Run(hb, vb);
        ours.Run(ho, vo);
        // At rest (Bullet's own keeps a little jitter on a flat floor).
        EXPECT_LT(vb, 0.05f);
        EXPECT_LT(vo, 0.05f);
        // Resting on one of its faces: a half size above the floor, give or take the margin's give.
        auto onAFace = [&](btScalar h) {
            btVector3 half = ours.boxShape.getHalfExtentsWithMargin();
            btScalar nearest = BT_LARGE_FLOAT;
            for (int k = 0; k < 3; ++k) nearest = btMin(nearest, btFabs(h - half[k]));
            return nearest;
        };
        EXPECT_LT(onAFace(hb), 0.01f);
        EXPECT_LT(onAFace(ho), 0.01f);
    }
}

}  // namespace
