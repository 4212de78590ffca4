#pragma once
// A box against one triangle of a mesh (internal). Bullet runs GJK on every triangle under a box,
// most of which lie clearly beside it; those are passed over after a separating-axis test that only
// skips triangles GJK could get no contact from. For the rest, while the box's core (the box less its
// margin) and the triangle are apart, the closest points are found directly from the features of the
// two (vertices against the other shape, edges against edges): the contact GJK converges to, with the
// same distance and normal, at a fraction of the cost. Cores that meet (a deep or degenerate contact)
// and degenerate triangles go to Bullet's own convex algorithm.

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

namespace eng {

// Whether a separating axis puts triangle v (in the box's frame) more than `gap` from the box of
// half sizes h centred at the origin.
bool BoxTriangleApart(const btVector3& h, const btVector3 v[3], btScalar gap);

// Adds the contact of a box (core half sizes `core`, margin `boxMargin`, pose `boxPose`) and triangle
// v (in the box's frame, margin `triangleMargin`) to `result` as GJK would. False when it cannot tell
// (the cores meet or the triangle has no area): then Bullet's own algorithm must decide.
bool BoxTriangleContact(const btVector3& core, btScalar boxMargin, const btTransform& boxPose, const btVector3 v[3],
                        btScalar triangleMargin, btManifoldResult* result);

class BoxTriangleAlgorithm : public btConvexConvexAlgorithm {
public:
    using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

    void processCollision(const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* triangle,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    // Made with the settings of the convex algorithm it stands in for (with perturbed extra points
    // asked for, that algorithm itself).
    struct CreateFunc : btConvexConvexAlgorithm::CreateFunc {
        explicit CreateFunc(const btConvexConvexAlgorithm::CreateFunc& like);
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* box,
                                                       const btCollisionObjectWrapper* triangle) override;
    };
};

}  // namespace eng
