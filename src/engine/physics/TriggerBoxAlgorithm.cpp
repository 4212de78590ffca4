#include "engine/physics/TriggerBoxAlgorithm.h"

#include <cmath>
#include <new>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <LinearMath/btPoolAllocator.h>

#include "engine/physics/BulletUtil.h"

namespace eng {
namespace {

bool BothRespond(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    return a->getCollisionObject()->hasContactResponse() && b->getCollisionObject()->hasContactResponse();
}

bool IsBox(const btCollisionObjectWrapper* w) { return w->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE; }

btVector3 Clamped(const btVector3& p, const btVector3& core) {
    return btVector3(btMax(-core.x(), btMin(p.x(), core.x())), btMax(-core.y(), btMin(p.y(), core.y())),
                     btMax(-core.z(), btMin(p.z(), core.z())));
}

// The point of segment a + t (b - a), t in [0, 1], nearest the box of half sizes `core`, and its
// squared distance. Along the segment that distance is convex and, between the places where the
// segment crosses the box's face planes, a quadratic: each piece's least is found directly.
btScalar SegmentNearBox(const btVector3& a, const btVector3& b, const btVector3& core, btVector3& nearest) {
    btVector3 d = b - a;
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar plane : {-core[i], core[i]}) {
            btScalar t = (plane - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    cuts[n++] = 1;
    for (int i = 1; i < n; ++i)  // a handful: insertion
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    btScalar best = BT_LARGE_FLOAT;
    nearest = a;
    for (int k = 0; k + 1 < n; ++k) {
        btScalar lo = cuts[k], hi = cuts[k + 1];
        btVector3 mid = a + d * ((lo + hi) * btScalar(0.5));
        // The faces the piece lies outside of pull it; the least of their squared distances.
        btScalar num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            if (btFabs(mid[i]) <= core[i]) continue;
            btScalar face = mid[i] > 0 ? core[i] : -core[i];
            num -= d[i] * (a[i] - face);
            den += d[i] * d[i];
        }
        btScalar t = den > 0 ? btMax(lo, btMin(num / den, hi)) : lo;
        btVector3 p = a + d * t;
        btScalar dist2 = (p - Clamped(p, core)).length2();
        if (dist2 < best) {
            best = dist2;
            nearest = p;
        }
    }
    return best;
}

// Bullet's own algorithm for the pair, from the configuration the dispatcher was made with.
btCollisionAlgorithm* BulletAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                      const btCollisionObjectWrapper* body1) {
    auto* dispatcher = static_cast<btCollisionDispatcher*>(ci.m_dispatcher1);
    btCollisionAlgorithmCreateFunc* f = dispatcher->getCollisionConfiguration()->getCollisionAlgorithmCreateFunc(
        body0->getCollisionShape()->getShapeType(), body1->getCollisionShape()->getShapeType());
    return f->CreateCollisionAlgorithm(ci, body0, body1);
}

}  // namespace

void SphereBoxContact(const btVector3& centre, btScalar radius, const btVector3& core, btScalar margin,
                      btVector3& onBox, btVector3& normal, btScalar& distance) {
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
        distance = d - radius - margin;
        return;
    }
    // Inside it: out through the nearest face (EPA's answer), the rest of the centre kept.
    int k = 0;
    btScalar least = core[0] - btFabs(centre[0]);
    for (int i = 1; i < 3; ++i) {
        btScalar room = core[i] - btFabs(centre[i]);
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
    distance = -(least + margin + radius);
}

void CapsuleBoxContact(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& core,
                       btScalar margin, btVector3& onCore, btVector3& onBox, btVector3& normal, btScalar& distance) {
    btVector3 p;
    btScalar d2 = SegmentNearBox(a, b, core, p);
    if (d2 > SIMD_EPSILON) {
        btVector3 q = Clamped(p, core);
        btScalar d = btSqrt(d2);
        normal = (p - q) / d;
        onCore = p;
        onBox = q + normal * margin;
        distance = d - radius - margin;
        return;
    }
    // The cores meet: out along the least deep of the box swept along the segment's faces (the
    // box's own and those of its edges swept along the segment), as EPA finds it.
    btVector3 u = b - a;
    btVector3 dirs[9];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        btVector3 axis(0, 0, 0);
        axis[i] = 1;
        dirs[n++] = axis;
        btVector3 c = axis.cross(u);
        if (c.length2() > SIMD_EPSILON * u.length2()) dirs[n++] = c.normalized();
    }
    btScalar least = BT_LARGE_FLOAT;
    btVector3 best(0, 0, 1);
    for (int k = 0; k < n; ++k) {
        for (btScalar sign : {btScalar(1), btScalar(-1)}) {
            btVector3 dir = dirs[k] * sign;
            btScalar depth = core.x() * btFabs(dir.x()) + core.y() * btFabs(dir.y()) + core.z() * btFabs(dir.z()) -
                             btMin(a.dot(dir), b.dot(dir));
            if (depth < least) {
                least = depth;
                best = dir;
            }
        }
    }
    normal = best;
    btScalar along = u.dot(best);
    if (btFabs(along) > SIMD_EPSILON) {
        // Across a face: the end that lies deeper.
        onCore = along > 0 ? a : b;
    } else {
        // Along a face or across an edge: where the segment passes nearest the box's face or edge
        // that holds the contact (the box's support along the normal).
        btVector3 corner(best.x() > 0 ? core.x() : -core.x(), best.y() > 0 ? core.y() : -core.y(),
                         best.z() > 0 ? core.z() : -core.z());
        int edge = -1;
        for (int i = 0; i < 3; ++i)
            if (btFabs(best[i]) < SIMD_EPSILON) edge = edge < 0 ? i : 3;
        if (edge < 0 || edge == 3) {
            onCore = (a + b) * btScalar(0.5);
        } else {
            // Nearest points of the segment and of the edge's line (parallel to axis `edge`).
            btVector3 w = a - corner;
            btScalar uu = u.length2(), ue = u[edge];
            btScalar den = uu - ue * ue;
            btScalar t = den > SIMD_EPSILON ? (ue * w[edge] - u.dot(w)) / den : btScalar(0.5);
            onCore = a + u * btMax(btScalar(0), btMin(t, btScalar(1)));
        }
    }
    onBox = onCore + normal * (least + margin);
    distance = -(least + margin + radius);
}

TriggerBoxAlgorithm::TriggerBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(ci.m_manifold) {}

TriggerBoxAlgorithm::~TriggerBoxAlgorithm() {
    if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    if (bullet_) {
        bullet_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(bullet_);
    }
}

void TriggerBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo& info, btManifoldResult* result) {
    // A trigger that stopped being one without the pair being made again: Bullet's way from here on.
    if (bullet_ || BothRespond(body0, body1) || result->m_closestPointDistanceThreshold > 0) {
        if (!bullet_) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = own_ ? nullptr : manifold_;  // (the constructor leaves it unset)
            if (own_ && manifold_) m_dispatcher->releaseManifold(manifold_);
            manifold_ = nullptr;
            own_ = false;
            bullet_ = BulletAlgorithm(ci, body0, body1);
        }
        bullet_->processCollision(body0, body1, info, result);
        return;
    }
    if (!manifold_) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        own_ = true;
    }
    result->setPersistentManifold(manifold_);
    bool roundFirst = IsBox(body1);
    const btCollisionObjectWrapper* roundWrap = roundFirst ? body0 : body1;
    const btCollisionObjectWrapper* boxWrap = roundFirst ? body1 : body0;
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btCollisionShape* round = roundWrap->getCollisionShape();
    btVector3 onCore, onBox, normal;
    btScalar radius, distance;
    if (round->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        radius = static_cast<const btSphereShape*>(round)->getRadius();
        onCore = boxPose.invXform(roundWrap->getWorldTransform().getOrigin());
        SphereBoxContact(onCore, radius, box->getHalfExtentsWithoutMargin(), box->getMargin(), onBox, normal, distance);
    } else {
        const auto* capsule = static_cast<const btCapsuleShape*>(round);
        radius = capsule->getRadius();
        btVector3 end(0, 0, 0);
        end[capsule->getUpAxis()] = capsule->getHalfHeight();
        btTransform inBox = boxPose.inverseTimes(roundWrap->getWorldTransform());
        CapsuleBoxContact(inBox * end, inBox * -end, radius, box->getHalfExtentsWithoutMargin(), box->getMargin(),
                          onCore, onBox, normal, distance);
    }
    // A pose gone to infinity or NaN touches nothing (a NaN depth would pass the manifold's reach test).
    if (!std::isfinite(distance) || !std::isfinite(normal.length2()) || !std::isfinite(onBox.length2())) {
        if (own_) result->refreshContactPoints();
        return;
    }
    // Bullet's contact lies on the second body, its normal pointing towards the first.
    btVector3 worldNormal = boxPose.getBasis() * normal;
    if (roundFirst) {
        result->addContactPoint(worldNormal, boxPose * onBox, distance);
    } else {
        result->addContactPoint(-worldNormal, boxPose * (onCore - normal * radius), distance);
    }
    // A manifold shared with others is refreshed by whoever handed it over.
    if (own_) result->refreshContactPoints();
}

void TriggerBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (bullet_) {
        bullet_->getAllContactManifolds(manifolds);
    } else if (own_ && manifold_) {
        manifolds.push_back(manifold_);
    }
}

btCollisionAlgorithm* TriggerBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
    if (BothRespond(body0, body1)) return BulletAlgorithm(ci, body0, body1);
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerBoxAlgorithm));
    return new (mem) TriggerBoxAlgorithm(ci, body0, body1);
}

void RegisterTriggerBox(PhysicsBackend& bt) {
    auto& config = bt.config;
    // The dispatcher's pool hands out blocks without checking their size: the algorithm must fit.
    if (config.getCollisionAlgorithmPool()->getElementSize() < static_cast<int>(sizeof(TriggerBoxAlgorithm))) return;
    auto convex = [&config](int a, int b) {
        return dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(config.getCollisionAlgorithmCreateFunc(a, b)) !=
               nullptr;
    };
    // It keeps nothing of its own: one serves every world.
    static TriggerBoxAlgorithm::CreateFunc make;
    for (int shape : {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
        if (!convex(shape, BOX_SHAPE_PROXYTYPE) || !convex(BOX_SHAPE_PROXYTYPE, shape)) continue;
        bt.dispatcher.registerCollisionCreateFunc(shape, BOX_SHAPE_PROXYTYPE, &make);
        bt.dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, shape, &make);
    }
}

}  // namespace eng
