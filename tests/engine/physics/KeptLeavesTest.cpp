// The nearest-hit ray and the sphere sweep test a mesh's triangles from the leaves kept around them
// instead of walking the mesh's whole tree: their answers must stay, to the bit, those of Bullet's own
// walk, the same triangle among equals included, as they wander over, off and around a large mesh.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/MeshLeafCache.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vector3& a, const Vector3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// Bullet's ray through every tree and every triangle along it: the nearest hit on an asked layer, the
// last of equal objects, the first of equal triangles (as its triangle test keeps them).
struct PlainRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    PhysicsWorld* world = nullptr;
    int mask = 0;
    Collider* collider = nullptr;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        const btCollisionObject* o = r.m_collisionObject;
        int child = o->getUserIndex() == kKindBody && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world->ColliderOf(o, child);
        if (!c || c->isTrigger() || !((mask >> c->gameObject()->layer()) & 1)) return m_closestHitFraction;
        if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        collider = c;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, inWorld);
    }
};

struct PlainSweep : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld* world;
    int mask;
    Collider* collider = nullptr;
    int triangle = -1;
    btVector3 normal, point;
    PlainSweep(PhysicsWorld* w, int m) : world(w), mask(m) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0.0f || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        const btCollisionObject* o = r.m_hitCollisionObject;
        int child = o->getUserIndex() == kKindBody && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world->ColliderOf(o, child);
        if (!c || c->isTrigger() || !((mask >> c->gameObject()->layer()) & 1)) return m_closestHitFraction;
        collider = c;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

// A bumpy strip of 60 x 8 cells of 1 m (960 triangles), its first row of cells laid twice (equal
// triangles, the later in the mesh's order never the answer) and a wall rising at its far end.
std::shared_ptr<Mesh> Strip(float bump) {
    const int nx = 60, nz = 8;
    std::vector<Vector3> v;
    for (int i = 0; i <= nx; ++i)
        for (int k = 0; k <= nz; ++k)
            v.emplace_back(static_cast<float>(i), bump * std::sin(0.7f * i) * std::cos(1.3f * k) - 0.05f * i,
                           static_cast<float>(k));
    std::vector<int> t;
    auto at = [](int i, int k) { return i * (nz + 1) + k; };
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) t.insert(t.end(), {at(i, k), at(i, k + 1), at(i + 1, k + 1), at(i, k), at(i + 1, k + 1), at(i + 1, k)});
    for (int k = 0; k < nz; ++k) t.insert(t.end(), {at(0, k), at(0, k + 1), at(1, k + 1), at(0, k), at(1, k + 1), at(1, k)});
    int base = static_cast<int>(v.size());
    for (int k = 0; k <= nz; ++k) {
        v.emplace_back(59.5f, -4.0f, static_cast<float>(k));
        v.emplace_back(59.5f, 6.0f, static_cast<float>(k));
    }
    for (int k = 0; k < nz; ++k)
        t.insert(t.end(), {base + 2 * k, base + 2 * k + 1, base + 2 * k + 3, base + 2 * k, base + 2 * k + 3, base + 2 * k + 2});
    auto m = std::make_shared<Mesh>("Strip");
    m->SetVertices(v);
    m->SetTriangles(t);
    return m;
}

class KeptLeavesTest : public PhysicsTest {
protected:
    void SetUp() override {
        strip = MeshObject("strip", Strip(0.3f), {0, 0, 0});
        strip->transform()->SetRotation(Quat::Euler(3.0f, 4.0f, -2.0f));
        // Another mesh crossing the strip, a box on it, and a layer the queries may leave out.
        SceneObject* cross = MeshObject("cross", Quad(6.0f), {20, 0.2f, 1.0f});
        cross->transform()->SetRotation(Quat::Euler(0.0f, 45.0f, 10.0f));
        Box("box", {30, 0.5f, 3}, {1, 1, 1});
        MeshObject("other layer", Quad(4.0f), {40, 0.3f, 2})->SetLayer(9);
        Steps(2);
    }
    // The game's nearest ray against Bullet's.
    void SameRay(const Ray& ray, float length, int mask) {
        RaycastHit hit;
        bool found = Physics::Raycast(ray, hit, length, mask);
        float len = length;
        PlainRay plain(ToBt(ray.origin), ToBt(ray.origin + ray.direction * len));
        plain.world = world;
        plain.mask = mask;
        world->dynamicsWorld()->rayTest(plain.m_rayFromWorld, plain.m_rayToWorld, plain);
        ASSERT_EQ(found, plain.collider != nullptr);
        if (!found) return;
        ++hits;
        EXPECT_EQ(hit.collider, plain.collider);
        EXPECT_EQ(hit.triangleIndex, plain.triangle);
        EXPECT_TRUE(SameBits(hit.distance, len * plain.m_closestHitFraction));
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
        ++hits;
        EXPECT_EQ(hit.collider, plain.collider);
        EXPECT_EQ(hit.triangleIndex, plain.triangle);
        EXPECT_TRUE(SameBits(hit.distance, length * plain.m_closestHitFraction));
        EXPECT_TRUE(SameBits(hit.point, FromBt(plain.point)));
        EXPECT_TRUE(SameBits(hit.normal, Vec::Normalize(FromBt(plain.normal))));
    }
    // A rider's way along the strip: a few centimetres a step, with a sudden jump now and then.
    template <typename F>
    void Ride(F&& query) {
        for (int step = 0; step < 600; ++step) {
            float s = 0.09f * step + (step > 400 ? 3.0f : 0.0f);
            Vector3 at(s, 0.0f, 4.0f + 3.5f * std::sin(0.013f * step));
            // A rider's centre sits a little above the surface, off it now and then.
            RaycastHit below;
            float lift = 0.2f + 0.15f * std::sin(0.05f * step) + (step % 50 == 0 ? 2.0f : 0.0f);
            at.y = Physics::Raycast(Ray(at + Vector3(0, 5, 0), Vector3(0, -1, 0)), below, 12.0f) ? below.point.y + lift : 1.0f;
            SCOPED_TRACE("step " + std::to_string(step));
            query(at, step);
            lastAt = at;
            if (HasFatalFailure()) return;
        }
    }
    // The strip's object in Bullet.
    // One ray through the kept leaves against Bullet's own single-object ray test: the same hit, to the bit.
    static void KeptRayAsBullets(MeshLeafCache& leaves, btCollisionObject* o, const btVector3& from, const btVector3& to,
                                 bool* hit) {
        btCollisionWorld::ClosestRayResultCallback kept(from, to), plain(from, to);
        leaves.RayTest(from, to, o, kept, 0.45f);
        btTransform a, b;
        a.setIdentity();
        b.setIdentity();
        a.setOrigin(from);
        b.setOrigin(to);
        btCollisionWorld::rayTestSingle(a, b, o, o->getCollisionShape(), o->getWorldTransform(), plain);
        ASSERT_EQ(kept.hasHit(), plain.hasHit());
        *hit = plain.hasHit();
        if (!*hit) return;
        EXPECT_TRUE(SameBits(kept.m_closestHitFraction, plain.m_closestHitFraction));
        EXPECT_TRUE(SameBits(FromBt(kept.m_hitNormalWorld), FromBt(plain.m_hitNormalWorld)));
    }
    const btCollisionObject* StripObject() {
        auto* broadphase = static_cast<btDbvtBroadphase*>(world->dynamicsWorld()->getBroadphase());
        struct Find : btDbvt::ICollide {
            const Collider* collider;
            const btCollisionObject* found = nullptr;
            void Process(const btDbvtNode* n) override {
                auto* o = static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(n->data)->m_clientObject);
                if (o->getUserPointer() == collider) found = o;
            }
        } find;
        find.collider = strip->GetComponent<MeshCollider>();
        for (const btDbvt& set : broadphase->m_sets)
            if (set.m_root) btDbvt::enumLeaves(set.m_root, find);
        EXPECT_NE(find.found, nullptr);
        return find.found;
    }
    // The leaves kept for the strip's mesh around a ray's start.
    MeshLeafCache& StripLeaves(const Vector3& around) {
        const btCollisionObject* o = StripObject();
        btVector3 local = o->getWorldTransform().inverse() * ToBt(around);
        return world->LeavesFor(o, local, local, PhysicsWorld::LeafUse::NearestRay);
    }
    SceneObject* strip = nullptr;
    Vector3 lastAt{0.0f};
    int hits = 0;
};

TEST_F(KeptLeavesTest, NearestRaysAnswerAsBulletsWalkAlongAndOffTheMesh) {
    const int allButNine = Physics::kDefaultRaycastLayers & ~(1 << 9);
    const Vector3 dirs[] = {{0, -1, 0}, {0.3f, -1, 0.2f}, {-0.2f, -0.6f, 0.05f}, {0, 1, 0}, {1, -0.02f, 0}, {0.01f, -1, -0.9f}};
    Ride([&](const Vector3& at, int step) {
        const Vector3& dir = dirs[step % 6];
        int mask = step % 3 == 0 ? allButNine : Physics::kDefaultRaycastLayers;
        SameRay(Ray(at, dir), 3.0f, mask);
        // Far longer than the kept leaves reach.
        SameRay(Ray(at, dir), 20.0f, mask);
    });
    EXPECT_GE(hits, 500);
    // Most rays down were answered from the kept leaves, gathered again every few steps.
    MeshLeafCache& leaves = StripLeaves(lastAt);
    EXPECT_GE(leaves.answered(), 400);
    EXPECT_LE(leaves.gatherings(), 250);
}

TEST_F(KeptLeavesTest, OnlyAMeshComingOrGoingMakesTheLeavesGatheredAgain) {
    const Vector3 at(10.0f, 1.5f, 4.0f);
    auto ray = [&] { SameRay(Ray(at, Vec::Down()), 5.0f, Physics::kDefaultRaycastLayers); };
    ray();
    const int gathered = StripLeaves(at).gatherings();
    const uint64_t count = world->changeCount();
    // A coin's sphere and a crate's body coming and going leave every mesh's tree as it was.
    SceneObject* coin = Sphere("coin", {12, 1, 4}, 0.3f, false);
    ray();
    engine.DestroyImmediate(coin);
    SceneObject* crate = Box("crate", {14, 1, 4}, {1, 1, 1});
    crate->AddComponent<Rigidbody>()->SetIsKinematic(true);
    ray();
    engine.DestroyImmediate(crate);
    ray();
    EXPECT_EQ(world->changeCount(), count);
    EXPECT_EQ(StripLeaves(at).gatherings(), gathered);
    // A mesh laid over the strip and taken away again is met, then not, as Bullet meets it.
    SceneObject* cover = MeshObject("cover", Quad(2.0f), {9, 1.0f, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(at, Vec::Down()), hit, 5.0f));
    EXPECT_EQ(hit.collider, cover->GetComponent<MeshCollider>());
    ray();
    EXPECT_GT(world->changeCount(), count);
    engine.DestroyImmediate(cover);
    ASSERT_TRUE(Physics::Raycast(Ray(at, Vec::Down()), hit, 5.0f));
    EXPECT_EQ(hit.collider, strip->GetComponent<MeshCollider>());
    ray();
}

TEST_F(KeptLeavesTest, TheFirstOfEqualTrianglesAnswersOnTheDoubledRow) {
    for (int i = 0; i < 40; ++i) {
        float z = 0.1f + 0.19f * i;
        SameRay(Ray(Vector3(0.5f, 1.5f, z), Vector3(0, -1, 0)), 5.0f, Physics::kDefaultRaycastLayers);
        SameRay(Ray(Vector3(0.5f, 1.5f, z), Vector3(0.02f, -1, 0.01f)), 4.0f, Physics::kDefaultRaycastLayers);
        SameSweep(Vector3(0.5f, 0.5f, z), Vector3(0.02f, -1, 0), 0.2f, 1.0f, Physics::kDefaultRaycastLayers);
    }
    EXPECT_GE(hits, 100);
}

TEST_F(KeptLeavesTest, SweepsAnswerAsBulletsWalkAlongAndOffTheMesh) {
    const Vector3 dirs[] = {{0, -1, 0}, {0.6f, -1, 0.2f}, {1, 0, 0}, {-1, -0.1f, 0.3f}, {0, 1, 0}};
    Ride([&](const Vector3& at, int step) {
        // A head's short sweeps of a step, and longer ones.
        SameSweep(at, dirs[step % 5], 0.15f + 0.05f * (step % 4), 0.1f + 0.05f * (step % 7), Physics::kDefaultRaycastLayers);
        SameSweep(at + Vector3(0, 0.3f, 0), dirs[(step + 2) % 5], 0.3f, 2.5f, Physics::kDefaultRaycastLayers);
    });
    EXPECT_GE(hits, 300);
}

TEST_F(KeptLeavesTest, AFastBodysShortRaysMeetWhatBulletsRayTestMeets) {
    auto* o = const_cast<btCollisionObject*>(StripObject());
    auto* mesh = static_cast<const btBvhTriangleMeshShape*>(o->getCollisionShape());
    MeshLeafCache leaves;
    ASSERT_TRUE(leaves.Walks(*mesh, Mesh::editCount(), world->changeCount()));
    int met = 0;
    for (int i = 0; i < 3000; ++i) {
        // A body's centre a step apart, darting down and along, now and then far off.
        float s = 0.02f * i + (i % 400 == 399 ? 9.0f : 0.0f);
        btVector3 from(s, 0.4f - 0.05f * s + 0.3f * std::sin(0.1f * i), 4.0f + 3.0f * std::sin(0.007f * i));
        btVector3 to = from + btVector3(0.3f * std::cos(0.3f * i), -0.2f - 0.6f * std::fabs(std::sin(0.11f * i)), 0.2f * std::sin(0.5f * i));
        SCOPED_TRACE("ray " + std::to_string(i));
        bool hit = false;
        ASSERT_NO_FATAL_FAILURE(KeptRayAsBullets(leaves, o, from, to, &hit));
        met += hit;
    }
    EXPECT_GE(met, 80);
    // Gathered again only now and then.
    EXPECT_LE(leaves.gatherings(), 400);
}

TEST_F(KeptLeavesTest, LeavesGatheredAheadOfSteadyRaysAnswerAsBulletsWalk) {
    auto* o = const_cast<btCollisionObject*>(StripObject());
    auto* mesh = static_cast<const btBvhTriangleMeshShape*>(o->getCollisionShape());
    // A rider's 0.25 m a step down the strip, up it, across it and slantwise, with the ray's start
    // swaying a little the other way now and then: the box is set mostly ahead of the way it went.
    struct Way {
        btVector3 start, step;
    };
    const Way ways[] = {{{1, 0.6f, 4}, {0.25f, -0.0125f, 0}},
                        {{58, 0.6f - 0.05f * 58, 4}, {-0.25f, 0.0125f, 0}},
                        {{30, -0.6f, 0.2f}, {0, 0, 0.05f}},
                        {{2, 0.6f, 7.5f}, {0.2f, -0.01f, -0.04f}}};
    for (const Way& way : ways) {
        MeshLeafCache leaves;
        ASSERT_TRUE(leaves.Walks(*mesh, Mesh::editCount(), world->changeCount()));
        int met = 0, rays = 0;
        btVector3 from = way.start;
        for (int i = 0; i < 220; ++i, ++rays) {
            from += way.step + btVector3(0.03f * std::sin(0.9f * i), 0.02f * std::sin(0.4f * i), 0.0f);
            if (from.x() < 0.5f || from.x() > 59.0f || from.z() < 0.1f || from.z() > 7.9f) break;
            btVector3 to = from + btVector3(0.05f * std::sin(0.2f * i), -4.0f, 0.04f);
            SCOPED_TRACE("ray " + std::to_string(i));
            bool hit = false;
            ASSERT_NO_FATAL_FAILURE(KeptRayAsBullets(leaves, o, from, to, &hit));
            met += hit;
        }
        EXPECT_GE(met, rays / 2);
        // A box grown alike on every side is left after every 0.55 m or so of the way here; one set
        // ahead lasts about 0.9 m.
        float length = way.step.length() * static_cast<float>(rays);
        EXPECT_LE(leaves.gatherings(), static_cast<int>(length / 0.75f) + 2) << "over " << length << " m";
    }
}

TEST_F(KeptLeavesTest, TheWorldHandsOutTheMostRecentLeavesThatHoldABoxAndKeepsTwelve) {
    auto* o = StripObject();
    auto* mesh = static_cast<const btBvhTriangleMeshShape*>(o->getCollisionShape());
    using Use = PhysicsWorld::LeafUse;
    // Leaves for `use` gathered around x along the strip (in its frame).
    auto kept = [&](float x, Use use) -> MeshLeafCache& {
        btVector3 p(x, 0.5f, 4.0f);
        MeshLeafCache& leaves = world->LeavesFor(o, p, p, use);
        EXPECT_TRUE(leaves.Walks(*mesh, Mesh::editCount(), world->changeCount()));
        btCollisionWorld::ClosestRayResultCallback cb(p, p - btVector3(0, 3, 0));
        MeshRayReport report(p, p - btVector3(0, 3, 0), &cb, o, btTransform::getIdentity());
        leaves.Cast(report, p, p - btVector3(0, 3, 0), btVector3(0, 0, 0), btVector3(0, 0, 0), p, p, 0.45f);
        return leaves;
    };
    auto at = [](float x) { return btVector3(x, 0.5f, 4.0f); };
    MeshLeafCache* a = &kept(5.0f, Use::NearestRay);
    EXPECT_EQ(&world->LeavesFor(o, at(5.1f), at(5.1f), Use::NearestRay), a) << "a box they hold";
    MeshLeafCache* sweep = &kept(5.0f, Use::Sweep);
    EXPECT_NE(sweep, a) << "kinds are kept apart";
    // A second place: a new entry while only one of the kind exists.
    MeshLeafCache* b = &kept(20.0f, Use::NearestRay);
    EXPECT_NE(b, a);
    EXPECT_EQ(&world->LeavesFor(o, at(5.0f), at(5.0f), Use::NearestRay), a);
    EXPECT_EQ(&world->LeavesFor(o, at(20.0f), at(20.0f), Use::NearestRay), b);
    // A third place held by neither: the less recent of the two (a) is handed out to gather anew.
    EXPECT_EQ(&kept(35.0f, Use::NearestRay), a);
    EXPECT_EQ(&world->LeavesFor(o, at(35.0f), at(35.0f), Use::NearestRay), a);
    EXPECT_EQ(&world->LeavesFor(o, at(20.0f), at(20.0f), Use::NearestRay), b);
    // Other meshes' entries fill the list up; the least recent of all make room, and b and the
    // sweep's entry, used again meanwhile, stay.
    std::vector<btCollisionObject> others(12);
    for (int i = 0; i < 9; ++i) world->LeavesFor(&others[static_cast<size_t>(i)], at(0), at(0), Use::NearestRay);
    EXPECT_EQ(&world->LeavesFor(o, at(20.0f), at(20.0f), Use::NearestRay), b);
    EXPECT_EQ(&world->LeavesFor(o, at(5.0f), at(5.0f), Use::Sweep), sweep);
    for (int i = 9; i < 12; ++i) world->LeavesFor(&others[static_cast<size_t>(i)], at(0), at(0), Use::NearestRay);
    EXPECT_EQ(&world->LeavesFor(o, at(20.0f), at(20.0f), Use::NearestRay), b);
    EXPECT_EQ(&world->LeavesFor(o, at(5.0f), at(5.0f), Use::Sweep), sweep);
    // a was the least recent: it went, and a place it held is a new entry's.
    MeshLeafCache* again = &world->LeavesFor(o, at(35.0f), at(35.0f), Use::NearestRay);
    EXPECT_NE(again, b);
    EXPECT_EQ(again->gatherings(), 0);
}

TEST_F(KeptLeavesTest, AnEditedOrMovedMeshIsWalkedAnew) {
    auto probe = [&](int) {
        for (float x : {3.0f, 3.4f, 12.0f})
            for (float z : {1.2f, 4.5f}) {
                SameRay(Ray(Vector3(x, 1.5f, z), Vector3(0.1f, -1, 0)), 4.0f, Physics::kDefaultRaycastLayers);
                SameRay(Ray(Vector3(x, 1.5f, z), Vector3(0, -1, 0.1f)), 3.0f, Physics::kDefaultRaycastLayers);
                SameSweep(Vector3(x, 0.6f, z), Vector3(0, -1, 0.1f), 0.25f, 1.0f, Physics::kDefaultRaycastLayers);
            }
    };
    probe(0);
    // The bumps grow in place: the same mesh, new corners.
    auto* mc = strip->GetComponent<MeshCollider>();
    std::shared_ptr<Mesh> mesh = mc->sharedMesh();
    std::vector<Vector3> v = mesh->vertices();
    for (Vector3& p : v) p.y *= 2.5f;
    mesh->SetVertices(v);
    probe(1);
    // A new mesh, then the strip moved and turned.
    mc->SetSharedMesh(Strip(-0.5f));
    probe(2);
    strip->transform()->SetPosition({0.5f, 0.3f, -0.2f});
    strip->transform()->SetRotation(Quat::Euler(-4.0f, 25.0f, 3.0f));
    probe(3);
    Steps(1);
    probe(4);
    EXPECT_GE(hits, 50);
}

}  // namespace
