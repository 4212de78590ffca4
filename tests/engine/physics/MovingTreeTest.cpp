// Rays and sphere sweeps pass over the broadphase's tree of moving objects when nothing in it is on a
// layer they ask for: their answers must stay, to the bit, those of Bullet's walk of both trees.
#include <cstring>
#include <string>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// Comparing bytes is stricter than ==: 0.0f and -0.0f count as different, while a NaN matches an
// identical NaN.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vector3& a, const Vector3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// Bullet's sweep through both trees, keeping what the game's sweep keeps: the nearest hit past the
// start on an asked layer, the last of equals.
struct PlainSweep : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld* world;
    int mask;
    // Stays null until a hit passes every filter, which is how SameSweep tells that Bullet's sweep
    // found nothing.
    Collider* collider = nullptr;
    btVector3 normal, point;
    PlainSweep(PhysicsWorld* w, int m) : world(w), mask(m) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Returning the fraction unchanged leaves the sweep's reach as it was, so a refused hit
        // hides nothing behind it. An equal fraction gets past the strict comparison, so the later
        // of two tied hits replaces the earlier.
        if (r.m_hitFraction <= 0.0f || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        const btCollisionObject* o = r.m_hitCollisionObject;
        // For a body the shape info's triangle index is used as the child number; for other
        // objects it is not one, so -1 is passed. The shape info may be null.
        int child = o->getUserIndex() == kKindBody && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world->ColliderOf(o, child);
        if (!c || c->isTrigger() || !((mask >> c->gameObject()->layer()) & 1)) return m_closestHitFraction;
        collider = c;
        // A local normal is only rotated into world space, since a direction must not pick up the
        // object's position.
        normal = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        // This shortens the rest of the walk: after a hit at 0.5, one at 0.6 is refused.
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

class MovingTreeTest : public PhysicsTest {
protected:
    void SetUp() override {
        // Pieces edge to edge, a doubled one and boxes on the default layer; bodies on layer 9 in and
        // around the queries' path, one falling (so always in the tree of moving objects).
        for (int i = 0; i < 6; ++i) MeshObject("piece", Quad(2.0f), {2.0f * i, 0, 0});
        // Lies exactly on the piece made with i = 2 (2.0 * 2 = 4), so hits there tie and the order
        // of the walk decides the collider.
        MeshObject("twin", Quad(2.0f), {4, 0, 0});
        for (int i = 0; i < 4; ++i) Box("box", {3.0f * i + 0.5f, 0.6f, 1.0f}, {0.5f, 0.5f, 0.5f});
        Sphere("falling", {5.0f, 3.0f, 1.0f}, 0.4f)->SetLayer(9);
        for (float x : {2.5f, 8.5f}) {
            SceneObject* o = Sphere("other layer", {x, 1.5f, 1.0f}, 0.5f);
            o->SetLayer(9);
            o->GetComponent<Rigidbody>()->SetIsKinematic(true);
        }
        // Bullet's two-tree broadphase starts new objects in the moving tree and passes them on
        // after steps without an update, so the queries wait a few steps.
        Steps(3);
    }
    // The game's sweep against Bullet's, for one mask.
    void SameSweep(const Vector3& from, const Vector3& dir, float radius, float length, int mask) {
        RaycastHit hit;
        bool found = Physics::SphereCast(from, radius, dir, hit, length, mask);
        btSphereShape sphere(radius);
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(ToBt(from));
        // Normalizing makes length a true distance: (0.4, -1, 0.2) is about 1.095 long, so
        // unnormalized a 3 m sweep would run about 3.29 m.
        b.setOrigin(ToBt(from + Vec::Normalize(dir) * length));
        PlainSweep plain(world, mask);
        world->dynamicsWorld()->convexSweepTest(&sphere, a, b, plain, 0.0f);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next sweep.
        ASSERT_EQ(found, plain.collider != nullptr);
        if (!found) return;
        ++hits;
        EXPECT_EQ(hit.collider, plain.collider);
        EXPECT_TRUE(SameBits(hit.distance, length * plain.m_closestHitFraction));
        EXPECT_TRUE(SameBits(hit.point, FromBt(plain.point)));
        EXPECT_TRUE(SameBits(hit.normal, Vec::Normalize(FromBt(plain.normal))));
    }
    int hits = 0;
};

TEST_F(MovingTreeTest, SweepsAnswerAsBulletsWalkOfBothTreesWhateverTheMovingObjectsAreOn) {
    // Clears bit 9 alone, so the layer 9 spheres are not asked for; onlyNine is the opposite case,
    // where only they can answer.
    const int allButNine = ~(1 << 9) & Physics::kDefaultRaycastLayers;
    const int onlyNine = 1 << 9, onlyDefault = 1;
    for (int mask : {Physics::kDefaultRaycastLayers, allButNine, onlyNine, onlyDefault})
        for (float x : {0.3f, 2.0f, 2.5f, 4.0f, 5.0f, 7.9f, 8.5f, 11.0f})
            for (Vector3 dir : {Vector3(0, -1, 0), Vector3(0.4f, -1, 0.2f), Vector3(1, 0, 0), Vector3(-1, -0.1f, 0)}) {
                SCOPED_TRACE("mask " + std::to_string(mask) + " from " + std::to_string(x));
                SameSweep({x, 2.2f, 1.0f}, dir, 0.25f, 3.0f, mask);
                // Low and short: straight down, the centre ends at 0.4 - 0.3 = 0.1, exactly one
                // radius above the pieces at height 0.
                SameSweep({x, 0.4f, 0.2f}, dir, 0.1f, 0.3f, mask);
            }
    // Guards against agreement by finding nothing: at least 60 of the 4 * 8 * 4 * 2 = 256 sweeps
    // must hit.
    EXPECT_GE(hits, 60);
}

TEST_F(MovingTreeTest, RaysAnswerAsBulletsWalkOfBothTreesWhateverTheMovingObjectsAreOn) {
    const int onlyNine = 1 << 9, onlyDefault = 1;
    for (int mask : {Physics::kDefaultRaycastLayers, onlyNine, onlyDefault})
        for (float x : {0.3f, 2.0f, 2.5f, 4.0f, 5.0f, 8.5f, 11.0f})
            for (Vector3 dir : {Vector3(0, -1, 0), Vector3(0.3f, -1, 0.1f), Vector3(1, 0, 0)}) {
                SCOPED_TRACE("mask " + std::to_string(mask) + " from " + std::to_string(x));
                Ray ray(Vector3(x, 2.2f, 1.0f), dir);
                RaycastHit hit;
                bool found = Physics::Raycast(ray, hit, 6.0f, mask);
                // A local struct cannot read the test's local variables, so world and mask are
                // copied into fields before the ray is cast.
                struct Filtered : btCollisionWorld::ClosestRayResultCallback {
                    using ClosestRayResultCallback::ClosestRayResultCallback;
                    PhysicsWorld* world = nullptr;
                    int mask = 0;
                    Collider* collider = nullptr;
                    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
                        const btCollisionObject* o = r.m_collisionObject;
                        int child = o->getUserIndex() == kKindBody && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                        Collider* c = world->ColliderOf(o, child);
                        if (!c || c->isTrigger() || !((mask >> c->gameObject()->layer()) & 1)) return m_closestHitFraction;
                        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
                        collider = c;
                        // The base class stores the closest fraction and the world-space normal
                        // that are compared below.
                        return ClosestRayResultCallback::addSingleResult(r, inWorld);
                    }
                } filtered(ToBt(ray.origin), ToBt(ray.origin + ray.direction * 6.0f));
                filtered.world = world;
                filtered.mask = mask;
                world->dynamicsWorld()->rayTest(filtered.m_rayFromWorld, filtered.m_rayToWorld, filtered);
                ASSERT_EQ(found, filtered.collider != nullptr);
                if (!found) continue;
                ++hits;
                EXPECT_EQ(hit.collider, filtered.collider);
                EXPECT_TRUE(SameBits(hit.distance, 6.0f * filtered.m_closestHitFraction));
                EXPECT_TRUE(SameBits(hit.normal, Vec::Normalize(FromBt(filtered.m_hitNormalWorld))));
            }
    EXPECT_GE(hits, 30);
}

}  // namespace
