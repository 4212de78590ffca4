// The skinned mesh a camera draws: a vertex with the same weights as the one before it takes that one's
// blend, which must give the very bits of the blend worked out at each vertex (the riders' pictures and
// bounds rest on them). Checked against the blend worked out at every vertex on its own, over random
// poses of a rig with every kind of weighting, alone and in runs, on a generated mesh and on the riders'
// own bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/mesh/SkinnedMeshRenderer.h"

namespace eng {
namespace {

constexpr int kBones = 5;

// Each vertex's blend worked out from its own weights, none taken from the vertex before.
void BlendEveryVertex(const Mesh& source, const std::vector<Matrix4x4>& m, std::vector<Vector3>& v,
                      std::vector<Vector3>& n) {
    const auto& sv = source.vertices();
    const auto& sn = source.normals();
    const auto& sw = source.boneWeights();
    v.assign(sv.size(), Vector3(0.0f));
    n.assign(sn.size(), Vector3(0.0f));
    for (size_t i = 0; i < sv.size(); ++i) {
        const Matrix4x4 blend = SkinnedMeshRenderer::BoneBlend(sw[i], m);
        v[i] = Vector3(blend * Vector4(sv[i], 1.0f));
        glm::mat3 r(blend);
        if (i < sn.size()) n[i] = Vec::Normalize(r * sn[i]);
    }
}

// One vertex for each kind of weighting: one bone whole, one bone in part, two to four bones, weights
// that do not add up to one, none at all, negative ones, and bone numbers out of range.
std::shared_ptr<Mesh> Weighted(std::mt19937& rng) {
    std::uniform_real_distribution<float> pos(-1.0f, 1.0f), part(0.05f, 0.95f);
    std::vector<BoneWeight> kinds;
    for (int b = 0; b < kBones; ++b) kinds.push_back({b, 0, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f});
    kinds.push_back({3, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f});
    kinds.push_back({0, 2, 0, 0, 0.0f, 1.0f, 0.0f, 0.0f});  // the whole weight in the second place
    kinds.push_back({1, 0, 0, 0, 0.3f, 0.0f, 0.0f, 0.0f});   // one bone in part
    kinds.push_back({2, 7, 0, 0, 1.0f, 1.0f, 0.0f, 0.0f});   // the other bone out of range
    kinds.push_back({-1, 4, 0, 0, 0.5f, 1.0f, 0.0f, 0.0f});  // a negative bone number
    kinds.push_back({1, 3, 0, 0, -0.5f, 1.0f, 0.0f, 0.0f});  // a negative weight
    kinds.push_back({9, 0, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f});   // no bone in range
    std::vector<Vector3> v, nrm;
    std::vector<BoneWeight> w;
    for (int copy = 0; copy < 40; ++copy) {
        // Each kind alone, then in a run of its own.
        for (const BoneWeight& k : kinds) w.push_back(k);
        for (const BoneWeight& k : kinds) w.insert(w.end(), 1 + copy % 4, k);
        // Weights that are equal but not the same bits, and ones equal to nothing.
        w.push_back({0, 1, 0, 0, 0.0f, 1.0f, 0.0f, 0.0f});
        w.push_back({0, 1, 0, 0, -0.0f, 1.0f, 0.0f, 0.0f});
        w.push_back({0, 1, 0, 0, NAN, 1.0f, 0.0f, 0.0f});
        w.push_back({0, 1, 0, 0, NAN, 1.0f, 0.0f, 0.0f});
        float a = part(rng), b = part(rng), c = part(rng);
        w.push_back({0, 1, 0, 0, a, 1.0f - a, 0.0f, 0.0f});
        w.push_back({4, 2, 1, 0, a, b, c, 0.0f});
        w.push_back({0, 1, 2, 3, a * 0.25f, b * 0.25f, c * 0.25f, 0.25f});
    }
    for (size_t i = 0; i < w.size(); ++i) {
        v.emplace_back(pos(rng), pos(rng), pos(rng));
        nrm.push_back(Vec::Normalize(Vector3(pos(rng), pos(rng), pos(rng)) + Vector3(0.0f, 0.0f, 2.0f)));
    }
    auto m = std::make_shared<Mesh>("Weighted");
    m->SetVertices(v);
    m->SetNormals(nrm);
    std::vector<int> tris;
    for (int i = 0; i + 2 < static_cast<int>(v.size()); i += 3) tris.insert(tris.end(), {i, i + 1, i + 2});
    m->SetTriangles(tris);
    std::vector<Matrix4x4> binds;
    for (int b = 0; b < kBones; ++b)
        binds.push_back(glm::translate(Matrix4x4(1.0f), Vector3(-0.3f * static_cast<float>(b), 0.1f, 0.0f)));
    m->SetBindposes(binds);
    m->SetBoneWeights(w);
    return m;
}

class SkinBlendTest : public ::testing::Test {
protected:
    // A chain of bones under a character whose renderer sits on a child object.
    void Rig(int bones) {
        SceneObject* root = engine.CreateObject("Character");
        SceneObject* body = engine.CreateObject("Body");
        body->transform()->SetParent(root->transform(), false);
        body->transform()->SetLocalPosition({0.2f, -0.1f, 0.3f});
        skin = body->AddComponent<SkinnedMeshRenderer>();
        Transform* parent = root->transform();
        for (int b = 0; b < bones; ++b) {
            SceneObject* o = engine.CreateObject("Bone" + std::to_string(b));
            o->transform()->SetParent(parent, false);
            o->transform()->SetLocalPosition({0.3f, 0.0f, 0.0f});
            skin->bones.push_back(Ref<Transform>(o->transform()));
            parent = o->transform();
        }
        this->root = root->transform();
    }
    void Pose(std::mt19937& rng, bool mirror) {
        std::uniform_real_distribution<float> angle(-170.0f, 170.0f), scale(0.6f, 1.7f), off(-0.5f, 0.5f);
        for (Ref<Transform>& t : skin->bones) {
            if (!t) continue;
            t->SetLocalRotation(Quat::Euler(angle(rng), angle(rng), angle(rng)));
            t->SetLocalScale(Vector3(scale(rng), scale(rng), scale(rng)));
            t->SetLocalPosition({0.3f + off(rng), off(rng), off(rng)});
        }
        root->SetPosition({off(rng) * 20.0f, off(rng) * 4.0f, off(rng) * 20.0f});
        root->SetLocalScale(mirror ? Vector3(-1.0f, 1.0f, 1.0f) : Vector3(1.0f));
    }
    // The skinned mesh against the blend worked out at every vertex, bit for bit.
    void ExpectTheWholeBlend(const std::string& what) {
        std::shared_ptr<Mesh> drawn = skin->drawnMesh();
        ASSERT_NE(drawn, nullptr);
        const std::shared_ptr<Mesh>& source = skin->sharedMesh();
        const std::vector<Matrix4x4>& binds = source->bindposes();
        std::vector<Matrix4x4> m(binds.size(), Matrix4x4(1.0f));
        Matrix4x4 toLocal = skin->transform()->worldToLocalMatrix();
        for (size_t b = 0; b < binds.size() && b < skin->bones.size(); ++b)
            if (Transform* t = skin->bones[b].Get()) m[b] = toLocal * t->localToWorldMatrix() * binds[b];
        std::vector<Vector3> v, n;
        BlendEveryVertex(*source, m, v, n);
        ASSERT_EQ(drawn->vertices().size(), v.size());
        ASSERT_EQ(drawn->normals().size(), n.size());
        int wrong = 0;
        for (size_t i = 0; i < v.size(); ++i)
            wrong += !SameBits(drawn->vertices()[i], v[i]) || !SameBits(drawn->normals()[i], n[i]);
        EXPECT_EQ(wrong, 0) << what;
    }
    Engine engine{EngineConfig{true}};
    SkinnedMeshRenderer* skin = nullptr;
    Transform* root = nullptr;
};

TEST_F(SkinBlendTest, EveryKindOfWeightingGivesTheBitsOfTheWholeBlend) {
    std::mt19937 rng(29);
    Rig(kBones);
    skin->SetSharedMesh(Weighted(rng));
    for (int pose = 0; pose < 60; ++pose) {
        Pose(rng, pose % 5 == 4);
        ExpectTheWholeBlend("pose " + std::to_string(pose));
    }
    // A bone gone holds its vertices in the rest pose, as the whole blend does.
    engine.Destroy(skin->bones[2]->gameObject());
    engine.RunFrames(1);
    Pose(rng, false);
    ExpectTheWholeBlend("a bone destroyed");
}

// The riders' bodies as the content ships them, each bone turned at random.
TEST_F(SkinBlendTest, TheRidersBodiesGiveTheBitsOfTheWholeBlend) {
    std::mt19937 rng(7);
    for (const char* body : {"Body_Female", "Body_Male"}) {
        auto mesh = Resources::Load<Mesh>(std::string("IPSpecific/Player/Meshes/") + body);
        ASSERT_NE(mesh, nullptr) << body;
        ASSERT_FALSE(mesh->boneWeights().empty()) << body;
        Rig(static_cast<int>(mesh->bindposes().size()));
        skin->SetSharedMesh(mesh);
        for (int pose = 0; pose < 8; ++pose) {
            Pose(rng, false);
            ExpectTheWholeBlend(std::string(body) + " pose " + std::to_string(pose));
        }
    }
}

// Weights for fewer vertices than the mesh has (made in code, not loaded): the ones without stay put.
TEST_F(SkinBlendTest, VerticesWithoutWeightsStayInTheRestPose) {
    Rig(2);
    auto mesh = std::make_shared<Mesh>("Short");
    mesh->SetVertices({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 0.25f}});
    mesh->SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    mesh->SetTriangles({0, 1, 2});
    mesh->SetBindposes({Matrix4x4(1.0f), Matrix4x4(1.0f)});
    mesh->SetBoneWeights({{1, 0, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f}});
    skin->SetSharedMesh(mesh);
    skin->bones[0]->SetLocalPosition({3.0f, 0.0f, 0.0f});
    std::shared_ptr<Mesh> drawn = skin->drawnMesh();
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->vertices().size(), 4u);
    const Vector3 moved = drawn->vertices()[1];
    EXPECT_NE(moved, Vector3(1.0f, 0.0f, 0.0f));
    // The renderer sits at (0.2, -0.1, 0.3) under the character, which stands at the origin.
    EXPECT_EQ(drawn->vertices()[2], Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(drawn->vertices()[3], Vector3(0.5f, 2.0f, 0.25f));
}

}  // namespace
}  // namespace eng
