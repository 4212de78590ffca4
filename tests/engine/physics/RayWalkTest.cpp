// A nearest-hit ray walks a mesh's own tree only as far as its nearest hit so far, and starts from the
// triangle a recent ray met: every answer must stay, to the bit, the one of Bullet's walk through all.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Layers.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vector3& a, const Vector3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// Bullet's own walk of the whole ray through every box and every node of every mesh.
struct PlainNearest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int triangle = -1;
    int mask = Physics::kDefaultRaycastLayers;
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() != kKindCollider) return false;
        auto* c = static_cast<const Collider*>(o->getUserPointer());
        return !c->isTrigger() && ((mask >> c->gameObject()->layer()) & 1);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// A square grid of n x n cells in the xz plane, its heights a fixed bumpy function: many triangles,
// so that a ray's walk of the mesh's tree has much to pass over.
std::shared_ptr<Mesh> Bumps(int n, float size) {
    auto m = std::make_shared<Mesh>("Bumps");
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<int> t;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            float x = size * i / n, z = size * j / n;
            v.emplace_back(x, 0.3f * std::sin(1.7f * x) * std::cos(2.3f * z) + 0.1f * ((i + j) % 3), z);
            uv.emplace_back(x, z);
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            int a = i * (n + 1) + j, b = a + n + 1;
            t.insert(t.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    m->SetVertices(v);
    m->SetUV(uv);
    m->SetTriangles(t);
    return m;
}

class RayWalkTest : public PhysicsTest {
protected:
    // Casts the game's way and Bullet's way and expects the same answer; true when something was hit.
    bool Same(const Ray& ray, float length, int mask = Physics::kDefaultRaycastLayers) {
        RaycastHit hit;
        bool found = Physics::Raycast(ray, hit, length, mask);
        // Lengths here are shorter than the world is wide, so the query's ray is exactly this long.
        const float len = length;
        PlainNearest plain(ToBt(ray.origin), ToBt(ray.origin + ray.direction * len));
        plain.mask = mask;
        world->dynamicsWorld()->rayTest(plain.m_rayFromWorld, plain.m_rayToWorld, plain);
        EXPECT_EQ(found, plain.hasHit());
        if (!found || !plain.hasHit()) return false;
        EXPECT_EQ(hit.collider, world->ColliderOf(plain.m_collisionObject, -1));
        EXPECT_TRUE(SameBits(hit.distance, len * plain.m_closestHitFraction));
        EXPECT_TRUE(SameBits(hit.point, ray.origin + ray.direction * (len * plain.m_closestHitFraction)));
        EXPECT_TRUE(SameBits(hit.normal, Vec::Normalize(FromBt(plain.m_hitNormalWorld))));
        EXPECT_EQ(hit.triangleIndex, plain.triangle);
        ++hits;
        return true;
    }
    // A rider's ray down and a little forward, step by step along a path over the pieces.
    void Ride(float z, float length) {
        for (int k = 0; k < 160; ++k) {
            float x = -1.0f + 0.125f * k;
            SCOPED_TRACE("step " + std::to_string(k));
            Same(Ray(Vector3(x, 2.0f + 0.2f * std::sin(0.3f * k), z), Vector3(0.1f * std::cos(0.2f * k), -1, 0.05f)),
                 length);
        }
    }
    int hits = 0;
};

TEST_F(RayWalkTest, ARidersRaysAnswerAsBulletsWholeWalkOverBumpyPiecesSeamsAndTies) {
    // Bumpy pieces edge to edge, one turned, one scaled, one mirrored, one doubled in place (a tie the
    // walk's order settles), flat pieces just under them and boxes between.
    for (int i = 0; i < 5; ++i) MeshObject("bumps", Bumps(12, 4.0f), {4.0f * i, 0, 0});
    MeshObject("turned", Bumps(12, 4.0f), {2, -0.6f, 4})->transform()->SetRotation(Quat::Euler(0, 90, 3));
    MeshObject("scaled", Bumps(6, 2.0f), {20, 0, 0})->transform()->SetLocalScale({2, 1.5f, 2});
    MeshObject("mirrored", Bumps(6, 2.0f), {28, 0, 4})->transform()->SetLocalScale({-2, 1, 2});
    MeshObject("twin", Bumps(12, 4.0f), {8, 0, 0});
    for (int i = 0; i < 8; ++i) MeshObject("under", Quad(4.0f), {4.0f * i, -0.8f, 0});
    for (int i = 0; i < 6; ++i) Box("box", {3.0f * i + 0.5f, -1.5f, 1.0f}, {0.5f, 0.5f, 0.5f});
    Steps(1);
    for (float z : {0.5f, 2.0f, 3.999f, 4.0f}) {
        SCOPED_TRACE("path at z " + std::to_string(z));
        Ride(z, 19.0f);
        Ride(z, 2.5f);
    }
    // Rays from exactly over seams and grid corners, straight down, slanted, level and upwards.
    for (float x : {0.0f, 4.0f, 8.0f, 8.0f / 3.0f, 12.0f, 20.0f, 24.0f})
        for (Vector3 dir : {Vector3(0, -1, 0), Vector3(0.5f, -1, 0.5f), Vector3(1, 0, 0), Vector3(0, 1, 0)}) {
            SCOPED_TRACE("over " + std::to_string(x));
            Same(Ray(Vector3(x, 1.5f, 2.0f), dir), 19.0f);
            Same(Ray(Vector3(x, -0.1f, 2.0f), dir), 19.0f);
        }
    EXPECT_GE(hits, 600);
}

TEST_F(RayWalkTest, TheLastHitsPieceChangingBetweenRaysChangesNothingButTheAnswer) {
    // Each case hits a piece with one ray, changes that piece, and casts the next ray from near the
    // same place: the recent hit must not answer for a piece that moved, went, left the layers asked
    // or became something else.
    struct Case {
        const char* what;
        void (*change)(Engine&, SceneObject*);
    };
    const Case cases[] = {
        {"moved up", [](Engine&, SceneObject* o) { o->transform()->SetPosition({0, 0.5f, 0}); }},
        {"moved just aside", [](Engine&, SceneObject* o) { o->transform()->SetPosition({1.32f, 0, 0}); }},
        {"moved away", [](Engine&, SceneObject* o) { o->transform()->SetPosition({0, 0, 9}); }},
        {"turned", [](Engine&, SceneObject* o) { o->transform()->SetRotation(Quat::Euler(20, 0, 10)); }},
        {"scaled", [](Engine&, SceneObject* o) { o->transform()->SetLocalScale({1, 3, 1}); }},
        {"destroyed", [](Engine& e, SceneObject* o) { e.DestroyImmediate(o); }},
        {"disabled", [](Engine&, SceneObject* o) { o->SetActive(false); }},
        {"collider off", [](Engine&, SceneObject* o) { o->GetComponent<MeshCollider>()->SetEnabled(false); }},
        {"ignored layer", [](Engine&, SceneObject* o) { o->SetLayer(2); }},
        {"trigger", [](Engine&, SceneObject* o) { o->GetComponent<MeshCollider>()->SetIsTrigger(true); }},
        {"other mesh", [](Engine&, SceneObject* o) { o->GetComponent<MeshCollider>()->SetSharedMesh(Bumps(2, 4.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* piece = MeshObject("piece", Bumps(12, 4.0f), {0, 0, 0});
        SceneObject* below = MeshObject("below", Bumps(12, 4.0f), {0, -1, 0});
        Steps(1);
        const Ray first(Vector3(1.3f, 2, 1.7f), Vector3(0, -1, 0));
        ASSERT_TRUE(Same(first, 3.5f));
        c.change(engine, piece);
        for (Vector3 at : {Vector3(1.3f, 2, 1.7f), Vector3(1.35f, 2, 1.72f), Vector3(1.3f, 0.05f, 1.7f)}) {
            Same(Ray(at, Vector3(0, -1, 0)), 3.5f);
            Same(Ray(at, Vector3(0.1f, -1, 0)), 1.5f);
        }
        if (piece && !std::string(c.what).starts_with("destroyed")) engine.DestroyImmediate(piece);
        engine.DestroyImmediate(below);
    }
}

}  // namespace
