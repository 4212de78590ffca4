#pragma once
// A triangle-mesh collider, static or moved with a kinematic body; rebuilt when its mesh changes
// (Mesh::version). With `convex` it is the mesh's convex hull and may move with a dynamic body.

#include <memory>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace eng {

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    // Assigning the same mesh again also rebuilds the shape.
    void SetSharedMesh(const std::shared_ptr<Mesh>& mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool c);

    bool IsConcave() const override { return !convex_; }
    // Internal: true when the mesh changed since the shape was built.
    bool SourceChanged() const override;
    // Data of the built shape in mesh-local space, for hit details.
    int TriangleCount() const { return static_cast<int>(indices_.size() / 3); }
    bool TriangleData(int triangle, Vector3 v[3], Vector2 uv[3], Vector2 uv2[3]) const;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, std::string& error) override;

private:
    std::shared_ptr<Mesh> mesh_;
    bool convex_ = false;
    uint64_t builtVersion_ = 0;
    const Mesh* builtMesh_ = nullptr;
    std::vector<float> positions_;  // xyz per vertex, mesh-local
    std::vector<float> scaledPositions_;  // the shape's own copy when a mirroring scale is baked in
    std::vector<int> indices_;
    std::vector<Vector2> uv_, uv2_;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::unique_ptr<btBvhTriangleMeshShape> bvh_;  // owned here when wrapped by a scaled shape
};

}  // namespace eng
