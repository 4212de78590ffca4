// A body's compound against a mesh, a box or a sphere: our compound walk, with our sphere- and
// box-mesh pairing under it, must leave the world exactly as Bullet's own algorithms do. Two raw
// worlds, one with both and one with neither, run the same scene and must agree bit for bit, step by
// step: poses, velocities, and every manifold's points with their impulses and lifetimes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/physics/BoxTriangleAlgorithm.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/CompoundAlgorithm.h"
#include "engine/physics/ConvexMeshAlgorithm.h"
#include "engine/physics/TriggerBoxAlgorithm.h"

namespace {

using namespace eng;

// What the compound falls on or through. Trigger gets the same box as Box and differs only in a
// collision flag, so the two scenes share their geometry.
enum class Other { Mesh, Box, Sphere, Trigger };

// One scene of the suite. The table below fills it by position, so the order of the members is
// part of its meaning: a tail of "true, false, true" means other first, no child dropped, box
// child refused. A new flag belongs at the end with a default, or the existing rows shift.
struct Case {
    std::string name;
    Other other;
    btVector3 start, velocity;
    bool otherFirst;       // which proxy the broadphase pairs first
    bool dropChild = false;  // the compound loses a child part way (its revision changes)
    bool filterChild = false;  // the child pair filter refuses the box child
    bool callbacks = false;    // contact callbacks are set (they are handed the triangle's wrapper)
};

// GoogleTest finds this through the argument's namespace and uses it in failure messages; without
// it the case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A wavy floor of 24 by 24 cells of 0.5, two triangles each (1152 in all), reaching from -6 to 6
// in x and z with heights within 0.2 of zero. The mesh shape keeps only a pointer to the returned
// object, so the caller must hold on to it as long as the shape lives.
std::unique_ptr<btTriangleMesh> MakeMesh() {
    auto mesh = std::make_unique<btTriangleMesh>();
    auto h = [](int i, int j) { return btScalar(0.2f * std::sin(0.7f * i) * std::cos(0.9f * j)); };
    auto at = [&](int i, int j) { return btVector3(btScalar(0.5f * (i - 12)), h(i, j), btScalar(0.5f * (j - 12))); };
    for (int i = 0; i < 24; ++i) {
        for (int j = 0; j < 24; ++j) {
            // The two halves share the diagonal from (i, j + 1) to (i + 1, j), and both are wound
            // so that their normals point up.
            mesh->addTriangle(at(i, j), at(i, j + 1), at(i + 1, j));
            mesh->addTriangle(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
        }
    }
    return mesh;
}

// The one child shape RefuseOne turns away; null refuses none. It is shared by both worlds while
// each has a box of its own, so it must be set anew before each world's step.
const btCollisionShape* g_refused = nullptr;
bool RefuseOne(const btCollisionShape*, const btCollisionShape* child) { return child != g_refused; }

// Bullet's contact callbacks are plain functions with no user data, so the counts are globals,
// zeroed before each world's step and read right after it.
int g_started = 0;
void CountStart(btPersistentManifold* const&) { ++g_started; }
int g_added = 0;
// Counts a new point only if one side is handed over as a single triangle. A pairing that passed
// on the whole mesh instead would leave the count at zero and fail the test.
bool CountAdded(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int,
                int) {
    // The mesh's side is a triangle, as Bullet's own pairing hands it on.
    if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE ||
        w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        ++g_added;
    return false;
}

// One complete scene. The compound, the bodies and the Bullet world point at each other without
// owning, so the order of the members matters: they are destroyed from the last to the first, the
// body before its compound, the compound before its child shapes, and the backend last of all.
struct World {
    PhysicsBackend bt;
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btCollisionShape> otherShape;
    std::unique_ptr<btCollisionObject> otherObject;
    btSphereShape sphere{0.3f};
    btCapsuleShape capsule{0.2f, 0.6f};
    btBoxShape box{btVector3(0.25f, 0.15f, 0.35f)};
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;

    // Builds the scene the same way for either value of `ours`, apart from two registrations. All
    // pairings are registered before the first step, because a pair looks up its algorithm when it
    // is first dispatched and then keeps it.
    World(const Case& c, bool ours) {
        // Both worlds pair boxes with triangles and shapes with triggers as the engine's do; only one
        // walks compounds and meshes its own way.
        auto* convexCf = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(
            bt.config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE));
        // An ASSERT cannot be used in a constructor, as it returns from the function, so a failed
        // cast is reported here and the null is kept out by the branch below.
        EXPECT_NE(convexCf, nullptr);
        if (convexCf) {
            // The dispatcher stores a bare pointer to the create function, so the backend has to
            // own it.
            bt.boxTriangle = std::make_unique<BoxTriangleAlgorithm::CreateFunc>(*convexCf);
            bt.dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, bt.boxTriangle.get());
        }
        RegisterTriggerBox(bt);
        if (ours) {
            RegisterConvexMesh(bt);
            RegisterCompound(bt);
        }
        bt.world.setGravity(btVector3(0, -9.81f, 0));
        otherObject = std::make_unique<btCollisionObject>();
        // Each shape has its top near y = 0 (the sphere of radius 2 is centred at y = -2, the box
        // of half height 0.5 at y = -0.5), so the starting heights in the table mean much the same
        // in every scene.
        switch (c.other) {
            case Other::Mesh:
                triangles = MakeMesh();
                otherShape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true, true);
                otherObject->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(0.5f, 0, 0)));
                break;
            case Other::Box:
            case Other::Trigger:
                otherShape = std::make_unique<btBoxShape>(btVector3(3, 0.5f, 3));
                otherObject->setWorldTransform(
                    btTransform(btQuaternion(btVector3(0, 0, 1), 0.15f), btVector3(0, -0.5f, 0)));
                break;
            case Other::Sphere:
                otherShape = std::make_unique<btSphereShape>(2.0f);
                otherObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.3f, -2, 0.2f)));
                break;
        }
        // With this flag contacts are still found but the solver does not act on them, so the body
        // passes through while its manifolds can still be compared.
        if (c.other == Other::Trigger)
            otherObject->setCollisionFlags(otherObject->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        otherObject->setCollisionShape(otherShape.get());
        otherObject->setFriction(0.6f);
        otherObject->setRestitution(0.2f);
        // As the engine builds a body's compound: no tree, children at their own offsets.
        compound = std::make_unique<btCompoundShape>(false);
        // The order of adding gives the child indices: sphere 0, capsule 1, box 2. The test
        // removes a child by index and relies on it.
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.1f, 0.3f)), &sphere);
        compound->addChildShape(btTransform(btQuaternion(btVector3(1, 0, 0), 1.2f), btVector3(0, 0.3f, -0.2f)), &capsule);
        compound->addChildShape(btTransform(btQuaternion(btVector3(0, 1, 1).normalized(), 0.5f), btVector3(0.3f, 0, 0)),
                                &box);
        btVector3 inertia;
        compound->calculateLocalInertia(70, inertia);
        body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(70, nullptr, compound.get(), inertia));
        body->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), 0.3f), c.start));
        body->setLinearVelocity(c.velocity);
        body->setAngularVelocity(btVector3(0.5f, 1.5f, -0.7f));
        body->setFriction(0.5f);
        body->setRestitution(0.3f);
        // Without this a body that had come to rest would fall asleep, its pair with the static
        // object would no longer be processed, and the later steps would compare nothing.
        body->setActivationState(DISABLE_DEACTIVATION);
        // Bullet puts the proxy with the lower id first in a pair, and ids are given out in order
        // of adding, so this order decides which side the compound is on.
        if (c.otherFirst) bt.world.addCollisionObject(otherObject.get());
        bt.world.addRigidBody(body.get());
        if (!c.otherFirst) bt.world.addCollisionObject(otherObject.get());
    }
    // Both objects must leave the world before the members go: the backend is destroyed last and
    // would otherwise still point at a dead body. Removing them also frees their pairs' algorithms
    // while the shapes exist.
    ~World() {
        bt.world.removeRigidBody(body.get());
        bt.world.removeCollisionObject(otherObject.get());
    }
};

// Compares bits, not values, so 0 and -0 differ. Only three components are read, since the fourth
// is padding that need not match.
bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

// Uses EXPECT throughout, so one differing point reports all its differing fields; the caller
// stops once the step is done.
void ExpectSamePoint(const btManifoldPoint& a, const btManifoldPoint& b) {
    EXPECT_TRUE(Same(a.m_localPointA, b.m_localPointA));
    EXPECT_TRUE(Same(a.m_localPointB, b.m_localPointB));
    EXPECT_TRUE(Same(a.m_positionWorldOnA, b.m_positionWorldOnA));
    EXPECT_TRUE(Same(a.m_positionWorldOnB, b.m_positionWorldOnB));
    EXPECT_TRUE(Same(a.m_normalWorldOnB, b.m_normalWorldOnB));
    EXPECT_TRUE(Same(a.m_lateralFrictionDir1, b.m_lateralFrictionDir1));
    EXPECT_TRUE(Same(a.m_lateralFrictionDir2, b.m_lateralFrictionDir2));
    EXPECT_EQ(a.m_distance1, b.m_distance1);
    EXPECT_EQ(a.m_appliedImpulse, b.m_appliedImpulse);
    EXPECT_EQ(a.m_appliedImpulseLateral1, b.m_appliedImpulseLateral1);
    // A point's age survives only if the manifold matches it to its earlier self, so this catches
    // points that lie in the same place but were dropped and added again.
    EXPECT_EQ(a.m_lifeTime, b.m_lifeTime);
    EXPECT_EQ(a.m_partId0, b.m_partId0);
    EXPECT_EQ(a.m_partId1, b.m_partId1);
    EXPECT_EQ(a.m_index0, b.m_index0);
    EXPECT_EQ(a.m_index1, b.m_index1);
    EXPECT_EQ(a.m_combinedFriction, b.m_combinedFriction);
    EXPECT_EQ(a.m_combinedRestitution, b.m_combinedRestitution);
    EXPECT_EQ(a.m_combinedRollingFriction, b.m_combinedRollingFriction);
    EXPECT_EQ(a.m_contactPointFlags, b.m_contactPointFlags);
}

class CompoundAlgorithmTest : public ::testing::TestWithParam<Case> {
protected:
    // The callbacks are globals of Bullet's and would carry over into the next case. This runs
    // even when an ASSERT or an early return ends the test.
    void TearDown() override {
        gCompoundChildShapePairCallback = nullptr;
        gContactStartedCallback = nullptr;
        gContactAddedCallback = nullptr;
    }
};

// Steps the two worlds in lockstep for 400 steps of 0.01 s, four seconds in all, and compares them
// after each one, so a failure names the first step at which they part.
TEST_P(CompoundAlgorithmTest, LeavesTheWorldAsBulletsOwnWalk) {
    const Case& c = GetParam();
    World bullet(c, false), ours(c, true);
    if (c.filterChild) gCompoundChildShapePairCallback = RefuseOne;
    if (c.callbacks) {
        gContactStartedCallback = CountStart;
        gContactAddedCallback = CountAdded;
        // Bullet calls the contact-added callback only if one of the two objects carries this
        // flag.
        ours.body->setCollisionFlags(ours.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        bullet.body->setCollisionFlags(bullet.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
    int touchingSteps = 0;
    int startedBullet = 0, startedOurs = 0, addedBullet = 0, addedOurs = 0;
    for (int step = 0; step < 400; ++step) {
        if (c.dropChild && step == 150) {
            // Index 1 is the capsule. Bullet fills the gap with the last child, so the box moves
            // from index 2 to 1 and an algorithm kept by index would then belong to the wrong
            // shape.
            bullet.compound->removeChildShapeByIndex(1);
            ours.compound->removeChildShapeByIndex(1);
        }
        // Refused alternately: the box child's algorithm lives on while its pair is refused.
        g_refused = (step / 40) % 2 ? nullptr : &bullet.box;
        g_started = g_added = 0;
        // With zero substeps allowed Bullet takes exactly one step of the given length, with no
        // leftover time carried between calls.
        bullet.bt.world.stepSimulation(0.01f, 0);
        startedBullet += g_started;
        addedBullet += g_added;
        // The same phase as above (steps 0 to 39 refuse, 40 to 79 allow, and so on), now naming
        // this world's own box.
        g_refused = (step / 40) % 2 ? nullptr : &ours.box;
        g_started = g_added = 0;
        ours.bt.world.stepSimulation(0.01f, 0);
        startedOurs += g_started;
        addedOurs += g_added;
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_TRUE(Same(bullet.body->getWorldTransform().getOrigin(), ours.body->getWorldTransform().getOrigin()));
        ASSERT_TRUE(Same(bullet.body->getWorldTransform().getBasis()[0], ours.body->getWorldTransform().getBasis()[0]));
        ASSERT_TRUE(Same(bullet.body->getLinearVelocity(), ours.body->getLinearVelocity()));
        ASSERT_TRUE(Same(bullet.body->getAngularVelocity(), ours.body->getAngularVelocity()));
        btCollisionDispatcher& a = bullet.bt.dispatcher;
        btCollisionDispatcher& b = ours.bt.dispatcher;
        // Manifolds are matched by index, so they must also be created and released in the same
        // order. The count is asserted first because the loop indexes both lists by the first
        // one's size.
        ASSERT_EQ(a.getNumManifolds(), b.getNumManifolds());
        for (int m = 0; m < a.getNumManifolds(); ++m) {
            const btPersistentManifold* ma = a.getManifoldByIndexInternal(m);
            const btPersistentManifold* mb = b.getManifoldByIndexInternal(m);
            ASSERT_EQ(ma->getNumContacts(), mb->getNumContacts());
            // The bodies' addresses differ between the worlds, so what is compared is which side
            // of the manifold the compound's body is on.
            ASSERT_EQ(ma->getBody0() == bullet.body.get(), mb->getBody0() == ours.body.get());
            // Adds one for each touching manifold, so a step in which two children touch counts
            // twice.
            if (ma->getNumContacts() > 0) ++touchingSteps;
            for (int k = 0; k < ma->getNumContacts(); ++k) ExpectSamePoint(ma->getContactPoint(k), mb->getContactPoint(k));
        }
        // HasFailure also sees the EXPECTs on single points; once the worlds differ, later steps
        // would only repeat it.
        if (::testing::Test::HasFailure()) return;
    }
    // Two bodies that fell past everything would agree as well, so the scene must show real
    // contact.
    EXPECT_GT(touchingSteps, 50) << "the scene hardly touched";
    EXPECT_EQ(startedBullet, startedOurs);
    EXPECT_EQ(addedBullet, addedOurs);
    if (c.callbacks) {
        // Equal counts could both be zero; this shows that the callbacks were really called.
        EXPECT_GT(startedOurs, 0);
        EXPECT_GT(addedOurs, 0);
    }
}

// The lambda turns each case's name into part of the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, CompoundAlgorithmTest,
    ::testing::Values(Case{"TumblesOnAMesh", Other::Mesh, btVector3(0.2f, 1.5f, -0.3f), btVector3(1, 0, 0.5f), false},
                      Case{"SlidesAcrossAMeshMeshFirst", Other::Mesh, btVector3(-4, 1.0f, -4), btVector3(5, 0, 4), true},
                      Case{"LosesAChildOnAMesh", Other::Mesh, btVector3(0, 1.2f, 0), btVector3(0.5f, 0, -0.5f), false,
                           true},
                      Case{"ChildRefusedOnAMesh", Other::Mesh, btVector3(0, 1.2f, 0), btVector3(-0.5f, 0, 0.8f), true,
                           false, true},
                      Case{"OnABox", Other::Box, btVector3(0.5f, 1.5f, 0), btVector3(-1, 0, 0.3f), false},
                      Case{"OnABoxBoxFirstLosingAChild", Other::Box, btVector3(0.5f, 1.5f, 0), btVector3(1.5f, 0, 0),
                           true, true},
                      Case{"RollsOffASphere", Other::Sphere, btVector3(0.1f, 1.2f, 0), btVector3(0.3f, 0, 0), false},
                      Case{"ThroughATrigger", Other::Trigger, btVector3(0, 1, 0), btVector3(2, 0, 1), true, false,
                           true},
                      Case{"OnAMeshWithContactCallbacks", Other::Mesh, btVector3(0.2f, 1.5f, -0.3f),
                           btVector3(1, 0, 0.5f), false, false, false, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The walk is really in force for a compound against a single shape either way round, and a
// compound against a compound stays Bullet's own.
TEST(CompoundAlgorithmPairingTest, TakesCompoundAgainstOneShapeOnly) {
    // The body starts at rest just above the mesh, so their bounds overlap at once and a single
    // step is enough to give the pair its algorithm.
    Case c{"", Other::Mesh, btVector3(0, 0.5f, 0), btVector3(0, 0, 0), false};
    for (bool otherFirst : {false, true}) {
        c.otherFirst = otherFirst;
        World w(c, true);
        w.bt.world.stepSimulation(0.01f, 0);
        btBroadphasePairArray& pairs = w.bt.world.getPairCache()->getOverlappingPairArray();
        // Asserted because the next line reads the first pair, which an empty list would not have.
        ASSERT_EQ(pairs.size(), 1);
        EXPECT_NE(dynamic_cast<CompoundAlgorithm*>(pairs[0].m_algorithm), nullptr) << otherFirst;
    }
    World w(c, true);
    btCompoundShape other(false);
    btSphereShape ball(0.5f);
    other.addChildShape(btTransform::getIdentity(), &ball);
    // Zero mass makes this body static. Its ball, of radius 0.5 around y = 0.8, overlaps the first
    // body at y = 0.5, so the two are paired in the first step.
    btRigidBody second(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &other));
    second.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)));
    w.bt.world.addRigidBody(&second);
    w.bt.world.stepSimulation(0.01f, 0);
    bool compoundPair = false;
    btBroadphasePairArray& pairs = w.bt.world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        // The first body is paired with the mesh too, so the wanted pair is picked out by its two
        // objects, in either order.
        if ((o0 == &second || o1 == &second) && (o0 == w.body.get() || o1 == w.body.get())) {
            compoundPair = true;
            EXPECT_NE(dynamic_cast<btCompoundCompoundCollisionAlgorithm*>(pairs[i].m_algorithm), nullptr);
        }
    }
    // Without this the test would pass even if the two compounds had never been paired.
    EXPECT_TRUE(compoundPair);
    // The second body and its shapes are declared after the world and so die before it; the body
    // has to be taken out first. The checks above are EXPECTs, so this line is reached even when
    // they fail.
    w.bt.world.removeRigidBody(&second);
}

}  // namespace
