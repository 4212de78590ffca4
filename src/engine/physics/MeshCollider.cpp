/*
 * Builds the Bullet shape for a shared mesh: a convex hull, or a triangle tree that is wrapped
 * when a scale must be applied. BuildShape first copies the mesh's vertices, indices and UVs, and
 * the tree reads the copied arrays in place, so these must stay unchanged while the shape lives.
 * It also notes the mesh's pointer and version, which SourceChanged compares with the current
 * ones. TriangleData answers from the same copies, so its results match the built shape even after
 * the mesh is edited.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletUtil.h"

namespace eng {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetSharedMesh(const std::shared_ptr<Mesh>& mesh) {
    mesh_ = mesh;
    MarkShapeDirty();
}

void MeshCollider::SetConvex(bool c) {
    if (c == convex_) return;
    convex_ = c;
    MarkShapeDirty();
}

bool MeshCollider::SourceChanged() const {
    // The pointer catches a replaced mesh, the version one edited in place; builtMesh_ is only
    // compared, never dereferenced.
    return mesh_.get() != builtMesh_ || (mesh_ && mesh_->version() != builtVersion_);
}

bool MeshCollider::TriangleData(int t, Vector3 v[3], Vector2 uv[3], Vector2 uv2[3]) const {
    if (t < 0 || t >= TriangleCount()) return false;
    for (int k = 0; k < 3; ++k) {
        // Three indices per triangle, three floats per vertex: t = 2, k = 1 reads indices_[7], and
        // vertex 5 starts at positions_[15].
        size_t i = static_cast<size_t>(indices_[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)]);
        v[k] = Vector3(positions_[i * 3], positions_[i * 3 + 1], positions_[i * 3 + 2]);
        uv[k] = i < uv_.size() ? uv_[i] : Vector2(0.0f);
        uv2[k] = i < uv2_.size() ? uv2_[i] : Vector2(0.0f);
    }
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale, std::string& error) {
    // Noted before the early returns, so a failed build does not keep counting as a changed
    // source.
    builtMesh_ = mesh_.get();
    builtVersion_ = mesh_ ? mesh_->version() : 0;
    bvh_.reset();
    array_.reset();
    positions_.clear();
    indices_.clear();
    uv_.clear();
    uv2_.clear();
    if (!mesh_) return nullptr;  // no mesh is a normal state: nothing to collide with
    const Mesh& m = *mesh_;
    std::string why = m.Validate();
    if (!why.empty()) {
        error = "mesh '" + m.name + "': " + why;
        return nullptr;
    }
    positions_.reserve(m.vertices().size() * 3);
    for (const Vector3& p : m.vertices()) positions_.insert(positions_.end(), {p.x, p.y, p.z});
    // Degenerate triangles stay in the shape (Bullet never hits them) so that triangle indices in hits
    // are the mesh's own.
    indices_ = m.triangles();
    uv_ = m.uv();
    uv2_ = m.uv2();
    int area = 0;
    for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
        Vector3 a = m.vertices()[static_cast<size_t>(indices_[t])];
        Vector3 b = m.vertices()[static_cast<size_t>(indices_[t + 1])];
        Vector3 c = m.vertices()[static_cast<size_t>(indices_[t + 2])];
        // The cross product is twice the area long, so its squared length passes 1e-20 once the
        // area exceeds about 5e-11.
        if (Vec::SqrMagnitude(Vec::Cross(b - a, c - a)) > 1e-20f) ++area;
    }
    if (area == 0) {
        error = "mesh '" + m.name + "' has no triangle with an area";
        return nullptr;
    }
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>(positions_.data(), m.vertexCount(), 3 * sizeof(float));
        hull->setLocalScaling(ToBt(scale));
        hull->optimizeConvexHull();
        return hull;
    }
    // Bullet's scaled triangle meshes cannot mirror: a negative scale is baked into the shape's vertices.
    bool mirrors = scale.x < 0.0f || scale.y < 0.0f || scale.z < 0.0f;
    // positions_ stays unscaled for TriangleData; with scale (-1, 1, 2), vertex (1, 2, 3) is baked
    // here as (-1, 2, 6).
    scaledPositions_.clear();
    if (mirrors) {
        scaledPositions_.reserve(positions_.size());
        for (size_t i = 0; i < positions_.size(); i += 3)
            scaledPositions_.insert(scaledPositions_.end(),
                                    {positions_[i] * scale.x, positions_[i + 1] * scale.y, positions_[i + 2] * scale.z});
    }
    // Holds raw pointers into the vectors, not copies.
    array_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)), m.vertexCount(),
        mirrors ? scaledPositions_.data() : positions_.data(), static_cast<int>(3 * sizeof(float)));
    auto bvh = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true);
    if (scale == Vector3(1.0f) || mirrors) return bvh;
    // The scaled wrapper only borrows the tree, so bvh_ must outlive it.
    bvh_ = std::move(bvh);
    return std::make_unique<btScaledBvhTriangleMeshShape>(bvh_.get(), ToBt(scale));
}

}  // namespace eng
