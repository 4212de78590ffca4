#pragma once
// Draws its own mesh with blend-shape weights applied and, when the mesh has bone weights, skinned
// on the CPU by linear blending of up to four bone transforms per vertex (characters, squashable
// props). The skinned mesh is given in the renderer's own space.

#include <memory>
#include <vector>

#include "engine/mesh/BlendedMesh.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/Renderer.h"

namespace eng {

class SkinnedMeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(const std::shared_ptr<Mesh>& m) {
        mesh_ = m;
        skinned_.reset();
    }

    // Weight of shape `index` in percent (0 = rest shape, 100 = full delta); 0 for an unknown index.
    float GetBlendShapeWeight(int index) const;
    // Ignored (logged) for an index the mesh does not have or a weight that is not finite.
    void SetBlendShapeWeight(int index, float weight);
    // The shape's index in the mesh by name, -1 when absent.
    int GetBlendShapeIndex(const std::string& shapeName) const;
    const std::vector<float>& blendShapeWeights() const { return weights_; }

    // The transforms that move the mesh, by the mesh's bone index; a missing one holds its vertices
    // in the rest pose.
    std::vector<Ref<Transform>> bones;
    // Kept for the templates (the bone the others hang from); skinning does not need it.
    Ref<Transform> rootBone;

    // The mesh as drawn now: the shared mesh, or its blended copy while a weight is set.
    std::shared_ptr<Mesh> drawnMesh();
    // Copies the mesh as drawn now into `out` (vertices, normals, triangles, uv, colours).
    void BakeMesh(Mesh& out);

    // The mesh bounds moved to world space (empty at the object's position without a mesh).
    Bounds bounds() const override;
    // Replaces the mesh's own box for culling (animated shapes may leave it).
    void SetLocalBounds(const Bounds& b) {
        localBounds_ = b;
        hasLocalBounds_ = true;
    }
    Bounds localBounds() const;

    // A vertex's skinning matrix: its bones' matrices `m` by weight over the weights' total (bones out of
    // range and weights of 0 or less left out); the identity when nothing is left.
    static Matrix4x4 BoneBlend(const BoneWeight& w, const std::vector<Matrix4x4>& m);

private:
    // The blended mesh moved by the bones, rebuilt when a bone, the renderer or the source moved.
    const std::shared_ptr<Mesh>& Skin(const std::shared_ptr<Mesh>& source);
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Mesh> skinned_;
    std::weak_ptr<Mesh> skinSource_;
    uint64_t skinSourceVersion_ = 0;
    std::vector<Matrix4x4> skinMatrices_;
    std::vector<float> weights_;
    BlendedMesh blended_;
    Bounds localBounds_;
    bool hasLocalBounds_ = false;
};

}  // namespace eng
