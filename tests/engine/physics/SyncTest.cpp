// Queries skip the sync when nothing it reads changed: a query right after any such change must
// still see it.
#include <functional>
#include <string>

#include "engine/physics/PhysicsFixture.h"

using namespace physics_test;

namespace {

TEST_F(PhysicsTest, AQueryRightAfterEachKindOfChangeSeesIt) {
    struct Case {
        const char* name;
        // Builds the scene around x; returns the change to make after the first query.
        std::function<std::function<void()>(float x)> build;
        float before, after;  // distance down from y = 10, -1 for no hit
    };
    auto box = [this](float x) {
        SceneObject* o = Box("box", {x, 0, 0}, {1, 1, 1});
        return o;
    };
    const Case cases[] = {
        {"moved", [&](float x) {
             SceneObject* o = box(x);
             return [o, x] { o->transform()->SetPosition({x, 5, 0}); };
         }, 9.5f, 4.5f},
        {"parent moved", [&](float x) {
             SceneObject* parent = engine.CreateObject("parent");
             SceneObject* o = box(x);
             o->transform()->SetParent(parent->transform());
             return [parent] { parent->transform()->SetPosition({0, 3, 0}); };
         }, 9.5f, 6.5f},
        {"collider disabled", [&](float x) {
             SceneObject* o = box(x);
             return [o] { o->GetComponent<BoxCollider>()->SetEnabled(false); };
         }, 9.5f, -1.0f},
        {"object deactivated", [&](float x) {
             SceneObject* o = box(x);
             return [o] { o->SetActive(false); };
         }, 9.5f, -1.0f},
        {"collider enabled", [&](float x) {
             SceneObject* o = box(x);
             o->GetComponent<BoxCollider>()->SetEnabled(false);
             return [o] { o->GetComponent<BoxCollider>()->SetEnabled(true); };
         }, -1.0f, 9.5f},
        {"layer changed", [&](float x) {
             SceneObject* o = box(x);
             return [o] { o->SetLayer(LayerMask::NameToLayer("Ignore Raycast")); };
         }, 9.5f, -1.0f},
        {"box grown", [&](float x) {
             SceneObject* o = box(x);
             return [o] { o->GetComponent<BoxCollider>()->SetSize({1, 4, 1}); };
         }, 9.5f, 8.0f},
        {"scaled", [&](float x) {
             SceneObject* o = box(x);
             return [o] { o->transform()->SetLocalScale({1, 4, 1}); };
         }, 9.5f, 8.0f},
        {"mesh edited", [&](float x) {
             auto mesh = Quad();
             MeshObject("quad", mesh, {x - 0.5f, 0, -0.5f});
             return [mesh] { mesh->SetVertices({{0, 3, 0}, {1, 3, 0}, {1, 3, 1}, {0, 3, 1}}); };
         }, 10.0f, 7.0f},
        {"body added", [&](float x) {
             box(x);
             return [this, x] {
                 SceneObject* o = Box("crate", {x, 3, 0}, {1, 1, 1});
                 o->AddComponent<Rigidbody>()->SetIsKinematic(true);
             };
         }, 9.5f, 6.5f},
        {"body given to a collider", [&](float x) {
             SceneObject* o = box(x);
             return [o] { o->AddComponent<Rigidbody>()->SetIsKinematic(true); };
         }, 9.5f, 9.5f},
        {"centre of mass moved", [&](float x) {
             // The body frame follows the centre; the collider must stay where it is.
             SceneObject* o = box(x);
             auto* rb = o->AddComponent<Rigidbody>();
             rb->SetIsKinematic(true);
             return [rb] { rb->SetCenterOfMass({0, 2, 0}); };
         }, 9.5f, 9.5f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        float x = 100.0f * static_cast<float>(i + 1);
        auto probe = [x] {
            RaycastHit hit;
            return Physics::Raycast({x, 10, 0}, Vec::Down(), hit) ? hit.distance : -1.0f;
        };
        auto change = c.build(x);
        EXPECT_NEAR(probe(), c.before, 1e-4f) << c.name << " before";
        // A second query with nothing changed answers the same.
        EXPECT_NEAR(probe(), c.before, 1e-4f) << c.name << " again";
        change();
        EXPECT_NEAR(probe(), c.after, 1e-4f) << c.name << " after";
    }
}

TEST_F(PhysicsTest, AQueryAfterAStepSeesWhereTheBodiesFell) {
    SceneObject* ball = Sphere("ball", {0, 5, 0}, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec::Down(), hit));
    float first = hit.distance;
    Steps(10);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec::Down(), hit));
    EXPECT_GT(hit.distance, first);
    EXPECT_NEAR(hit.distance, 10.0f - ball->transform()->position().y - 0.5f, 1e-3f);
}

}  // namespace
