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

class MeshTriangleCache {
public:
    // Hands `callback` every triangle of `mesh` whose box meets [lo, hi] (in the mesh's frame), as
    // processAllTriangles does. The triangles are gathered again once the box leaves the one they
    // were gathered for: [lo, hi] grown by `reach` all round and stretched by `ahead`.
    void ProcessTriangles(const btConcaveShape& mesh, btTriangleCallback& callback, const btVector3& lo,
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
    const btConcaveShape* mesh_ = nullptr;
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    std::vector<Triangle> triangles_;
};

}  // namespace eng
