// Ray, sphere-sweep and overlap queries; mesh colliders and their hit details.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// Checks a hit's triangle, weights and UVs against values worked out by hand from Quad's vertices.
TEST_F(PhysicsTest, RaycastOnTwoTriangleMeshAnswersTriangleBarycentricsAndUvs) {
    // Scaled and moved, so the hit must be taken back into the mesh's own space.
    SceneObject* quad = MeshObject("quad", Quad(), {5, 0, 0});
    quad->transform()->SetLocalScale({2, 1, 2});
    // Weights follow the triangle's index order. For the first case, 0.25 v0 + 0.25 v2 + 0.5 v1
    // gives x 0.75 and z 0.25, and the second UV is 2.5 + 7.5 + 10 = 20.
    struct Case {
        Vector2 at;  // mesh-local x, z
        int triangle;
        Vector3 bary;
        Vector2 uv, uv2;
    } cases[] = {
        // Triangle 0 is (v0, v2, v1), triangle 1 is (v0, v3, v2).
        {{0.75f, 0.25f}, 0, {0.25f, 0.25f, 0.5f}, {0.75f, 0.25f}, {20.0f, 0.0f}},
        {{0.25f, 0.75f}, 1, {0.25f, 0.5f, 0.25f}, {0.25f, 0.75f}, {30.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Takes the mesh-local point to the world by hand: local (0.75, 0.25) becomes x 5 + 1.5 =
        // 6.5 and z 0.5. The y of the Vector2 holds the mesh's z.
        Vector3 origin(5 + 2 * c.at.x, 3, 2 * c.at.y);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(origin, Vec::Down(), hit));
        EXPECT_EQ(hit.collider, quad->GetComponent<MeshCollider>());
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
        EXPECT_TRUE(Vec::Equal(hit.point, {origin.x, 0, origin.z}));
        // Only the normal's line is checked, so pointing up or down both pass.
        EXPECT_NEAR(std::fabs(hit.normal.y), 1.0f, 1e-5f);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(hit.barycentricCoordinate[k], c.bary[k], 1e-4f) << k;
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
        EXPECT_NEAR(hit.textureCoord2.x, c.uv2.x, 1e-3f);
        EXPECT_EQ(hit.transform, quad->transform());
    }
}

// A negative scale on one axis turns the winding round, and the second and third weights change
// places: (0.25, 0.25, 0.5) for this point on an unmirrored quad becomes (0.25, 0.5, 0.25).
TEST_F(PhysicsTest, AMirroredMeshReportsItsWeightsInTheTurnedWindingOrder) {
    SceneObject* quad = MeshObject("quad", Quad(), {5, 0, 0});
    quad->transform()->SetLocalScale({-2, 1, 2});
    RaycastHit hit;
    // Mesh-local (0.75, 0.25) lies at world x = 5 - 1.5.
    ASSERT_TRUE(Physics::Raycast({3.5f, 3, 0.5f}, Vec::Down(), hit));
    // Asserted first, since the weights below mean something only for this triangle.
    ASSERT_EQ(hit.triangleIndex, 0);
    EXPECT_NEAR(hit.barycentricCoordinate.x, 0.25f, 1e-4f);
    EXPECT_NEAR(hit.barycentricCoordinate.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.barycentricCoordinate.z, 0.25f, 1e-4f);
    // The UV stays that of the mesh point, so it must be blended with the weights in the same
    // turned order: 0.5 from v1 and 0.25 from v2 give 0.75.
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
}

TEST_F(PhysicsTest, RaycastIsUnlimitedMaskedAndIgnoresTriggers) {
    SceneObject* floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    floor->SetLayer(LayerMask::NameToLayer("Track"));
    // The trigger fills y 95 to 105, right in the path of the long ray below, which must pass
    // through it to the floor.
    Box("volume", {0, 100, 0}, {10, 10, 10}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 50000, 0}, Vec::Down(), hit));
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
    // The floor's top is at 0.5, hence 50000 - 0.5. Floats near 50000 lie about 0.004 apart, so
    // the tolerance is wide.
    EXPECT_NEAR(hit.distance, 49999.5f, 0.05f);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vec::Down(), hit, Physics::kInfinity, LayerMask::GetMask({"Track"})));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec::Down(), hit, Physics::kInfinity, LayerMask::GetMask({"Ride"})));
    // From y 5 the floor's top is 4.5 away: a length of 4.0 falls short and 4.6 reaches it.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec::Down(), hit, 4.0f));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vec::Down(), hit, 4.6f));
    // Asked for explicitly, the trigger answers.
    ASSERT_TRUE(Physics::Raycast({0, 200, 0}, Vec::Down(), hit, Physics::kInfinity, Physics::kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_NEAR(hit.point.y, 105.0f, 1e-3f);
    auto all = Physics::RaycastAll(Ray({0, 200, 0}, Vec::Down()), Physics::kInfinity, Physics::kAllLayers,
                                   QueryTriggerInteraction::Collide);
    // One entry for each collider, nearest first: the trigger at 95, then the floor at 199.5.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_LT(all[0].distance, all[1].distance);
}

// A collider on a child answers for the body above it: the hit names the child's collider but the
// parent's Rigidbody and transform. No step is run, so the query itself must take in the new
// objects.
TEST_F(PhysicsTest, RaycastFindsBodiesByTheirColliders) {
    SceneObject* body = engine.CreateObject("rider");
    body->transform()->SetPosition({0, 2, 0});
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    SceneObject* child = engine.CreateObject("wheel", body->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    auto* wheel = child->AddComponent<SphereCollider>();
    wheel->SetRadius(0.25f);
    // The layer is set on the child holding the collider, not on the body's object, and it is the
    // one the mask is tested against.
    child->SetLayer(LayerMask::NameToLayer("Ride"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 0}, Vec::Down(), hit));
    EXPECT_EQ(hit.collider, wheel);
    EXPECT_EQ(hit.rigidbody, body->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform, body->transform());
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-4f);
    EXPECT_EQ(wheel->attachedRigidbody(), body->GetComponent<Rigidbody>());
    EXPECT_FALSE(Physics::Raycast({1, 10, 0}, Vec::Down(), hit, Physics::kInfinity, LayerMask::GetMask({"Track"})));
}

// The distance is how far the sphere's centre travels. The wall's face is at z 4.5, so a radius of
// 0.5 touches it after 4.0, and a sweep of 3.0 stops short.
TEST_F(PhysicsTest, SphereCastHitsAheadAndAnswersFalseForZeroLength) {
    Box("wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vec::Forward(), hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, Vec::Forward(), hit, 3.0f));
    LogCapture log;
    // A sweep with no length or no direction has nowhere to go: it must answer false quietly,
    // without logging an error.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, Vec::Forward(), hit, 0.0f));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, Vec::Zero(), hit, 5.0f));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Starting inside the wall is not a hit.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 5}, 0.5f, Vec::Forward(), hit, 10.0f));
}

// The sphere spans y 0.4 to 0.8, so it touches both the top of a at 0.5 and the trigger t, which
// begins there. Only the explicit Collide setting brings t into the list.
TEST_F(PhysicsTest, OverlapSphereListsTouchedColliders) {
    SceneObject* a = Box("a", {0, 0, 0}, {1, 1, 1});
    Box("b", {5, 0, 0}, {1, 1, 1});
    SceneObject* t = Box("t", {0, 1, 0}, {1, 1, 1}, true);
    auto hits = Physics::OverlapSphere({0, 0.6f, 0}, 0.2f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], a->GetComponent<Collider>());
    hits = Physics::OverlapSphere({0, 0.6f, 0}, 0.2f, Physics::kAllLayers, QueryTriggerInteraction::Collide);
    EXPECT_EQ(hits.size(), 2u);
    // Looked up by search, so the test does not depend on the order of the list.
    EXPECT_NE(std::find(hits.begin(), hits.end(), t->GetComponent<Collider>()), hits.end());
}

// The collider is never told of the edit and no step runs between: the next ray alone must find
// the surface raised from y 0 to 1.
TEST_F(PhysicsTest, MeshColliderRebuildsWhenItsMeshChangesInPlace) {
    auto mesh = Quad(4.0f);
    MeshObject("track", mesh, {0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, Vec::Down(), hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    std::vector<Vector3> v = mesh->vertices();
    for (auto& p : v) p.y = 1.0f;
    mesh->SetVertices(v);
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, Vec::Down(), hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, DegenerateMeshesAreRejectedWithoutBreakingTheWorld) {
    // Capturing starts before the meshes are made, so errors logged at any point from then on are
    // seen.
    LogCapture log;
    auto flat = std::make_shared<Mesh>("line");
    // Three points on one line enclose no area, though every index is valid.
    flat->SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    flat->SetTriangles({0, 1, 2});
    MeshObject("bad", flat, {0, 0, 0});
    auto broken = std::make_shared<Mesh>("broken");
    broken->SetVertices({{0, 0, 0}, {1, 0, 0}, {std::nanf(""), 0, 1}});
    broken->SetTriangles({0, 1, 2});
    MeshObject("nan", broken, {0, 0, 0});
    // Index 7 is past the three vertices, so the call itself refuses the list.
    EXPECT_FALSE(broken->SetTriangles({0, 1, 7}));
    SceneObject* ball = Sphere("ball", {0.5f, 2, 0.2f}, 0.25f);
    // The falling ball shows that the world still steps: its height must stay finite and drop
    // below 2.
    Steps(20);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no triangle with an area"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not finite"));
    EXPECT_TRUE(std::isfinite(ball->transform()->position().y));
    EXPECT_LT(ball->transform()->position().y, 2.0f);
    RaycastHit hit;
    // Aimed at the line mesh and long enough to pass y 0, yet the rejected shape must not answer.
    EXPECT_FALSE(Physics::Raycast({1.5f, 5, 0}, Vec::Down(), hit, 6.0f));
}

// Expected values come from the shapes' sizes. The box reaches from (0, 0, 0) to (2, 4, 6), so a
// point at x 10 is clamped to x 2, while a point inside is its own closest point.
TEST_F(PhysicsTest, ColliderBoundsAndClosestPoints) {
    SceneObject* b = Box("box", {1, 2, 3}, {2, 4, 6});
    auto* box = b->GetComponent<BoxCollider>();
    Bounds bb = box->bounds();
    EXPECT_TRUE(Vec::Equal(bb.center, {1, 2, 3}));
    EXPECT_TRUE(Vec::Equal(bb.extents, {1, 2, 3}));
    EXPECT_TRUE(Vec::Equal(box->ClosestPointOnBounds({10, 2, 3}), {2, 2, 3}));
    EXPECT_TRUE(Vec::Equal(box->ClosestPoint({1, 2, 3}), {1, 2, 3}));
    SceneObject* s = Sphere("s", {0, 0, 0}, 1.0f, false);
    auto* sc = s->GetComponent<SphereCollider>();
    // The offset centre must count: radius 1 about y 1 puts the top at y 2.
    sc->SetCenter({0, 1, 0});
    EXPECT_TRUE(Vec::Equal(sc->ClosestPoint({0, 5, 0}), {0, 2, 0}));
    EXPECT_TRUE(Vec::Equal(sc->bounds().max(), {1, 2, 1}));
    SceneObject* c = engine.CreateObject("cap");
    auto* cap = c->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    // Height includes both round ends, so the half extent is 1.5 and not 1.5 plus the radius.
    cap->SetHeight(3.0f);
    EXPECT_TRUE(Vec::Equal(cap->bounds().extents, {0.5f, 1.5f, 0.5f}));
    EXPECT_TRUE(Vec::Equal(cap->ClosestPoint({0, 10, 0}), {0, 1.5f, 0}));
    RaycastHit hit;
    // The side is at x 0.5, so a ray from x 5 needs 4.5, and the length of 4.0 below is too short.
    ASSERT_TRUE(cap->Raycast(Ray({5, 0, 0}, Vec::Left()), hit, 100.0f));
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    EXPECT_FALSE(cap->Raycast(Ray({5, 0, 0}, Vec::Left()), hit, 4.0f));
}

}  // namespace

// A static collider's broadphase box follows its pose, except where turning leaves the box as it
// was: a moved or turned collider is found where it stands now and no longer where it stood.
TEST_F(PhysicsTest, AStaticColliderThatMovesOrTurnsIsFoundWhereItNowStands) {
    struct Case {
        const char* name;
        bool box;
        Vector3 center;                // the sphere's local centre
        Vector3 movedTo;               // new position
        float turn;                    // degrees about y
        Vector3 hitAt, missAt;         // x and z of downward rays
    };
    // Each miss lies just outside the new pose or where the shape used to be. The long box, turned
    // 90 degrees, reaches 2 along z but only 0.5 along x, so z 1.8 hits and x 1.8 misses.
    const Case cases[] = {
        {"moved sphere", false, {0, 0, 0}, {5, 0, 0}, 0, {5, 0, 0}, {0, 0, 0}},
        {"sphere spun about its centre", false, {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 0.9f}, {0, 0, 1.2f}},
        {"off-centre sphere turned", false, {3, 0, 0}, {0, 0, 0}, 180, {-3, 0, 0}, {3, 0, 0}},
        {"long box turned", true, {0, 0, 0}, {0, 0, 0}, 90, {0, 0, 1.8f}, {1.8f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = engine.CreateObject(c.name);
        if (c.box) {
            o->AddComponent<BoxCollider>()->SetSize({4, 1, 1});
        } else {
            auto* s = o->AddComponent<SphereCollider>();
            s->SetRadius(1.0f);
            s->SetCenter(c.center);
        }
        // Lets the collider settle in its first pose, so that what follows is a change to a placed
        // collider.
        engine.RunFrames(2);
        o->transform()->SetPositionAndRotation(c.movedTo, Quat::Euler({0, c.turn, 0}));
        RaycastHit hit;
        // The first pass asks before any frame has run, so the query must pick up the new pose
        // itself; the second checks that a step keeps it.
        for (int pass = 0; pass < 2; ++pass) {  // asked at once, then after a step
            SCOPED_TRACE(pass);
            EXPECT_TRUE(Physics::Raycast(c.hitAt + Vector3(0, 10, 0), Vec::Down(), hit));
            EXPECT_FALSE(Physics::Raycast(c.missAt + Vector3(0, 10, 0), Vec::Down(), hit));
            engine.RunFrames(1);
        }
        // Removed at once, so the next case has the world to itself.
        engine.DestroyImmediate(o);
    }
}
