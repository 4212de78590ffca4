/*
 * Finds the contact between a sphere and a box by direct arithmetic for pairs in which at least
 * one side has no contact response, and leaves the rest to Bullet's own algorithm. Registration
 * puts one create function in the dispatcher for both shape orders, and that function picks the
 * algorithm when a pair is made. Each step moves the sphere's centre into the box's frame, works
 * out one contact there and adds it to a manifold kept between steps. A pair can later switch to a
 * nested Bullet algorithm, and it does not switch back.
 */
#include "engine/physics/SphereBoxAlgorithm.h"

#include <new>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btPoolAllocator.h>

#include "engine/physics/BulletUtil.h"

namespace eng {
namespace {

bool BothRespond(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    return a->getCollisionObject()->hasContactResponse() && b->getCollisionObject()->hasContactResponse();
}

bool IsSphere(const btCollisionObjectWrapper* w) {
    return w->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// Bullet's own algorithm for the pair, from the configuration the dispatcher was made with.
btCollisionAlgorithm* BulletAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                      const btCollisionObjectWrapper* body1) {
    // Asks the configuration, not the dispatcher's own table: after registration the table holds
    // our create function for this pair, and going through it would lead back here.
    auto* dispatcher = static_cast<btCollisionDispatcher*>(ci.m_dispatcher1);
    btCollisionAlgorithmCreateFunc* f = dispatcher->getCollisionConfiguration()->getCollisionAlgorithmCreateFunc(
        body0->getCollisionShape()->getShapeType(), body1->getCollisionShape()->getShapeType());
    return f->CreateCollisionAlgorithm(ci, body0, body1);
}

}  // namespace

// Works in the box's frame, with the box centred on the origin; core is its half extents without
// the margin. The normal is a unit vector from box to sphere, onBox lies on the surface margin
// included, and distance is negative when they overlap.
void SphereBoxContact(const btVector3& centre, btScalar radius, const btVector3& core, btScalar margin,
                      btVector3& onBox, btVector3& normal, btScalar& distance) {
    // Clamping each axis to the core gives its nearest point, or the centre itself when that is
    // inside.
    btVector3 nearest(btMax(-core.x(), btMin(centre.x(), core.x())), btMax(-core.y(), btMin(centre.y(), core.y())),
                      btMax(-core.z(), btMin(centre.z(), core.z())));
    btVector3 out = centre - nearest;
    btScalar d2 = out.length2();
    // Outside the core: the nearest point of the core, pushed out by the box's margin (GJK's answer).
    // A centre on the core's surface has no direction of its own, as it has none for GJK.
    if (d2 > SIMD_EPSILON) {
        btScalar d = btSqrt(d2);
        normal = out / d;
        onBox = nearest + normal * margin;
        // With core (1, 1, 1), margin 0.04, radius 0.5 and centre (2, 0, 0): nearest is (1, 0, 0),
        // d is 1, onBox is (1.04, 0, 0) and distance is 0.46.
        distance = d - radius - margin;
        return;
    }
    // Inside it: out through the nearest face (EPA's answer), the rest of the centre kept.
    int k = 0;
    btScalar least = core[0] - btFabs(centre[0]);
    for (int i = 1; i < 3; ++i) {
        btScalar room = core[i] - btFabs(centre[i]);
        // The strict comparison keeps the earlier axis on a tie, so a centre equally far from
        // several faces gets the same answer each time.
        if (room < least) {
            least = room;
            k = i;
        }
    }
    btScalar side = centre[k] < 0 ? btScalar(-1) : btScalar(1);
    normal.setValue(0, 0, 0);
    normal[k] = side;
    onBox = centre;
    onBox[k] = side * (core[k] + margin);
    // With the same box and sphere but centre (0.9, 0, 0.2), the room is 0.1, 1 and 0.8: x wins,
    // onBox is (1.04, 0, 0.2) and distance is -0.64.
    distance = -(least + margin + radius);
}

SphereBoxAlgorithm::SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1) {}

// The nested algorithm was built in memory from the dispatcher, so it is destroyed by hand and its
// block handed back rather than deleted.
SphereBoxAlgorithm::~SphereBoxAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
    if (bullet_) {
        bullet_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(bullet_);
    }
}

void SphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo& info, btManifoldResult* result) {
    // A trigger that stopped being one without the pair being made again: Bullet's way from here on.
    if (bullet_ || BothRespond(body0, body1) || result->m_closestPointDistanceThreshold > 0) {
        if (!bullet_) {
            // Our manifold goes first, so its contacts are not reported beside those of the nested
            // algorithm. With ci.m_manifold null, that algorithm gets a manifold of its own.
            if (manifold_) {
                m_dispatcher->releaseManifold(manifold_);
                manifold_ = nullptr;
            }
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = nullptr;  // the constructor leaves it unset
            bullet_ = BulletAlgorithm(ci, body0, body1);
        }
        bullet_->processCollision(body0, body1, info, result);
        return;
    }
    // Made on the first step that needs it and reused afterwards, so contact points persist from
    // step to step.
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    result->setPersistentManifold(manifold_);
    bool sphereFirst = IsSphere(body0);
    const btCollisionObjectWrapper* sphereWrap = sphereFirst ? body0 : body1;
    const btCollisionObjectWrapper* boxWrap = sphereFirst ? body1 : body0;
    const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& boxPose = boxWrap->getWorldTransform();
    // In the box's frame the box is axis-aligned, which the clamping relies on.
    btVector3 centre = boxPose.invXform(sphereWrap->getWorldTransform().getOrigin());
    btScalar radius = sphere->getRadius();
    btVector3 onBox, normal;
    btScalar distance;
    SphereBoxContact(centre, radius, box->getHalfExtentsWithoutMargin(), box->getMargin(), onBox, normal, distance);
    // Bullet's contact lies on the second body, its normal pointing towards the first.
    btVector3 worldNormal = boxPose.getBasis() * normal;
    if (sphereFirst) {
        // The distance is passed on even when positive: Bullet itself drops points farther apart
        // than the manifold's breaking threshold.
        result->addContactPoint(worldNormal, boxPose * onBox, distance);
    } else {
        // The sphere is the second body here, so the point moves to its surface and the normal
        // turns round. For the centre at (2, 0, 0) above, that point is (1.5, 0, 0), 0.46 from the
        // box's 1.04.
        btVector3 onSphere = boxPose * (centre - normal * radius);
        result->addContactPoint(-worldNormal, onSphere, distance);
    }
    // Runs even when no point was added, so that old points are dropped once the shapes have moved
    // apart.
    result->refreshContactPoints();
}

// The nested algorithm answers once it exists, as our manifold has been released by then. Before
// the first step there is nothing to report.
void SphereBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (bullet_) {
        bullet_->getAllContactManifolds(manifolds);
    } else if (manifold_) {
        manifolds.push_back(manifold_);
    }
}

btCollisionAlgorithm* SphereBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
    // This choice holds for the life of the algorithm made here; only the one below can change
    // over later, in processCollision.
    if (BothRespond(body0, body1)) return BulletAlgorithm(ci, body0, body1);
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
    return new (mem) SphereBoxAlgorithm(ci, body0, body1);
}

void RegisterSphereBox(PhysicsBackend& bt) {
    auto& config = bt.config;
    // The dispatcher's pool hands out blocks without checking their size: the algorithm must fit.
    if (config.getCollisionAlgorithmPool()->getElementSize() < static_cast<int>(sizeof(SphereBoxAlgorithm))) return;
    // Only Bullet's general convex algorithm is replaced. If the configuration uses another for
    // either order, both are left as they were.
    auto convex = [&config](int a, int b) {
        return dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(config.getCollisionAlgorithmCreateFunc(a, b)) !=
               nullptr;
    };
    if (!convex(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE) || !convex(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE))
        return;
    // It keeps nothing of its own: one serves every world.
    static SphereBoxAlgorithm::CreateFunc sphereBox;
    // The dispatcher looks pairs up by ordered shape types, so both orders are registered;
    // processCollision works out which body is the sphere.
    bt.dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    bt.dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &sphereBox);
}

}  // namespace eng
