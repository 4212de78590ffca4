#include "engine/physics/BoxTriangleAlgorithm.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace eng {
namespace {

// The pool hands out blocks the size of Bullet's own algorithms: this one adds nothing to them.
static_assert(sizeof(BoxTriangleAlgorithm) == sizeof(btConvexConvexAlgorithm));

// Largest gap between the box (centre c, unit axes u, half sizes h) and triangle v along any of the
// thirteen separating axes; a lower bound of their distance, negative when no axis separates them.
btScalar Gap(const btVector3& c, const btVector3 u[3], const btVector3& h, const btVector3 v[3]) {
    btVector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    btVector3 axes[13] = {u[0], u[1], u[2], e[0].cross(e[1])};
    int n = 4;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) axes[n++] = u[i].cross(e[j]);
    btScalar best = -BT_LARGE_FLOAT;
    for (const btVector3& a : axes) {
        btScalar len2 = a.length2();
        if (len2 < btScalar(1e-12)) continue;
        btVector3 d = a / btSqrt(len2);
        btScalar centre = d.dot(c);
        btScalar reach = h.x() * std::fabs(d.dot(u[0])) + h.y() * std::fabs(d.dot(u[1])) + h.z() * std::fabs(d.dot(u[2]));
        btScalar p0 = d.dot(v[0]), p1 = d.dot(v[1]), p2 = d.dot(v[2]);
        btScalar lo = btMin(p0, btMin(p1, p2)), hi = btMax(p0, btMax(p1, p2));
        btScalar gap = btMax(lo - (centre + reach), (centre - reach) - hi);
        if (gap > best) best = gap;
    }
    return best;
}

}  // namespace

void BoxTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* triangle,
                                            const btDispatcherInfo& info, btManifoldResult* result) {
    const auto* b = static_cast<const btBoxShape*>(box->getCollisionShape());
    const auto* t = static_cast<const btTriangleShape*>(triangle->getCollisionShape());
    // The triangle in the box's frame.
    btTransform toBox = box->getWorldTransform().inverseTimes(triangle->getWorldTransform());
    btVector3 v[3] = {toBox(t->m_vertices1[0]), toBox(t->m_vertices1[1]), toBox(t->m_vertices1[2])};
    const btVector3 axes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    // GJK adds a point only when the cores are within both margins and the contact threshold; the
    // full box holds the box's core grown by its margin, so a gap beyond the triangle's margin and
    // the threshold (with room for rounding) means no point.
    btScalar threshold = t->getMargin() + result->m_closestPointDistanceThreshold;
    if (const btPersistentManifold* m = result->getPersistentManifold()) threshold += m->getContactBreakingThreshold();
    if (Gap(btVector3(0, 0, 0), axes, b->getHalfExtentsWithMargin(), v) > threshold + btScalar(1e-3)) return;
    btConvexConvexAlgorithm::processCollision(box, triangle, info, result);
}

BoxTriangleAlgorithm::CreateFunc::CreateFunc(const btConvexConvexAlgorithm::CreateFunc& like)
    : btConvexConvexAlgorithm::CreateFunc(like.m_pdSolver) {
    m_numPerturbationIterations = like.m_numPerturbationIterations;
    m_minimumPointsPerturbationThreshold = like.m_minimumPointsPerturbationThreshold;
}

btCollisionAlgorithm* BoxTriangleAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* box,
                                                                                const btCollisionObjectWrapper* triangle) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
    return new (mem) BoxTriangleAlgorithm(ci.m_manifold, ci, box, triangle, m_pdSolver, m_numPerturbationIterations,
                                          m_minimumPointsPerturbationThreshold);
}

}  // namespace eng
