// Bone skinning of the skinned-mesh renderer: a two-bone limb bent at its elbow, the blend across
// the joint, a renderer that moves with its rig, and skin data through the JSON mesh format.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/mesh/MeshLoader.h"
#include "engine/mesh/SkinnedMeshRenderer.h"

using namespace eng;

namespace {

// A thin strip along +x from 0 to 2: vertices at x = 0, 0.5, 0.9, 1.0, 1.1, 1.5, 2 (at y = 0 and
// y = 0.1). The upper bone holds x <= 0.9, the lower one x >= 1.1, and the joint blends them.
std::shared_ptr<Mesh> Limb() {
    const float xs[] = {0.0f, 0.5f, 0.9f, 1.0f, 1.1f, 1.5f, 2.0f};
    auto m = std::make_shared<Mesh>("Limb");
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<BoneWeight> w;
    for (float x : xs)
        for (float y : {0.0f, 0.1f}) {
            v.emplace_back(x, y, 0.0f);
            n.emplace_back(0.0f, 0.0f, -1.0f);
            BoneWeight bw;
            bw.boneIndex0 = 0;
            bw.boneIndex1 = 1;
            float lower = Mathf::Clamp01((x - 0.9f) / 0.2f);
            bw.weight0 = 1.0f - lower;
            bw.weight1 = lower;
            w.push_back(bw);
        }
    m->SetVertices(v);
    m->SetNormals(n);
    std::vector<int> tris;
    for (int i = 0; i + 1 < 7; ++i) {
        int a = i * 2;
        tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    m->SetTriangles(tris);
    // Bind poses: the inverse of each bone's rest placement in the mesh's space.
    m->SetBindposes({Matrix4x4(1.0f), glm::translate(Matrix4x4(1.0f), Vector3(-1.0f, 0.0f, 0.0f))});
    m->SetBoneWeights(w);
    return m;
}

struct Rig {
    SceneObject* root;
    Transform* upper;
    Transform* lower;
    SkinnedMeshRenderer* skin;
};

Rig MakeRig(Engine& engine) {
    Rig r{};
    r.root = engine.CreateObject("Character");
    SceneObject* mesh = engine.CreateObject("Body");
    mesh->transform()->SetParent(r.root->transform(), false);
    SceneObject* upper = engine.CreateObject("LeftUpperArm");
    upper->transform()->SetParent(r.root->transform(), false);
    SceneObject* lower = engine.CreateObject("LeftLowerArm");
    lower->transform()->SetParent(upper->transform(), false);
    lower->transform()->SetLocalPosition({1.0f, 0.0f, 0.0f});
    r.upper = upper->transform();
    r.lower = lower->transform();
    r.skin = mesh->AddComponent<SkinnedMeshRenderer>();
    r.skin->SetSharedMesh(Limb());
    r.skin->bones = {Ref<Transform>(r.upper), Ref<Transform>(r.lower)};
    return r;
}

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(SkinningTest, TheRestPoseDrawsTheMeshAsAuthored) {
    Engine engine;
    Rig r = MakeRig(engine);
    auto drawn = r.skin->drawnMesh();
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->vertexCount(), 14);
    for (int i = 0; i < 14; ++i) ExpectNear(drawn->vertices()[i], r.skin->sharedMesh()->vertices()[i], "rest");
}

TEST(SkinningTest, ABentElbowTurnsTheForearmAndBlendsTheJoint) {
    Engine engine;
    Rig r = MakeRig(engine);
    r.lower->SetLocalRotation(Quat::Euler(0.0f, 0.0f, 90.0f));
    auto drawn = r.skin->drawnMesh();
    const auto& v = drawn->vertices();
    // The upper arm stays; the hand end (x = 2) now points up from the elbow.
    ExpectNear(v[2], {0.5f, 0.0f, 0.0f}, "upper arm");
    ExpectNear(v[12], {1.0f, 1.0f, 0.0f}, "hand end");
    ExpectNear(v[13], {0.9f, 1.0f, 0.0f}, "hand end, upper edge");
    ExpectNear(v[10], {1.0f, 0.5f, 0.0f}, "forearm");
    // At the joint both bones weigh half: halfway between the straight and the turned place.
    ExpectNear(v[6], {1.0f, 0.0f, 0.0f}, "elbow centre");
    ExpectNear(v[7], {0.95f, 0.05f, 0.0f}, "elbow, upper edge");
    // Normals turn with their bones; bounds follow the bent shape.
    ExpectNear(drawn->normals()[12], {0.0f, 0.0f, -1.0f}, "a normal along the turn axis stays");
    EXPECT_NEAR(r.skin->bounds().max().y, 1.0f, 1e-4f);
    // Straightening it again gives the rest shape back.
    r.lower->SetLocalRotation(Quat::Identity());
    ExpectNear(r.skin->drawnMesh()->vertices()[12], {2.0f, 0.0f, 0.0f}, "straightened");
}

TEST(SkinningTest, TheMeshIsGivenInTheRenderersSpaceAndAMissingBoneHoldsTheRestPose) {
    Engine engine;
    Rig r = MakeRig(engine);
    // The whole character moved and turned: nothing changes relative to the renderer.
    r.root->transform()->SetPositionAndRotation({5.0f, 2.0f, -3.0f}, Quat::Euler(0.0f, 40.0f, 0.0f));
    ExpectNear(r.skin->drawnMesh()->vertices()[12], {2.0f, 0.0f, 0.0f}, "moved rig");
    // Only the bone moves: the renderer's object stays behind, so the vertex moves in its space.
    r.upper->SetLocalPosition({0.0f, 0.5f, 0.0f});
    ExpectNear(r.skin->drawnMesh()->vertices()[0], {0.0f, 0.5f, 0.0f}, "moved bone");
    r.skin->bones[1].Reset();
    ExpectNear(r.skin->drawnMesh()->vertices()[12], {2.0f, 0.0f, 0.0f}, "missing bone: rest");
}

TEST(SkinningTest, SkinDataTravelsThroughTheJsonMeshAndBadSkinIsRejected) {
    auto m = Limb();
    m->AddBlendShapeFrame("Squash", std::vector<Vector3>(14, Vector3(0.0f, -0.05f, 0.0f)));
    auto back = MeshLoader::FromJson(MeshLoader::ToJson(*m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->boneWeights(), m->boneWeights());
    ASSERT_EQ(back->bindposes().size(), 2u);
    EXPECT_EQ(back->bindposes()[1], m->bindposes()[1]);
    ASSERT_EQ(back->blendShapeCount(), 1);
    EXPECT_EQ(back->GetBlendShapeName(0), "Squash");
    LogCapture log;
    const char* base = R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "subMeshes": [[0,1,2]], )";
    for (const char* bad : {R"("bindposes": [[1,0,0,0]], "boneWeights": [])",
                            R"("bindposes": [], "boneWeights": [[0,0,0,0,1,0,0,0],[0,0,0,0,1,0,0,0],[0,0,0,0,1,0,0,0]])",
                            R"("boneWeights": [[0,0,0,0,1,0,0,0]])",
                            R"("blendShapes": [{"name": "A", "deltaVertices": [[0,0,0]]}])"}) {
        std::string text = std::string(base) + bad + "}";
        EXPECT_FALSE(MeshLoader::FromJson(text)) << bad;
    }
}

}  // namespace
