#pragma once
// A sphere or a capsule against a box where one of the two is a trigger (internal). Bullet pairs
// them through GJK, and a shape whose core is inside the box's core (a rider inside a start line's
// or a force area's trigger, step after step) through EPA besides: thousands of instructions for
// what the box's own frame gives in a few lines. Only whether the two touch is heard of a trigger,
// so this closed form stands in there; a pair where both sides take contact response keeps Bullet's
// own algorithm, contacts to the bit.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

namespace eng {

struct PhysicsBackend;

// The contact of a sphere (centre `centre` and radius in the box's frame) with a box (half sizes
// `core` without its margin, `margin`), as GJK and EPA converge to it: the normal points from the
// box towards the sphere and `onBox` lies on the box's surface (its margin included), both in the
// box's frame; `distance` is negative where the two overlap.
void SphereBoxContact(const btVector3& centre, btScalar radius, const btVector3& core, btScalar margin,
                      btVector3& onBox, btVector3& normal, btScalar& distance);

// The same for a capsule, its core the segment [a, b] (in the box's frame): `onCore` is the point
// of that segment the contact is made from.
void CapsuleBoxContact(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& core,
                       btScalar margin, btVector3& onCore, btVector3& onBox, btVector3& normal, btScalar& distance);

class TriggerBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TriggerBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1);
    ~TriggerBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Registered for sphere and capsule against box, either first. Hands a pair where both sides respond to
    // contacts to Bullet's own algorithm for those shapes.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;  // handed over, or made at the first step as Bullet's algorithm does
    bool own_ = false;
    btCollisionAlgorithm* bullet_ = nullptr;    // Bullet's, once both sides respond after all
};

// Puts the algorithm in for each shape Bullet would pair with boxes through its convex algorithm.
void RegisterTriggerBox(PhysicsBackend& bt);

}  // namespace eng
