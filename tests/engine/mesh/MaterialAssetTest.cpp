// Material assets read from their files, flowing textures, and static batching of meshes that never move.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/mesh/MaterialLoader.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/mesh/StaticBatching.h"

namespace eng {
namespace {

TEST(MaterialAssetTest, AFileGivesColourTextureTilingFlowAndParameters) {
    auto m = MaterialLoader::FromJson(
        R"({"name":"Water","shader":"Standard","color":"#3366FF","mainTexture":"Textures/w","textureScale":[2,1],)"
        R"("textureScroll":[-0.5,0.25],"renderQueue":2100,"floats":{"_GhostFade":0.5},"colors":{"_EmissionColor":[0,0,1]}})",
        "test");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Water");
    // The last two hex digits are FF, which is 255 / 255 = 1.
    EXPECT_NEAR(m->color.b, 1.0f, 1e-5f);
    EXPECT_EQ(m->mainTexture, "Textures/w");
    EXPECT_EQ(m->GetTextureScale("_MainTex"), Vector2(2, 1));
    EXPECT_EQ(m->GetTextureScroll("_MainTex"), Vector2(-0.5f, 0.25f));
    EXPECT_EQ(m->renderQueue, 2100);
    EXPECT_EQ(m->GetFloat("_GhostFade"), 0.5f);
    // The file gives three components, and the missing alpha becomes 1.
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0, 0, 1, 1));
    LogCapture log;
    // In order: a root that is not an object, text that is not JSON, a colour with too few
    // numbers, a scroll with a text component, and a float given as text. Each must return null
    // and log one error, which makes the five counted below.
    for (const char* bad : {"[]", "nope", R"({"color":[1]})", R"({"textureScroll":[1,"x"]})", R"({"floats":{"a":"b"}})"})
        EXPECT_EQ(MaterialLoader::FromJson(bad, "bad"), nullptr) << bad;
    EXPECT_EQ(log.Count(LogLevel::Error), 5u);
}

TEST(MaterialAssetTest, AFlowingTextureMovesWithTimeAndStaysInTheUnitRange) {
    Material m("Water");
    m.SetTextureOffset("_MainTex", {0.25f, 0.0f});
    EXPECT_EQ(m.DrawnTextureOffset("_MainTex", 100.0), Vector2(0.25f, 0.0f));  // no flow: the set offset
    m.SetTextureScroll("_MainTex", {-0.5f, 0.1f});
    // 0.25 - 0.5 * 1 = -0.25, which wraps up to 0.75 and not to a negative offset.
    Vector2 a = m.DrawnTextureOffset("_MainTex", 1.0);
    EXPECT_NEAR(a.x, 0.75f, 1e-5f);
    EXPECT_NEAR(a.y, 0.1f, 1e-5f);
    // After a long run the raw offset is 0.25 - 5000000.25 = -5000000, a whole number, so the
    // wrapped value belongs at 0 and must not come out as 1. Time is passed as a double because a
    // float this large cannot hold the half second.
    Vector2 far = m.DrawnTextureOffset("_MainTex", 1.0e7 + 0.5);
    EXPECT_GE(far.x, 0.0f);
    EXPECT_LT(far.x, 1.0f);
    auto copy = m.Clone();
    EXPECT_EQ(copy->GetTextureScroll("_MainTex"), Vector2(-0.5f, 0.1f));
}

TEST(MaterialAssetTest, RenderersTakeTheirMaterialsFromFiles) {
    Engine engine;
    SceneObject* o = engine.CreateObject("R");
    auto* r = o->AddComponent<MeshRenderer>();
    // A null entry is accepted and keeps its slot, so material indices do not shift.
    ASSERT_TRUE(Reflection::SetFieldJson(*r, "sharedMaterials", nlohmann::json::array({nullptr})));
    EXPECT_EQ(r->sharedMaterials().size(), 1u);
}

TEST(StaticBatchingTest, MeshesSharingAMaterialMergeUnderTheRoot) {
    Engine engine;
    auto tri = std::make_shared<Mesh>("Tri");
    tri->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    tri->SetTriangles({0, 1, 2});
    auto red = std::make_shared<Material>("Red"), blue = std::make_shared<Material>("Blue");
    SceneObject* root = engine.CreateObject("Root");
    // The root is away from the origin so that world and root space give different numbers in the
    // vertex check below.
    root->transform()->SetPosition({10, 0, 0});
    auto add = [&](Vector3 at, std::shared_ptr<Material> m) {
        SceneObject* o = engine.CreateObject("Part", root->transform());
        o->transform()->SetPosition(at);
        o->AddComponent<MeshFilter>()->SetSharedMesh(tri);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(m));
        return o;
    };
    // The two red parts can share one mesh; the blue one has a different material and has to stay
    // separate.
    add({10, 0, 0}, red);
    add({12, 0, 0}, red);
    add({14, 0, 0}, blue);
    EXPECT_EQ(StaticBatching::Combine(root), 2);
    int enabled = 0;
    std::shared_ptr<Mesh> merged;
    for (auto* r : root->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled()) continue;
        ++enabled;
        if (r->sharedMaterial() == red) merged = r->filter()->sharedMesh();
    }
    EXPECT_EQ(enabled, 2);
    ASSERT_NE(merged, nullptr);
    // Two triangles of three vertices. Index 3 is the first vertex of the second red part, at
    // world x 12, which is 12 - 10 = 2 from the root.
    EXPECT_EQ(merged->vertexCount(), 6);
    EXPECT_EQ(merged->vertices()[3], Vector3(2, 0, 0));  // in the root's space
    EXPECT_EQ(StaticBatching::Combine(nullptr), 0);
}

}  // namespace
}  // namespace eng
