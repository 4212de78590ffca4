#include "engine/physics/ConvexMeshAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <BulletCollision/CollisionDispatch/btSphereTriangleCollisionAlgorithm.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btPoolAllocator.h>

#include "engine/physics/BoxTriangleAlgorithm.h"
#include "engine/physics/BulletUtil.h"

namespace eng {
namespace {

// One triangle at a time, exactly as the convex-concave callback feeds its per-triangle algorithm:
// the triangle with the mesh's margin stands in for the mesh's wrapper on the result while it is tested.
struct ShapeTriangles : btTriangleCallback {
    const btCollisionObjectWrapper* convexWrap;
    const btCollisionObjectWrapper* meshWrap;
    btManifoldResult* result;
    btPersistentManifold* manifold;
    btDispatcher* dispatcher;
    const btDispatcherInfo* info;
    btScalar margin;
    btVector3 aabbMin, aabbMax;
    btSphereShape* sphere = nullptr;  // else a box
    btVector3 halfExtents;            // the box's, margin included
    btVector3 boxCore;                // without it
    btScalar boxMargin = 0;
    btTransform meshToBox;
    btScalar boxGap = 0;
    // One triangle shape for the whole walk, its corners set for each triangle (with the mesh's
    // margin, set once): making and unmaking a shape for every triangle cost more than its test.
    btTriangleShape* triangle = nullptr;

    void processTriangle(btVector3* t, int partId, int triangleIndex) override {
        if (!TestTriangleAgainstAabb2(t, aabbMin, aabbMax)) return;
        btVector3 v[3];
        if (!sphere) {
            // The box-triangle algorithm would return at once: build nothing for it.
            v[0] = meshToBox(t[0]);
            v[1] = meshToBox(t[1]);
            v[2] = meshToBox(t[2]);
            if (BoxTriangleApart(halfExtents, v, boxGap)) return;
        }
        btTriangleShape& tm = *triangle;
        tm.m_vertices1[0] = t[0];
        tm.m_vertices1[1] = t[1];
        tm.m_vertices1[2] = t[2];
        btCollisionObjectWrapper triWrap(meshWrap, &tm, meshWrap->getCollisionObject(), meshWrap->getWorldTransform(),
                                         partId, triangleIndex);
        bool meshFirst = result->getBody0Internal() == meshWrap->getCollisionObject();
        const btCollisionObjectWrapper* kept;
        if (meshFirst) {
            kept = result->getBody0Wrap();
            result->setBody0Wrap(&triWrap);
            result->setShapeIdentifiersA(partId, triangleIndex);
        } else {
            kept = result->getBody1Wrap();
            result->setBody1Wrap(&triWrap);
            result->setShapeIdentifiersB(partId, triangleIndex);
        }
        if (sphere) {
            result->setPersistentManifold(manifold);
            SphereTriangleDetector detector(sphere, &tm,
                                            manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold);
            btDiscreteCollisionDetectorInterface::ClosestPointInput input;
            input.m_maximumDistanceSquared = btScalar(BT_LARGE_FLOAT);
            input.m_transformA = convexWrap->getWorldTransform();
            input.m_transformB = triWrap.getWorldTransform();
            detector.getClosestPoints(input, *result, info->m_debugDraw, false);
        } else if (!BoxTriangleContact(boxCore, boxMargin, convexWrap->getWorldTransform(), v, margin, result)) {
            // What the box-triangle algorithm would find itself; else it decides as it does.
            btCollisionAlgorithm* algo = dispatcher->findAlgorithm(convexWrap, &triWrap, manifold, BT_CONTACT_POINT_ALGORITHMS);
            algo->processCollision(convexWrap, &triWrap, *info, result);
            algo->~btCollisionAlgorithm();
            dispatcher->freeCollisionAlgorithm(algo);
        }
        if (meshFirst) {
            result->setBody0Wrap(kept);
        } else {
            result->setBody1Wrap(kept);
        }
    }
};

}  // namespace

ConvexMeshAlgorithm::ConvexMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool swapped)
    : btConvexConcaveCollisionAlgorithm(ci, body0, body1, swapped), dispatcher_(ci.m_dispatcher1) {
    btManifoldArray manifolds;
    btConvexConcaveCollisionAlgorithm::getAllContactManifolds(manifolds);
    if (manifolds.size() > 0) manifold_ = manifolds[0];
}

void ConvexMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
    auto ours = [](const btCollisionObjectWrapper* w) {
        int type = w->getCollisionShape()->getShapeType();
        return type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE;
    };
    bool convexFirst = ours(body0);
    const btCollisionObjectWrapper* convexWrap = convexFirst ? body0 : body1;
    const btCollisionObjectWrapper* meshWrap = convexFirst ? body1 : body0;
    // Closest-point queries and anything unexpected take Bullet's own path.
    if (!manifold_ || !dispatcher_ || result->m_closestPointDistanceThreshold > 0 || !ours(convexWrap) ||
        !meshWrap->getCollisionShape()->isConcave()) {
        btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
        return;
    }
    const auto* concave = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
    const btCollisionShape* shape = convexWrap->getCollisionShape();
    ShapeTriangles cb;
    cb.convexWrap = convexWrap;
    cb.meshWrap = meshWrap;
    cb.result = result;
    cb.manifold = manifold_;
    cb.dispatcher = dispatcher_;
    cb.info = &info;
    cb.margin = concave->getMargin();
    btTriangleShape triangle;
    triangle.setMargin(cb.margin);
    cb.triangle = &triangle;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        cb.sphere = const_cast<btSphereShape*>(static_cast<const btSphereShape*>(shape));
    } else {
        const auto* box = static_cast<const btBoxShape*>(shape);
        cb.halfExtents = box->getHalfExtentsWithMargin();
        cb.boxCore = box->getHalfExtentsWithoutMargin();
        cb.boxMargin = box->getMargin();
        cb.meshToBox = convexWrap->getWorldTransform().inverseTimes(meshWrap->getWorldTransform());
        // What the box-triangle algorithm allows: the triangle's margin and the contact threshold,
        // with room for rounding (the triangle's frame is the mesh's, so this holds for all of them).
        cb.boxGap = cb.margin + manifold_->getContactBreakingThreshold() + btScalar(1e-3);
    }
    result->setPersistentManifold(manifold_);
    btTransform inMesh = meshWrap->getWorldTransform().inverse() * convexWrap->getWorldTransform();
    shape->getAabb(inMesh, cb.aabbMin, cb.aabbMax);
    btVector3 extra(cb.margin, cb.margin, cb.margin);
    cb.aabbMin -= extra;
    cb.aabbMax += extra;
    manifold_->setBodies(convexWrap->getCollisionObject(), meshWrap->getCollisionObject());
    // Room for a few steps of motion and some turning before the triangles are gathered again.
    btScalar reach = btScalar(0.05) + btScalar(0.2) * (cb.aabbMax - cb.aabbMin).length();
    if (const btRigidBody* body = btRigidBody::upcast(convexWrap->getCollisionObject()))
        reach += btScalar(3) * body->getLinearVelocity().length() * info.m_timeStep;
    if (!triangles_) triangles_ = std::make_unique<MeshTriangleCache>();
    triangles_->ProcessTriangles(*concave, cb, cb.aabbMin, cb.aabbMax, btMin(reach, btScalar(3)));
    result->refreshContactPoints();
}

btCollisionAlgorithm* ConvexMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexMeshAlgorithm));
    return new (mem) ConvexMeshAlgorithm(ci, body0, body1, m_swapped);
}

void RegisterConvexMesh(PhysicsBackend& bt) {
    auto& config = bt.config;
    // The dispatcher's pool hands out blocks without checking their size: the algorithm must fit.
    if (config.getCollisionAlgorithmPool()->getElementSize() < static_cast<int>(sizeof(ConvexMeshAlgorithm))) return;
    auto bulletPairs = [&config](int shape) {
        return dynamic_cast<btConvexConcaveCollisionAlgorithm::CreateFunc*>(
                   config.getCollisionAlgorithmCreateFunc(shape, TRIANGLE_MESH_SHAPE_PROXYTYPE)) &&
               dynamic_cast<btConvexConcaveCollisionAlgorithm::SwappedCreateFunc*>(
                   config.getCollisionAlgorithmCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, shape));
    };
    bt.convexMesh = std::make_unique<ConvexMeshAlgorithm::CreateFunc>();
    bt.meshConvex = std::make_unique<ConvexMeshAlgorithm::CreateFunc>();
    bt.meshConvex->m_swapped = true;
    auto use = [&bt](int shape) {
        bt.dispatcher.registerCollisionCreateFunc(shape, TRIANGLE_MESH_SHAPE_PROXYTYPE, bt.convexMesh.get());
        bt.dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, shape, bt.meshConvex.get());
    };
    if (bulletPairs(SPHERE_SHAPE_PROXYTYPE) &&
        dynamic_cast<btSphereTriangleCollisionAlgorithm::CreateFunc*>(
            config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE)))
        use(SPHERE_SHAPE_PROXYTYPE);
    // The skip is the box-triangle algorithm's own: only while that one pairs boxes with triangles.
    // Its contacts are worked out here as that one does, which it does only without perturbed points.
    auto* boxTriangle = dynamic_cast<BoxTriangleAlgorithm::CreateFunc*>(bt.boxTriangle.get());
    if (boxTriangle && boxTriangle->m_numPerturbationIterations == 0 && bulletPairs(BOX_SHAPE_PROXYTYPE))
        use(BOX_SHAPE_PROXYTYPE);
}

}  // namespace eng
