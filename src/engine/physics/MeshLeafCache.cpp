#include "engine/physics/MeshLeafCache.h"

#include "engine/physics/BvhParts.h"

#include <LinearMath/btAabbUtil2.h>

namespace eng {
namespace {
// Of the room a box is grown by on each side, what is kept behind queries moving one way.
constexpr btScalar kBehind = 0.25f;
}  // namespace

bool MeshLeafCache::Walks(const btBvhTriangleMeshShape& mesh, uint64_t edits, uint64_t changes) {
    btQuantizedBvh* bvh = const_cast<btBvhTriangleMeshShape&>(mesh).getOptimizedBvh();
    if (&mesh == mesh_ && bvh == bvh_ && edits == edits_ && changes == changes_) return walkable_;
    mesh_ = &mesh;
    bvh_ = bvh;
    edits_ = edits;
    changes_ = changes;
    gathered_ = false;
    walkable_ = false;
    if (mesh.getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || !bvh || !bvh->isQuantized() ||
        BvhParts::Mode(*bvh) != btQuantizedBvh::TRAVERSAL_STACKLESS)
        return false;
    const btStridingMeshInterface& arrays = *mesh.getMeshInterface();
    if (arrays.getNumSubParts() != 1) return false;
    const unsigned char* vertexBase;
    const unsigned char* indexBase;
    int vertexCount, stride, indexStride, faceCount;
    PHY_ScalarType vertexType, indexType;
    arrays.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, stride, &indexBase, indexStride,
                                            faceCount, indexType, 0);
    arrays.unLockReadOnlyVertexBase(0);
    if (vertexType != PHY_FLOAT || indexType != PHY_INTEGER) return false;
    vertexBase_ = vertexBase;
    indexBase_ = indexBase;
    stride_ = stride;
    indexStride_ = indexStride;
    scaling_ = arrays.getScaling();
    // Bullet's edge tolerance lets a ray pass at most 1e-4 of a triangle's height outside it; no
    // triangle is taller than the tree's box is wide.
    slack_ = (BvhParts::Max(*bvh) - BvhParts::Min(*bvh)).length() * btScalar(2e-4);
    walkable_ = true;
    return true;
}

void MeshLeafCache::Gather(const btVector3& lo, const btVector3& hi) {
    ++gatherings_;
    gathered_ = true;
    lo_ = lo;
    hi_ = hi;
    bvh_->quantizeWithClamp(qlo_, lo, 0);
    bvh_->quantizeWithClamp(qhi_, hi, 1);
    parts_.clear();
    // The walk of Bullet's box query over the quantized nodes, keeping each leaf it would hand on and,
    // whole, each subtree whose box lies inside: its nodes are walked at every cast.
    const int end = BvhParts::End(*bvh_);
    const btQuantizedBvhNode* nodes = end > 0 ? &const_cast<btQuantizedBvh*>(bvh_)->getQuantizedNodeArray()[0] : nullptr;
    for (int at = 0; at < end;) {
        const btQuantizedBvhNode& node = nodes[at];
        bool leaf = node.isLeafNode();
        int size = leaf ? 1 : node.getEscapeIndex();
        if (!testQuantizedAabbAgainstQuantizedAabb(qlo_, qhi_, node.m_quantizedAabbMin, node.m_quantizedAabbMax)) {
            at += size;
            continue;
        }
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && node.m_quantizedAabbMin[k] >= qlo_[k] && node.m_quantizedAabbMax[k] <= qhi_[k];
        if (leaf || inside) {
            // Neighbouring ranges join: the walk over them is the same.
            if (!parts_.empty() && parts_.back().second == at)
                parts_.back().second = at + size;
            else
                parts_.emplace_back(at, at + size);
            at += size;
        } else {
            ++at;
        }
    }
}

void MeshLeafCache::Cast(btTriangleCallback& callback, const btVector3& from, const btVector3& to,
                         const btVector3& extentMin, const btVector3& extentMax, const btVector3& needLo,
                         const btVector3& needHi, btScalar reach) {
    if (!Holds(needLo, needHi)) {
        btVector3 lo = needLo, hi = needHi;
        for (int k = 0; k < 3; ++k) {
            // Left through one side: the queries move that way (a rider down its track), and the
            // room behind them would never be used again. The box is as wide, set mostly ahead.
            bool ahead = gathered_ && needHi[k] > hi_[k] && needLo[k] >= lo_[k];
            bool behind = gathered_ && needLo[k] < lo_[k] && needHi[k] <= hi_[k];
            btScalar before = ahead ? reach * kBehind : behind ? reach * (2 - kBehind) : reach;
            lo[k] -= before;
            hi[k] += 2 * reach - before;
        }
        Gather(lo, hi);
    }
    // Nothing kept near (a head's sweep well above its track): no triangle to hand on.
    if (parts_.empty()) return;
    const btQuantizedBvh& bvh = *bvh_;
    // As btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay sets up a ray or box cast and tests each node.
    btVector3 dir = to - from;
    dir.safeNormalize();
    const btScalar lambdaMax = dir.dot(to - from);
    dir[0] = dir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[0];
    dir[1] = dir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[1];
    dir[2] = dir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[2];
    unsigned int sign[3] = {dir[0] < 0.0, dir[1] < 0.0, dir[2] < 0.0};
    btVector3 rayMin = from, rayMax = from;
    rayMin.setMin(to);
    rayMax.setMax(to);
    rayMin += extentMin;
    rayMax += extentMax;
    unsigned short qmin[3], qmax[3];
    bvh.quantizeWithClamp(qmin, rayMin, 0);
    bvh.quantizeWithClamp(qmax, rayMax, 1);
    const btQuantizedBvhNode* nodes = &const_cast<btQuantizedBvh&>(bvh).getQuantizedNodeArray()[0];
    btVector3 t[3];
    // Bullet's stackless walk, over each kept range in turn.
    for (const auto& [first, last] : parts_) {
        for (int at = first; at < last;) {
            const btQuantizedBvhNode& node = nodes[at];
            bool leaf = node.isLeafNode();
            bool pass = false;
            if (testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, node.m_quantizedAabbMin, node.m_quantizedAabbMax)) {
                btVector3 bounds[2] = {bvh.unQuantize(node.m_quantizedAabbMin), bvh.unQuantize(node.m_quantizedAabbMax)};
                bounds[0] -= extentMax;
                bounds[1] -= extentMin;
                btScalar param = 1.0;
                pass = btRayAabb2(from, dir, sign, bounds, param, 0.0f, lambdaMax);
            }
            if (leaf && pass) {
                // As the mesh's node callback reads a triangle.
                int index = node.getTriangleIndex();
                const auto* corners = reinterpret_cast<const unsigned int*>(indexBase_ + index * indexStride_);
                for (int j = 2; j >= 0; --j) {
                    const auto* p = reinterpret_cast<const float*>(vertexBase_ + static_cast<int>(corners[j]) * stride_);
                    t[j] = btVector3(p[0] * scaling_.getX(), p[1] * scaling_.getY(), p[2] * scaling_.getZ());
                }
                callback.processTriangle(t, node.getPartId(), index);
            }
            at += pass || leaf ? 1 : node.getEscapeIndex();
        }
    }
}

void MeshLeafCache::RayTest(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                            btCollisionWorld::RayResultCallback& cb, btScalar reach) {
    // As btCollisionWorld::rayTestSingleInternal sets up a mesh's ray.
    const btTransform& pose = o->getWorldTransform();
    btTransform toLocal = pose.inverse();
    btVector3 a = toLocal * from;
    btVector3 b = toLocal * to;
    MeshRayReport report(a, b, &cb, o, pose);
    report.m_hitFraction = cb.m_closestHitFraction;
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    const btVector3 none(0, 0, 0);
    Cast(report, a, b, none, none, lo, hi, reach);
    Answered();
}

}  // namespace eng
