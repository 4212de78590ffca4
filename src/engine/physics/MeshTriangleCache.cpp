#include "engine/physics/MeshTriangleCache.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <LinearMath/btAabbUtil2.h>

namespace eng {
namespace {

// Only a mesh with its own tree: its walk reports every triangle whose box meets the query's (the
// tree's boxes are rounded outwards), in one order whatever the query.
bool Cacheable(const btConcaveShape& mesh) {
    if (mesh.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
    auto& bvh = const_cast<btBvhTriangleMeshShape&>(static_cast<const btBvhTriangleMeshShape&>(mesh));
    return bvh.getOptimizedBvh() != nullptr;
}

}  // namespace

void MeshTriangleCache::ProcessTriangles(const btConcaveShape& mesh, btTriangleCallback& callback, const btVector3& lo,
                                         const btVector3& hi, btScalar reach) {
    if (!Cacheable(mesh)) {
        mesh_ = nullptr;
        triangles_.clear();
        mesh.processAllTriangles(&callback, lo, hi);
        return;
    }
    bool inside = &mesh == mesh_ && lo.x() >= lo_.x() && lo.y() >= lo_.y() && lo.z() >= lo_.z() && hi.x() <= hi_.x() &&
                  hi.y() <= hi_.y() && hi.z() <= hi_.z();
    if (!inside) {
        struct Gather : btTriangleCallback {
            MeshTriangleCache* cache;
            void processTriangle(btVector3* t, int part, int index) override {
                // Whatever fails this for the larger box fails it for the step's box too.
                if (TestTriangleAgainstAabb2(t, cache->lo_, cache->hi_))
                    cache->triangles_.push_back({{t[0], t[1], t[2]}, part, index});
            }
        } gather;
        gather.cache = this;
        btVector3 grow(reach, reach, reach);
        mesh_ = &mesh;
        lo_ = lo - grow;
        hi_ = hi + grow;
        triangles_.clear();
        mesh.processAllTriangles(&gather, lo_, hi_);
    }
    for (Triangle& t : triangles_)
        if (TestTriangleAgainstAabb2(t.v, lo, hi)) callback.processTriangle(t.v, t.part, t.index);
}

}  // namespace eng
