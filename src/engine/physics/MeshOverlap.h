#pragma once
// Overlap of a convex shape with a triangle mesh, for trigger pairs: a trigger only needs to know
// whether it touches, so this stops at the first triangle instead of building contacts with every
// triangle under the shape, as Bullet's contact pipeline does (internal).

#include <LinearMath/btVector3.h>

class btConvexShape;
class btConcaveShape;
class btTransform;

namespace eng {

// The triangle (in the mesh's space) that touched last time: tried first, as a trigger usually
// keeps touching the same part of the mesh from one step to the next.
struct MeshTouchHint {
    bool valid = false;
    btVector3 v[3];
};

// Whether `convex` at `convexWorld` touches a triangle of `mesh` at `meshWorld`, by the distances
// Bullet's contact tests give: a sphere against the bare triangle, other shapes by GJK against the
// triangle grown by the mesh's margin. Triangles without area never touch (Bullet never hits them).
// `hint` (may be null) is read and updated.
bool ConvexTouchesMesh(const btConvexShape& convex, const btTransform& convexWorld, const btConcaveShape& mesh,
                       const btTransform& meshWorld, MeshTouchHint* hint);

}  // namespace eng
