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

bool MeshTriangleCache::Picks(const btConcaveShape& mesh) { return Cacheable(mesh); }

void MeshTriangleCache::ProcessTriangles(const btConcaveShape& mesh, btTriangleCallback& callback, const btVector3& lo,
                                         const btVector3& hi, btScalar reach, const btVector3& ahead) {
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
                if (!TestTriangleAgainstAabb2(t, cache->lo_, cache->hi_)) return;
                Triangle& c = cache->triangles_.emplace_back();
                for (int k = 0; k < 3; ++k) {
                    c.v[k] = t[k];
                    // The very comparisons of the triangle-box test, so the same ones pass.
                    c.lo[k] = btMin(btMin(t[0][k], t[1][k]), t[2][k]);
                    c.hi[k] = btMax(btMax(t[0][k], t[1][k]), t[2][k]);
                }
                c.part = part;
                c.index = index;
            }
        } gather;
        gather.cache = this;
        btVector3 grow(reach, reach, reach);
        mesh_ = &mesh;
        lo_ = lo - grow;
        hi_ = hi + grow;
        for (int k = 0; k < 3; ++k) {
            if (ahead[k] < 0) lo_[k] += ahead[k];
            if (ahead[k] > 0) hi_[k] += ahead[k];
        }
        triangles_.clear();
        mesh.processAllTriangles(&gather, lo_, hi_);
    }
    const btScalar x0 = lo.x(), y0 = lo.y(), z0 = lo.z(), x1 = hi.x(), y1 = hi.y(), z1 = hi.z();
    for (Triangle& t : triangles_) {
        if (t.lo[0] > x1 || t.hi[0] < x0 || t.lo[2] > z1 || t.hi[2] < z0 || t.lo[1] > y1 || t.hi[1] < y0) continue;
        callback.processTriangle(t.v, t.part, t.index);
    }
}

}  // namespace eng
