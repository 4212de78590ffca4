#include "engine/physics/MeshTriangleCache.h"

#include "engine/physics/BvhParts.h"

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

// The walk the mesh's own query makes (the quantized box, the stackless walk over the nodes, the
// triangles read and scaled as its callback reads them), with the triangles read straight from the
// mesh's arrays instead of through two virtual calls and a lock of the arrays for each. False, with
// nothing visited, for a mesh that its query walks otherwise. The walk ends early once `stop` (if
// given) reads true after a triangle.
template <typename F>
bool WalkTree(const btBvhTriangleMeshShape& mesh, const btVector3& lo, const btVector3& hi, F&& visit,
              const bool* stop = nullptr) {
    auto& bvh = *const_cast<btBvhTriangleMeshShape&>(mesh).getOptimizedBvh();
    if (!bvh.isQuantized() || BvhParts::Mode(bvh) != btQuantizedBvh::TRAVERSAL_STACKLESS) return false;
    const btStridingMeshInterface& arrays = *mesh.getMeshInterface();
    if (arrays.getNumSubParts() != 1) return false;
    const unsigned char* vertexBase;
    const unsigned char* indexBase;
    int vertexCount, stride, indexStride, faceCount;
    PHY_ScalarType vertexType, indexType;
    arrays.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, stride, &indexBase, indexStride,
                                            faceCount, indexType, 0);
    bool ours = vertexType == PHY_FLOAT && indexType == PHY_INTEGER;
    if (ours) {
        const btVector3& scaling = arrays.getScaling();
        unsigned short qlo[3], qhi[3];
        bvh.quantizeWithClamp(qlo, lo, 0);
        bvh.quantizeWithClamp(qhi, hi, 1);
        const int end = BvhParts::End(bvh);
        const btQuantizedBvhNode* node = end > 0 ? &bvh.getQuantizedNodeArray()[0] : nullptr;
        btVector3 t[3];
        for (int at = 0; at < end;) {
            bool overlap = testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node->m_quantizedAabbMin, node->m_quantizedAabbMax);
            bool leaf = node->isLeafNode();
            if (leaf && overlap) {
                int index = node->getTriangleIndex();
                const auto* corners = reinterpret_cast<const unsigned int*>(indexBase + index * indexStride);
                for (int j = 2; j >= 0; --j) {
                    const auto* p = reinterpret_cast<const float*>(vertexBase + static_cast<int>(corners[j]) * stride);
                    t[j] = btVector3(p[0] * scaling.getX(), p[1] * scaling.getY(), p[2] * scaling.getZ());
                }
                visit(t, node->getPartId(), index);
                if (stop && *stop) break;
            }
            if (overlap || leaf) {
                ++node;
                ++at;
            } else {
                int escape = node->getEscapeIndex();
                node += escape;
                at += escape;
            }
        }
    }
    arrays.unLockReadOnlyVertexBase(0);
    return ours;
}

}  // namespace

bool MeshTriangleCache::Picks(const btConcaveShape& mesh) { return Cacheable(mesh); }

void MeshTriangleCache::WalkUntil(const btConcaveShape& mesh, btTriangleCallback& callback, const btVector3& lo,
                                  const btVector3& hi, const bool& done) {
    auto visit = [&callback](btVector3* t, int part, int index) { callback.processTriangle(t, part, index); };
    if (!Cacheable(mesh) || !WalkTree(static_cast<const btBvhTriangleMeshShape&>(mesh), lo, hi, visit, &done))
        mesh.processAllTriangles(&callback, lo, hi);
}

void MeshTriangleCache::ProcessTriangles(const btConcaveShape& mesh, btTriangleCallback& callback, const btVector3& lo,
                                         const btVector3& hi, btScalar reach, const btVector3& ahead) {
    Process(mesh, callback, lo, hi, reach, ahead,
            [&callback](Triangle& t, size_t) { callback.processTriangle(t.v, t.part, t.index); });
}

void MeshTriangleCache::ProcessTriangles(const btConcaveShape& mesh, PlaneTriangleCallback& callback,
                                         const btVector3& lo, const btVector3& hi, btScalar reach,
                                         const btVector3& ahead) {
    Process(mesh, callback, lo, hi, reach, ahead, [this, &callback](Triangle& t, size_t i) {
        if (!planned_[i]) {
            planes_[i] = MakeTrianglePlane(t.v);
            planned_[i] = 1;
        }
        callback.processTriangleOnPlane(t.v, planes_[i], t.part, t.index);
    });
}

template <typename Hand>
void MeshTriangleCache::Process(const btConcaveShape& mesh, btTriangleCallback& callback, const btVector3& lo,
                                const btVector3& hi, btScalar reach, const btVector3& ahead, Hand&& hand) {
    if (!Cacheable(mesh)) {
        mesh_ = nullptr;
        triangles_.clear();
        mesh.processAllTriangles(&callback, lo, hi);
        return;
    }
    bool inside = &mesh == mesh_ && lo.x() >= lo_.x() && lo.y() >= lo_.y() && lo.z() >= lo_.z() && hi.x() <= hi_.x() &&
                  hi.y() <= hi_.y() && hi.z() <= hi_.z();
    if (!inside) {
        auto keep = [this](const btVector3* t, int part, int index) {
            // Whatever fails this for the larger box fails it for the step's box too.
            if (!TestTriangleAgainstAabb2(t, lo_, hi_)) return;
            Triangle& c = triangles_.emplace_back();
            for (int k = 0; k < 3; ++k) {
                c.v[k] = t[k];
                // The very comparisons of the triangle-box test, so the same ones pass.
                c.lo[k] = btMin(btMin(t[0][k], t[1][k]), t[2][k]);
                c.hi[k] = btMax(btMax(t[0][k], t[1][k]), t[2][k]);
            }
            c.part = part;
            c.index = index;
        };
        struct Gather : btTriangleCallback {
            decltype(keep)* to;
            void processTriangle(btVector3* t, int part, int index) override { (*to)(t, part, index); }
        } gather;
        gather.to = &keep;
        btVector3 grow(reach, reach, reach);
        mesh_ = &mesh;
        lo_ = lo - grow;
        hi_ = hi + grow;
        for (int k = 0; k < 3; ++k) {
            if (ahead[k] < 0) lo_[k] += ahead[k];
            if (ahead[k] > 0) hi_[k] += ahead[k];
        }
        triangles_.clear();
        if (!WalkTree(static_cast<const btBvhTriangleMeshShape&>(mesh), lo_, hi_, keep))
            mesh.processAllTriangles(&gather, lo_, hi_);
        planes_.resize(triangles_.size());
        planned_.assign(triangles_.size(), 0);
    }
    const btScalar x0 = lo.x(), y0 = lo.y(), z0 = lo.z(), x1 = hi.x(), y1 = hi.y(), z1 = hi.z();
    // The callback never touches the kept list: its start is read once, not after every call.
    Triangle* const kept = triangles_.data();
    for (size_t i = 0, n = triangles_.size(); i < n; ++i) {
        Triangle& t = kept[i];
        if (t.lo[0] > x1 || t.hi[0] < x0 || t.lo[2] > z1 || t.hi[2] < z0 || t.lo[1] > y1 || t.hi[1] < y0) continue;
        hand(t, i);
    }
}

}  // namespace eng
