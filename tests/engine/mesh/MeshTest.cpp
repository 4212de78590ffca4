// Mesh asset, bounds, combining, loaders, filter and renderer data.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/mesh/Bounds.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshLoader.h"
#include "engine/mesh/MeshRenderer.h"

using namespace eng;

namespace {

// One triangle whose first corner sits at the given x, so sources can be told apart after
// combining. The index order 0, 2, 1 is clockwise seen from -z and agrees with the normals;
// changing one without the other breaks the normal test.
std::shared_ptr<Mesh> Triangle(const char* name, float x) {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices({{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->SetUV({{0, 0}, {1, 0}, {0, 1}});
    m->SetTriangles({0, 2, 1});
    return m;
}

TEST(BoundsTest, EncapsulateContainsRayAndClosestPoint) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));  // faces are inside
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // The box was -1 to 1 on each axis. The new point stretches max x to 3 and leaves min alone,
    // so the centre moves to (-1 + 3) / 2 = 1.
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_TRUE(Vec::Equal(b.min(), {-1, -1, -1}));
    EXPECT_TRUE(Vec::Equal(b.max(), {3, 1, 1}));
    EXPECT_TRUE(Vec::Equal(b.center, {1, 0, 0}));
    struct RayCase {
        Ray ray;
        bool hit;
        float distance;
    } rays[] = {
        {Ray({-5, 0, 0}, {1, 0, 0}), true, 4.0f},
        {Ray({1, 0, 0}, {0, 1, 0}), true, 0.0f},  // from inside
        {Ray({-5, 2, 0}, {1, 0, 0}), false, 0.0f},
        {Ray({-5, 0, 0}, {-1, 0, 0}), false, 0.0f},
    };
    // The first ray meets the face at x = -1 after 4 units. The third passes at y = 2, above the
    // top at 1, and the last points away from the box. The distance is compared on a hit alone.
    for (const RayCase& r : rays) {
        float d = -1.0f;
        EXPECT_EQ(b.IntersectRay(r.ray, &d), r.hit);
        if (r.hit) {
            EXPECT_NEAR(d, r.distance, 1e-5f);
        }
    }
    EXPECT_TRUE(Vec::Equal(b.ClosestPoint({10, 10, 0}), {3, 1, 0}));
    EXPECT_TRUE(Vec::Equal(b.ClosestPoint({0.5f, 0, 0}), {0.5f, 0, 0}));
    // A quarter turn about y swaps the x and z extents, so (2, 1, 1) becomes (1, 1, 2). The offset
    // moves the centre and leaves the extents as they are.
    Bounds moved = b.Transformed(Mat::TRS({0, 5, 0}, Quat::Euler(0, 90, 0), Vec::One()));
    EXPECT_TRUE(Vec::Equal(moved.extents, {1, 1, 2}));
}

TEST(MeshTest, TrianglesAreValidatedAndBoundsRecomputed) {
    LogCapture log;
    Mesh m("m");
    m.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 3, -1}});
    m.SetSubMeshCount(2);
    EXPECT_TRUE(m.SetTriangles({0, 1, 2}, 0));
    EXPECT_FALSE(m.SetTriangles({0, 1}, 1));      // not a multiple of 3
    EXPECT_FALSE(m.SetTriangles({0, 1, 3}, 1));   // index out of range
    EXPECT_FALSE(m.SetTriangles({0, 1, 2}, 5));   // no such sub-mesh
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    // A rejected list leaves the sub-mesh as it was, here still empty.
    EXPECT_TRUE(m.GetTriangles(1).empty());
    // The bounds already fit the vertices, although the test never asks for a recalculation.
    EXPECT_TRUE(Vec::Equal(m.bounds().min(), {0, 0, -1}));
    EXPECT_TRUE(Vec::Equal(m.bounds().max(), {2, 3, 0}));
    // The version has to rise on a write so that a holder of the mesh can tell that its data
    // changed.
    uint64_t v = m.version();
    m.SetUV2({{0, 0}, {0, 0}, {0, 0}});
    EXPECT_GT(m.version(), v);
    // One colour for three vertices is taken by the setter; the mismatch shows up in Validate.
    m.SetColors({Color(1.0f)});
    EXPECT_FALSE(m.Validate().empty());
}

TEST(MeshTest, RecalculateNormalsFacesTheClockwiseSide) {
    auto m = Triangle("t", 0);
    // Clears the authored normals first, so the result can come from the triangle alone.
    m->SetNormals({});
    m->RecalculateNormals();
    ASSERT_EQ(m->normals().size(), 3u);
    // (0,0,0) (0,1,0) (1,0,0) is clockwise seen from -z.
    EXPECT_TRUE(Vec::Equal(m->normals()[0], {0, 0, -1}));
}

TEST(MeshTest, CombineMergedKeepsInputOrderAndAppliesMatrices) {
    auto a = Triangle("a", 0), b = Triangle("b", 10);
    b->SetColors({Color(0.5f), Color(0.5f), Color(0.5f)});
    Mesh out("out");
    // The first source is lifted by 5. The second is turned half a circle about y, which takes its
    // x range of 10 to 11 to -11 to -10.
    ASSERT_TRUE(out.CombineMeshes({{a, 0, Mat::TRS({0, 5, 0}, Quat::Identity(), Vec::One())},
                                   {b, 0, Mat::TRS({0, 0, 0}, Quat::Euler(0, 180, 0), Vec::One())}}));
    ASSERT_EQ(out.vertexCount(), 6);
    EXPECT_EQ(out.subMeshCount(), 1);
    EXPECT_TRUE(Vec::Equal(out.vertices()[0], {0, 5, 0}));
    EXPECT_TRUE(Vec::Equal(out.vertices()[3], {-10, 0, 0}));
    // The second source's indices are shifted by the three vertices before it: 0, 2, 1 becomes 3,
    // 5, 4.
    EXPECT_EQ(out.GetTriangles(0), (std::vector<int>{0, 2, 1, 3, 5, 4}));
    // The turned normal turns with it; a source without colours gets white.
    EXPECT_TRUE(Vec::Equal(out.normals()[3], {0, 0, 1}));
    EXPECT_EQ(out.colors()[0], Color(1.0f));
    EXPECT_EQ(out.colors()[3], Color(0.5f));
    EXPECT_TRUE(Vec::Equal(out.bounds().min(), {-11, 0, 0}));
}

TEST(MeshTest, CombinePerSourceGivesOneSubMeshEachAndRefillsInPlace) {
    auto a = Triangle("a", 0), b = Triangle("b", 10);
    auto target = std::make_shared<Mesh>("Track Mesh");
    Mesh* before = target.get();
    // Passing false keeps one sub-mesh per source. The vertices still share one buffer, so the
    // second sub-mesh starts at index 3.
    ASSERT_TRUE(target->CombineMeshes({{a, 0, Matrix4x4(1.0f)}, {b, 0, Matrix4x4(1.0f)}}, false));
    EXPECT_EQ(target->subMeshCount(), 2);
    EXPECT_EQ(target->GetTriangles(1), (std::vector<int>{3, 5, 4}));
    EXPECT_EQ(target->triangles().size(), 6u);
    uint64_t v = target->version();
    // Combining again replaces the old content and does not append to it: six vertices become
    // three. The name survives, and the higher version marks the change.
    ASSERT_TRUE(target->CombineMeshes({{b, 0, Matrix4x4(1.0f)}}, true));
    EXPECT_EQ(target.get(), before);
    EXPECT_EQ(target->name, "Track Mesh");
    EXPECT_EQ(target->vertexCount(), 3);
    EXPECT_GT(target->version(), v);
    LogCapture log;
    // A null source fails, and so does sub-mesh 3 of a mesh that has one.
    EXPECT_FALSE(target->CombineMeshes({{nullptr, 0, Matrix4x4(1.0f)}}));
    EXPECT_FALSE(target->CombineMeshes({{a, 3, Matrix4x4(1.0f)}}));
    EXPECT_EQ(target->vertexCount(), 3);  // a failed combine leaves the mesh as it was
}

TEST(MeshTest, BlendShapesApplyByPercentWeight) {
    auto m = Triangle("face", 0);
    EXPECT_TRUE(m->AddBlendShapeFrame("Smile", {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}));
    // A shape name can be added once, and a shape needs one delta per vertex, so the single delta
    // below is refused too.
    EXPECT_FALSE(m->AddBlendShapeFrame("Smile", {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}));
    EXPECT_FALSE(m->AddBlendShapeFrame("Short", {{0, 1, 0}}));
    EXPECT_EQ(m->GetBlendShapeIndex("Smile"), 0);
    std::vector<Vector3> v, n;
    // Weights run in percent, so 50 moves the first vertex by half of its delta: 1 * 0.5 = 0.5.
    m->ApplyBlendShapes({50.0f}, v, n);
    EXPECT_TRUE(Vec::Equal(v[0], {0, 0.5f, 0}));
    EXPECT_TRUE(Vec::Equal(v[1], {1, 0, 0}));
}

TEST(MeshLoaderTest, ObjFacesSubMeshesAndErrors) {
    const char* obj =
        "# two quads\nv 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "usemtl water\nf 1/1 2/2 3/3 4/4\nusemtl rim\nf -4/1 -2/3 -3/2\n";
    // Each usemtl starts a sub-mesh. The quad is split into two triangles, giving 6 indices.
    // Negative indices count back from the last vertex, so with four vertices -4, -2, -3 mean 1,
    // 3, 2.
    auto m = MeshLoader::FromObj(obj, "pool");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->subMeshCount(), 2);
    EXPECT_EQ(m->GetTriangles(0).size(), 6u);
    EXPECT_EQ(m->GetTriangles(1).size(), 3u);
    EXPECT_EQ(m->uv().size(), static_cast<size_t>(m->vertexCount()));
    // The text has no normals, so the loader supplies them.
    EXPECT_EQ(m->normals().size(), static_cast<size_t>(m->vertexCount()));
    LogCapture log;
    // In order: a face naming vertices that do not exist, a vertex with two numbers, a value that
    // is not a number, index 0 where counting starts at 1, empty text, and a face without corners.
    for (const char* bad : {"v 0 0 0\nf 1 2 3\n", "v 0 0\n", "v 0 0 nan\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
                            "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", "", "f\n"}) {
        EXPECT_FALSE(MeshLoader::FromObj(bad, "bad")) << bad;
    }
    // A lower limit, since one bad text may log more than one error.
    EXPECT_GE(log.Count(LogLevel::Error), 6u);
}

TEST(MeshLoaderTest, JsonRoundTripAndRejection) {
    auto m = Triangle("tri", 2);
    m->SetUV2({{0, 1}, {0, 2}, {0, 3}});
    auto back = MeshLoader::FromJson(MeshLoader::ToJson(*m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "tri");
    EXPECT_EQ(back->vertices(), m->vertices());
    EXPECT_EQ(back->uv2(), m->uv2());
    EXPECT_EQ(back->GetTriangles(0), m->GetTriangles(0));
    LogCapture log;
    // In order: a root that is not an object, no sub-meshes, a vertex with two numbers, an index
    // past the single vertex, two normals for one vertex, a fractional index, and text that is not
    // JSON.
    for (const char* bad : {"[]", "{\"vertices\": [[0,0,0]]}", "{\"vertices\": [[0,0]], \"subMeshes\": []}",
                            "{\"vertices\": [[0,0,0]], \"subMeshes\": [[0,0,1]]}",
                            "{\"vertices\": [[0,0,0]], \"normals\": [[0,0,1],[0,0,1]], \"subMeshes\": []}",
                            "{\"vertices\": [[0,0,0]], \"subMeshes\": [[0, 0.5, 0]]}", "not json"}) {
        EXPECT_FALSE(MeshLoader::FromJson(bad)) << bad;
    }
}

TEST(MeshComponentsTest, FilterInstanceCopyAndRendererWorldBounds) {
    Engine engine;
    SceneObject* o = engine.CreateObject("piece");
    o->transform()->SetPosition({10, 0, 0});
    o->transform()->SetLocalScale({2, 2, 2});
    auto* filter = o->AddComponent<MeshFilter>();
    auto shared = Triangle("seg", 0);
    filter->SetSharedMesh(shared);
    auto* renderer = o->AddComponent<MeshRenderer>();
    // World bounds apply scale, then position: x runs from 10 + 0 * 2 = 10 to 10 + 1 * 2 = 12.
    Bounds b = renderer->bounds();
    EXPECT_TRUE(Vec::Equal(b.min(), {10, 0, 0}));
    EXPECT_TRUE(Vec::Equal(b.max(), {12, 2, 0}));
    // The first call makes a private copy with equal vertices, so edits through it stay off the
    // shared mesh.
    auto own = filter->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->vertices(), shared->vertices());
    EXPECT_EQ(filter->mesh(), own);  // copied once
    auto mat = std::make_shared<Material>("Water");
    mat->SetFloat("_GhostFade", 0.5f);
    renderer->SetSharedMaterials({mat, nullptr});
    // This call gives the renderer its own copies, values included. The null entry keeps its slot,
    // and the offset written below must not reach the shared material.
    auto& mine = renderer->GetMaterials();
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_NE(mine[0], mat);
    EXPECT_EQ(mine[0]->GetFloat("_GhostFade"), 0.5f);
    mine[0]->SetTextureOffset("_MainTex", {0.25f, 0});
    EXPECT_EQ(mat->GetTextureOffset("_MainTex"), Vector2(0.0f));
}

// A shared asset assigned after the renderer made its copies is copied again before any write.
TEST(MeshComponentsTest, RendererNeverWritesASharedMaterialSetLater) {
    Engine engine;
    auto* r = engine.CreateObject("Prop")->AddComponent<MeshRenderer>();
    auto first = std::make_shared<Material>("First");
    auto later = std::make_shared<Material>("Later");
    r->SetSharedMaterial(first);
    auto own = r->material();
    EXPECT_NE(own, first);
    EXPECT_EQ(r->material(), own) << "copied once";
    // This makes the earlier private copy out of date. The next material call has to copy the new
    // asset, or the colour write would land on it or on the old copy.
    r->SetSharedMaterial(later);
    r->material()->color = Color(1, 0, 0, 1);
    EXPECT_EQ(later->color, Color(1.0f));
    // A material given as the renderer's own is used as it is.
    auto given = std::make_shared<Material>("Given");
    r->SetMaterial(given);
    EXPECT_EQ(r->material(), given);
}

}  // namespace
