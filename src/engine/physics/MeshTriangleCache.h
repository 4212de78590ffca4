#pragma once
// The triangles of a mesh around a moving shape, kept from one step to the next (internal). Walking a
// large mesh's tree for every shape on it every step costs more than the tests on what it finds; a
// shape mostly stays within a slightly larger box for a few steps, so the triangles of that box are
// gathered once and the step's own box picks from them. They come in the tree's order, and a triangle
// the tree leaves out lies beside the box, so the picked ones are exactly those a walk would report
// and pass on: the same triangles, in the same order.

#include <vector>

#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

namespace eng {

// What the sphere-triangle test works out from a triangle's corners alone (its unit normal and each
// edge crossed with it), kept with the triangle while it is kept.
struct TrianglePlane {
    btVector3 normal{0, 0, 0};
    btVector3 sides[3];
    btScalar sideLength2[3] = {0, 0, 0};  // each side's squared length
    // What the rounding of the plane and the sides may be off by at this triangle's size and shape
    // (more for a sliver, whose normal is less sure), beyond a margin for the sphere's distance.
    btScalar slack = 0;
    bool flat = true;  // no area to speak of: nothing touches it
};
TrianglePlane MakeTrianglePlane(const btVector3 v[3]);

// A callback that takes the kept triangles' planes as well.
struct PlaneTriangleCallback : btTriangleCallback {
    virtual void processTriangleOnPlane(btVector3* t, const TrianglePlane& plane, int part, int index) = 0;
};

class MeshTriangleCache {
public:
    // Hands `callback` every triangle of `mesh` whose box meets [lo, hi] (in the mesh's frame), as
    // processAllTriangles does. The triangles are gathered again once the box leaves the one they
    // were gathered for: [lo, hi] grown by `reach` all round and stretched by `ahead`.
    void ProcessTriangles(const btConcaveShape& mesh, btTriangleCallback& callback, const btVector3& lo,
                          const btVector3& hi, btScalar reach, const btVector3& ahead = btVector3(0, 0, 0));
    // The same, handing kept triangles on with their planes (worked out once a triangle is first
    // handed on); triangles of a mesh it does not keep go to processTriangle.
    void ProcessTriangles(const btConcaveShape& mesh, PlaneTriangleCallback& callback, const btVector3& lo,
                          const btVector3& hi, btScalar reach, const btVector3& ahead = btVector3(0, 0, 0));
    // Whether ProcessTriangles hands on only triangles that meet the box (else it passes on the
    // mesh's own walk, which reports the triangles of the tree's boxes that meet it).
    static bool Picks(const btConcaveShape& mesh);
    // Hands `callback` what processAllTriangles would (the same triangles, in the same order), but
    // stops once `done` reads true after a triangle (where the mesh's own walk is not followed, all).
    static void WalkUntil(const btConcaveShape& mesh, btTriangleCallback& callback, const btVector3& lo,
                          const btVector3& hi, const bool& done);

private:
    // With its box: the test against the step's box then reads six numbers.
    struct Triangle {
        btVector3 v[3];
        btScalar lo[3], hi[3];
        int part, index;
    };
    template <typename Hand>
    void Process(const btConcaveShape& mesh, btTriangleCallback& callback, const btVector3& lo, const btVector3& hi,
                 btScalar reach, const btVector3& ahead, Hand&& hand);
    const btConcaveShape* mesh_ = nullptr;
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    std::vector<Triangle> triangles_;
    std::vector<TrianglePlane> planes_;  // beside the triangles, so the picking reads them only when wanted
    std::vector<char> planned_;          // whether planes_[i] is worked out yet
};

}  // namespace eng
