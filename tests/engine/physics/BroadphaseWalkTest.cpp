// Rays and sphere sweeps walk the broadphase's trees in Bullet's order with Bullet's test of each
// leaf, but try inner nodes against the box of their path: through crowds of small boxes and spheres,
// near the origin and thousands of metres from it, with twins in one place (the last one the walk
// reaches wins), their answers must be Bullet's own walk's to the bit.
#include <cstring>
#include <random>
#include <string>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vector3& a, const Vector3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

constexpr int kMovingLayer = 9;

// What the game's queries keep of Bullet's reports: the nearest solid hit on an asked layer, the last of equals.
Collider* Counted(PhysicsWorld* world, int mask, const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    int child = o->getUserIndex() == kKindBody && info ? info->m_triangleIndex : -1;
    Collider* c = world->ColliderOf(o, child);
    if (!c || c->isTrigger() || !((mask >> c->gameObject()->layer()) & 1)) return nullptr;
    return c;
}

struct PlainRay : btCollisionWorld::ClosestRayResultCallback {
    PhysicsWorld* world;
    int mask;
    Collider* collider = nullptr;
    PlainRay(PhysicsWorld* w, int m, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), world(w), mask(m) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        Collider* c = Counted(world, mask, r.m_collisionObject, r.m_localShapeInfo);
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, inWorld);
    }
};

struct PlainSweep : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld* world;
    int mask;
    Collider* collider = nullptr;
    btVector3 normal, point;
    PlainSweep(PhysicsWorld* w, int m) : world(w), mask(m) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0.0f || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        const btCollisionObject* o = r.m_hitCollisionObject;
        Collider* c = Counted(world, mask, o, r.m_localShapeInfo);
        if (!c) return m_closestHitFraction;
        collider = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

class BroadphaseWalkTest : public PhysicsTest {
protected:
    // A crowd of boxes and spheres around `centre`, every tenth with a twin in its place, and a few
    // kinematic bodies moving through it on their own layer (the tree of moving objects).
    void Crowd(const Vector3& centre, int count) {
        std::uniform_real_distribution<float> across(-15.0f, 15.0f), up(-3.0f, 3.0f), size(0.2f, 2.0f);
        for (int i = 0; i < count; ++i) {
            Vector3 at = centre + Vector3(across(rng), up(rng), across(rng));
            Vector3 extent(size(rng), size(rng), size(rng));
            int copies = i % 10 == 0 ? 2 : 1;
            for (int k = 0; k < copies; ++k) {
                if (i % 3 == 0)
                    Sphere("ball", at, extent.x * 0.5f, false);
                else
                    Box("box", at, extent);
            }
        }
        for (int i = 0; i < 6; ++i) {
            SceneObject* o = Sphere("mover", centre + Vector3(across(rng), up(rng), across(rng)), 0.6f);
            o->SetLayer(kMovingLayer);
            o->GetComponent<Rigidbody>()->SetIsKinematic(true);
            movers.push_back(o->GetComponent<Rigidbody>());
        }
    }
    void MoveMovers(int frame) {
        for (size_t i = 0; i < movers.size(); ++i)
            movers[i]->MovePosition(movers[i]->position() + Vector3(std::sin(frame * 0.1f + i) * 0.3f, 0.0f, 0.2f));
    }

    void SameRay(const Vector3& from, const Vector3& dir, float length, int mask) {
        RaycastHit hit;
        bool found = Physics::Raycast(Ray(from, dir), hit, length, mask);
        Vector3 unit = Vec::Normalize(dir);
        PlainRay plain(world, mask, ToBt(from), ToBt(from + unit * length));
        world->dynamicsWorld()->rayTest(plain.m_rayFromWorld, plain.m_rayToWorld, plain);
        ASSERT_EQ(found, plain.collider != nullptr);
        if (!found) return;
        ++rayHits;
        ASSERT_EQ(hit.collider, plain.collider);
        EXPECT_TRUE(SameBits(hit.distance, length * plain.m_closestHitFraction));
        EXPECT_TRUE(SameBits(hit.normal, Vec::Normalize(FromBt(plain.m_hitNormalWorld))));
    }
    void SameSweep(const Vector3& from, const Vector3& dir, float radius, float length, int mask) {
        RaycastHit hit;
        bool found = Physics::SphereCast(from, radius, dir, hit, length, mask);
        btSphereShape sphere(radius);
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(ToBt(from));
        b.setOrigin(ToBt(from + Vec::Normalize(dir) * length));
        PlainSweep plain(world, mask);
        world->dynamicsWorld()->convexSweepTest(&sphere, a, b, plain, 0.0f);
        ASSERT_EQ(found, plain.collider != nullptr);
        if (!found) return;
        ++sweepHits;
        ASSERT_EQ(hit.collider, plain.collider);
        EXPECT_TRUE(SameBits(hit.distance, length * plain.m_closestHitFraction));
        EXPECT_TRUE(SameBits(hit.point, FromBt(plain.point)));
        EXPECT_TRUE(SameBits(hit.normal, Vec::Normalize(FromBt(plain.normal))));
    }

    // Queries from random points of the crowd around `centre`, in random directions, with the masks
    // that pass over the moving tree and those that walk it.
    void Queries(const Vector3& centre, int count) {
        std::uniform_real_distribution<float> across(-16.0f, 16.0f), up(-4.0f, 4.0f), unit(-1.0f, 1.0f);
        // Rays shorter than the reach an unlimited ray is given (the crowd's half diagonal).
    std::uniform_real_distribution<float> rayLength(0.2f, 18.0f), sweepLength(0.02f, 3.0f), radius(0.05f, 0.5f);
        const int masks[] = {Physics::kDefaultRaycastLayers, 1, 1 << kMovingLayer};
        for (int i = 0; i < count; ++i) {
            Vector3 from = centre + Vector3(across(rng), up(rng), across(rng));
            Vector3 dir(unit(rng), unit(rng), unit(rng));
            // Some along an axis, where Bullet's ray set-up divides by zero.
            if (i % 7 == 0) dir = Vector3(0.0f, i % 2 ? -1.0f : 1.0f, 0.0f);
            if (Vec::SqrMagnitude(dir) < 1e-4f) continue;
            int mask = masks[i % 3];
            SCOPED_TRACE("query " + std::to_string(i));
            SameRay(from, dir, rayLength(rng), mask);
            SameSweep(from, dir, radius(rng), sweepLength(rng), mask);
            if (HasFatalFailure()) return;
        }
    }

    std::mt19937 rng{20261228};
    std::vector<Rigidbody*> movers;
    int rayHits = 0, sweepHits = 0;
};

TEST_F(BroadphaseWalkTest, RaysAndSweepsThroughACrowdAnswerAsBulletsWalk) {
    Crowd(Vector3(0.0f), 1200);
    Steps(2);
    for (int round = 0; round < 4; ++round) {
        Queries(Vector3(0.0f), 700);
        if (HasFatalFailure()) return;
        // The trees change shape as bodies move and Bullet re-balances them each step.
        for (int f = 0; f < 3; ++f) {
            MoveMovers(round * 3 + f);
            Steps(1);
        }
    }
    EXPECT_GT(rayHits, 700);
    EXPECT_GT(sweepHits, 500);
}

TEST_F(BroadphaseWalkTest, FarFromTheOriginTheRoundingOfTheRayTestIsCovered) {
    const Vector3 far(6000.0f, -300.0f, 4500.0f);
    Crowd(far, 1000);
    Steps(2);
    Queries(far, 1500);
    EXPECT_GT(rayHits, 350);
    EXPECT_GT(sweepHits, 200);
}

}  // namespace
