#include "engine/physics/BoxTriangleAlgorithm.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace eng {

// The pool hands out blocks the size of Bullet's own algorithms: this one adds nothing to them.
static_assert(sizeof(BoxTriangleAlgorithm) == sizeof(btConvexConvexAlgorithm));

// Whether some separating axis of the box (centred at the origin, axis-aligned, half sizes h) and
// triangle v puts them more than `gap` apart: the thirteen axes of the separating-axis test, the
// box's own first (they separate most often), without normalising (gaps compare squared).
bool BoxTriangleApart(const btVector3& h, const btVector3 v[3], btScalar gap) {
    for (int k = 0; k < 3; ++k) {
        btScalar lo = btMin(v[0][k], btMin(v[1][k], v[2][k])), hi = btMax(v[0][k], btMax(v[1][k], v[2][k]));
        if (lo - h[k] > gap || -h[k] - hi > gap) return true;
    }
    btVector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    auto apartAlong = [&](const btVector3& a) {
        btScalar len2 = a.length2();
        if (len2 < btScalar(1e-12)) return false;
        btScalar reach = h.x() * std::fabs(a.x()) + h.y() * std::fabs(a.y()) + h.z() * std::fabs(a.z());
        btScalar p0 = a.dot(v[0]), p1 = a.dot(v[1]), p2 = a.dot(v[2]);
        btScalar lo = btMin(p0, btMin(p1, p2)), hi = btMax(p0, btMax(p1, p2));
        btScalar d = btMax(lo - reach, -reach - hi);  // the gap times |a|
        return d > 0 && d * d > gap * gap * len2;
    };
    if (apartAlong(e[0].cross(e[1]))) return true;
    const btVector3 axes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    for (const btVector3& u : axes)
        for (const btVector3& edge : e)
            if (apartAlong(u.cross(edge))) return true;
    return false;
}

void BoxTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* box, const btCollisionObjectWrapper* triangle,
                                            const btDispatcherInfo& info, btManifoldResult* result) {
    const auto* b = static_cast<const btBoxShape*>(box->getCollisionShape());
    const auto* t = static_cast<const btTriangleShape*>(triangle->getCollisionShape());
    // The triangle in the box's frame.
    btTransform toBox = box->getWorldTransform().inverseTimes(triangle->getWorldTransform());
    btVector3 v[3] = {toBox(t->m_vertices1[0]), toBox(t->m_vertices1[1]), toBox(t->m_vertices1[2])};
    // GJK adds a point only when the cores are within both margins and the contact threshold; the
    // full box holds the box's core grown by its margin, so a gap beyond the triangle's margin and
    // the threshold (with room for rounding) means no point.
    btScalar threshold = t->getMargin() + result->m_closestPointDistanceThreshold;
    if (const btPersistentManifold* m = result->getPersistentManifold()) threshold += m->getContactBreakingThreshold();
    if (BoxTriangleApart(b->getHalfExtentsWithMargin(), v, threshold + btScalar(1e-3))) return;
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
