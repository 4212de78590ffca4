#pragma once
// A sphere or a box against a triangle mesh (internal). Bullet's convex-concave algorithm looks up,
// builds and frees a per-triangle algorithm for every triangle under the shape, every step. This
// walks the same triangles in the same order: a sphere runs Bullet's sphere-triangle test straight
// into the pair's manifold; a box passes over the triangles its box-triangle algorithm would skip
// and works out the contacts of the rest as that algorithm does, building it only where it would
// hand over to GJK. The contacts are those of the per-triangle pairing, at a fraction of the cost.

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

#include <memory>

#include "engine/physics/MeshTriangleCache.h"

namespace eng {

class ConvexMeshAlgorithm : public btConvexConcaveCollisionAlgorithm {
public:
    ConvexMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    // Registered for (shape, mesh) and, swapped, for (mesh, shape).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btDispatcher* dispatcher_ = nullptr;
    btPersistentManifold* manifold_ = nullptr;  // the base algorithm's, kept for the pair's life
    std::unique_ptr<MeshTriangleCache> triangles_;  // made at the first step (the pool's blocks are small)
};

struct PhysicsBackend;

// The sphere-triangle test of Bullet's sphere-triangle detector, operation for operation (its
// results to the bit), without a detector or a triangle shape: a sphere of `radius` centred at
// `centre` against triangle v (both in the triangle's frame), contacts up to `threshold` apart.
bool SphereTriangleHit(const btVector3& centre, btScalar radius, btScalar threshold, const btVector3 v[3],
                       btVector3& point, btVector3& normal, btScalar& depth);
// The same with the triangle's plane worked out already (MakeTrianglePlane): the same results.
bool SphereTriangleHit(const btVector3& centre, btScalar radius, btScalar threshold, const btVector3 v[3],
                       const TrianglePlane& plane, btVector3& point, btVector3& normal, btScalar& depth);

// Puts the algorithm in for sphere-mesh and box-mesh pairs, each only while Bullet would pair the
// shape with a triangle through the algorithm this stands in for.
void RegisterConvexMesh(PhysicsBackend& bt);

}  // namespace eng
