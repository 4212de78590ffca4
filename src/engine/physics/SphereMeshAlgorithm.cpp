/*
 * Collides a sphere with a triangle mesh by running Bullet's sphere-triangle detector directly on
 * each triangle near the sphere. The algorithm derives from Bullet's convex-concave one, which
 * provides the manifold and takes over for cases the short path does not handle. In a step, the
 * sphere's bounds are brought into the mesh's space, the mesh passes nearby triangles to a
 * callback, and the callback adds contacts to the shared manifold through the result. Registration
 * replaces Bullet's create functions for both orders of the pair, provided the configuration uses
 * the algorithms this one stands in for.
 */
#include "engine/physics/SphereMeshAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/SphereTriangleDetector.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletCollision/CollisionDispatch/btSphereTriangleCollisionAlgorithm.h>
#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btPoolAllocator.h>

#include "engine/physics/BulletUtil.h"

namespace eng {
namespace {

// One triangle at a time, exactly as the convex-concave callback feeds the sphere-triangle algorithm:
// the triangle with the mesh's margin stands in for the mesh's wrapper on the result while it is tested.
struct SphereTriangles : btTriangleCallback {
    // None of these has a default: processCollision fills them all in before the walk starts.
    const btCollisionObjectWrapper* sphereWrap;
    const btCollisionObjectWrapper* meshWrap;
    btSphereShape* sphere;
    btManifoldResult* result;
    btPersistentManifold* manifold;
    const btDispatcherInfo* info;
    btScalar margin;
    // The sphere's bounds in the mesh's local space, grown by the margin; triangles arrive in that
    // same space.
    btVector3 aabbMin, aabbMax;

    void processTriangle(btVector3* t, int partId, int triangleIndex) override {
        // The mesh may hand over triangles that are merely close to the query box, so each is
        // tested before the costlier detector runs.
        if (!TestTriangleAgainstAabb2(t, aabbMin, aabbMax)) return;
        btTriangleShape tm(t[0], t[1], t[2]);
        tm.setMargin(margin);
        btCollisionObjectWrapper triWrap(meshWrap, &tm, meshWrap->getCollisionObject(), meshWrap->getWorldTransform(),
                                         partId, triangleIndex);
        // The result keeps the dispatcher's body order, so the mesh may be on either side; the
        // triangle's wrapper and its identifiers must go on that side.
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
        result->setPersistentManifold(manifold);
        // Triangles beyond this distance give no contact. The closest-point part adds nothing
        // above 0 here, since processCollision sends positive values down Bullet's path.
        SphereTriangleDetector detector(sphere, &tm,
                                        manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = btScalar(BT_LARGE_FLOAT);
        // The sphere is A and the triangle B whatever order the bodies came in, so the detector's
        // points lie on the mesh.
        input.m_transformA = sphereWrap->getWorldTransform();
        input.m_transformB = triWrap.getWorldTransform();
        detector.getClosestPoints(input, *result, info->m_debugDraw, false);
        // The triangle and its wrapper live on this stack frame: without putting the former
        // wrapper back, the result would be left pointing at dead objects.
        if (meshFirst) {
            result->setBody0Wrap(kept);
        } else {
            result->setBody1Wrap(kept);
        }
    }
};

}  // namespace

SphereMeshAlgorithm::SphereMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool swapped)
    : btConvexConcaveCollisionAlgorithm(ci, body0, body1, swapped) {
    // The base constructor has already taken a manifold from the dispatcher. It is borrowed here,
    // so both paths share the same contacts, and the base class still releases it; releasing it
    // here too would free it twice.
    btManifoldArray manifolds;
    btConvexConcaveCollisionAlgorithm::getAllContactManifolds(manifolds);
    if (manifolds.size() > 0) manifold_ = manifolds[0];
}

void SphereMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
    // The order is read from the shapes themselves, not from the swapped flag given at
    // construction.
    bool sphereFirst = body0->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* sphereWrap = sphereFirst ? body0 : body1;
    const btCollisionObjectWrapper* meshWrap = sphereFirst ? body1 : body0;
    // Closest-point queries and anything unexpected take Bullet's own path.
    if (!manifold_ || result->m_closestPointDistanceThreshold > 0 ||
        sphereWrap->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
        !meshWrap->getCollisionShape()->isConcave()) {
        btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
        return;
    }
    const auto* concave = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
    SphereTriangles cb;
    cb.sphereWrap = sphereWrap;
    cb.meshWrap = meshWrap;
    // The detector's constructor takes a non-const sphere; nothing here changes the shape.
    cb.sphere = const_cast<btSphereShape*>(static_cast<const btSphereShape*>(sphereWrap->getCollisionShape()));
    cb.result = result;
    cb.manifold = manifold_;
    cb.info = &info;
    cb.margin = concave->getMargin();
    // Set before the walk because the refresh at the end needs a manifold even when no triangle
    // came near.
    result->setPersistentManifold(manifold_);
    // The sphere's pose relative to the mesh. With an unrotated mesh at (10, 0, 0) and a sphere of
    // radius 0.5 at (12, 1, 0), the centre becomes (2, 1, 0); with margin 0.04 the query box runs
    // from (1.46, 0.46, -0.54) to (2.54, 1.54, 0.54).
    btTransform inMesh = meshWrap->getWorldTransform().inverse() * sphereWrap->getWorldTransform();
    cb.sphere->getAabb(inMesh, cb.aabbMin, cb.aabbMax);
    btVector3 extra(cb.margin, cb.margin, cb.margin);
    cb.aabbMin -= extra;
    cb.aabbMax += extra;
    // Sphere first, matching the order the detector is asked in. The result compares the
    // manifold's first body with its own and swaps the local points when they differ, which keeps
    // contacts right when the mesh is body 0.
    manifold_->setBodies(sphereWrap->getCollisionObject(), meshWrap->getCollisionObject());
    concave->processAllTriangles(&cb, cb.aabbMin, cb.aabbMax);
    // Once, after the whole walk: updates the kept points to the current poses and drops those
    // that have come apart.
    result->refreshContactPoints();
}

btCollisionAlgorithm* SphereMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
    // The memory belongs to the dispatcher, which also takes it back. m_swapped tells the base
    // class which of the two bodies is the mesh.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereMeshAlgorithm));
    return new (mem) SphereMeshAlgorithm(ci, body0, body1, m_swapped);
}

void RegisterSphereMesh(PhysicsBackend& bt) {
    auto& config = bt.config;
    // The dispatcher's pool hands out blocks without checking their size: the algorithm must fit.
    if (config.getCollisionAlgorithmPool()->getElementSize() < static_cast<int>(sizeof(SphereMeshAlgorithm))) return;
    // The callback copies what the sphere-triangle algorithm does inside the convex-concave one,
    // so all three must be in use; otherwise Bullet's functions stay in place.
    if (!dynamic_cast<btSphereTriangleCollisionAlgorithm::CreateFunc*>(
            config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE)) ||
        !dynamic_cast<btConvexConcaveCollisionAlgorithm::CreateFunc*>(
            config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE)) ||
        !dynamic_cast<btConvexConcaveCollisionAlgorithm::SwappedCreateFunc*>(
            config.getCollisionAlgorithmCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE))) {
        return;
    }
    // The dispatcher stores plain pointers, so the backend owns both functions and must keep them
    // as long as the dispatcher may make pairs.
    bt.sphereMesh = std::make_unique<SphereMeshAlgorithm::CreateFunc>();
    bt.meshSphere = std::make_unique<SphereMeshAlgorithm::CreateFunc>();
    // Marks the order with the mesh first; the other function keeps Bullet's default of false.
    bt.meshSphere->m_swapped = true;
    bt.dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, bt.sphereMesh.get());
    bt.dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, bt.meshSphere.get());
}

}  // namespace eng
