#include "engine/physics/ConvexMeshAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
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

#include <optional>

#include "engine/physics/BoxTriangleAlgorithm.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/ManifoldRefresh.h"

namespace eng {
namespace {

// The nearest point of segment [from, to] to p, and its squared distance, as the detector works it out.
btScalar SegmentSqrDistance(const btVector3& from, const btVector3& to, const btVector3& p, btVector3& nearest) {
    btVector3 diff = p - from;
    btVector3 v = to - from;
    btScalar t = v.dot(diff);
    if (t > 0) {
        btScalar dotVV = v.dot(v);
        if (t < dotVV) {
            t /= dotVV;
            diff -= t * v;
        } else {
            t = 1;
            diff -= v;
        }
    } else {
        t = 0;
    }
    nearest = from + t * v;
    return diff.dot(diff);
}

}  // namespace

TrianglePlane MakeTrianglePlane(const btVector3 v[3]) {
    TrianglePlane plane;
    btVector3 normal = (v[1] - v[0]).cross(v[2] - v[0]);
    btScalar l2 = normal.length2();
    plane.flat = !(l2 >= SIMD_EPSILON * SIMD_EPSILON);
    if (plane.flat) return plane;
    normal /= btSqrt(l2);
    plane.normal = normal;
    btVector3 edge1(v[1] - v[0]);
    btVector3 edge2(v[2] - v[1]);
    btVector3 edge3(v[0] - v[2]);
    plane.sides[0] = edge1.cross(normal);
    plane.sides[1] = edge2.cross(normal);
    plane.sides[2] = edge3.cross(normal);
    for (int i = 0; i < 3; ++i) plane.sideLength2[i] = plane.sides[i].length2();
    auto size = [](const btVector3& e) { return btFabs(e.x()) + btFabs(e.y()) + btFabs(e.z()); };
    btScalar sine = btSqrt(l2 / (edge1.length2() * (v[2] - v[0]).length2()));
    plane.slack = (size(edge1) + size(edge3)) * (btScalar(1e-4) + btScalar(1e-5) / sine);
    return plane;
}

bool SphereTriangleHit(const btVector3& centre, btScalar radius, btScalar threshold, const btVector3 v[3],
                       btVector3& point, btVector3& resultNormal, btScalar& depth) {
    return SphereTriangleHit(centre, radius, threshold, v, MakeTrianglePlane(v), point, resultNormal, depth);
}

bool SphereTriangleHit(const btVector3& centre, btScalar radius, btScalar threshold, const btVector3 v[3],
                       const TrianglePlane& plane, btVector3& point, btVector3& resultNormal, btScalar& depth) {
    btScalar radiusWithThreshold = radius + threshold;
    if (plane.flat) return false;
    btVector3 normal = plane.normal;
    btScalar distanceFromPlane = (centre - v[0]).dot(normal);
    bool flipped = distanceFromPlane < btScalar(0.);
    if (flipped) {
        // the triangle faces the other way
        distanceFromPlane *= btScalar(-1.);
        normal *= btScalar(-1.);
    }
    if (!(distanceFromPlane < radiusWithThreshold)) return false;
    // Which side of each edge the centre lies on. Against the turned normal each side's product is
    // the kept one negated, to the bit (rounding is symmetric; a zero's sign decides no comparison).
    btScalar r1 = plane.sides[0].dot(centre - v[0]);
    btScalar r2 = plane.sides[1].dot(centre - v[1]);
    btScalar r3 = plane.sides[2].dot(centre - v[2]);
    bool inside = flipped ? (r1 < 0 && r2 < 0 && r3 < 0) || (r1 >= 0 && r2 >= 0 && r3 >= 0)
                          : (r1 > 0 && r2 > 0 && r3 > 0) || (r1 <= 0 && r2 <= 0 && r3 <= 0);
    btVector3 contactPoint;
    if (inside) {
        contactPoint = centre - normal * distanceFromPlane;
    } else {
        // Out past one edge's line by more than the reach, so far past that no rounding could tell
        // otherwise: no point of the triangle is in reach, and the edges' walk would find none.
        // Every point of the triangle lies on the inner side of each edge's line, so the height over
        // the plane and the distance out from that line bound the distance to all of it.
        btVector3 d0 = centre - v[0];
        btScalar reach = radiusWithThreshold + btScalar(1e-3) + plane.slack +
                         btScalar(1e-4) * (btFabs(d0.x()) + btFabs(d0.y()) + btFabs(d0.z()));
        btScalar height2 = distanceFromPlane * distanceFromPlane, reach2 = reach * reach;
        const btScalar out[3] = {r1, r2, r3};
        for (int i = 0; i < 3; ++i)
            if (out[i] > 0 && height2 * plane.sideLength2[i] + out[i] * out[i] > reach2 * plane.sideLength2[i])
                return false;
        // Within reach of an edge: the nearest edge wins.
        btScalar minDistSqr = radiusWithThreshold * radiusWithThreshold;
        bool hasContact = false;
        btVector3 nearestOnEdge;
        for (int i = 0; i < 3; ++i) {
            btScalar distanceSqr = SegmentSqrDistance(v[i], v[(i + 1) % 3], centre, nearestOnEdge);
            if (distanceSqr < minDistSqr) {
                minDistSqr = distanceSqr;
                hasContact = true;
                contactPoint = nearestOnEdge;
            }
        }
        if (!hasContact) return false;
    }
    btVector3 contactToCentre = centre - contactPoint;
    btScalar distanceSqr = contactToCentre.length2();
    if (!(distanceSqr < radiusWithThreshold * radiusWithThreshold)) return false;
    if (distanceSqr > SIMD_EPSILON) {
        btScalar distance = btSqrt(distanceSqr);
        resultNormal = contactToCentre;
        resultNormal.normalize();
        point = contactPoint;
        depth = -(radius - distance);
    } else {
        resultNormal = normal;
        point = contactPoint;
        depth = -radius;
    }
    return true;
}

namespace {

// What a manifold result keeps to itself: the shape identifiers of each side.
struct ResultParts : btManifoldResult {
    static int PartId0(const btManifoldResult& r) { return r.*(&ResultParts::m_partId0); }
    static int PartId1(const btManifoldResult& r) { return r.*(&ResultParts::m_partId1); }
    static int Index0(const btManifoldResult& r) { return r.*(&ResultParts::m_index0); }
    static int Index1(const btManifoldResult& r) { return r.*(&ResultParts::m_index1); }
};

// One triangle at a time, exactly as the convex-concave callback feeds its per-triangle algorithm:
// the triangle with the mesh's margin stands in for the mesh's wrapper on the result while it is tested.
struct ShapeTriangles : PlaneTriangleCallback {
    const btCollisionObjectWrapper* convexWrap;
    const btCollisionObjectWrapper* meshWrap;
    btManifoldResult* result;
    btPersistentManifold* manifold;
    btDispatcher* dispatcher;
    const btDispatcherInfo* info;
    btScalar margin;
    btVector3 aabbMin, aabbMax;
    bool boxTested = false;  // the triangles come already picked by the shape's box
    bool meshFirst = false;  // the mesh is the result's body 0
    btSphereShape* sphere = nullptr;  // else a box
    // The sphere's centre in the mesh's frame, its radius and contact reach, as its detector takes them.
    btVector3 centre;
    btScalar radius = 0, threshold = 0;
    btVector3 halfExtents;            // the box's, margin included
    btVector3 boxCore;                // without it
    btScalar boxMargin = 0;
    btTransform meshToBox;
    btScalar boxGap = 0;
    // One triangle shape for the whole walk, its corners set for each triangle (with the mesh's
    // margin, set once): making and unmaking a shape for every triangle cost more than its test.
    // A sphere's contacts need none while no contact callback would be handed its wrapper.
    btTriangleShape* triangle = nullptr;

    // The triangle stands for the mesh on the result while `f` runs.
    template <typename F>
    void AsTriangle(btCollisionObjectWrapper& triWrap, int partId, int triangleIndex, F&& f) {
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
        f();
        if (meshFirst) {
            result->setBody0Wrap(kept);
        } else {
            result->setBody1Wrap(kept);
        }
    }

    void processTriangle(btVector3* t, int partId, int triangleIndex) override {
        if (!boxTested && !TestTriangleAgainstAabb2(t, aabbMin, aabbMax)) return;
        if (sphere) {
            SphereTriangle(t, MakeTrianglePlane(t), partId, triangleIndex);
            return;
        }
        BoxTriangle(t, partId, triangleIndex);
    }

    // Kept triangles (already picked by the shape's box), with their planes: only a sphere asks for them.
    void processTriangleOnPlane(btVector3* t, const TrianglePlane& plane, int partId, int triangleIndex) override {
        SphereTriangle(t, plane, partId, triangleIndex);
    }

    void SphereTriangle(btVector3* t, const TrianglePlane& plane, int partId, int triangleIndex) {
        // The detector's test straight from the corners; the shape and wrapper are only wanted
        // by whoever hears of a contact.
        btVector3 point, normal;
        btScalar depth;
        bool hit = SphereTriangleHit(centre, radius, threshold, t, plane, point, normal, depth);
        if (meshFirst) {
            result->setShapeIdentifiersA(partId, triangleIndex);
        } else {
            result->setShapeIdentifiersB(partId, triangleIndex);
        }
        if (!hit) return;
        const btTransform& meshPose = meshWrap->getWorldTransform();
        if (!triangle) {
            AddContact(meshPose.getBasis() * normal, meshPose * point, depth);
            return;
        }
        btTriangleShape& tm = *triangle;
        tm.m_vertices1[0] = t[0];
        tm.m_vertices1[1] = t[1];
        tm.m_vertices1[2] = t[2];
        btCollisionObjectWrapper triWrap(meshWrap, &tm, meshWrap->getCollisionObject(),
                                         meshWrap->getWorldTransform(), partId, triangleIndex);
        AsTriangle(triWrap, partId, triangleIndex,
                   [&] { result->addContactPoint(meshPose.getBasis() * normal, meshPose * point, depth); });
    }

    // btManifoldResult::addContactPoint, operation for operation, with the triangle's identifiers set
    // on the result already: the same point in the same slot. The triangle's wrapper would stand for
    // the mesh's object, which is all that is read of it while no contact callback is set.
    // What every contact of the call shares: the manifold's sides' inverse poses (the turn's
    // transpose is only moved numbers, so products with it are invXform's) and, while Bullet's own
    // mixing rules are set (functions of the two objects alone), the mixed materials.
    struct Shared {
        btScalar breaking;
        bool swapped;
        btMatrix3x3 toA, toB;
        btVector3 originA, originB;
        bool mixed;
        btScalar friction, restitution, rolling, spinning;
    };
    std::optional<Shared> shared;

    const Shared& Prepare() {
        if (shared) return *shared;
        Shared& s = shared.emplace();
        const btCollisionObject* body0 = result->getBody0Internal();
        const btCollisionObject* body1 = result->getBody1Internal();
        s.breaking = manifold->getContactBreakingThreshold();
        s.swapped = manifold->getBody0() != body0;
        const btTransform& poseA = (s.swapped ? body1 : body0)->getWorldTransform();
        const btTransform& poseB = (s.swapped ? body0 : body1)->getWorldTransform();
        s.toA = poseA.getBasis().transpose();
        s.toB = poseB.getBasis().transpose();
        s.originA = poseA.getOrigin();
        s.originB = poseB.getOrigin();
        s.mixed = gCalculateCombinedFrictionCallback == &btManifoldResult::calculateCombinedFriction &&
                  gCalculateCombinedRestitutionCallback == &btManifoldResult::calculateCombinedRestitution &&
                  gCalculateCombinedRollingFrictionCallback == &btManifoldResult::calculateCombinedRollingFriction &&
                  gCalculateCombinedSpinningFrictionCallback == &btManifoldResult::calculateCombinedSpinningFriction;
        if (s.mixed) {
            s.friction = btManifoldResult::calculateCombinedFriction(body0, body1);
            s.restitution = btManifoldResult::calculateCombinedRestitution(body0, body1);
            s.rolling = btManifoldResult::calculateCombinedRollingFriction(body0, body1);
            s.spinning = btManifoldResult::calculateCombinedSpinningFriction(body0, body1);
        }
        return s;
    }

    void AddContact(const btVector3& normalOnBInWorld, const btVector3& pointInWorld, btScalar depth) {
        btPersistentManifold* m = manifold;
        const Shared& s = Prepare();
        if (depth > s.breaking) return;
        const btCollisionObject* body0 = result->getBody0Internal();
        const btCollisionObject* body1 = result->getBody1Internal();
        bool isSwapped = s.swapped;
        btVector3 pointA = pointInWorld + normalOnBInWorld * depth;
        btVector3 localA = s.toA * (pointA - s.originA);
        btVector3 localB = s.toB * (pointInWorld - s.originB);
        btManifoldPoint newPt(localA, localB, normalOnBInWorld, depth);
        newPt.m_positionWorldOnA = pointA;
        newPt.m_positionWorldOnB = pointInWorld;
        int insertIndex = m->getCacheEntry(newPt);
        if (s.mixed) {
            newPt.m_combinedFriction = s.friction;
            newPt.m_combinedRestitution = s.restitution;
            newPt.m_combinedRollingFriction = s.rolling;
            newPt.m_combinedSpinningFriction = s.spinning;
        } else {
            newPt.m_combinedFriction = gCalculateCombinedFrictionCallback(body0, body1);
            newPt.m_combinedRestitution = gCalculateCombinedRestitutionCallback(body0, body1);
            newPt.m_combinedRollingFriction = gCalculateCombinedRollingFrictionCallback(body0, body1);
            newPt.m_combinedSpinningFriction = gCalculateCombinedSpinningFrictionCallback(body0, body1);
        }
        if ((body0->getCollisionFlags() & btCollisionObject::CF_HAS_CONTACT_STIFFNESS_DAMPING) ||
            (body1->getCollisionFlags() & btCollisionObject::CF_HAS_CONTACT_STIFFNESS_DAMPING)) {
            newPt.m_combinedContactDamping1 = gCalculateCombinedContactDampingCallback(body0, body1);
            newPt.m_combinedContactStiffness1 = gCalculateCombinedContactStiffnessCallback(body0, body1);
            newPt.m_contactPointFlags |= BT_CONTACT_FLAG_CONTACT_STIFFNESS_DAMPING;
        }
        if ((body0->getCollisionFlags() & btCollisionObject::CF_HAS_FRICTION_ANCHOR) ||
            (body1->getCollisionFlags() & btCollisionObject::CF_HAS_FRICTION_ANCHOR)) {
            newPt.m_contactPointFlags |= BT_CONTACT_FLAG_FRICTION_ANCHOR;
        }
        btPlaneSpace1(newPt.m_normalWorldOnB, newPt.m_lateralFrictionDir1, newPt.m_lateralFrictionDir2);
        const btManifoldResult& r = *result;
        if (isSwapped) {
            newPt.m_partId0 = ResultParts::PartId1(r);
            newPt.m_partId1 = ResultParts::PartId0(r);
            newPt.m_index0 = ResultParts::Index1(r);
            newPt.m_index1 = ResultParts::Index0(r);
        } else {
            newPt.m_partId0 = ResultParts::PartId0(r);
            newPt.m_partId1 = ResultParts::PartId1(r);
            newPt.m_index0 = ResultParts::Index0(r);
            newPt.m_index1 = ResultParts::Index1(r);
        }
        if (insertIndex >= 0) {
            m->replaceContactPoint(newPt, insertIndex);
        } else {
            m->addManifoldPoint(newPt);
        }
    }

    void BoxTriangle(btVector3* t, int partId, int triangleIndex) {
        btTriangleShape& tm = *triangle;
        btVector3 v[3];
        // The box-triangle algorithm would return at once: build nothing for it.
        v[0] = meshToBox(t[0]);
        v[1] = meshToBox(t[1]);
        v[2] = meshToBox(t[2]);
        if (BoxTriangleApart(halfExtents, v, boxGap)) return;
        tm.m_vertices1[0] = t[0];
        tm.m_vertices1[1] = t[1];
        tm.m_vertices1[2] = t[2];
        btCollisionObjectWrapper triWrap(meshWrap, &tm, meshWrap->getCollisionObject(), meshWrap->getWorldTransform(),
                                         partId, triangleIndex);
        AsTriangle(triWrap, partId, triangleIndex, [&] {
            if (BoxTriangleContact(boxCore, boxMargin, convexWrap->getWorldTransform(), v, margin, result)) return;
            // What the box-triangle algorithm would find itself; else it decides as it does.
            btCollisionAlgorithm* algo = dispatcher->findAlgorithm(convexWrap, &triWrap, manifold, BT_CONTACT_POINT_ALGORITHMS);
            algo->processCollision(convexWrap, &triWrap, *info, result);
            algo->~btCollisionAlgorithm();
            dispatcher->freeCollisionAlgorithm(algo);
        });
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
    const bool sphere = shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    std::optional<btTriangleShape> triangle;
    if (!sphere || gContactAddedCallback || gContactStartedCallback) {
        triangle.emplace();
        triangle->setMargin(cb.margin);
        cb.triangle = &*triangle;
    }
    cb.meshFirst = result->getBody0Internal() == meshWrap->getCollisionObject();
    if (sphere) {
        cb.sphere = const_cast<btSphereShape*>(static_cast<const btSphereShape*>(shape));
        // The detector moves the sphere into the triangle's frame (the mesh's) for every triangle:
        // the origin of the mesh's pose's inverse times the sphere's, by the same sums, without the turn.
        const btTransform& meshPose = meshWrap->getWorldTransform();
        cb.centre = (convexWrap->getWorldTransform().getOrigin() - meshPose.getOrigin()) * meshPose.getBasis();
        cb.radius = cb.sphere->getRadius();
        cb.threshold = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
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
    if (sphere) {
        // A sphere's box moves with the pose's origin alone: the origin of the mesh's inverse times
        // the sphere's pose, by the same sums, without the turn's product.
        const btTransform& meshPose = meshWrap->getWorldTransform();
        btMatrix3x3 inv = meshPose.getBasis().transpose();
        btVector3 invOrigin = inv * -meshPose.getOrigin();
        btVector3 origin = convexWrap->getWorldTransform().getOrigin().dot3(inv[0], inv[1], inv[2]) + invOrigin;
        shape->getAabb(btTransform(btMatrix3x3::getIdentity(), origin), cb.aabbMin, cb.aabbMax);
    } else {
        btTransform inMesh = meshWrap->getWorldTransform().inverse() * convexWrap->getWorldTransform();
        shape->getAabb(inMesh, cb.aabbMin, cb.aabbMax);
    }
    btVector3 extra(cb.margin, cb.margin, cb.margin);
    cb.aabbMin -= extra;
    cb.aabbMax += extra;
    manifold_->setBodies(convexWrap->getCollisionObject(), meshWrap->getCollisionObject());
    // Room for some turning all round and for several steps of motion ahead (a shape mostly keeps
    // going its way) before the triangles are gathered again.
    btScalar reach = btScalar(0.05) + btScalar(0.2) * (cb.aabbMax - cb.aabbMin).length();
    btVector3 ahead(0, 0, 0);
    if (const btRigidBody* body = btRigidBody::upcast(convexWrap->getCollisionObject())) {
        const btVector3& v = body->getLinearVelocity();
        reach += v.length() * info.m_timeStep;
        ahead = v * meshWrap->getWorldTransform().getBasis() * (btScalar(6) * info.m_timeStep);
        for (int k = 0; k < 3; ++k) ahead[k] = btMax(btScalar(-3), btMin(ahead[k], btScalar(3)));
    }
    if (!triangles_) triangles_ = std::make_unique<MeshTriangleCache>();
    cb.boxTested = triangles_->Picks(*concave);
    if (cb.sphere) {
        triangles_->ProcessTriangles(*concave, static_cast<PlaneTriangleCallback&>(cb), cb.aabbMin, cb.aabbMax,
                                     btMin(reach, btScalar(3)), ahead);
    } else {
        triangles_->ProcessTriangles(*concave, static_cast<btTriangleCallback&>(cb), cb.aabbMin, cb.aabbMax,
                                     btMin(reach, btScalar(3)), ahead);
    }
    RefreshManifold(*manifold_, *result);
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
