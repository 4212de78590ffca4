#pragma once
// The broadphase of a world (internal). When a moving object's box leaves the room its tree leaf was
// given, Bullet pairs it again with every leaf of the tree of resting objects that meets the new box,
// walking that tree from its root; an object on the move does so almost every step. The tree of
// resting objects seldom changes, so the leaves around a larger box are gathered once, in the order
// the walk meets them, and each step picks the ones its box meets; the few leaves of the moving tree
// are walked straight, without Bullet's general pair walk: the same pairs, reported in the same order,
// to the same pair cache. A box told again inside its leaf's room only counts the update and puts the
// proxy first in the step's list, as Bullet's update comes to.

#include <cstdint>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace eng {

class StepBroadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;

    // The objects of the resting tree's leaves that meet `box`, in the order a walk from the root
    // taking first children first meets them, from the leaves gathered for `proxy`; false, with
    // nothing added, when none are gathered for it or they do not cover the box.
    bool RestingObjectsMeeting(const btBroadphaseProxy* proxy, const btDbvtVolume& box,
                               std::vector<btCollisionObject*>& out) const;
    // How many pairings with the resting tree were answered from gathered leaves.
    uint64_t shortcuts() const { return shortcuts_; }
    // How many updates inside a leaf's room were answered without Bullet's.
    uint64_t unmoved() const { return unmoved_; }

private:
    struct Kept {
        int id = 0;             // the proxy's unique id (never reused, unlike its address)
        uint64_t version = 0;   // the resting tree's version when gathered
        btDbvtVolume box;       // what the leaves were gathered for
        std::vector<const btDbvtNode*> leaves;
    };
    // The entry kept for a proxy's id, or null.
    Kept* Find(int id);
    void PairWithResting(btDbvtProxy* proxy, const btDbvtVolume& volume);
    void PairWithMoving(btDbvtProxy* proxy);
    void Pair(const btDbvtNode* leaf, btDbvtProxy* proxy);

    uint64_t version_ = 1;  // moves on whenever the resting tree may have changed
    std::vector<Kept> kept_;
    size_t nextKept_ = 0;
    // By id: the place in kept_ where that id was last found (a look-up of the many moving objects'
    // entries would otherwise pass most of the others).
    static constexpr unsigned kHints = 64;
    uint8_t hints_[kHints] = {};
    std::vector<const btDbvtNode*> stack_;
    uint64_t shortcuts_ = 0;
    uint64_t unmoved_ = 0;
};

}  // namespace eng
