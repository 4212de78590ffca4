// The sphere- and box-mesh algorithm (with the triangles it keeps between steps) must give exactly the
// contacts Bullet's own pairing gives: two raw worlds, one with it and one without, run the same scene
// and must agree bit for bit, step by step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/BoxTriangleAlgorithm.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/ConvexMeshAlgorithm.h"

namespace {

using namespace eng;

// One scene, run once in each of the two worlds. The table at the end fills these fields by
// position, so their order here must match its rows. `box` stands last and has a default, so the
// sphere rows can leave it out.
struct Case {
    std::string name;
    btVector3 start, velocity;
    btScalar radius, restitution, friction;
    bool inCompound;    // as the engine wraps a body's colliders
    bool meshFirst;     // which proxy the broadphase pairs first
    bool thinWall;      // a single-sided wall across the path instead of bumpy ground
    btTransform meshPose;
    bool box = false;  // a tumbling box of half size `radius` instead of a sphere
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Case`. Failures then show the scene's name instead of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Bumpy ground of 24 x 24 quads, 0.5 m apart, or one upright wall of two triangles.
std::unique_ptr<btTriangleMesh> MakeMesh(bool wall) {
    auto mesh = std::make_unique<btTriangleMesh>();
    if (wall) {
        // Both triangles lie in the plane z = 0, share the diagonal from (-5, -1) to (5, 5) and
        // are wound so that their normal points to +z. The wall scenes start at z = -3 and so
        // reach it from behind.
        mesh->addTriangle(btVector3(-5, -1, 0), btVector3(5, -1, 0), btVector3(5, 5, 0));
        mesh->addTriangle(btVector3(-5, -1, 0), btVector3(5, 5, 0), btVector3(-5, 5, 0));
        return mesh;
    }
    // Heights stay within 0.15 m of zero and depend only on the grid indices, so triangles that
    // share a corner get exactly the same point and leave no cracks.
    auto h = [](int i, int j) { return btScalar(0.15f * std::sin(0.7f * i) * std::cos(0.9f * j)); };
    // Index 12 is the middle: i = 0 gives x = -6 and i = 24 gives x = 6, so the ground is centred
    // on the origin.
    auto at = [&](int i, int j) { return btVector3(btScalar(0.5f * (i - 12)), h(i, j), btScalar(0.5f * (j - 12))); };
    for (int i = 0; i < 24; ++i) {
        for (int j = 0; j < 24; ++j) {
            // The quad is split along the diagonal from (i, j + 1) to (i + 1, j), and both halves
            // are wound to face up.
            mesh->addTriangle(at(i, j), at(i, j + 1), at(i + 1, j));
            mesh->addTriangle(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
        }
    }
    return mesh;
}

// Owns a physics world and what is in it. Members are destroyed in reverse order, so the body goes
// before the shapes it points to, the mesh shape before its triangles, and `bt` last.
struct World {
    PhysicsBackend bt;
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    std::unique_ptr<btCollisionObject> meshObject;
    std::unique_ptr<btConvexShape> convex;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;

    World(const Case& c, bool ours) {
        // Both as the engine's worlds pair boxes with triangles; only one with the mesh pairing.
        auto* convexCf = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
            bt.config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE));
        // An ASSERT macro returns from its function and can't be used in a constructor, hence
        // EXPECT followed by the check for null.
        EXPECT_NE(convexCf, nullptr);
        if (convexCf) {
            bt.boxTriangle = std::make_unique<BoxTriangleAlgorithm::CreateFunc>(*convexCf);
            bt.dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, bt.boxTriangle.get());
        }
        // The only difference between the two worlds. It is done before any object is added,
        // because Bullet picks a pair's algorithm once and then keeps it in the pair.
        if (ours) RegisterConvexMesh(bt);
        bt.world.setGravity(btVector3(0, -9.81f, 0));
        triangles = MakeMesh(c.thinWall);
        // The shape keeps a pointer to the triangle mesh and does not copy it, which is why
        // `triangles` is a member too.
        meshShape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true, true);
        meshObject = std::make_unique<btCollisionObject>();
        meshObject->setCollisionShape(meshShape.get());
        meshObject->setWorldTransform(c.meshPose);
        meshObject->setRestitution(c.restitution);
        meshObject->setFriction(c.friction);
        if (c.box) {
            // Three unequal half sizes: a radius of 0.35 gives 0.35, 0.28 and 0.42.
            convex = std::make_unique<btBoxShape>(btVector3(c.radius, c.radius * 0.8f, c.radius * 1.2f));
        } else {
            convex = std::make_unique<btSphereShape>(c.radius);
        }
        btCollisionShape* shape = convex.get();
        if (c.inCompound) {
            compound = std::make_unique<btCompoundShape>(false);
            // With an identity child pose the collider sits where it would without the compound,
            // so only the route through Bullet's pairing changes.
            compound->addChildShape(btTransform::getIdentity(), convex.get());
            shape = compound.get();
        }
        btVector3 inertia;
        shape->calculateLocalInertia(70, inertia);
        // There is no motion state, so the pose is set on the body directly and the test reads it
        // back from there.
        body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(70, nullptr, shape, inertia));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), c.start));
        body->setLinearVelocity(c.velocity);
        // The spin keeps turning the box as it falls, so it meets the triangles at changing
        // angles.
        if (c.box) body->setAngularVelocity(btVector3(1.0f, 2.0f, 0.5f));
        body->setRestitution(c.restitution);
        body->setFriction(c.friction);
        // A body that fell asleep would stop being simulated, and the later steps would compare
        // nothing new.
        body->setActivationState(DISABLE_DEACTIVATION);
        // Broadphase proxies are made as objects are added, so the order of adding decides which
        // one comes first in the pair.
        if (c.meshFirst) bt.world.addCollisionObject(meshObject.get());
        bt.world.addRigidBody(body.get());
        if (!c.meshFirst) bt.world.addCollisionObject(meshObject.get());
    }
    // `bt` outlives the objects, so they must be taken out here, or Bullet's world would be left
    // with pointers to freed memory.
    ~World() {
        bt.world.removeRigidBody(body.get());
        bt.world.removeCollisionObject(meshObject.get());
    }
};

// Compares the bits of x, y and z and leaves out the unused fourth scalar. It is stricter than ==:
// 0 and -0 count as different.
bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

btTransform Pose(btScalar yaw, const btVector3& at) { return btTransform(btQuaternion(btVector3(0, 1, 0), yaw), at); }

class ConvexMeshTest : public ::testing::TestWithParam<Case> {};

// Steps both worlds side by side. The ASSERTs stop at the first step where motion or manifold
// layout differs, since everything after it would differ as well; the EXPECTs then list each
// differing field of a contact.
TEST_P(ConvexMeshTest, GivesBulletsOwnContactsStepByStep) {
    const Case& c = GetParam();
    World bullet(c, false), ours(c, true);
    // Goes up once for each manifold that has contacts; the check at the end only needs it above
    // zero.
    int touchingSteps = 0;
    for (int step = 0; step < 300; ++step) {
        // Zero substeps makes Bullet advance by exactly the time given, without interpolation, so
        // 300 calls cover 3 seconds.
        bullet.bt.world.stepSimulation(0.01f, 0);
        ours.bt.world.stepSimulation(0.01f, 0);
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(Same(bullet.body->getWorldTransform().getOrigin(), ours.body->getWorldTransform().getOrigin()));
        ASSERT_TRUE(Same(bullet.body->getLinearVelocity(), ours.body->getLinearVelocity()));
        ASSERT_TRUE(Same(bullet.body->getAngularVelocity(), ours.body->getAngularVelocity()));
        btCollisionDispatcher& a = bullet.bt.dispatcher;
        btCollisionDispatcher& b = ours.bt.dispatcher;
        // The loop below uses one index for both dispatchers, so the counts must match first. The
        // manifolds must also come in the same order.
        ASSERT_EQ(a.getNumManifolds(), b.getNumManifolds());
        for (int m = 0; m < a.getNumManifolds(); ++m) {
            const btPersistentManifold* ma = a.getManifoldByIndexInternal(m);
            const btPersistentManifold* mb = b.getManifoldByIndexInternal(m);
            ASSERT_EQ(ma->getNumContacts(), mb->getNumContacts());
            // The bodies are different objects in each world, so what is compared is which side
            // the moving body is on.
            ASSERT_EQ(ma->getBody0() == bullet.body.get(), mb->getBody0() == ours.body.get());
            if (ma->getNumContacts() > 0) ++touchingSteps;
            for (int k = 0; k < ma->getNumContacts(); ++k) {
                const btManifoldPoint& pa = ma->getContactPoint(k);
                const btManifoldPoint& pb = mb->getContactPoint(k);
                EXPECT_TRUE(Same(pa.m_positionWorldOnB, pb.m_positionWorldOnB));
                EXPECT_TRUE(Same(pa.m_normalWorldOnB, pb.m_normalWorldOnB));
                EXPECT_EQ(pa.getDistance(), pb.getDistance());
                EXPECT_EQ(pa.m_index0, pb.m_index0);
                EXPECT_EQ(pa.m_index1, pb.m_index1);
                EXPECT_EQ(pa.m_partId1, pb.m_partId1);
                EXPECT_EQ(pa.m_combinedRestitution, pb.m_combinedRestitution);
                EXPECT_EQ(pa.m_combinedFriction, pb.m_combinedFriction);
            }
        }
    }
    // Two worlds in which nothing ever collides would agree as well, so a scene without contacts
    // must fail.
    EXPECT_GT(touchingSteps, 0) << "the scene never touched the mesh";
}

const btTransform kFlat = btTransform::getIdentity();

// The fast scenes can still touch within a step: at 40 m/s and 0.01 s the sphere at the wall moves
// 0.4 m a step, and after 7 steps from z = -3 it is at -0.2, closer than its radius of 0.3. Each
// name becomes part of a test name, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ConvexMeshTest,
    ::testing::Values(
        Case{"Bounces", btVector3(0.3f, 2.0f, -0.2f), btVector3(0, 0, 0), 0.5f, 0.8f, 0.5f, false, false, false, kFlat},
        Case{"SlidesAndRolls", btVector3(-4, 0.6f, -4), btVector3(6, 0, 5), 0.5f, 0.0f, 0.6f, false, true, false, kFlat},
        Case{"InABodysCompound", btVector3(-4, 0.6f, 3), btVector3(5, 0, -4), 0.4f, 0.2f, 0.6f, true, false, false, kFlat},
        Case{"OnAMovedTurnedMesh", btVector3(10.5f, 3.5f, -1), btVector3(-3, 0, 2), 0.6f, 0.1f, 0.4f, true, true, false,
             Pose(0.6f, btVector3(10, 2.5f, 0))},
        Case{"SmallAndFast", btVector3(-5, 0.5f, 0), btVector3(25, -2, 1), 0.15f, 0.0f, 0.3f, false, false, false, kFlat},
        Case{"AtAThinWall", btVector3(0, 1, -3), btVector3(0, 2, 40), 0.3f, 0.3f, 0.5f, true, false, true, kFlat},
        Case{"BoxTumbles", btVector3(0.2f, 2.0f, 0.1f), btVector3(1, 0, 0), 0.35f, 0.3f, 0.5f, false, false, false, kFlat, true},
        Case{"BoxSlidesInACompound", btVector3(-4, 0.6f, -3), btVector3(6, 0, 4), 0.35f, 0.0f, 0.4f, true, true, false, kFlat,
             true},
        Case{"BoxOnAMovedTurnedMesh", btVector3(10.5f, 3.5f, -1), btVector3(-3, 0, 2), 0.4f, 0.1f, 0.6f, true, false, false,
             Pose(0.6f, btVector3(10, 2.5f, 0)), true},
        Case{"BoxAtAThinWall", btVector3(0, 1, -3), btVector3(0, 2, 30), 0.3f, 0.2f, 0.5f, false, true, true, kFlat, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The pairing is really in force: a sphere or a box over a mesh gets the algorithm, both ways round.
TEST(ConvexMeshAlgorithmTest, IsUsedForSpheresAndBoxesOnMeshesEitherWayRound) {
    for (int k = 0; k < 4; ++k) {
        // k runs through sphere first, mesh before sphere, box first, mesh before box: odd values
        // add the mesh first, and 2 and 3 use the box.
        bool meshFirst = k % 2 == 1;
        // The sphere's lowest point is at y = -0.05, already below the ground at the origin (about
        // -0.02), so a single step is enough to give contacts.
        Case c{"", btVector3(0, 0.45f, 0), btVector3(0, 0, 0), 0.5f, 0, 0.5f, false, meshFirst, false, kFlat, k >= 2};
        World w(c, true);
        w.bt.world.stepSimulation(0.01f, 0);
        btBroadphasePairArray& pairs = w.bt.world.getPairCache()->getOverlappingPairArray();
        ASSERT_EQ(pairs.size(), 1);
        // The cast tells the algorithm's real type. Without this check the comparison above would
        // also pass if the registration had no effect, as both worlds would then run the same
        // code.
        EXPECT_NE(dynamic_cast<ConvexMeshAlgorithm*>(pairs[0].m_algorithm), nullptr) << "case " << k;
        EXPECT_GT(w.bt.dispatcher.getManifoldByIndexInternal(0)->getNumContacts(), 0);
    }
}

}  // namespace
