/*
 * Decides whether a convex shape touches a triangle mesh by taking the shape's pose into the
 * mesh's space and testing triangles there one at a time. The hint's triangle is tried first; if
 * that misses, a walk hands the callback the triangles around the shape's box. The callback's flag
 * both ends the walk and becomes the answer, and the triangle that touched goes back into the
 * hint.
 */
#include "engine/physics/MeshOverlap.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/physics/BulletUtil.h"
#include "engine/physics/MeshTriangleCache.h"

namespace eng {
namespace {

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
        // A walk that falls back to processAllTriangles does not stop early: this skips the
        // remaining tests and keeps the first triangle found.
        if (touched) return;
        touched = Touches(t);
        if (touched) found = {t[0], t[1], t[2]};
    }

    bool Touches(const btVector3* t) const {
        // The cross product is twice the area long; its square is compared, so the epsilon is
        // squared too.
        if ((t[1] - t[0]).cross(t[2] - t[0]).length2() <= SIMD_EPSILON * SIMD_EPSILON) return false;
        // Squared lengths spare a root: radius 0.5 with the closest point 0.5 away gives 0.25 <=
        // 0.25, touching.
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
    // The hint is left as it was, since its triangle still touches.
    if (hint && hint->valid && cb.Touches(hint->v)) return true;
    btVector3 mn, mx;
    convex.getAabb(inMesh, mn, mx);
    // Triangles count as thickened by the margin, so one lying just outside the shape's bare box
    // can still touch.
    btVector3 grow(m, m, m);
    MeshTriangleCache::WalkUntil(mesh, cb, mn - grow, mx + grow, cb.touched);
    if (hint) {
        // A miss clears the hint, so a stale triangle is not tried next time.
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
