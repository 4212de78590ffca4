#include "engine/physics/MeshOverlap.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/physics/BulletUtil.h"

namespace eng {
namespace {

// The point of triangle abc nearest to p (Ericson, Real-Time Collision Detection, 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct TouchCallback : btTriangleCallback {
    const btConvexShape& convex;
    btTransform pose;  // of the convex in the mesh's space
    btScalar margin;   // of the mesh's triangles
    bool sphere = false;
    btVector3 centre;
    btScalar radius = 0;
    bool touched = false;

    TouchCallback(const btConvexShape& c, const btTransform& p, btScalar m) : convex(c), pose(p), margin(m) {
        if (c.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            sphere = true;
            centre = p.getOrigin();
            radius = static_cast<const btSphereShape&>(c).getRadius();
        }
    }

    void processTriangle(btVector3* t, int, int) override {
        if (touched) return;
        touched = Touches(t);
        if (touched) found = {t[0], t[1], t[2]};
    }

    bool Touches(const btVector3* t) const {
        if ((t[1] - t[0]).cross(t[2] - t[0]).length2() <= SIMD_EPSILON * SIMD_EPSILON) return false;
        if (sphere) return (ClosestOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() <= radius * radius;
        btTriangleShape tri(t[0], t[1], t[2]);
        tri.setMargin(margin);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector gjk(&convex, &tri, &simplex, &depth);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = pose;
        in.m_transformB.setIdentity();
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        // No answer means the cores overlap too deeply for the depth solver: touching.
        return !out.m_hasResult || out.m_distance <= 0;
    }

    struct Triangle {
        btVector3 a, b, c;
    } found;
};

}  // namespace

bool ConvexTouchesMesh(const btConvexShape& convex, const btTransform& convexWorld, const btConcaveShape& mesh,
                       const btTransform& meshWorld, MeshTouchHint* hint) {
    btTransform inMesh = meshWorld.inverseTimes(convexWorld);
    btScalar m = mesh.getMargin();
    TouchCallback cb(convex, inMesh, m);
    if (hint && hint->valid && cb.Touches(hint->v)) return true;
    btVector3 mn, mx;
    convex.getAabb(inMesh, mn, mx);
    btVector3 grow(m, m, m);
    mesh.processAllTriangles(&cb, mn - grow, mx + grow);
    if (hint) {
        hint->valid = cb.touched;
        if (cb.touched) {
            hint->v[0] = cb.found.a;
            hint->v[1] = cb.found.b;
            hint->v[2] = cb.found.c;
        }
    }
    return cb.touched;
}

}  // namespace eng
