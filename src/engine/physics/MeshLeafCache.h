#pragma once
// The leaves of a triangle mesh's tree around a ray or sweep, kept from one query to the next
// (internal). Bullet's cast walks the mesh's tree from its root every time, and the rider asks about the same
// place again each step: the leaves whose boxes meet a larger box around the query, and the subtrees
// inside it, are gathered once, and a query walks only them, with the walk's own tests, in the tree's
// order. A leaf left out has a box that misses the larger one; since a node's box holds its leaves'
// boxes and the walk's tests only ever pass a larger box more easily, every leaf of the walk that
// meets the larger box is one kept, reached past the same tests.

#include <cstdint>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace eng {

// Hands a mesh's ray hits to a world query's callback, as btCollisionWorld::rayTestSingle does.
struct MeshRayReport : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback* result;
    const btCollisionObject* object;
    btTransform pose;
    MeshRayReport(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback* r,
                  const btCollisionObject* o, const btTransform& p)
        : btTriangleRaycastCallback(from, to, r->m_flags), result(r), object(o), pose(p) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = part;
        info.m_triangleIndex = triangle;
        btVector3 world = pose.getBasis() * normal;
        btCollisionWorld::LocalRayResult r(object, &info, world, fraction);
        return result->addSingleResult(r, true);
    }
};

class MeshLeafCache {
public:
    // Whether casts against `mesh` can be walked here (a quantized, stackless tree over one part of
    // float corners and int indices, as the game's mesh colliders build them). `edits` and `changes`
    // count mesh edits and the world's mesh objects placed or taken out: while the mesh, its tree and
    // both counts stand, the answer and the leaves gathered stand too.
    bool Walks(const btBvhTriangleMeshShape& mesh, uint64_t edits, uint64_t changes);
    // After Walks answered true: hands `callback` what performConvexcast(callback, from, to, extentMin,
    // extentMax) would (with no extents, what performRaycast(callback, from, to) would), in its order,
    // among the leaves kept for a box holding [needLo, needHi] (gathered again, for that box grown by
    // `reach`, when it is not held). A cast whose own box (its ray's box with the extents added) lies
    // in [needLo, needHi] is handed exactly what the mesh's walk hands on.
    void Cast(btTriangleCallback& callback, const btVector3& from, const btVector3& to, const btVector3& extentMin,
              const btVector3& extentMax, const btVector3& needLo, const btVector3& needHi, btScalar reach);
    // btCollisionWorld::rayTestSingle(from, to, o, ...) for a mesh object whose cast Walks answered
    // true for, with the leaves kept around the ray's own box: the same triangles reach `cb`, in the
    // same order.
    void RayTest(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                 btCollisionWorld::RayResultCallback& cb, btScalar reach);
    // Whether leaves are kept for a box holding [lo, hi].
    bool Holds(const btVector3& lo, const btVector3& hi) const {
        return gathered_ && lo.x() >= lo_.x() && lo.y() >= lo_.y() && lo.z() >= lo_.z() && hi.x() <= hi_.x() &&
               hi.y() <= hi_.y() && hi.z() <= hi_.z();
    }
    // The box the kept leaves were gathered for (the mesh's frame).
    const btVector3& keptMin() const { return lo_; }
    const btVector3& keptMax() const { return hi_; }
    // How far a triangle's ray test may accept a point outside the triangle (Bullet's edge tolerance
    // scales with the triangle): a bound over every triangle of the mesh.
    btScalar edgeSlack() const { return slack_; }
    // Gatherings so far, and casts answered from the kept leaves alone (the caller counts them).
    int gatherings() const { return gatherings_; }
    int answered() const { return answered_; }
    void Answered() { ++answered_; }

private:
    void Gather(const btVector3& lo, const btVector3& hi);
    const btBvhTriangleMeshShape* mesh_ = nullptr;
    const btQuantizedBvh* bvh_ = nullptr;
    uint64_t edits_ = 0, changes_ = 0;
    bool walkable_ = false;
    bool gathered_ = false;
    // The mesh's arrays, as its node callback reads them.
    const unsigned char* vertexBase_ = nullptr;
    const unsigned char* indexBase_ = nullptr;
    int stride_ = 0, indexStride_ = 0;
    btVector3 scaling_{1, 1, 1};
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    unsigned short qlo_[3] = {0, 0, 0}, qhi_[3] = {0, 0, 0};
    btScalar slack_ = 0;
    // Ranges of node indices, in the tree's order: a leaf, or a subtree whose box lies in the kept one.
    std::vector<std::pair<int, int>> parts_;
    int gatherings_ = 0;
    int answered_ = 0;
};

}  // namespace eng
