#pragma once
// A sphere against a triangle mesh (internal). Bullet's convex-concave algorithm looks up, builds and
// frees a sphere-triangle algorithm for every triangle under the sphere, every step; this walks the
// same triangles in the same order and runs the same sphere-triangle test straight into the pair's
// manifold, so the contacts are those Bullet makes, at a fraction of the cost.

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

namespace eng {

class SphereMeshAlgorithm : public btConvexConcaveCollisionAlgorithm {
public:
    SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool swapped);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    // Registered for (sphere, mesh) and, swapped, for (mesh, sphere).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;  // the base algorithm's, kept for the pair's life
};

struct PhysicsBackend;

// Puts the algorithm in for sphere-mesh pairs, only while Bullet would pair a sphere and a triangle
// with its own sphere-triangle algorithm (the one this stands in for).
void RegisterSphereMesh(PhysicsBackend& bt);

}  // namespace eng
