#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/mesh/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/GLInstancing.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLShaders.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "GLWindowTest.h"
#include "engine/ui/Texture2D.h"

namespace eng {
namespace {

class BatchedDrawTest : public testing::GLWindowTest {
protected:
    void SetUp() override {
        GLWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gl = static_cast<GLRenderer*>(rs->backend());
        RenderSettings::Reset();
    }
    void TearDown() override {
        RenderSettings::Reset();
        GLWindowTest::TearDown();
    }
    std::shared_ptr<Texture2D> Shoot(const std::string& name) {
        std::string png = std::filesystem::temp_directory_path().string() + "/sp-batched-" + std::to_string(getpid()) +
                          "-" + name + ".png";
        auto t = ShootTo(png);
        if (!getenv("KEEP")) std::filesystem::remove(png);
        return t;
    }
    static int DifferingPixels(const Texture2D& a, const Texture2D& b) {
        int differ = 0;
        for (size_t p = 0; p + 3 < a.pixels().size() && p + 3 < b.pixels().size(); p += 4)
            differ += a.pixels()[p] != b.pixels()[p] || a.pixels()[p + 1] != b.pixels()[p + 1] ||
                      a.pixels()[p + 2] != b.pixels()[p + 2];
        return differ;
    }
    // A small closed wedge, each face its own shade of vertex colour when `colored`.
    static std::shared_ptr<Mesh> Wedge(bool colored) {
        auto m = std::make_shared<Mesh>("Wedge");
        std::vector<Vector3> v = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 0.8f, -0.5f}, {0, 0.8f, 0.5f}};
        std::vector<int> t = {0, 2, 1, 0, 3, 2, 0, 1, 4, 3, 5, 2, 0, 4, 5, 0, 5, 3, 1, 2, 5, 1, 5, 4};
        std::vector<Color> c;
        for (size_t i = 0; i < v.size(); ++i) c.push_back(Color(0.4f + 0.1f * i, 0.9f - 0.1f * i, 0.5f, 1.0f));
        m->SetVertices(v);
        if (colored) m->SetColors(c);
        m->SetTriangles(t);
        m->RecalculateNormals();
        m->RecalculateBounds();
        return m;
    }
    SceneObject* Place(const std::shared_ptr<Mesh>& mesh, std::vector<std::shared_ptr<Material>> mats, Vector3 at,
                       Vector3 euler, Vector3 scale) {
        SceneObject* o = engine.CreateObject("Copy");
        o->transform()->SetPosition(at);
        o->transform()->SetRotation(Quat::Euler(euler.x, euler.y, euler.z));
        o->transform()->SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        o->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(mats));
        return o;
    }
    GLRenderer* gl = nullptr;
};

TEST(GLInstancingSourceTest, OnlyTheTwoMatricesTurnIntoInstanceInputs) {
    std::string plain = GLShaderSource::kMeshVertex;
    std::string inst = GLInstancing::InstancedVertex(plain);
    ASSERT_FALSE(inst.empty());
    EXPECT_EQ(inst.find("uniform mat4 uModel;"), std::string::npos);
    EXPECT_NE(inst.find("layout(location = 4) in mat4 uModel;"), std::string::npos);
    EXPECT_NE(inst.find("layout(location = 8) in mat3 uNormalMat;"), std::string::npos);
    EXPECT_EQ(inst.size() - plain.size(), std::string("layout(location = 4) in").size() * 2 - std::string("uniform").size() * 2);
    // A source that declares them otherwise is not drawn instanced.
    EXPECT_TRUE(GLInstancing::InstancedVertex("uniform mat3 uNormalMat;\nvoid main() {}").empty());
    EXPECT_TRUE(GLInstancing::InstancedVertex("uniform mat4 uModel;\nuniform mat4 uModel;\nuniform mat3 uNormalMat;").empty());
}

// Copies of a mesh in one material (turned, scaled unevenly, mirrored, some culling their back, with vertex
// colours or without, lit, fogged, with and without shadows) look the same drawn together as one by one,
// while see-through copies and meshes of their own stay single draws.
TEST_F(BatchedDrawTest, CopiesDrawnTogetherLookAsDrawnOneByOne) {
    RenderSettings::hasSkybox = true;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 4.0f;
    RenderSettings::fogEndDistance = 40.0f;
    SceneObject* sun = engine.CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    sun->transform()->SetRotation(Quat::Euler(55.0f, 20.0f, 0.0f));
    SceneObject* eye = engine.CreateObject("Eye");
    eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0.0f, 3.0f, -9.0f});
    eye->transform()->SetRotation(Quat::Euler(15.0f, 0.0f, 0.0f));

    auto plain = Wedge(false), colored = Wedge(true);
    auto matA = std::make_shared<Material>("A", "Standard");
    matA->color = Color(0.9f, 0.6f, 0.2f, 1.0f);
    auto culled = std::make_shared<Material>("Culled", "Standard");
    culled->color = Color(0.3f, 0.7f, 0.9f, 1.0f);
    culled->SetFloat("_Cull", 2.0f);
    auto unlit = std::make_shared<Material>("Unlit", "Unlit/Color");
    unlit->color = Color(0.8f, 0.2f, 0.6f, 1.0f);
    auto glass = std::make_shared<Material>("Glass", "Standard");
    glass->color = Color(1.0f, 1.0f, 1.0f, 0.5f);
    auto ground = std::make_shared<Material>("Ground", "Standard");
    ground->color = Color(0.4f, 0.8f, 0.4f, 1.0f);
    auto groundMesh = Wedge(false);
    Place(groundMesh, {ground}, {0.0f, -1.2f, 4.0f}, {0.0f, 0.0f, 0.0f}, {30.0f, 0.5f, 30.0f});
    for (int i = 0; i < 12; ++i) {
        float x = -5.0f + static_cast<float>(i % 6) * 2.0f, z = static_cast<float>(i / 6) * 3.0f;
        Vector3 scale(1.0f + 0.1f * i, 1.0f + 0.05f * (i % 3), 0.7f + 0.08f * i);
        Place(plain, {matA}, {x, 0.0f, z}, {5.0f * i, 30.0f * i, 3.0f * i}, scale);
        Vector3 mirrored = i % 2 ? Vector3(-scale.x, scale.y, scale.z) : scale;
        Place(plain, {culled}, {x + 0.8f, 1.3f, z + 1.0f}, {10.0f * i, 45.0f * i, 0.0f}, mirrored);
        Place(colored, {unlit}, {x, 2.5f, z + 0.5f}, {0.0f, 20.0f * i, 8.0f * i}, scale * 0.6f);
        Place(colored, {matA}, {x + 0.4f, -0.5f, z - 1.5f}, {0.0f, 15.0f * i, 0.0f}, scale * 0.5f);
        if (i < 4) Place(plain, {glass}, {x + 1.0f, 0.5f, z - 2.5f}, {0.0f, 30.0f * i, 0.0f}, scale);
    }
    // The first frame uploads what the scene holds.
    engine.RunFrames(1);
    for (bool shadows : {false, true}) {
        SCOPED_TRACE(shadows ? "with shadows" : "without shadows");
        light->shadows = shadows ? LightShadows::Soft : LightShadows::None;
        gl->SetInstancing(true);
        auto together = Shoot(shadows ? "together-shadows" : "together");
        GLRenderer::FrameCounts withCopies = gl->lastFrameCounts();
        gl->SetInstancing(false);
        auto alone = Shoot(shadows ? "alone-shadows" : "alone");
        GLRenderer::FrameCounts single = gl->lastFrameCounts();
        gl->SetInstancing(true);
        ASSERT_NE(together, nullptr);
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(DifferingPixels(*together, *alone), 0);
        // Every copy is drawn either way; one by one there is a draw for each.
        EXPECT_EQ(withCopies.meshIndices, single.meshIndices);
        EXPECT_EQ(single.meshDraws, 1 + 12 * 4 + 4);
        // Together: the ground, one draw per opaque group (the culled ones in two windings) and the glass alone.
        EXPECT_EQ(withCopies.meshDraws, 1 + 5 + 4);
        EXPECT_EQ(withCopies.instancedItems, 12 * 4);
        // The picture holds the copies: more than the sky and the ground.
        int lit = 0;
        for (size_t p = 0; p < together->pixels().size(); p += 4) lit += together->pixels()[p] > 150 && together->pixels()[p + 2] < 120;
        EXPECT_GT(lit, 500);
    }
}

// A mesh edited every frame (as a skinned one is) fills its index buffer again only when its triangles
// change, and looks as a fresh mesh with the same arrays does.
TEST_F(BatchedDrawTest, AnEditThatMovesOnlyVerticesLeavesTheIndicesAsUploaded) {
    SceneObject* eye = engine.CreateObject("Eye");
    eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0.0f, 0.5f, -4.0f});
    auto mat = std::make_shared<Material>("M", "Standard");
    mat->color = Color(0.9f, 0.5f, 0.2f, 1.0f);
    auto mesh = Wedge(true);
    SceneObject* o = Place(mesh, {mat}, {0.0f, 0.0f, 0.0f}, {0.0f, 30.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    engine.RunFrames(1);
    auto bend = [&](float by) {
        std::vector<Vector3> v = mesh->vertices();
        for (Vector3& p : v) p.y += by * p.x;
        mesh->SetVertices(std::move(v));
    };
    std::vector<int> uploads;
    for (int f = 0; f < 4; ++f) {
        bend(0.1f);
        engine.RunFrames(1);
        uploads.push_back(gl->lastFrameCounts().indexUploads);
    }
    // The first edit after the first upload fills it again (nothing kept to compare yet), later ones do not.
    EXPECT_EQ(uploads, (std::vector<int>{1, 0, 0, 0}));
    // Other triangles: filled again, and drawn as they now are.
    std::vector<int> t = mesh->GetTriangles(0);
    t.resize(t.size() - 6);
    mesh->SetTriangles(t, 0);
    bend(0.1f);
    auto edited = Shoot("edited");
    EXPECT_EQ(gl->lastFrameCounts().indexUploads, 1);
    auto fresh = std::make_shared<Mesh>("Fresh");
    fresh->SetVertices(mesh->vertices());
    fresh->SetNormals(mesh->normals());
    fresh->SetColors(mesh->colors());
    fresh->SetTriangles(t);
    fresh->RecalculateBounds();
    o->GetComponent<MeshFilter>()->SetSharedMesh(fresh);
    auto again = Shoot("fresh");
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(DifferingPixels(*edited, *again), 0);
}

// A mesh seen from both sides is lit by the side facing the camera whatever was drawn before it: after a
// mirrored copy whose material culls, the winding that tells its sides apart is the plain one again.
TEST_F(BatchedDrawTest, BothSidedMeshAfterAMirroredCulledOneIsLitAsAlone) {
    gl->SetInstancing(false);
    SceneObject* sun = engine.CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    sun->transform()->SetRotation(Quat::Euler(40.0f, 10.0f, 0.0f));
    SceneObject* eye = engine.CreateObject("Eye");
    eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0.0f, 1.0f, -6.0f});
    auto culled = std::make_shared<Material>("Culled", "Standard");
    culled->SetFloat("_Cull", 2.0f);
    auto both = std::make_shared<Material>("Both", "Standard");
    both->color = Color(0.9f, 0.7f, 0.3f, 1.0f);
    // Nearer, so drawn first: a mirrored wedge to the left; behind it to the right, a wedge seen from both sides.
    SceneObject* mirrored = Place(Wedge(false), {culled}, {-2.0f, 0.0f, 0.0f}, {0.0f, 20.0f, 0.0f}, {-1.0f, 1.0f, 1.0f});
    Place(Wedge(false), {both}, {1.5f, 0.0f, 3.0f}, {0.0f, 40.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    engine.RunFrames(1);
    auto after = Shoot("after-mirrored");
    mirrored->SetActive(false);
    auto alone = Shoot("both-alone");
    ASSERT_NE(after, nullptr);
    ASSERT_NE(alone, nullptr);
    // Only the mirrored wedge's own pixels differ: the right half is the same.
    int differ = 0;
    for (int y = 0; y < after->height(); ++y)
        for (int x = after->width() / 2; x < after->width(); ++x) differ += after->GetPixel(x, y) != alone->GetPixel(x, y);
    EXPECT_EQ(differ, 0);
}

// A long ribbon (a coil that passes in front of itself, and behind the camera) is drawn without the runs of
// its triangles that lie wholly outside the view: the same picture as drawn whole, opaque or see-through,
// straight, turned, or mirrored.
TEST_F(BatchedDrawTest, RunsOfALongMeshOutsideTheViewAreLeftOutWithThePictureAsDrawnWhole) {
    gl->SetInstancing(false);
    RenderSettings::hasSkybox = true;
    SceneObject* sun = engine.CreateObject("Sun");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    sun->transform()->SetRotation(Quat::Euler(50.0f, 30.0f, 0.0f));
    SceneObject* eye = engine.CreateObject("Eye");
    eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0.0f, 1.0f, 0.0f});
    // A ribbon wound three times round the camera's height, rising: about 2,000 triangles in order.
    auto coil = std::make_shared<Mesh>("Coil");
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<int> t;
    const int steps = 1000;
    for (int i = 0; i <= steps; ++i) {
        float a = 6.0f * Mathf::PI * static_cast<float>(i) / steps, r = 5.0f + 0.002f * i, y = -2.0f + 0.005f * i;
        v.emplace_back(r * std::cos(a), y, r * std::sin(a));
        v.emplace_back(r * std::cos(a), y + 0.6f, r * std::sin(a));
        c.emplace_back(0.3f + 0.7f * i / steps, 0.5f, 1.0f - 0.6f * i / steps, 1.0f);
        c.push_back(c.back());
        if (i > 0) t.insert(t.end(), {2 * i - 2, 2 * i - 1, 2 * i, 2 * i - 1, 2 * i + 1, 2 * i});
    }
    coil->SetVertices(v);
    coil->SetColors(c);
    coil->SetTriangles(t);
    coil->RecalculateNormals();
    coil->RecalculateBounds();
    auto solid = std::make_shared<Material>("Solid", "Standard");
    auto glass = std::make_shared<Material>("Glass", "Standard");
    glass->color = Color(1.0f, 1.0f, 1.0f, 0.45f);
    SceneObject* a = Place(coil, {solid}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    SceneObject* b = Place(coil, {glass}, {0.5f, 0.3f, 0.2f}, {0.0f, 40.0f, 4.0f}, {-0.8f, 1.0f, 0.8f});
    engine.RunFrames(1);
    struct Case {
        const char* name;
        Vector3 euler;
    };
    for (const Case& k : {Case{"ahead", {10.0f, 0.0f, 0.0f}}, Case{"turned", {-5.0f, 130.0f, 0.0f}}, Case{"down", {60.0f, 250.0f, 0.0f}}}) {
        SCOPED_TRACE(k.name);
        eye->transform()->SetRotation(Quat::Euler(k.euler.x, k.euler.y, k.euler.z));
        gl->SetRunCulling(true);
        auto cut = Shoot(std::string(k.name) + "-cut");
        GLRenderer::FrameCounts withRuns = gl->lastFrameCounts();
        gl->SetRunCulling(false);
        auto whole = Shoot(std::string(k.name) + "-whole");
        GLRenderer::FrameCounts plain = gl->lastFrameCounts();
        gl->SetRunCulling(true);
        ASSERT_NE(cut, nullptr);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(DifferingPixels(*cut, *whole), 0);
        EXPECT_EQ(plain.meshIndices, 2 * 6 * steps);
        EXPECT_GT(withRuns.culledRuns, 10);
        EXPECT_LT(withRuns.meshIndices, plain.meshIndices * 3 / 4);
    }
    (void)a;
    (void)b;
}

}  // namespace
}  // namespace eng
