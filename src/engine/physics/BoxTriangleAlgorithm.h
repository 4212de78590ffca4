#pragma once
// A box against one triangle of a mesh (internal). Bullet runs GJK on every triangle under a box,
// most of which lie clearly beside it; those are passed over after a separating-axis test that only
// skips triangles GJK could get no contact from, and the rest go to Bullet's own convex algorithm.

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

namespace eng {

// Whether a separating axis puts triangle v (in the box's frame) more than `gap` from the box of
// half sizes h centred at the origin.
bool BoxTriangleApart(const btVector3& h, const btVector3 v[3], btScalar gap);

class BoxTriangleAlgorithm : public btConvexConvexAlgorithm {
public:
    using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

    void processCollision(const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* triangle,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    // Made with the settings of the convex algorithm it stands in for.
    struct CreateFunc : btConvexConvexAlgorithm::CreateFunc {
        explicit CreateFunc(const btConvexConvexAlgorithm::CreateFunc& like);
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* box,
                                                       const btCollisionObjectWrapper* triangle) override;
    };
};

}  // namespace eng
