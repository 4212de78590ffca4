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
        {"grandparent moved", [&](float x) {
             SceneObject* top = engine.CreateObject("top");
             SceneObject* mid = engine.CreateObject("mid", top->transform());
             SceneObject* o = box(x);
             o->transform()->SetParent(mid->transform());
             return [top] { top->transform()->SetPosition({0, 2, 0}); };
         }, 9.5f, 7.5f},
        {"old parent moved after the box left it", [&](float x) {
             SceneObject* parent = engine.CreateObject("parent");
             SceneObject* o = box(x);
             o->transform()->SetParent(parent->transform());
             o->transform()->SetParent(nullptr);
             return [parent] { parent->transform()->SetPosition({0, 3, 0}); };
         }, 9.5f, 9.5f},
        {"new parent moved", [&](float x) {
             SceneObject* parent = engine.CreateObject("parent");
             SceneObject* o = box(x);
             Physics::Raycast({x, 10, 0}, Vec::Down(), 100.0f);
             o->transform()->SetParent(parent->transform());
             return [parent] { parent->transform()->SetPosition({0, 3, 0}); };
         }, 9.5f, 6.5f},
        {"moved again after a query", [&](float x) {
             SceneObject* o = box(x);
             return [o, x] {
                 o->transform()->SetPosition({x, 2, 0});
                 Physics::Raycast({x, 10, 0}, Vec::Down(), 100.0f);
                 o->transform()->SetPosition({x, 5, 0});
             };
         }, 9.5f, 4.5f},
        {"child moved after a query saw its parent move", [&](float x) {
             SceneObject* parent = engine.CreateObject("parent");
             SceneObject* o = box(x);
             o->transform()->SetParent(parent->transform());
             return [parent, o, x] {
                 parent->transform()->SetPosition({0, 1, 0});
                 o->transform()->SetLocalPosition({x, 3, 0});
                 Physics::Raycast({x, 10, 0}, Vec::Down(), 100.0f);
                 o->transform()->SetLocalPosition({x, 4, 0});
             };
         }, 9.5f, 4.5f},
        {"kinematic body moved", [&](float x) {
             SceneObject* o = box(x);
             o->AddComponent<Rigidbody>()->SetIsKinematic(true);
             return [o, x] { o->transform()->SetPosition({x, 2, 0}); };
         }, 9.5f, 7.5f},
        {"child of a body moved", [&](float x) {
             SceneObject* holder = engine.CreateObject("holder");
             holder->transform()->SetPosition({x, 0, 0});
             holder->AddComponent<Rigidbody>()->SetIsKinematic(true);
             SceneObject* o = box(x);
             o->transform()->SetParent(holder->transform());
             return [o] { o->transform()->SetLocalPosition({0, 4, 0}); };
         }, 9.5f, 5.5f},
        {"trigger on a body moved", [&](float x) {
             SceneObject* holder = engine.CreateObject("holder");
             holder->AddComponent<Rigidbody>()->SetIsKinematic(true);
             SceneObject* o = box(x);
             o->GetComponent<BoxCollider>()->SetIsTrigger(true);
             o->transform()->SetParent(holder->transform());
             return [holder] { holder->transform()->SetPosition({0, 3, 0}); };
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
            return Physics::Raycast({x, 10, 0}, Vec::Down(), hit, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                                    QueryTriggerInteraction::Collide)
                       ? hit.distance
                       : -1.0f;
        };
        auto change = c.build(x);
        EXPECT_NEAR(probe(), c.before, 1e-4f) << c.name << " before";
        // A second query with nothing changed answers the same.
        EXPECT_NEAR(probe(), c.before, 1e-4f) << c.name << " again";
        change();
        EXPECT_NEAR(probe(), c.after, 1e-4f) << c.name << " after";
    }
}

// A body added takes the placed colliders at and below its object that have no nearer body, and
// only those: a falling holder that took its box lands on the floor, one that did not falls through.
TEST_F(PhysicsTest, ABodyAddedTakesTheCollidersBelowItThatHaveNoNearerBody) {
    Box("floor", {0, -1, 0}, {100, 1, 100});
    struct Case {
        const char* name;
        bool nearerBody;  // the box's own object holds a kinematic body
        bool boxOnHolder;  // the box sits on the holder's object itself
        float holderY;  // where the holder is after a second of falling
    };
    const Case cases[] = {
        {"box below the holder", false, false, 0.0f},
        {"box on the holder", false, true, 0.0f},
        {"box with a body of its own", true, false, -1.0f},
    };
    std::vector<SceneObject*> holders;
    for (size_t i = 0; i < std::size(cases); ++i) {
        float x = 10.0f * static_cast<float>(i);
        SceneObject* holder = engine.CreateObject("holder");
        holder->transform()->SetPosition({x, 0.5f, 0});
        SceneObject* box = cases[i].boxOnHolder ? holder : engine.CreateObject("box", holder->transform());
        if (!cases[i].boxOnHolder) box->transform()->SetLocalPosition({0, 0, 0});
        box->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        if (cases[i].nearerBody) box->AddComponent<Rigidbody>()->SetIsKinematic(true);
        holders.push_back(holder);
    }
    // A collider elsewhere keeps standing where it is.
    SceneObject* post = Box("post", {50, 1, 0}, {1, 1, 1});
    // Placed as they are before the holders get their bodies.
    Steps(2);
    for (SceneObject* holder : holders) holder->AddComponent<Rigidbody>();
    Steps(100);
    for (size_t i = 0; i < std::size(cases); ++i) {
        float y = holders[i]->transform()->position().y;
        if (cases[i].holderY < 0.0f)
            EXPECT_LT(y, cases[i].holderY) << cases[i].name;
        else
            EXPECT_NEAR(y, cases[i].holderY, 0.05f) << cases[i].name;
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({50, 10, 0}, Vec::Down(), hit));
    EXPECT_EQ(hit.collider, post->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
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

// An unlimited ray reaches just past the box around everything in the world, which is kept from
// one query to the next: it must grow with what is placed, moved or stepped far away.
TEST_F(PhysicsTest, AnUnlimitedRayReachesWhatWasPlacedOrMovedFarAway) {
    Box("near", {0, 0, 0}, {1, 1, 1});
    auto along = [] {
        RaycastHit hit;
        return Physics::Raycast({2, 0, 0}, Vec::Right(), hit) ? hit.distance : -1.0f;
    };
    EXPECT_EQ(along(), -1.0f);
    SceneObject* far = Box("far", {5000, 0, 0}, {1, 1, 1});
    EXPECT_NEAR(along(), 4997.5f, 0.01f);
    far->transform()->SetPosition({9000, 0, 0});
    EXPECT_NEAR(along(), 8997.5f, 0.01f);
    // A body that the step carries away.
    SceneObject* ball = Sphere("ball", {30, 0, 0}, 0.5f);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    far->SetActive(false);
    EXPECT_NEAR(along(), 27.5f, 0.01f);
    rb->SetVelocity({400000, 0, 0});
    Steps(1);
    float x = ball->transform()->position().x;
    ASSERT_GT(x, 3000.0f);
    EXPECT_NEAR(along(), x - 0.5f - 2.0f, 0.05f);
}

// The world is found through a cache; an engine made after another one went must get a world of
// its own that sees its own colliders.
TEST(PhysicsInstanceTest, AnEngineMadeAfterAnotherGetsAFreshWorld) {
    PhysicsWorld* first = nullptr;
    for (int round = 0; round < 3; ++round) {
        auto e = std::make_unique<Engine>(EngineConfig{true, 0.01f});
        PhysicsWorld* w = PhysicsWorld::Instance();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(PhysicsWorld::Existing(), w);
        EXPECT_EQ(e->GetSystem<PhysicsWorld>(), w);
        if (round == 0) first = w;
        SceneObject* o = e->CreateObject("box");
        o->transform()->SetPosition({0, static_cast<float>(round), 0});
        o->AddComponent<BoxCollider>();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec::Down(), hit)) << round;
        EXPECT_NEAR(hit.distance, 9.5f - static_cast<float>(round), 1e-4f);
        EXPECT_EQ(PhysicsWorld::Instance(), w);
        e.reset();
        EXPECT_EQ(PhysicsWorld::Instance(), nullptr);
        EXPECT_EQ(PhysicsWorld::Existing(), nullptr);
    }
    (void)first;
}

class WideTransform : public Transform {};

// Each transform counts the colliders and bodies at and below it, so that a move of any of them
// reaches the physics: the counts follow reparenting, a replaced transform and destruction.
TEST_F(PhysicsTest, MoveWatchersFollowTheHierarchy) {
    SceneObject* top = engine.CreateObject("top");
    SceneObject* mid = engine.CreateObject("mid", top->transform());
    SceneObject* a = Box("a", {0, 0, 0}, {1, 1, 1});
    a->AddComponent<Rigidbody>()->SetIsKinematic(true);
    a->transform()->SetParent(mid->transform());
    SceneObject* b = Box("b", {3, 0, 0}, {1, 1, 1});
    b->transform()->SetParent(top->transform());
    auto counts = [&] {
        return std::to_string(top->transform()->watchers()) + " " + std::to_string(mid->transform()->watchers()) +
               " " + std::to_string(a->transform()->watchers()) + " " + std::to_string(b->transform()->watchers());
    };
    EXPECT_EQ(counts(), "3 2 2 1");
    b->transform()->SetParent(mid->transform());
    EXPECT_EQ(counts(), "3 3 2 1");
    mid->ReplaceTransform<WideTransform>();
    EXPECT_EQ(counts(), "3 3 2 1");
    a->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(counts(), "2 2 1 1");
    a->SetActive(false);
    EXPECT_EQ(counts(), "1 1 0 1");
    a->SetActive(true);
    a->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(counts(), "3 3 2 1");
    // The replaced transform still tells the physics of its children's moves.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 10, 0}, Vec::Down(), hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    mid->transform()->SetPosition({0, 2, 0});
    ASSERT_TRUE(Physics::Raycast({3, 10, 0}, Vec::Down(), hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    engine.DestroyImmediate(b);
    EXPECT_EQ(counts().substr(0, 5), "2 2 2");
    b = nullptr;
    mid->transform()->SetParent(nullptr);
    EXPECT_EQ(top->transform()->watchers(), 0u);
    EXPECT_EQ(mid->transform()->watchers(), 2u);
}

}  // namespace
