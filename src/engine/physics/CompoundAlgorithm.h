#pragma once
// A body's compound against any single shape (internal). Bullet's compound algorithm works out each
// child's world pose and box, and the other shape's box, once to pick the children and again to drop
// the children that no longer meet it, the other's box once per child each time. This makes the same
// walk (the same refreshes, children in the same order, the same child algorithms and manifolds) with
// each of those worked out once a step: the same bits at a fraction of the bookkeeping.

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

namespace eng {

struct PhysicsBackend;

class CompoundAlgorithm : public btCompoundCollisionAlgorithm {
public:
    using btCompoundCollisionAlgorithm::btCompoundCollisionAlgorithm;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    // The compound first, or (swapped) second.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    // Compounds with more children than this (or with their own tree of children) take Bullet's walk.
    static constexpr int kMaxChildren = 16;
};

// Puts the algorithm in for every shape Bullet pairs with a compound through its compound algorithm.
void RegisterCompound(PhysicsBackend& bt);

}  // namespace eng
