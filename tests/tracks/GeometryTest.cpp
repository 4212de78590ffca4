// Frames under ray hits on bent collider meshes, matrix blends, collider volumes and radii, the
// rotation-vector pair and static batching.
#include "TrackTestUtil.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "tracks/Batch.h"
#include "tracks/ColliderExtension.h"
#include "tracks/MatrixExtension.h"
#include "tracks/RaycastHitExtension.h"
#include "tracks/VectorExtensions.h"

using namespace eng;
using namespace ExtensionMethods;

namespace {

// Checks the frames that RaycastHitExtension builds from a hit, along with matrix blending,
// collider measures, rotation vectors and static batching. Most frame tests make a one-triangle
// collider with FlatCollider, fill in a hit by hand with HitAt, and read tangent, normal, binormal
// and point back out of the matrix from Frame. Two others cast a real ray at a rebuilt track
// piece, which also covers the mesh the piece generates. Frame keeps mesh data in a cache shared
// between calls, so the order of calls matters in the tests that edit a mesh or pass a bad
// triangle index. Vectors are compared per component within a tolerance.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class GeometryTest : public tracktest::TrackTest {
protected:
    // A flat piece of collider: one triangle in the y = 0 plane with tangents +x, normals +y, u = -z.
    MeshCollider* FlatCollider(Vector3 scale) {
        auto mesh = std::make_shared<Mesh>("Flat");
        mesh->SetVertices({{0, 0, -5}, {10, 0, -5}, {0, 0, 5}});
        mesh->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
        mesh->SetTangents({{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}});
        // u is the signed shift along the binormal that brings a hit back to z = 0: a hit at z = 2
        // reads u = -2.
        mesh->SetUV({{5, 0}, {5, 0}, {-5, 0}});
        mesh->SetTriangles({0, 1, 2});
        SceneObject* o = engine->CreateObject("Flat");
        o->transform()->SetLocalScale(scale);
        auto* c = o->AddComponent<MeshCollider>();
        c->SetSharedMesh(mesh);
        return c;
    }
    // A hit at (x, 0, z) in mesh space on that triangle, with its barycentric weights.
    RaycastHit HitAt(MeshCollider* c, float x, float z) {
        RaycastHit h;
        h.collider = c;
        h.transform = c->transform();
        h.triangleIndex = 0;
        // p = b0 * v0 + b1 * v1 + b2 * v2 with v0 = (0, -5), v1 = (10, -5), v2 = (0, 5) in (x, z).
        float b1 = x / 10.0f, b2 = (z + 5.0f) / 10.0f;
        // The weights sum to 1 but may leave the triangle. For (5, 2) they are -0.2, 0.5 and 0.7,
        // and u still comes out linearly as -1 + 2.5 - 3.5 = -2.
        h.barycentricCoordinate = Vector3(1.0f - b1 - b2, b1, b2);
        h.point = c->transform()->TransformPoint(Vector3(x, 0, z));
        h.normal = Vector3(0, 1, 0);
        return h;
    }
};

TEST_F(GeometryTest, LerpEndsAtBothInputs) {
    Matrix4x4 m = Topology::MakeFrame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3});
    Matrix4x4 n = Topology::MakeFrame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {-4, 0, 2});
    EXPECT_EQ(MatrixExtension::Lerp(m, n, 0.0f), m);
    EXPECT_EQ(MatrixExtension::Lerp(m, n, 1.0f), n);
    Matrix4x4 h = MatrixExtension::Lerp(m, n, 0.5f);
    // Indices are column first, then row. The bottom row has to stay 0, 0, 0, 1 for the blend to
    // remain an affine frame.
    EXPECT_EQ(h[3][3], 1.0f);
    EXPECT_EQ(h[0][3], 0.0f);
    // The blend factor is not clamped. At 2 the point goes as far again beyond n: x is 1 + 2 * (-4
    // - 1) = -9.
    ExpectNear(MatrixExtension::Point(MatrixExtension::Lerp(m, n, 2.0f)), {-9, -2, 1});
}

TEST_F(GeometryTest, AFlatPieceFramesItsHitOnTheCentrePlane) {
    RaycastHit h = HitAt(FlatCollider({1, 1, 1}), 5, 2);
    Matrix4x4 f = RaycastHitExtension::Frame(h);
    ExpectNear(MatrixExtension::Tangent(f), {1, 0, 0});
    ExpectNear(MatrixExtension::Normal(f), {0, 1, 0});
    ExpectNear(MatrixExtension::Binormal(f), {0, 0, 1});
    // The hit lies at z = 2 with u = -2, and moving it by u along the +z binormal lands on z = 0.
    ExpectNear(MatrixExtension::Point(f), {5, 0, 0});
}

TEST_F(GeometryTest, AMirroredPieceTurnsItsTangentAndBinormalBack) {
    MeshCollider* c = FlatCollider({-1, 1, 1});
    RaycastHit h = HitAt(c, 5, 2);
    Matrix4x4 f = RaycastHitExtension::Frame(h);
    // The negative x scale turns the mesh's +x tangent into world -x, so the frame has to flip it
    // to keep pointing forward.
    ExpectNear(MatrixExtension::Tangent(f), {1, 0, 0});
    ExpectNear(MatrixExtension::Binormal(f), {0, 0, 1});
    // Flipping the tangent alone would leave a left-handed frame; the cross product shows that the
    // three axes still agree.
    ExpectNear(Vec::Cross(MatrixExtension::Tangent(f), MatrixExtension::Normal(f)), MatrixExtension::Binormal(f));
    // The point is the hit plus column 2 times u (u read in the mirrored vertex order).
    Vector3 point = MatrixExtension::Point(f) - h.point;
    // The shift may only run along the binormal, which is z here, so x and y must not move.
    EXPECT_NEAR(point.x, 0.0f, 1e-5f);
    EXPECT_NEAR(point.y, 0.0f, 1e-5f);
}

TEST_F(GeometryTest, AHitOnABoxFramesFromItsNormal) {
    SceneObject* o = engine->CreateObject("Box");
    RaycastHit h;
    h.collider = o->AddComponent<BoxCollider>();
    h.transform = o->transform();
    h.point = {1, 2, 3};
    h.normal = {0, 0, -1};
    Matrix4x4 f = RaycastHitExtension::Frame(h);
    // A box hit has no mesh tangents or u to read, so the axes are derived from the normal and the
    // point stays at the hit. Tangent cross normal still gives the binormal.
    ExpectNear(MatrixExtension::Tangent(f), {0, -1, 0});
    ExpectNear(MatrixExtension::Normal(f), {0, 0, -1});
    ExpectNear(MatrixExtension::Binormal(f), {1, 0, 0});
    ExpectNear(MatrixExtension::Point(f), {1, 2, 3});
}

TEST_F(GeometryTest, EachMeshIsReadOnceUntilTheCacheIsCleared) {
    MeshCollider* c = FlatCollider({1, 1, 1});
    RaycastHitExtension::Frame(HitAt(c, 1, 1));
    RaycastHitExtension::Frame(HitAt(c, 2, 1));
    EXPECT_EQ(RaycastHitExtension::CachedMeshCount(), 1u);
    // An edit after the first hit is not seen until the cache is cleared.
    auto mesh = c->sharedMesh();
    mesh->SetUV({{0, 0}, {0, 0}, {0, 0}});
    // The cached u of -2 is still in use, so the point lands on the centre plane. After the clear
    // the new u of 0 is read and the point stays at z = 2.
    ExpectNear(MatrixExtension::Point(RaycastHitExtension::Frame(HitAt(c, 5, 2))), {5, 0, 0});
    RaycastHitExtension::ClearMeshCache();
    EXPECT_EQ(RaycastHitExtension::CachedMeshCount(), 0u);
    ExpectNear(MatrixExtension::Point(RaycastHitExtension::Frame(HitAt(c, 5, 2))), {5, 0, 2});
}

TEST_F(GeometryTest, ATriangleOutsideTheListKeepsThePreviousIndices) {
    MeshCollider* c = FlatCollider({1, 1, 1});
    RaycastHit good = HitAt(c, 5, 2);
    // This valid call has to come first, because the bad index falls back on the vertex indices it
    // leaves behind.
    RaycastHitExtension::Frame(good);
    RaycastHit bad = good;
    bad.triangleIndex = 99;
    ExpectNear(MatrixExtension::Point(RaycastHitExtension::Frame(bad)), {5, 0, 0});
}

TEST_F(GeometryTest, ARealRayOnABentColliderGivesTheFrameUnderIt) {
    auto piece = tracktest::MakePiece(*engine, tracktest::Straight({0, 0, 0}, {10, 0, 0}), tracktest::StripSet());
    piece->Rebuild();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(4, 3, 0.5f), Vector3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider, piece->meshCollider.Get());
    Matrix4x4 f = RaycastHitExtension::Frame(hit);
    ExpectNear(MatrixExtension::Tangent(f), {1, 0, 0}, 1e-4f);
    // The ray comes down at z = 0.5, so a point at z = 0 shows that the generated u values lead
    // back to the centre line.
    ExpectNear(MatrixExtension::Point(f), {4, 0, 0}, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, 5.0f, 1e-4f);  // the knots' water speed
    EXPECT_NEAR(hit.textureCoord2.x, 1.0f, 1e-4f);  // ground
}

TEST_F(GeometryTest, AMirroredPieceStillFramesForwardAndOnItsCentrePlane) {
    auto piece = tracktest::MakePiece(*engine, tracktest::Straight({0, 0, 0}, {10, 0, 0}), tracktest::StripSet(), {},
                                      {10, 0, 0});
    // Placed at x = 10 and mirrored, the piece covers world x from 10 down to 0, so the ray at x =
    // 4 meets local x = 6. The scale is set before Rebuild so that the generated mesh can take it
    // into account.
    piece->transform()->SetLocalScale({-1, 1, 1});
    piece->Rebuild();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(4, 3, 0.5f), Vector3(0, -1, 0), hit, 10.0f));
    Matrix4x4 f = RaycastHitExtension::Frame(hit);
    ExpectNear(MatrixExtension::Tangent(f), {1, 0, 0}, 1e-4f);
    ExpectNear(MatrixExtension::Point(f), {4, 0, 0}, 1e-3f);
}

TEST_F(GeometryTest, CollidersVolumesAndRadii) {
    SceneObject* o = engine->CreateObject("Colliders");
    auto* sphere = o->AddComponent<SphereCollider>();
    sphere->SetRadius(1.0f);
    sphere->SetCenter({0, 1, 0});
    EXPECT_NEAR(ColliderExtension::Volume(*sphere), 4.18879f, 1e-5f);
    EXPECT_EQ(ColliderExtension::Radius(*sphere), 1.0f);
    ExpectNear(ColliderExtension::Center(*sphere), {0, 1, 0});
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    EXPECT_NEAR(ColliderExtension::Radius(*box), 1.0f, 1e-5f);
    // 8 * 0.5235988 is 4.18879, the volume of the unit sphere above and not the box's full 8. The
    // capsule below comes to the same value.
    EXPECT_NEAR(ColliderExtension::Volume(*box), 8.0f * 0.5235988f, 1e-5f);
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->SetRadius(1.0f);
    capsule->SetHeight(2.0f);
    EXPECT_NEAR(ColliderExtension::Radius(*capsule), 1.0f, 1e-5f);
    EXPECT_NEAR(ColliderExtension::Volume(*capsule), 2.0f * 2.094395f, 1e-5f);
}

TEST_F(GeometryTest, RotationVectorsAndQuaternions) {
    // A zero vector has no axis to normalise, so it must give the exact identity and not a
    // division by zero.
    Quaternion q = Vector3Extension::Quaternion({0, 0, 0});
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    Vector3 a(0.1f, -0.2f, 0.05f);
    // Turning the vector into a quaternion and back must return it, so the two functions have to
    // agree on scale and sign.
    ExpectNear(QuaternionExtension::AngularMomentum(Vector3Extension::Quaternion(a)), a, 1e-5f);
    ExpectNear(Vector3Extension::Mul({1, 2, 3}, {-1, 0.5f, 2}), {-1, 1, 6});
}

TEST_F(GeometryTest, BatchCombinesItsSubtreeOrTheListedObjects) {
    auto cube = std::make_shared<Mesh>("Tri");
    cube->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    cube->SetTriangles({0, 1, 2});
    auto mat = std::make_shared<Material>("M");
    auto drawn = [&](SceneObject* parent, const char* name) {
        SceneObject* o = engine->CreateObject(name, parent->transform());
        o->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
        return o;
    };
    SceneObject* all = engine->CreateObject("All");
    drawn(all, "A");
    drawn(all, "B");
    all->AddComponent<Batch>();
    SceneObject* none = engine->CreateObject("None");
    drawn(none, "C");
    // An explicitly empty list differs from no list at all: nothing is merged, whereas a batch
    // without a list takes its whole subtree.
    none->AddComponent<Batch>()->SetBatchChildren({});
    engine->RunFrames(1);
    auto countEnabled = [](SceneObject* root) {
        int n = 0;
        for (auto* r : root->GetComponentsInChildren<MeshRenderer>()) n += r->enabled();
        return n;
    };
    EXPECT_EQ(countEnabled(all), 1);  // one merged renderer in place of two
    EXPECT_EQ(countEnabled(none), 1);
    // Still only C, so no merged object was added under this parent.
    EXPECT_EQ(none->transform()->childCount(), 1);
}

}  // namespace
