// Meshes edited in place, with no word to the world, after spells in which nothing changed.
#include <cmath>

#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

// The height of the surface under (x + 1, 1), or -100 where the ray finds nothing.
float HeightAt(float x) {
    RaycastHit hit;
    return Physics::Raycast({x + 1.0f, 5.0f, 1.0f}, Vec::Down(), hit) ? hit.point.y : -100.0f;
}

void Lift(Mesh& m, float y) {
    std::vector<Vector3> v = m.vertices();
    for (auto& p : v) p.y = y;
    m.SetVertices(v);
}

TEST_F(PhysicsTest, QueriesAndStepsFollowEachMeshEditedInPlaceAfterQuietSpells) {
    auto a = Quad(2.0f), b = Quad(2.0f), spare = Quad(2.0f);
    MeshObject("a", a, {0, 0, 0});
    SceneObject* bo = MeshObject("b", b, {10, 0, 0});
    auto expect = [](float ha, float hb, const char* when) {
        EXPECT_NEAR(HeightAt(0.0f), ha, 1e-4f) << when;
        EXPECT_NEAR(HeightAt(10.0f), hb, 1e-4f) << when;
    };
    for (int i = 0; i < 4; ++i) {
        expect(0.0f, 0.0f, "quiet");
        Steps(1);
    }
    Lift(*b, 1.0f);
    expect(0.0f, 1.0f, "the second edited");
    Steps(3);
    Lift(*a, 2.0f);
    // A step's sync, not a query's, is the first to look.
    Steps(1);
    expect(2.0f, 1.0f, "the first edited before a step");
    Lift(*spare, 3.0f);
    expect(2.0f, 1.0f, "a mesh no collider uses edited");
    bo->GetComponent<MeshCollider>()->SetSharedMesh(spare);
    expect(2.0f, 3.0f, "a mesh swapped in");
    Steps(2);
    Lift(*spare, 4.0f);
    expect(2.0f, 4.0f, "the swapped-in mesh edited");
    Lift(*b, 5.0f);
    expect(2.0f, 4.0f, "the swapped-out mesh edited");

    // A mesh that cannot be built leaves nothing to hit until an edit mends it.
    Lift(*a, std::nanf(""));
    for (int i = 0; i < 3; ++i) {
        expect(-100.0f, 4.0f, "broken");
        Steps(1);
    }
    Lift(*a, 0.5f);
    expect(0.5f, 4.0f, "mended");
}

}  // namespace
