// Queries pass over what cannot answer them (bodies with no collider on an asked layer) and cut long
// rays short: the answers must stay those of a query that looks at everything.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/core/Layers.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// The first thing a query from above x, going down, reports (or "-" for none).
enum class Query { Ray, Sweep, Overlap };

std::string FirstHit(Query q, float x, int mask) {
    RaycastHit hit;
    bool found = false;
    if (q == Query::Ray)
        found = Physics::Raycast({x, 10, 0}, Vec::Down(), hit, Physics::kInfinity, mask);
    else if (q == Query::Sweep)
        found = Physics::SphereCast({x, 10, 0}, 0.1f, Vec::Down(), hit, 30.0f, mask);
    if (q != Query::Overlap) return found ? hit.collider->gameObject()->name() : "-";
    auto touched = Physics::OverlapSphere({x, 0, 0}, 0.2f, mask);
    return touched.empty() ? "-" : touched.front()->gameObject()->name();
}

TEST_F(PhysicsTest, ABodyIsFoundOnlyThroughItsCollidersOnTheAskedLayers) {
    const int ride = LayerMask::NameToLayer("Ride"), character = LayerMask::NameToLayer("Character");
    const int track = LayerMask::NameToLayer("Track");
    SceneObject* rider = engine.CreateObject("rider");
    rider->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto part = [&](const char* name, float x, int layer) {
        SceneObject* o = engine.CreateObject(name, rider->transform());
        o->transform()->SetLocalPosition({x, 0, 0});
        o->AddComponent<SphereCollider>()->SetRadius(0.5f);
        o->SetLayer(layer);
        return o;
    };
    SceneObject* seat = part("seat", 0, ride);
    SceneObject* arm = part("arm", 3, character);
    Box("floor", {0, -5, 0}, {20, 1, 20})->SetLayer(track);
    Steps(1);
    struct Case {
        float x;
        int mask;
        const char* ray;      // ray and sweep from above
        const char* overlap;  // a small sphere at the part's centre
    };
    auto check = [&](const char* when, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + ", x " + std::to_string(c.x) + ", mask " + std::to_string(c.mask));
            EXPECT_EQ(FirstHit(Query::Ray, c.x, c.mask), c.ray);
            EXPECT_EQ(FirstHit(Query::Sweep, c.x, c.mask), c.ray);
            EXPECT_EQ(FirstHit(Query::Overlap, c.x, c.mask), c.overlap);
        }
    };
    check("as built", {{0, 1 << ride, "seat", "seat"},
                       {3, 1 << ride, "-", "-"},
                       {3, 1 << character, "arm", "arm"},
                       {0, 1 << track, "floor", "-"},
                       {3, (1 << track) | (1 << character), "arm", "arm"}});
    // A part changing layer changes what its body can answer, at the next query.
    arm->SetLayer(track);
    check("arm moved to the track layer", {{3, 1 << track, "arm", "arm"},
                                           {3, 1 << character, "-", "-"},
                                           {0, 1 << track, "floor", "-"}});
    seat->SetLayer(character);
    check("seat moved to the character layer", {{0, 1 << ride, "-", "-"}, {0, 1 << character, "seat", "seat"}});
}

TEST_F(PhysicsTest, AStaticColliderUnderParentsIsPosedAnewWhateverAboveOrInItChanged) {
    // An off-centre sphere turning in place keeps its transform's position and scale from the last
    // pose; every other change must show at the next query.
    struct Case {
        const char* name;
        std::function<void(SceneObject* grand, SceneObject* parent, SceneObject* other, SceneObject* o)> change;
        Vector3 centre;  // where the sphere then stands, relative to the case's origin
    };
    const Case cases[] = {
        {"turned", [](auto*, auto*, auto*, SceneObject* o) { o->transform()->SetLocalRotation(Quat::Euler({0, 180, 0})); },
         {-2, 0, 0}},
        {"parent moved", [](auto*, SceneObject* p, auto*, auto*) { p->transform()->SetLocalPosition({0, 3, 0}); },
         {2, 3, 0}},
        {"grandparent moved", [](SceneObject* g, auto*, auto*, auto*) { g->transform()->Translate({0, 2, 0}); },
         {2, 2, 0}},
        {"moved in its parent", [](auto*, auto*, auto*, SceneObject* o) { o->transform()->SetLocalPosition({0, 1, 0}); },
         {2, 1, 0}},
        {"parent scaled", [](auto*, SceneObject* p, auto*, auto*) { p->transform()->SetLocalScale({2, 2, 2}); },
         {4, 0, 0}},
        {"moved to another parent", [](auto*, auto*, SceneObject* other, SceneObject* o) {
             o->transform()->SetParent(other->transform(), false);
         }, {2, 4, 0}},
        {"scaled, then turned", [](auto*, auto*, auto*, SceneObject* o) {
             o->transform()->SetLocalScale({2, 2, 2});
             Physics::Raycast({0, 50, 0}, Vec::Down(), 100.0f);
             o->transform()->SetLocalRotation(Quat::Euler({0, 180, 0}));
         }, {-4, 0, 0}},
        {"turned, then its parent moved", [](auto*, SceneObject* p, auto*, SceneObject* o) {
             o->transform()->SetLocalRotation(Quat::Euler({0, 180, 0}));
             Physics::Raycast({0, 50, 0}, Vec::Down(), 100.0f);
             p->transform()->SetLocalPosition({0, 3, 0});
         }, {-2, 3, 0}},
    };
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        z += 10.0f;
        SceneObject* grand = engine.CreateObject("grand");
        grand->transform()->SetPosition({0, 0, z});
        SceneObject* parent = engine.CreateObject("parent", grand->transform());
        SceneObject* other = engine.CreateObject("other", grand->transform());
        other->transform()->SetLocalPosition({0, 4, 0});
        SceneObject* o = engine.CreateObject("ball", parent->transform());
        auto* ball = o->AddComponent<SphereCollider>();
        ball->SetRadius(0.5f);
        ball->SetCenter({2, 0, 0});
        // Placed, then posed again turned a little, so that what the pose keeps was read.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({2, 10, z}, Vec::Down(), hit));
        o->transform()->SetLocalRotation(Quat::Euler({0, 1, 0}));
        ASSERT_TRUE(Physics::Raycast({2, 10, z}, Vec::Down(), hit));
        c.change(grand, parent, other, o);
        Vector3 at = c.centre + Vector3(0, 0, z);
        ASSERT_TRUE(Physics::Raycast(at + Vector3(0, 10, 0), Vec::Down(), hit));
        EXPECT_EQ(hit.collider, ball);
        EXPECT_NEAR(hit.point.y, at.y + (std::abs(c.centre.x) == 4 ? 1.0f : 0.5f), 0.05f);
        engine.DestroyImmediate(grand);
    }
}

// Bullet's own walk of the whole ray through every box, for comparison.
struct PlainNearest : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(PhysicsTest, ARayAnswersWhatBulletsWholeWalkAnswersEvenAtSeamsAndTies) {
    // Rows of pieces meeting edge to edge (seams at every even x), one row just under another, a
    // piece doubled in place (a tie that only the order of the walk settles), a scaled piece, boxes
    // between the rows and one far off, so that rays pass many boxes before and after their hit.
    for (int i = 0; i < 8; ++i) {
        MeshObject("top", Quad(2.0f), {2.0f * i, 0, 0});
        MeshObject("middle", Quad(2.0f), {2.0f * i + 1.0f, -4, 0});
        MeshObject("just under", Quad(2.0f), {2.0f * i + 1.0f, -0.25f, 0});
    }
    MeshObject("top twin", Quad(2.0f), {6, 0, 0});
    MeshObject("scaled", Quad(1.0f), {3, -2, 0})->transform()->SetLocalScale({2, 1, 3});
    for (int i = 0; i < 6; ++i) Box("box", {3.0f * i + 0.5f, -1.5f, 1.0f}, {0.5f, 0.5f, 0.5f});
    Box("far", {40, -30, 25}, {2, 2, 2});
    Steps(1);
    const float length = 9.5f;  // shorter than the world is wide, so the query's ray is exactly this long
    int hits = 0;
    for (float x : {0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.999f, 6.0f, 6.5f, 8.0f, 10.0f, 12.0f, 15.5f})
        for (float z : {0.0f, 0.5f, 1.0f, 2.0f})
            for (Vector3 dir : {Vector3(0, -1, 0), Vector3(0.3f, -1, 0.1f), Vector3(-0.5f, -1, 0), Vector3(1, -0.2f, 0)}) {
                Ray ray(Vector3(x, 3, z), dir);
                SCOPED_TRACE("from " + std::to_string(x) + ", " + std::to_string(z) + " towards " +
                             std::to_string(dir.x) + ", " + std::to_string(dir.y));
                RaycastHit hit;
                bool found = Physics::Raycast(ray, hit, length);
                PlainNearest plain(ToBt(ray.origin), ToBt(ray.origin + ray.direction * length));
                world->dynamicsWorld()->rayTest(plain.m_rayFromWorld, plain.m_rayToWorld, plain);
                ASSERT_EQ(found, plain.hasHit());
                if (!found) continue;
                ++hits;
                EXPECT_EQ(hit.collider, world->ColliderOf(plain.m_collisionObject, -1));
                EXPECT_TRUE(SameBits(hit.distance, length * plain.m_closestHitFraction));
                EXPECT_EQ(hit.triangleIndex, plain.triangle);
            }
    EXPECT_GE(hits, 100);
}

}  // namespace
