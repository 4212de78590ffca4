/*
 * Collides a compound with a single shape, child by child, and installs itself in the dispatcher
 * in place of Bullet's compound algorithm. A call first brings the child algorithms in line with
 * the compound, then refreshes the contacts they hold, tests each child whose box meets the other
 * shape's, and lastly frees the algorithms of children that are out of reach. Child poses and
 * boxes are worked out once and shared by the last two steps. Cases outside its limits are handed
 * to the base class.
 */
#include "engine/physics/CompoundAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btPoolAllocator.h>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/ManifoldRefresh.h"

namespace eng {

void CompoundAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         const btDispatcherInfo& info, btManifoldResult* result) {
    const btCollisionObjectWrapper* compoundWrap = m_isSwapped ? body1 : body0;
    const btCollisionObjectWrapper* otherWrap = m_isSwapped ? body0 : body1;
    const auto* compound = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape());
    // A changed compound: the child algorithms start again, as Bullet's own do.
    if (compound->getUpdateRevision() != m_compoundShapeRevision) {
        removeChildAlgorithms();
        preallocateChildAlgorithms(body0, body1);
        m_compoundShapeRevision = compound->getUpdateRevision();
    }
    // The list holds one slot per child, null where the algorithm was dropped. An empty list has
    // no first element to point at below.
    const int n = m_childCollisionAlgorithms.size();
    if (n == 0) return;
    // Closest-point queries, a tree of children and large compounds: Bullet's walk.
    if (compound->getDynamicAabbTree() || result->m_closestPointDistanceThreshold > 0 || n > kMaxChildren ||
        n != compound->getNumChildShapes()) {
        // A compound of 16 children is still handled here and one of 17 is not, because the kids
        // array below has exactly kMaxChildren places.
        btCompoundCollisionAlgorithm::processCollision(body0, body1, info, result);
        return;
    }
    btCollisionAlgorithm** algos = &m_childCollisionAlgorithms[0];

    // Every manifold with contacts is refreshed before any child adds to it.
    btPersistentManifold* held[8];
    btManifoldArray manifolds;
    // The array starts on the stack buffer, so up to eight manifolds per child need no allocation;
    // beyond that it grows onto the heap by itself.
    manifolds.initializeFromBuffer(held, 0, 8);
    bool refreshed = false;
    for (int i = 0; i < n; ++i) {
        if (!algos[i]) continue;
        algos[i]->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m) {
            if (manifolds[m]->getNumContacts()) {
                RefreshManifold(*manifolds[m], *result);
                refreshed = true;
            }
        }
        // Emptied for the next child; otherwise this child's manifolds would be refreshed again
        // with the next one's.
        manifolds.resizeNoInitialize(0);
    }
    // Bullet's walk leaves the result without a manifold once it has refreshed one.
    if (refreshed) result->setPersistentManifold(nullptr);

    // Nothing below moves either body or changes a shape: each pose and box holds for the whole step.
    const btTransform& pose = compoundWrap->getWorldTransform();
    const btCollisionShape* otherShape = otherWrap->getCollisionShape();
    btVector3 otherMin, otherMax;
    otherShape->getAabb(otherWrap->getWorldTransform(), otherMin, otherMax);
    struct Child {
        btTransform world;
        btVector3 lo, hi;
    };
    Child kids[kMaxChildren];
    const btTransform* outerPre = compoundWrap->m_preTransform;
    for (int i = 0; i < n; ++i) {
        const btCollisionShape* childShape = compound->getChildShape(i);
        const btTransform& childPose = compound->getChildTransform(i);
        Child& kid = kids[i];
        kid.world = pose * childPose;
        // The box is filled in before any of the skips below, since the closing loop reads it for
        // every child that has an algorithm.
        childShape->getAabb(kid.world, kid.lo, kid.hi);
        // A child refused by the callback is not tested, yet keeps its algorithm as long as the
        // boxes meet.
        if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(otherShape, childShape)) continue;
        if (!TestAabbAgainstAabb2(kid.lo, kid.hi, otherMin, otherMax)) continue;
        // Declared outside the branch because the wrapper keeps a pointer to it until the child
        // has been processed.
        btTransform composed;
        const btTransform* pre = &childPose;
        if (outerPre) {
            composed = childPose * *outerPre;
            pre = &composed;
        }
        btCollisionObjectWrapper childWrap(compoundWrap, childShape, compoundWrap->getCollisionObject(), kid.world, *pre,
                                           -1, i);
        // A child dropped in an earlier step has a null slot and gets a new algorithm once its box
        // meets the other's again.
        if (!algos[i])
            algos[i] = m_dispatcher->findAlgorithm(&childWrap, otherWrap, m_sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
        const btCollisionObjectWrapper* kept;
        // The result may list the two objects in either order, so the side to replace is found by
        // comparing objects, not from m_isSwapped. Contacts added meanwhile carry the child's
        // index: those of the third child get part -1, index 2.
        if (result->getBody0Internal() == compoundWrap->getCollisionObject()) {
            kept = result->getBody0Wrap();
            result->setBody0Wrap(&childWrap);
            result->setShapeIdentifiersA(-1, i);
        } else {
            kept = result->getBody1Wrap();
            result->setBody1Wrap(&childWrap);
            result->setShapeIdentifiersB(-1, i);
        }
        algos[i]->processCollision(&childWrap, otherWrap, info, result);
        // The child's wrapper names the same collision object as the compound's, so this test
        // picks the same side as before. The old wrapper must go back, as childWrap ends with this
        // pass of the loop.
        if (result->getBody0Internal() == compoundWrap->getCollisionObject()) {
            result->setBody0Wrap(kept);
        } else {
            result->setBody1Wrap(kept);
        }
    }

    // Children whose box has left the other's lose their algorithm (and its contacts).
    for (int i = 0; i < n; ++i) {
        // With a child's box spanning 0 to 1 on x and the other's 3 to 4, the child was skipped
        // above and loses its algorithm here. Boxes that just touch still count as meeting.
        if (!algos[i] || TestAabbAgainstAabb2(kids[i].lo, kids[i].hi, otherMin, otherMax)) continue;
        // The memory came from the dispatcher, so the destructor is called by hand and the block
        // handed back; plain delete would be wrong. The slot is then nulled so that the next step
        // neither uses nor frees it again.
        algos[i]->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algos[i]);
        algos[i] = nullptr;
    }
}

btCollisionAlgorithm* CompoundAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                              const btCollisionObjectWrapper* body0,
                                                                              const btCollisionObjectWrapper* body1) {
    // Built in place in the dispatcher's memory; whoever drops the algorithm must destroy it and
    // return the block through freeCollisionAlgorithm.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundAlgorithm));
    return new (mem) CompoundAlgorithm(ci, body0, body1, m_swapped);
}

void RegisterCompound(PhysicsBackend& bt) {
    auto& config = bt.config;
    // The dispatcher's pool hands out blocks without checking their size: the algorithm must fit.
    if (config.getCollisionAlgorithmPool()->getElementSize() < static_cast<int>(sizeof(CompoundAlgorithm))) return;
    // It keeps nothing of its own: one of each serves every world.
    static CompoundAlgorithm::CreateFunc first;
    // The dispatcher stores bare pointers to both creators, which is why they are static and not
    // locals.
    static CompoundAlgorithm::CreateFunc second = [] {
        CompoundAlgorithm::CreateFunc f;
        f.m_swapped = true;
        return f;
    }();
    for (int shape = 0; shape < MAX_BROADPHASE_COLLISION_TYPES; ++shape) {
        // Compound against compound is left alone: processCollision breaks up one side only and
        // takes the other as a single shape.
        if (shape == COMPOUND_SHAPE_PROXYTYPE) continue;
        // The configuration is asked what Bullet itself would use, and only pairs served by its
        // compound algorithm are replaced. The two orders have unrelated creator types, so each is
        // checked and registered on its own.
        if (dynamic_cast<btCompoundCollisionAlgorithm::CreateFunc*>(
                config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, shape)))
            bt.dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, shape, &first);
        if (dynamic_cast<btCompoundCollisionAlgorithm::SwappedCreateFunc*>(
                config.getCollisionAlgorithmCreateFunc(shape, COMPOUND_SHAPE_PROXYTYPE)))
            bt.dispatcher.registerCollisionCreateFunc(shape, COMPOUND_SHAPE_PROXYTYPE, &second);
    }
}

}  // namespace eng
