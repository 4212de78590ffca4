#include "engine/physics/BoxTriangleAlgorithm.h"

#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/BulletUtil.h"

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
    if (!std::isfinite(v[0].x() + v[0].y() + v[0].z() + v[1].x() + v[1].y() + v[1].z() + v[2].x() + v[2].y() + v[2].z())) {
        const btVector3 axes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
        for (const btVector3& u : axes)
            for (const btVector3& edge : e)
                if (apartAlong(u.cross(edge))) return true;
        return false;
    }
    // The axes across a box axis and an edge have a zero part: the same sums as the full products
    // without their zero terms, which add nothing (but the sign of a zero, which no test here sees).
    // A corner at infinity or NaN takes the full products above, where the zero terms do matter.
    auto apartAcross = [&](int i, int j, btScalar ai, btScalar aj) {
        btScalar len2 = ai * ai + aj * aj;
        if (len2 < btScalar(1e-12)) return false;
        btScalar reach = h[i] * std::fabs(ai) + h[j] * std::fabs(aj);
        btScalar p0 = ai * v[0][i] + aj * v[0][j], p1 = ai * v[1][i] + aj * v[1][j], p2 = ai * v[2][i] + aj * v[2][j];
        btScalar lo = btMin(p0, btMin(p1, p2)), hi = btMax(p0, btMax(p1, p2));
        btScalar d = btMax(lo - reach, -reach - hi);
        return d > 0 && d * d > gap * gap * len2;
    };
    // x cross e = (0, -e.z, e.y); y cross e = (e.z, 0, -e.x); z cross e = (-e.y, e.x, 0).
    for (const btVector3& edge : e)
        if (apartAcross(1, 2, -edge.z(), edge.y())) return true;
    for (const btVector3& edge : e)
        if (apartAcross(0, 2, edge.z(), -edge.x())) return true;
    for (const btVector3& edge : e)
        if (apartAcross(0, 1, -edge.y(), edge.x())) return true;
    return false;
}

namespace {

// The closest points of segments p1 + [0, 1] d1 and p2 + [0, 1] d2 (a and e: the squared lengths of
// d1 and d2, which the callers work out once for every pairing of the segment).
void ClosestOnSegments(const btVector3& p1, const btVector3& d1, btScalar a, const btVector3& p2, const btVector3& d2,
                       btScalar e, btVector3& c1, btVector3& c2) {
    btVector3 r = p1 - p2;
    btScalar f = d2.dot(r);
    const btScalar tiny = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (a <= tiny && e <= tiny) {
    } else if (a <= tiny) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        btScalar c = d1.dot(r);
        if (e <= tiny) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > 0 ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

}  // namespace

bool BoxTriangleContact(const btVector3& h, btScalar boxMargin, const btTransform& boxPose, const btVector3 v[3],
                        btScalar triangleMargin, btManifoldResult* result) {
    const btPersistentManifold* manifold = result->getPersistentManifold();
    if (!manifold || result->m_closestPointDistanceThreshold > 0) return false;
    btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
    btScalar scale = btMax(v[0].length2(), btMax(v[1].length2(), v[2].length2())) + h.length2();
    if (!(n.length2() > scale * scale * btScalar(1e-12))) return false;
    // The features below give the closest points of shapes that are apart; cores that meet or nearly
    // so (no axis parts them by a millimetre) are GJK's penetration case.
    if (!BoxTriangleApart(h, v, btScalar(1e-3))) return false;
    btScalar best = BT_LARGE_FLOAT;
    btVector3 onBox(0, 0, 0), onTri(0, 0, 0);
    auto consider = [&](const btVector3& pb, const btVector3& pt) {
        btScalar d2 = (pb - pt).length2();
        if (d2 < best) {
            best = d2;
            onBox = pb;
            onTri = pt;
        }
    };
    // Each triangle corner against the box.
    for (int k = 0; k < 3; ++k) {
        btVector3 c(btClamped(v[k].x(), -h.x(), h.x()), btClamped(v[k].y(), -h.y(), h.y()),
                    btClamped(v[k].z(), -h.z(), h.z()));
        consider(c, v[k]);
    }
    // A box corner or edge is nearest only to points of the triangle on its outer side of the box's
    // faces: the triangle must reach past each face the feature lies on (with room for rounding).
    btVector3 lo = v[0], hi = v[0];
    for (int k = 1; k < 3; ++k) {
        lo.setMin(v[k]);
        hi.setMax(v[k]);
    }
    bool reach[3][2];  // [axis][0: the -h side, 1: the +h side]
    for (int a = 0; a < 3; ++a) {
        btScalar slack = btScalar(1e-4) + h[a] * btScalar(1e-3);
        reach[a][0] = lo[a] <= -h[a] + slack;
        reach[a][1] = hi[a] >= h[a] - slack;
    }
    for (int i = 0; i < 8; ++i) {
        int sx = i & 1, sy = (i >> 1) & 1, sz = (i >> 2) & 1;
        if (!reach[0][sx] || !reach[1][sy] || !reach[2][sz]) continue;
        btVector3 corner(sx ? h.x() : -h.x(), sy ? h.y() : -h.y(), sz ? h.z() : -h.z());
        consider(corner, ClosestOnTriangle(corner, v[0], v[1], v[2]));
    }
    // Box edges along axis a, at the sides si, sj of the other two axes, against the triangle's edges.
    btVector3 edge[3];
    btScalar edge2[3];
    for (int k = 0; k < 3; ++k) {
        edge[k] = v[(k + 1) % 3] - v[k];
        edge2[k] = edge[k].length2();
    }
    for (int a = 0; a < 3; ++a) {
        int i = (a + 1) % 3, j = (a + 2) % 3;
        for (int si = 0; si < 2; ++si) {
            if (!reach[i][si]) continue;
            for (int sj = 0; sj < 2; ++sj) {
                if (!reach[j][sj]) continue;
                btVector3 p, q;
                p[i] = q[i] = si ? h[i] : -h[i];
                p[j] = q[j] = sj ? h[j] : -h[j];
                p[a] = -h[a];
                q[a] = h[a];
                btVector3 along = q - p;
                btScalar along2 = along.length2();
                for (int k = 0; k < 3; ++k) {
                    btVector3 cb, ct;
                    ClosestOnSegments(p, along, along2, v[k], edge[k], edge2[k], cb, ct);
                    consider(cb, ct);
                }
            }
        }
    }
    btScalar d = btSqrt(best);
    if (!(d > btScalar(1e-3))) return false;
    btVector3 normal = (onBox - onTri) / d;  // from the triangle to the box, as GJK's normal on B
    btScalar distance = d - boxMargin - triangleMargin;
    btScalar reachable = boxMargin + triangleMargin + manifold->getContactBreakingThreshold();
    if (distance < 0 || distance * distance < reachable * reachable)
        result->addContactPoint(boxPose.getBasis() * normal, boxPose(onTri + normal * triangleMargin), distance);
    return true;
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
    // Bullet's path sets the result's manifold to the pair's; mesh pairings hand that one in already.
    if (result->getPersistentManifold() == getManifold() &&
        BoxTriangleContact(b->getHalfExtentsWithoutMargin(), b->getMargin(), box->getWorldTransform(), v, t->getMargin(),
                           result))
        return;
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
    if (m_numPerturbationIterations > 0) {
        // Extra points from perturbed poses are GJK's own business.
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btConvexConvexAlgorithm));
        return new (mem) btConvexConvexAlgorithm(ci.m_manifold, ci, box, triangle, m_pdSolver, m_numPerturbationIterations,
                                                 m_minimumPointsPerturbationThreshold);
    }
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxTriangleAlgorithm));
    return new (mem) BoxTriangleAlgorithm(ci.m_manifold, ci, box, triangle, m_pdSolver, m_numPerturbationIterations,
                                          m_minimumPointsPerturbationThreshold);
}

}  // namespace eng
