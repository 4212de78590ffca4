#pragma once
// A triangle mesh asset: vertex arrays, triangle lists per sub-mesh, bounds, blend shapes.
// Shared as std::shared_ptr<Mesh>; every edit bumps version() so colliders and renderers rebuild.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/mesh/Bounds.h"

namespace eng {

class Mesh;

// One source of CombineMeshes: a sub-mesh of a mesh placed by a matrix.
struct CombineInstance {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform{1.0f};
};

// Up to four bones that move a vertex, with weights summing to 1 (unused slots weigh 0).
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0.0f, weight1 = 0.0f, weight2 = 0.0f, weight3 = 0.0f;
    bool operator==(const BoneWeight&) const = default;
};

// Per-vertex offsets blended in by a weight in percent (0..100).
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaVertices;
    std::vector<Vector3> deltaNormals;  // empty or one per vertex
};

class Mesh : public Object {
public:
    Mesh() = default;
    explicit Mesh(std::string n) : name(std::move(n)) {}

    std::string name;

    // Vertex arrays. Optional arrays are empty or one entry per vertex.
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector2>& uv2() const { return uv2_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> v);
    void SetTangents(std::vector<Vector4> v);
    void SetColors(std::vector<Color> v);
    void SetUV(std::vector<Vector2> v);
    void SetUV2(std::vector<Vector2> v);

    // Triangles: three vertex indices each, one list per sub-mesh.
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    const std::vector<int>& GetTriangles(int subMesh) const;
    // Returns false (and logs) for a sub-mesh out of range, a count not a multiple of 3, or an index
    // outside the vertex array; the mesh is then left as it was.
    bool SetTriangles(std::vector<int> triangles, int subMesh, bool calculateBounds = true);
    // All sub-meshes' triangles concatenated in sub-mesh order (what triangle indices count in).
    std::vector<int> triangles() const;
    // Replaces everything with one sub-mesh.
    bool SetTriangles(std::vector<int> triangles) {
        SetSubMeshCount(1);
        return SetTriangles(std::move(triangles), 0);
    }
    int triangleCount() const;

    // Empties all arrays and sub-meshes (keeps the name); `keepVertexLayout` is accepted for parity.
    void Clear(bool keepVertexLayout = true);

    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) {
        bounds_ = b;
        ++version_;
    }
    void RecalculateBounds();
    // Area-weighted smooth normals over shared vertices.
    void RecalculateNormals();

    // Skinning: per-vertex bone weights (empty or one per vertex) and per bone the inverse of its
    // rest pose relative to the mesh (mesh space to bone space).
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> w);
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void SetBindposes(std::vector<Matrix4x4> b);

    // Blend shapes.
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    bool AddBlendShapeFrame(std::string shapeName, std::vector<Vector3> deltaVertices,
                            std::vector<Vector3> deltaNormals = {});
    const BlendShape* GetBlendShape(int index) const;
    std::string GetBlendShapeName(int index) const;
    int GetBlendShapeIndex(const std::string& shapeName) const;
    void ClearBlendShapes();
    // Vertices and normals with the blend shapes applied at `weights` (percent, one per shape; missing = 0).
    void ApplyBlendShapes(const std::vector<float>& weights, std::vector<Vector3>& outVertices,
                          std::vector<Vector3>& outNormals) const;

    // Fills this mesh from the instances: vertices of each source in input order, transformed by its
    // matrix when `useMatrices`; with `mergeSubMeshes` one sub-mesh, otherwise one per instance.
    // Attributes that some sources lack are filled with zeros (colours with white).
    bool CombineMeshes(const std::vector<CombineInstance>& combine, bool mergeSubMeshes = true,
                       bool useMatrices = true);

    // Counter bumped by every edit.
    uint64_t version() const { return version_.n; }
    // Edits of all meshes so far: while it stands still, no mesh's version moved.
    static uint64_t editCount() { return Version::edits.load(std::memory_order_relaxed); }
    // Empty when the arrays are consistent; otherwise why not (sizes, indices, non-finite values).
    std::string Validate() const;

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::vector<Vector2> uv_;
    std::vector<Vector2> uv2_;
    std::vector<std::vector<int>> subMeshes_;
    std::vector<BlendShape> blendShapes_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    Bounds bounds_;
    // Each bump also counts in the edits of all meshes.
    struct Version {
        uint64_t n = 1;
        static inline std::atomic<uint64_t> edits{0};
        Version& operator++() {
            ++n;
            edits.fetch_add(1, std::memory_order_relaxed);
            return *this;
        }
    };
    Version version_;
};

}  // namespace eng
