// The write-back's sweep of fast bodies: a step whose child centres cross a surface is cut one
// radius before the nearest surface any of them crosses.
#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

struct Wall {
    float x;        // the face the body comes to
    float y0, y1;   // the heights it spans
    bool trigger;
    int layer;
    bool mesh;      // a standing quad instead of a thin box
};

struct SweepCase {
    const char* name;
    std::vector<Wall> walls;
    float expectX;  // the body's x after the crossing step
};

class SweepCut : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

// A body moving 1 m a step along x, two spheres of radius 0.1 one metre above and below its centre.
TEST_P(SweepCut, CutsAtTheNearestSurfaceEitherChildCrosses) {
    const SweepCase& k = GetParam();
    world->IgnoreLayerCollision(0, 9);
    for (const Wall& w : k.walls) {
        SceneObject* o = engine.CreateObject("wall");
        o->SetLayer(w.layer);
        float h = w.y1 - w.y0;
        if (w.mesh) {
            auto m = std::make_shared<Mesh>("stand");
            m->SetVertices({{0, 0, -5}, {0, h, -5}, {0, h, 5}, {0, 0, 5}});
            m->SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
            o->transform()->SetPosition({w.x, w.y0, 0});
            o->AddComponent<MeshCollider>()->SetSharedMesh(m);
        } else {
            o->transform()->SetPosition({w.x + 0.01f, w.y0 + h * 0.5f, 0});
            auto* b = o->AddComponent<BoxCollider>();
            b->SetSize({0.02f, h, 10.0f});
            b->SetIsTrigger(w.trigger);
        }
    }
    SceneObject* body = engine.CreateObject("body");
    body->transform()->SetPosition({0.3f, 0, 0});
    for (float y : {1.0f, -1.0f}) {
        SceneObject* c = engine.CreateObject("part");
        c->transform()->SetParent(body->transform());
        c->transform()->SetLocalPosition({0, y, 0});
        c->AddComponent<SphereCollider>()->SetRadius(0.1f);
    }
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({100, 0, 0});
    Steps(5);
    EXPECT_NEAR(body->transform()->position().x, k.expectX, 2e-4f);
    EXPECT_NEAR(body->transform()->position().y, 0.0f, 1e-5f);
}

// Centres go from x = 4.3 to 5.3 in the fifth step.
INSTANTIATE_TEST_SUITE_P(
    Walls, SweepCut,
    ::testing::Values(
        SweepCase{"box_across_both", {{5.0f, -3, 3, false, 0, false}}, 4.9f},
        SweepCase{"mesh_across_both", {{5.0f, -3, 3, false, 0, true}}, 4.9f},
        SweepCase{"trigger_passed", {{5.0f, -3, 3, true, 0, false}}, 5.3f},
        SweepCase{"ignored_layer_passed", {{5.0f, -3, 3, false, 9, false}}, 5.3f},
        SweepCase{"lower_child_only", {{5.0f, -2, -0.5f, false, 0, false}}, 4.9f},
        SweepCase{"nearer_across_upper", {{5.2f, -2, -0.5f, false, 0, false}, {4.8f, 0.5f, 2, false, 0, false}},
                  4.7f},
        SweepCase{"nearer_across_lower_mesh", {{5.2f, 0.5f, 2, false, 0, false}, {4.6f, -2, -0.5f, false, 0, true}},
                  4.5f},
        SweepCase{"wall_between_the_children", {{5.0f, -0.5f, 0.5f, false, 0, false}}, 5.3f},
        SweepCase{"wall_behind", {{0.1f, -3, 3, false, 0, false}}, 5.3f}),
    [](const ::testing::TestParamInfo<SweepCase>& i) { return std::string(i.param.name); });

}  // namespace
