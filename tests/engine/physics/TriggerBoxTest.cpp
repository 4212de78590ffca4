// A sphere or a capsule against a trigger box: the closed form's contact must agree with Bullet's
// GJK and EPA (point, normal, distance) all round the box, inside and out, with either body first,
// turned and scaled boxes; a pair where both sides respond keeps Bullet's own algorithm.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/TriggerBoxAlgorithm.h"

namespace {

using namespace eng;

struct Contact {
    int count = 0;
    btVector3 onB{0, 0, 0}, normal{0, 0, 0};
    btScalar distance = 0;
};

// One step of an algorithm made by `make` for (body0, body1), and the manifold's single contact.
Contact Step(btCollisionDispatcher& dispatcher, btCollisionAlgorithmCreateFunc& make, btCollisionObject& o0,
             btCollisionObject& o1) {
    btCollisionObjectWrapper w0(nullptr, o0.getCollisionShape(), &o0, o0.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1.getCollisionShape(), &o1, o1.getWorldTransform(), -1, -1);
    btCollisionAlgorithmConstructionInfo ci(&dispatcher, 0);
    ci.m_manifold = nullptr;  // the constructor leaves it unset
    btCollisionAlgorithm* algo = make.CreateCollisionAlgorithm(ci, &w0, &w1);
    btManifoldResult result(&w0, &w1);
    btDispatcherInfo info;
    algo->processCollision(&w0, &w1, info, &result);
    btManifoldArray manifolds;
    algo->getAllContactManifolds(manifolds);
    Contact c;
    if (manifolds.size() == 1 && manifolds[0]->getNumContacts() > 0) {
        const btManifoldPoint& p = manifolds[0]->getContactPoint(0);
        c.count = manifolds[0]->getNumContacts();
        c.onB = p.getPositionWorldOnB();
        c.normal = p.m_normalWorldOnB;
        c.distance = p.getDistance();
    }
    algo->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algo);
    return c;
}

// EPA finds a deep contact's point on its polytope about the sphere, a few millimetres off the
// surface point the closed form gives; outside, GJK's point is close to exact.
float PointTolerance(const Contact& bullet) { return bullet.distance < -0.3f ? 5e-3f : 2e-3f; }

struct TriggerBoxFixture : ::testing::Test {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    // Bullet's convex algorithm, which it takes for every one of these pairs.
    btCollisionAlgorithmCreateFunc& bullet = *config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    TriggerBoxAlgorithm::CreateFunc ours;
    btSphereShape sphere{0.35f};
    btCapsuleShapeZ capsule{0.3f, 1.2f};
    btCollisionObject capsuleObject;
    std::unique_ptr<btBoxShape> box;
    btCollisionObject sphereObject, boxObject;

    void MakeBox(const btVector3& half, const btVector3& scale, const btTransform& pose, bool trigger) {
        box = std::make_unique<btBoxShape>(half);
        box->setLocalScaling(scale);
        boxObject.setCollisionShape(box.get());
        boxObject.setWorldTransform(pose);
        boxObject.setCollisionFlags(trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
        sphereObject.setCollisionShape(&sphere);
        capsuleObject.setCollisionShape(&capsule);
    }
    void PlaceSphere(const btVector3& local) {
        btTransform t = boxObject.getWorldTransform();
        sphereObject.setWorldTransform(btTransform(btQuaternion(0.3f, -0.2f, 0.9f), t * local));
    }
    // The capsule's centre and axis (its core runs half its height each way) in the box's frame.
    void PlaceCapsule(const btVector3& local, const btVector3& axis) {
        btTransform t = boxObject.getWorldTransform();
        btVector3 z(0, 0, 1), dir = axis.normalized();
        btVector3 turn = z.cross(dir);
        btQuaternion q = turn.length() < 1e-6f ? btQuaternion::getIdentity()
                                               : btQuaternion(turn.normalized(), btAcos(btMax(-1.0f, btMin(z.dot(dir), 1.0f))));
        capsuleObject.setWorldTransform(t * btTransform(q, local));
    }
    // Both algorithms on the pair, `roundFirst` or the box first; false when only one found a contact.
    void Compare(btCollisionObject& round, bool roundFirst, Contact& theirs, Contact& mine) {
        btCollisionObject& o0 = roundFirst ? round : boxObject;
        btCollisionObject& o1 = roundFirst ? boxObject : round;
        theirs = Step(dispatcher, bullet, o0, o1);
        mine = Step(dispatcher, ours, o0, o1);
    }
};

// Sphere centres in the box's frame (half sizes 2, 1, 3 before scaling): beside each face, off the
// edges and corners, within reach and just out of it, and inside (near each face, off the middle).
TEST_F(TriggerBoxFixture, AgreesWithBulletsConvexAlgorithmInsideAndOut) {
    struct Case {
        btVector3 centre;
        const char* what;
    };
    const Case cases[] = {
        {{2.2f, 0.1f, 0.3f}, "beside +x, overlapping"},   {{-2.3f, 0.4f, -1.0f}, "beside -x"},
        {{0.5f, 1.36f, 0.2f}, "beside +y, just in reach"}, {{0.3f, -1.2f, 2.0f}, "beside -y"},
        {{-1.0f, 0.2f, 3.25f}, "beside +z"},              {{1.0f, -0.5f, -3.1f}, "beside -z"},
        {{2.2f, 1.15f, 0.0f}, "off an edge"},             {{-2.1f, 0.1f, 3.2f}, "off another edge"},
        {{2.15f, -1.1f, 3.1f}, "off a corner"},           {{1.7f, 0.2f, 0.4f}, "inside, near +x"},
        {{0.2f, -0.8f, 0.5f}, "inside, near -y"},         {{-0.5f, 0.1f, 2.6f}, "inside, near +z"},
        {{0.1f, 0.05f, -0.2f}, "inside, near the middle"}, {{-1.9f, 0.3f, -0.4f}, "inside, near -x"},
    };
    const btTransform poses[] = {btTransform::getIdentity(),
                                 btTransform(btQuaternion(btVector3(0.2f, 1, 0.4f).normalized(), 0.7f),
                                             btVector3(40, -3, 120))};
    const btVector3 scales[] = {{1, 1, 1}, {1.5f, 0.8f, 1.2f}};
    int touching = 0, inside = 0;
    for (const btTransform& pose : poses) {
        for (const btVector3& scale : scales) {
            MakeBox(btVector3(2, 1, 3), scale, pose, true);
            for (const Case& c : cases) {
                PlaceSphere(c.centre * scale);
                for (bool sphereFirst : {true, false}) {
                    btCollisionObject& o0 = sphereFirst ? sphereObject : boxObject;
                    btCollisionObject& o1 = sphereFirst ? boxObject : sphereObject;
                    Contact theirs = Step(dispatcher, bullet, o0, o1);
                    Contact mine = Step(dispatcher, ours, o0, o1);
                    SCOPED_TRACE(testing::Message() << c.what << (sphereFirst ? ", sphere first" : ", box first")
                                                    << ", scale " << scale.x());
                    ASSERT_EQ(theirs.count, mine.count);
                    if (!theirs.count) continue;
                    ++touching;
                    if (theirs.distance < -sphere.getRadius()) ++inside;
                    EXPECT_NEAR(theirs.distance, mine.distance, 2e-4f);
                    EXPECT_LT((theirs.normal - mine.normal).length(), 2e-3f);
                    EXPECT_LT((theirs.onB - mine.onB).length(), PointTolerance(theirs));
                }
            }
        }
    }
    EXPECT_GT(touching, 40);
    EXPECT_GT(inside, 16);
}

// Random centres all round and inside the box: the same answer, touching or not.
TEST_F(TriggerBoxFixture, AgreesWithBulletOnScatteredCentres) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    MakeBox(btVector3(1.5f, 0.6f, 2.5f), btVector3(1, 1, 1),
            btTransform(btQuaternion(btVector3(1, 0.3f, -0.5f).normalized(), 1.1f), btVector3(-7, 2, 30)), true);
    int touching = 0;
    for (int n = 0; n < 3000; ++n) {
        btVector3 centre(unit(rng) * 2.2f, unit(rng) * 1.3f, unit(rng) * 3.2f);
        // Away from the inside's diagonals, where the nearest face is a tie and either answer is right.
        btVector3 room(1.5f - btFabs(centre.x()), 0.6f - btFabs(centre.y()), 2.5f - btFabs(centre.z()));
        if (room.x() > 0 && room.y() > 0 && room.z() > 0) {
            btScalar a = room.x(), b = room.y(), c = room.z();
            btScalar least = btMin(a, btMin(b, c));
            btScalar next = a == least ? btMin(b, c) : (b == least ? btMin(a, c) : btMin(a, b));
            if (next - least < 0.05f) continue;
        }
        PlaceSphere(centre);
        bool sphereFirst = n % 2 == 0;
        btCollisionObject& o0 = sphereFirst ? sphereObject : boxObject;
        btCollisionObject& o1 = sphereFirst ? boxObject : sphereObject;
        Contact theirs = Step(dispatcher, bullet, o0, o1);
        Contact mine = Step(dispatcher, ours, o0, o1);
        // Right at the reach of a contact the two may round apart.
        if (theirs.count != mine.count && btFabs(theirs.count ? theirs.distance : mine.distance) > 0.019f) {
            ADD_FAILURE() << "case " << n << ": " << theirs.count << " against " << mine.count;
            continue;
        }
        if (!theirs.count || !mine.count) continue;
        ++touching;
        ASSERT_NEAR(theirs.distance, mine.distance, 2e-4f) << "case " << n;
        ASSERT_LT((theirs.normal - mine.normal).length(), 2e-3f) << "case " << n;
        // A centre within a hair of the core's surface leaves GJK without a direction of its own
        // and its point may sit a margin off along the normal (which still agrees).
        btScalar fromCore = theirs.distance + sphere.getRadius() + box->getMargin();
        if (btFabs(fromCore) < 2e-3f) continue;
        ASSERT_LT((theirs.onB - mine.onB).length(), PointTolerance(theirs))
            << "case " << n << " at " << centre.x() << " " << centre.y() << " " << centre.z() << " d " << theirs.distance
            << " " << mine.distance << " n " << theirs.normal.x() << " " << theirs.normal.y() << " " << theirs.normal.z()
            << " / " << mine.normal.x() << " " << mine.normal.y() << " " << mine.normal.z();
    }
    EXPECT_GT(touching, 1000);
}

// Capsules in the box's frame (half sizes 2, 1, 3 before scaling): beside a face tilted, off an edge
// and a corner, through a face, inside near a face, and inside lying along an edge.
TEST_F(TriggerBoxFixture, CapsulesAgreeWithBulletInsideAndOut) {
    struct Case {
        btVector3 centre, axis;
        const char* what;
    };
    const Case cases[] = {
        {{2.5f, 0.1f, 0.3f}, {1, 0.2f, 0.1f}, "beside +x, end on"},
        {{0.2f, 1.55f, 0.4f}, {0.3f, 1, 0.5f}, "beside +y, tilted"},
        {{-2.6f, 1.4f, 0.0f}, {1, 1, 0.3f}, "off an edge"},
        {{2.4f, 1.3f, 3.4f}, {1, 1.2f, 0.8f}, "off a corner"},
        {{1.0f, 0.2f, 3.5f}, {0.2f, 0.1f, 1}, "through +z"},
        {{-2.2f, -0.3f, 0.5f}, {1, 0.1f, -0.2f}, "through -x"},
        {{1.2f, 0.1f, 0.2f}, {1, 0.15f, 0.1f}, "inside, deeper end near +x"},
        {{0.1f, -0.2f, -1.8f}, {0.1f, 0.2f, 1}, "inside, deeper end near -z"},
        {{0.0f, 0.3f, 0.3f}, {0.4f, 1, 0.2f}, "inside, across y"},
        {{1.75f, 0.75f, 0.2f}, {0.05f, -0.04f, 1}, "inside, along an edge"},
    };
    const btTransform poses[] = {btTransform::getIdentity(),
                                 btTransform(btQuaternion(btVector3(0.2f, 1, 0.4f).normalized(), 0.7f),
                                             btVector3(40, -3, 120))};
    const btVector3 scales[] = {{1, 1, 1}, {1.5f, 0.8f, 1.2f}};
    int touching = 0, inside = 0;
    for (const btTransform& pose : poses) {
        for (const btVector3& scale : scales) {
            MakeBox(btVector3(2, 1, 3), scale, pose, true);
            for (const Case& c : cases) {
                PlaceCapsule(c.centre * scale, c.axis);
                for (bool capsuleFirst : {true, false}) {
                    Contact theirs, mine;
                    Compare(capsuleObject, capsuleFirst, theirs, mine);
                    SCOPED_TRACE(testing::Message() << c.what << (capsuleFirst ? ", capsule first" : ", box first")
                                                    << ", scale " << scale.x());
                    ASSERT_EQ(theirs.count, mine.count);
                    if (!theirs.count) continue;
                    ++touching;
                    if (theirs.distance < -capsule.getRadius()) ++inside;
                    EXPECT_NEAR(theirs.distance, mine.distance, 5e-4f);
                    EXPECT_LT((theirs.normal - mine.normal).length(), 2e-3f);
                    EXPECT_LT((theirs.onB - mine.onB).length(), 5e-3f);
                }
            }
        }
    }
    EXPECT_GT(touching, 30);
    EXPECT_GT(inside, 16);
}

// Random capsules all round and inside the box. Where the contact's normal is square to the
// capsule's axis any point along it is as right as another: there only distance and normal count.
TEST_F(TriggerBoxFixture, CapsulesAgreeWithBulletWhereverTheyLie) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    MakeBox(btVector3(1.5f, 0.6f, 2.5f), btVector3(1, 1, 1),
            btTransform(btQuaternion(btVector3(1, 0.3f, -0.5f).normalized(), 1.1f), btVector3(-7, 2, 30)), true);
    int touching = 0, inside = 0, pointed = 0, ties = 0;
    for (int n = 0; n < 3000; ++n) {
        btVector3 centre(unit(rng) * 2.4f, unit(rng) * 1.5f, unit(rng) * 3.4f);
        btVector3 axis(unit(rng), unit(rng), unit(rng));
        if (axis.length2() < 0.01f) continue;
        PlaceCapsule(centre, axis);
        Contact theirs, mine;
        Compare(capsuleObject, n % 2 == 0, theirs, mine);
        if (theirs.count != mine.count && btFabs(theirs.count ? theirs.distance : mine.distance) > 0.019f) {
            ADD_FAILURE() << "case " << n << ": " << theirs.count << " against " << mine.count;
            continue;
        }
        if (!theirs.count || !mine.count) continue;
        // Two ways out nearly as deep: either is right.
        if (theirs.distance < 0 && (theirs.normal - mine.normal).length() > 2e-3f &&
            btFabs(theirs.distance - mine.distance) < 2e-3f) {
            ++ties;
            continue;
        }
        ++touching;
        if (theirs.distance < -capsule.getRadius()) ++inside;
        ASSERT_NEAR(theirs.distance, mine.distance, 5e-4f) << "case " << n;
        ASSERT_LT((theirs.normal - mine.normal).length(), 2e-3f) << "case " << n;
        btVector3 worldAxis = capsuleObject.getWorldTransform().getBasis().getColumn(2);
        btScalar fromCore = theirs.distance + capsule.getRadius() + box->getMargin();
        if (btFabs(worldAxis.dot(theirs.normal)) < 0.05f || btFabs(fromCore) < 2e-3f) continue;
        ++pointed;
        ASSERT_LT((theirs.onB - mine.onB).length(), 5e-3f) << "case " << n << " d " << theirs.distance;
    }
    EXPECT_GT(touching, 1000);
    EXPECT_GT(inside, 200);
    EXPECT_GT(pointed, 800);
    EXPECT_LT(ties, touching / 50);
}

// Both sides respond: Bullet's contact to the bit.
TEST_F(TriggerBoxFixture, SolidPairsKeepBulletsAlgorithm) {
    MakeBox(btVector3(2, 1, 3), btVector3(1, 1, 1), btTransform::getIdentity(), false);
    for (const btVector3& at : {btVector3(2.2f, 0.1f, 0.3f), btVector3(1.7f, 0.2f, 0.4f), btVector3(2.2f, 1.15f, 0)}) {
        PlaceSphere(at);
        Contact theirs = Step(dispatcher, bullet, sphereObject, boxObject);
        Contact mine = Step(dispatcher, ours, sphereObject, boxObject);
        ASSERT_EQ(theirs.count, 1);
        EXPECT_EQ(theirs.count, mine.count);
        EXPECT_EQ(theirs.distance, mine.distance);
        EXPECT_TRUE(theirs.normal == mine.normal);
        EXPECT_TRUE(theirs.onB == mine.onB);
    }
}

// A rider thrown to NaN or infinity touches no trigger (and nothing reads uninitialised points).
TEST_F(TriggerBoxFixture, PosesGoneBadTouchNothing) {
    MakeBox(btVector3(2, 1, 3), btVector3(1, 1, 1), btTransform::getIdentity(), true);
    const btScalar nan = std::numeric_limits<btScalar>::quiet_NaN(), inf = std::numeric_limits<btScalar>::infinity();
    for (const btVector3& at : {btVector3(nan, 0, 0), btVector3(inf, 0, 0), btVector3(0, -inf, nan)}) {
        sphereObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        capsuleObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        for (btCollisionObject* round : {&sphereObject, &capsuleObject}) {
            EXPECT_EQ(Step(dispatcher, ours, *round, boxObject).count, 0);
            EXPECT_EQ(Step(dispatcher, ours, boxObject, *round).count, 0);
        }
    }
    // A capsule turned to NaN, its centre inside.
    capsuleObject.setWorldTransform(btTransform(btQuaternion(nan, 0, 0, 1), btVector3(0, 0, 0)));
    EXPECT_EQ(Step(dispatcher, ours, capsuleObject, boxObject).count, 0);
}

// A trigger that stops being one while its pair lives: from then on Bullet's own contact, to the bit.
TEST_F(TriggerBoxFixture, AFormerTriggerTakesBulletsWay) {
    MakeBox(btVector3(2, 1, 3), btVector3(1, 1, 1), btTransform::getIdentity(), true);
    PlaceSphere(btVector3(1.7f, 0.2f, 0.4f));
    btCollisionObjectWrapper w0(nullptr, &sphere, &sphereObject, sphereObject.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, box.get(), &boxObject, boxObject.getWorldTransform(), -1, -1);
    btCollisionAlgorithmConstructionInfo ci(&dispatcher, 0);
    ci.m_manifold = nullptr;
    btCollisionAlgorithm* algo = ours.CreateCollisionAlgorithm(ci, &w0, &w1);
    btDispatcherInfo info;
    btManifoldResult result(&w0, &w1);
    algo->processCollision(&w0, &w1, info, &result);
    EXPECT_EQ(dispatcher.getNumManifolds(), 1);
    boxObject.setCollisionFlags(0);
    algo->processCollision(&w0, &w1, info, &result);
    btManifoldArray manifolds;
    algo->getAllContactManifolds(manifolds);
    ASSERT_EQ(manifolds.size(), 1);
    ASSERT_EQ(manifolds[0]->getNumContacts(), 1);
    EXPECT_EQ(dispatcher.getNumManifolds(), 1);  // its own given back
    const btManifoldPoint mine = manifolds[0]->getContactPoint(0);
    algo->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algo);
    EXPECT_EQ(dispatcher.getNumManifolds(), 0);
    Contact theirs = Step(dispatcher, bullet, sphereObject, boxObject);
    EXPECT_EQ(theirs.distance, mine.getDistance());
    EXPECT_TRUE(theirs.normal == mine.m_normalWorldOnB);
    EXPECT_TRUE(theirs.onB == mine.getPositionWorldOnB());
}

}  // namespace
