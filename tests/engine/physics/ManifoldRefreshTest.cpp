// Our manifold refresh must leave a manifold exactly as Bullet's own does: the same points kept, in
// the same slots, with the same positions, distances and lifetimes, over random poses that keep,
// drop and reorder points.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/ManifoldRefresh.h"

namespace {

using namespace eng;

bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, 3 * sizeof(btScalar)) == 0; }

btTransform RandomPose(std::mt19937& rng, float spread) {
    std::uniform_real_distribution<float> u(-1, 1);
    btQuaternion q(u(rng), u(rng), u(rng), u(rng) + 1.5f);
    q.normalize();
    return btTransform(q, btVector3(u(rng), u(rng), u(rng)) * spread);
}

TEST(ManifoldRefreshTest, KeepsAndDropsThePointsBulletsRefreshDoes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    btCollisionObject a, b;
    int dropped = 0, kept = 0;
    for (int round = 0; round < 3000; ++round) {
        btPersistentManifold theirs(&a, &b, 0, 0.02f, 0.02f), ours(&a, &b, 0, 0.02f, 0.02f);
        btTransform trA = RandomPose(rng, 3), trB = RandomPose(rng, 3);
        int count = 1 + round % 4;
        for (int k = 0; k < count; ++k) {
            // Points on both bodies a little apart, within reach when made.
            btVector3 normal = btVector3(u(rng), u(rng), u(rng) + 2).normalized();
            btVector3 onB(u(rng), u(rng), u(rng));
            btScalar depth = 0.03f * u(rng) - 0.005f;
            btVector3 onA = onB + normal * depth;
            btManifoldPoint p(trA.invXform(onA), trB.invXform(onB), normal, depth);
            p.m_positionWorldOnA = onA;
            p.m_positionWorldOnB = onB;
            p.m_appliedImpulse = float(k) + 0.5f;
            p.m_lifeTime = k;
            p.m_index1 = k;
            theirs.addManifoldPoint(p, true);
            ours.addManifoldPoint(p, true);
        }
        // The bodies move on by a little, or (now and then) by a lot.
        float nudge = round % 5 == 0 ? 0.2f : 0.01f;
        btTransform nextA(trA.getRotation() * btQuaternion(btVector3(u(rng), u(rng), 1).normalized(), nudge * u(rng)),
                          trA.getOrigin() + btVector3(u(rng), u(rng), u(rng)) * nudge);
        btTransform nextB = round % 3 == 0 ? trB : btTransform(trB.getRotation(), trB.getOrigin() + btVector3(u(rng), 0, u(rng)) * nudge);
        theirs.refreshContactPoints(nextA, nextB);
        RefreshManifold(ours, nextA, nextB);
        ASSERT_EQ(theirs.getNumContacts(), ours.getNumContacts()) << "round " << round;
        dropped += count - ours.getNumContacts();
        kept += ours.getNumContacts();
        for (int k = 0; k < ours.getNumContacts(); ++k) {
            const btManifoldPoint& pt = theirs.getContactPoint(k);
            const btManifoldPoint& po = ours.getContactPoint(k);
            EXPECT_TRUE(Same(pt.m_positionWorldOnA, po.m_positionWorldOnA));
            EXPECT_TRUE(Same(pt.m_positionWorldOnB, po.m_positionWorldOnB));
            EXPECT_EQ(pt.m_distance1, po.m_distance1);
            EXPECT_EQ(pt.m_lifeTime, po.m_lifeTime);
            EXPECT_EQ(pt.m_appliedImpulse, po.m_appliedImpulse);
            EXPECT_EQ(pt.m_index1, po.m_index1);
        }
        // The slots a removal empties are cleared alike.
        for (int k = ours.getNumContacts(); k < count; ++k) {
            EXPECT_EQ(theirs.getContactPoint(k).m_lifeTime, ours.getContactPoint(k).m_lifeTime);
            EXPECT_EQ(theirs.getContactPoint(k).m_appliedImpulse, ours.getContactPoint(k).m_appliedImpulse);
        }
        if (::testing::Test::HasFailure()) return;
    }
    // Both ways out (too far apart, drifted sideways) and staying are all exercised.
    EXPECT_GT(dropped, 1000);
    EXPECT_GT(kept, 1000);
}

// A point whose distance is not a number is dropped, as Bullet's test lets it fail.
TEST(ManifoldRefreshTest, DropsAPointAtNaN) {
    btCollisionObject a, b;
    btPersistentManifold theirs(&a, &b, 0, 0.02f, 0.02f), ours(&a, &b, 0, 0.02f, 0.02f);
    btManifoldPoint p(btVector3(0, 0, 0), btVector3(0, 0, 0), btVector3(0, 1, 0), 0);
    theirs.addManifoldPoint(p, true);
    ours.addManifoldPoint(p, true);
    btTransform bad(btQuaternion::getIdentity(), btVector3(std::nanf(""), 0, 0));
    theirs.refreshContactPoints(bad, btTransform::getIdentity());
    RefreshManifold(ours, bad, btTransform::getIdentity());
    EXPECT_EQ(theirs.getNumContacts(), 0);
    EXPECT_EQ(ours.getNumContacts(), 0);
}

}  // namespace
