// What the step keeps from one step to the next must follow every change: joints whose bodies or
// fields change with no word to the world, many pairs touching at once, bodies written in depth order.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Two limbs and a spare body: the elbow joins the forearm to the upper arm.
struct Limbs {
    SceneObject* upper;
    SceneObject* lower;
    Rigidbody* upperBody;
    Rigidbody* lowerBody;
    Rigidbody* spareBody;
    CharacterJoint* elbow;
};

Rigidbody* Limb(Engine& engine, const char* name, const Vector3& at, bool kinematic) {
    SceneObject* o = engine.CreateObject(name);
    o->transform()->SetPosition(at);
    o->AddComponent<SphereCollider>()->SetRadius(0.1f);
    auto* b = o->AddComponent<Rigidbody>();
    b->SetUseGravity(false);
    b->SetIsKinematic(kinematic);
    return b;
}

struct JointCase {
    const char* name;
    bool lowerKinematic;  // at the start; the upper arm and the spare start kinematic
    void (*change)(Limbs&, Engine&);
    bool holding;  // after the change and one step
    int to;        // the body it then holds to: 0 the world, 1 the upper arm, 2 the spare
};

void PrintTo(const JointCase& c, std::ostream* os) { *os << c.name; }

class JointChanges : public PhysicsTest, public ::testing::WithParamInterface<JointCase> {};

TEST_P(JointChanges, AJointFollowsChangesMadeBetweenSteps) {
    const JointCase& c = GetParam();
    Limbs l{};
    l.upperBody = Limb(engine, "UpperArm", {0, 5, 0}, true);
    l.lowerBody = Limb(engine, "LowerArm", {1, 5, 0}, c.lowerKinematic);
    l.spareBody = Limb(engine, "Spare", {2, 5, 0}, true);
    l.upper = l.upperBody->gameObject();
    l.lower = l.lowerBody->gameObject();
    l.elbow = l.lower->AddComponent<CharacterJoint>();
    l.elbow->connectedBody = l.upperBody;
    Steps(2);
    ASSERT_EQ(l.elbow->isHolding(), !c.lowerKinematic);
    c.change(l, engine);
    Steps(1);
    // A destroyed body goes at the end of the frame: the step after that one tells.
    Steps(1);
    ASSERT_EQ(l.elbow->isHolding(), c.holding);
    if (c.holding) {
        const btRigidBody& to = l.elbow->constraint()->getRigidBodyB();
        EXPECT_EQ(&to == l.upperBody->body() ? 1 : &to == l.spareBody->body() ? 2 : 0, c.to);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Step, JointChanges,
    ::testing::Values(
        JointCase{"ConnectedBodyFreed", true, [](Limbs& l, Engine&) { l.upperBody->SetIsKinematic(false); }, true, 1},
        JointCase{"ConnectedBodyPinned", true,
                  [](Limbs& l, Engine&) {
                      l.upperBody->SetIsKinematic(false);
                      l.upperBody->SetIsKinematic(true);
                  },
                  false, 0},
        JointCase{"OwnBodyPinned", false, [](Limbs& l, Engine&) { l.lowerBody->SetIsKinematic(true); }, false, 0},
        JointCase{"ConnectedToAnotherKinematic", false, [](Limbs& l, Engine&) { l.elbow->connectedBody = l.spareBody; }, true, 2},
        JointCase{"ConnectedToTheWorld", true, [](Limbs& l, Engine&) { l.elbow->connectedBody = nullptr; }, false, 0},
        JointCase{"ConnectedToAFreeBody", true,
                  [](Limbs& l, Engine&) {
                      l.spareBody->SetIsKinematic(false);
                      l.elbow->connectedBody = l.spareBody;
                  },
                  true, 2},
        JointCase{"ConnectedBodyDisabled", false, [](Limbs& l, Engine&) { l.upperBody->SetEnabled(false); }, false, 0},
        JointCase{"ConnectedBodyDestroyed", false, [](Limbs& l, Engine& e) { e.Destroy(l.upper); }, true, 0},
        JointCase{"OwnObjectDeactivated", false, [](Limbs& l, Engine&) { l.lower->SetActive(false); }, false, 0},
        JointCase{"JointDisabled", false, [](Limbs& l, Engine&) { l.elbow->SetEnabled(false); }, false, 0},
        JointCase{"OwnBodyDisabled", false, [](Limbs& l, Engine&) { l.lowerBody->SetEnabled(false); }, false, 0}),
    [](const ::testing::TestParamInfo<JointCase>& i) { return std::string(i.param.name); });

// The step's pairs are listed, then looked up by key once there are many: each of many triggers
// overlapping one body hears one enter, stays while it overlaps and one exit when the body leaves.
TEST_F(PhysicsTest, ManyTriggersTouchingOneBodyEachHearEnterStayAndExit) {
    SceneObject* ball = Sphere("ball", {0, 0, 0}, 0.5f);
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    std::vector<Recorder*> zones;
    for (int i = 0; i < 40; ++i) {
        SceneObject* z = Box(("zone" + std::to_string(i)).c_str(), {0.01f * static_cast<float>(i), 0, 0}, {2, 2, 2}, true);
        zones.push_back(z->AddComponent<Recorder>());
    }
    auto* ballHears = ball->AddComponent<Recorder>();
    Steps(3);
    for (Recorder* z : zones) {
        EXPECT_EQ(z->triggerEnter, 1) << z->gameObject()->name();
        EXPECT_GE(z->triggerStay, 1) << z->gameObject()->name();
    }
    EXPECT_EQ(ballHears->triggerEnter, 40);
    body->SetPosition({50, 0, 0});
    Steps(2);
    for (Recorder* z : zones) {
        EXPECT_EQ(z->triggerEnter, 1) << z->gameObject()->name();
        EXPECT_EQ(z->triggerExit, 1) << z->gameObject()->name();
    }
    EXPECT_EQ(ballHears->triggerExit, 40);
}

// Bodies written in depth order, whatever order they registered in: each child is written after its
// parent, so every one of them ends where its own velocity took it.
TEST_F(PhysicsTest, ANestOfBodiesRegisteredDeepestFirstIsWrittenParentsFirst) {
    constexpr int kDepth = 6;
    std::vector<SceneObject*> chain;
    for (int i = 0; i < kDepth; ++i) chain.push_back(Sphere(("link" + std::to_string(i)).c_str(), {0, 10.0f * i, 0}, 0.2f, false));
    // Bodies added deepest first, then the hierarchy made: link0 <- link1 <- ... <- link5.
    std::vector<Rigidbody*> bodies(kDepth);
    for (int i = kDepth - 1; i >= 0; --i) {
        bodies[static_cast<size_t>(i)] = chain[static_cast<size_t>(i)]->AddComponent<Rigidbody>();
        bodies[static_cast<size_t>(i)]->SetUseGravity(false);
    }
    for (int i = 1; i < kDepth; ++i)
        chain[static_cast<size_t>(i)]->transform()->SetParent(chain[static_cast<size_t>(i - 1)]->transform(), true);
    for (int i = 0; i < kDepth; ++i) bodies[static_cast<size_t>(i)]->SetVelocity({static_cast<float>(i + 1), 0, 0});
    Steps(10);
    for (int i = 0; i < kDepth; ++i) {
        Vector3 p = chain[static_cast<size_t>(i)]->transform()->position();
        EXPECT_NEAR(p.x, 0.1f * static_cast<float>(i + 1), 1e-3f) << i;
        EXPECT_NEAR(p.y, 10.0f * static_cast<float>(i), 1e-3f) << i;
    }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Resting static colliders are kept out of Bullet's own list of objects; bodies and static colliders
// placed and taken out in any mix must leave every remaining body simulated, every static collider
// still solid, and an unlimited ray still reaching the farthest of them.
TEST_F(PhysicsTest, BodiesAndStaticCollidersComingAndGoingInAnyOrderStayInTheStep) {
    std::vector<SceneObject*> bodies, statics;
    for (int i = 0; i < 12; ++i) {
        float x = 3.0f * static_cast<float>(i);
        statics.push_back(Box(("floor" + std::to_string(i)).c_str(), {x, 0, 0}, {2, 0.2f, 2}));
        bodies.push_back(Sphere(("ball" + std::to_string(i)).c_str(), {x, 5, 0}, 0.3f));
    }
    SceneObject* far = Box("far", {0, 0, -400}, {1, 1, 1});
    Steps(1);
    // Taken out in an order that moves others' places in the lists: statics, bodies, mixed.
    for (int i : {0, 5, 11, 3}) statics[static_cast<size_t>(i)]->SetActive(false);
    for (int i : {1, 3, 10}) bodies[static_cast<size_t>(i)]->SetActive(false);
    statics[7]->SetActive(false);
    statics[0]->SetActive(true);
    bodies[1]->SetActive(true);
    Steps(150);
    auto gone = [](std::initializer_list<int> list, int i) { return std::find(list.begin(), list.end(), i) != list.end(); };
    for (int i = 0; i < 12; ++i) {
        if (gone({3, 10}, i)) continue;
        float y = bodies[static_cast<size_t>(i)]->transform()->position().y;
        if (gone({5, 11, 3, 7}, i))
            EXPECT_LT(y, -1.0f) << "ball " << i << " fell where its floor went";
        else
            EXPECT_NEAR(y, 0.4f, 0.05f) << "ball " << i << " rests on its floor";
    }
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, -1}), hit));
    EXPECT_EQ(hit.collider, far->GetComponent<BoxCollider>());
}

}  // namespace
}  // namespace physics_test
